// LuaRef: a handle from native code to a Lua value kept in the state's registry. Copies share
// one slot; Dispose releases it for every copy. A handle reads as not alive once disposed or
// once its state is closed, and then pushes nil. Main thread only (the state's thread).
#pragma once

#include <memory>

struct lua_State;

namespace engine::lua {

// Shared between a state and the handles into it; `L` turns null when the state closes.
struct StateToken {
    lua_State* L = nullptr;
    // The registry slot of the state's traceback handler, so a call pushes it in one access.
    int traceback = -2;  // LUA_NOREF
};

class LuaRef {
public:
    LuaRef() = default;
    // A handle to the value at `index` (nil gives an empty handle).
    static LuaRef FromStack(lua_State* L, int index);

    // True while the slot holds a value and its state is open.
    bool IsAlive() const;
    explicit operator bool() const { return IsAlive(); }
    void Dispose();
    // Pushes the value, or nil when not alive. `L` must be the handle's state (or a thread of it).
    void Push(lua_State* L) const;
    // The Lua type (LUA_TNIL when not alive).
    int Type() const;
    // The state the handle lives in, or null.
    lua_State* State() const;
    // The token of the handle's state while the handle is alive, else null.
    const StateToken* Token() const;

    friend bool operator==(const LuaRef& a, const LuaRef& b) { return a.slot_ == b.slot_; }

private:
    struct Slot;
    std::shared_ptr<Slot> slot_;
};

}  // namespace engine::lua
