// LuaValue: one value crossing the script boundary as an argument or a result: nil, a bool, an
// integer (64-bit, exact), a number, a text, an engine object (held weakly) or a handle to any
// other Lua value (tables, functions, foreign userdata). Value type: main thread only when it
// holds a handle or an object.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaRef.h"

struct lua_State;

namespace engine::lua {

class LuaValue {
public:
    LuaValue() = default;
    LuaValue(std::nullptr_t) {}
    LuaValue(bool b) : v_(b) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) LuaValue(T i) : v_(static_cast<int64_t>(i)) {}
    LuaValue(double d) : v_(d) {}
    LuaValue(float f) : v_(static_cast<double>(f)) {}
    LuaValue(const char* s) : v_(std::string(s ? s : "")) {}
    LuaValue(std::string s) : v_(std::move(s)) {}
    LuaValue(LuaRef r) : v_(std::move(r)) {}
    LuaValue(Object* o) : v_(Ref<Object>(o)) {}
    template <class T>
    LuaValue(const Ref<T>& r) : v_(Ref<Object>(r.get())) {}

    // Reads the value at `index`; numbers stay numbers, 64-bit boxes become integers.
    static LuaValue FromStack(lua_State* L, int index);
    void Push(lua_State* L) const;

    bool IsNil() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsBool() const { return std::holds_alternative<bool>(v_); }
    bool IsInteger() const { return std::holds_alternative<int64_t>(v_); }
    bool IsNumber() const { return IsInteger() || std::holds_alternative<double>(v_); }
    bool IsString() const { return std::holds_alternative<std::string>(v_); }
    bool IsObject() const { return std::holds_alternative<Ref<Object>>(v_); }
    bool IsRef() const { return std::holds_alternative<LuaRef>(v_); }

    // Conversions with the script's truth: only nil and false are false.
    bool AsBool() const;
    double AsNumber() const;              // 0 for non-numbers
    int64_t AsInteger() const;            // numbers truncate toward zero; 0 for non-numbers
    const std::string& AsString() const;  // "" for non-texts
    Object* AsObject() const;             // null for destroyed objects and non-objects
    LuaRef AsRef() const;
    // A readable text for logs ("nil", "true", "12", "text", "table").
    std::string ToString() const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, LuaRef, Ref<Object>> v_;
};

using LuaValues = std::vector<LuaValue>;

}  // namespace engine::lua
