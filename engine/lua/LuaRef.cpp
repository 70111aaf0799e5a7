/*
 * Keeps a Lua value reachable by anchoring it in the registry, and tests the shared token before
 * each use of the state, so a handle may outlive it.
 */
#include "engine/lua/LuaRef.h"

#include <lua.hpp>

#include "engine/lua/LuaState.h"

namespace engine::lua {

struct LuaRef::Slot {
    std::shared_ptr<StateToken> token;
    int ref = LUA_NOREF;
    ~Slot() { Release(); }
    void Release() {
        if (ref != LUA_NOREF && token && token->L) luaL_unref(token->L, LUA_REGISTRYINDEX, ref);
        // Makes a second release, such as the destructor's after Dispose, do nothing.
        ref = LUA_NOREF;
    }
};

LuaRef LuaRef::FromStack(lua_State* L, int index) {
    LuaRef r;
    // luaL_ref would give LUA_REFNIL for nil, which IsAlive would count as alive.
    if (lua_isnoneornil(L, index)) return r;
    LuaState* state = LuaState::From(L);
    if (!state) return r;
    // luaL_ref pops this copy, leaving the caller's stack unchanged.
    lua_pushvalue(L, index);
    r.slot_ = std::make_shared<Slot>();
    r.slot_->token = state->token();
    r.slot_->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return r;
}

bool LuaRef::IsAlive() const { return slot_ && slot_->ref != LUA_NOREF && slot_->token && slot_->token->L; }

void LuaRef::Dispose() {
    // Resetting alone would drop only this handle's share, leaving other copies alive.
    if (slot_) slot_->Release();
    slot_.reset();
}

void LuaRef::Push(lua_State* L) const {
    if (IsAlive())
        lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    else
        lua_pushnil(L);
}

int LuaRef::Type() const {
    lua_State* L = State();
    if (!L) return LUA_TNIL;
    Push(L);
    int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

lua_State* LuaRef::State() const { return IsAlive() ? slot_->token->L : nullptr; }

const StateToken* LuaRef::Token() const { return IsAlive() ? slot_->token.get() : nullptr; }

}  // namespace engine::lua
