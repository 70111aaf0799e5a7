// Script functions and tables held from native code. A LuaFunction may carry a `self` table:
// when set, it is passed first, then the arguments. Calls are protected: an error is logged
// with its traceback and the call gives none. Both read as not alive once disposed or once
// their state is closed. Main thread only (the state's thread).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaValue.h"

namespace engine::lua {

class LuaFunction;

class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    explicit LuaTable(LuaRef ref) : LuaRef(std::move(ref)) {}

    LuaValue Get(const std::string& key) const;
    LuaValue Get(int index) const;
    void Set(const std::string& key, const LuaValue& value) const;
    // The function stored under `key`, or a dead handle.
    LuaFunction GetFunction(const std::string& key) const;
    // The sequence length (#t).
    size_t Length() const;
};

class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    explicit LuaFunction(LuaRef ref) : LuaRef(std::move(ref)) {}
    LuaFunction(LuaRef ref, LuaTable self) : LuaRef(std::move(ref)), self_(std::move(self)) {}

    // Passed first on every call while set and alive.
    void SetSelf(LuaTable self) { self_ = std::move(self); }
    const LuaTable& Self() const { return self_; }
    bool HasSelf() const { return self_.IsAlive(); }

    // All results, or none when the handle is dead or the call raised (logged).
    std::optional<LuaValues> Call(std::span<const LuaValue> args) const;
    std::optional<LuaValues> Call(std::initializer_list<LuaValue> args) const {
        return Call(std::span<const LuaValue>(args.begin(), args.size()));
    }
    std::optional<LuaValues> Call() const { return Call(std::span<const LuaValue>()); }
    // Disposes the function and its self table.
    void Dispose() {
        LuaRef::Dispose();
        self_.Dispose();
    }

private:
    LuaTable self_;
};

}  // namespace engine::lua
