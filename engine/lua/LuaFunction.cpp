#include "engine/lua/LuaFunction.h"

#include <lua.hpp>

#include "engine/core/Debug.h"
#include "engine/lua/LuaCall.h"

namespace engine::lua {

LuaValue LuaTable::Get(const std::string& key) const {
    lua_State* L = State();
    if (!L) return {};
    Push(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return {};
    }
    lua_getfield(L, -1, key.c_str());
    LuaValue v = LuaValue::FromStack(L, -1);
    lua_pop(L, 2);
    return v;
}

LuaValue LuaTable::Get(int index) const {
    lua_State* L = State();
    if (!L) return {};
    Push(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return {};
    }
    lua_rawgeti(L, -1, index);
    LuaValue v = LuaValue::FromStack(L, -1);
    lua_pop(L, 2);
    return v;
}

void LuaTable::Set(const std::string& key, const LuaValue& value) const {
    lua_State* L = State();
    if (!L) return;
    Push(L);
    if (lua_istable(L, -1)) {
        value.Push(L);
        lua_setfield(L, -2, key.c_str());
    }
    lua_pop(L, 1);
}

LuaFunction LuaTable::GetFunction(const std::string& key) const {
    lua_State* L = State();
    if (!L) return {};
    Push(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return {};
    }
    lua_getfield(L, -1, key.c_str());
    LuaFunction f;
    if (lua_isfunction(L, -1)) f = LuaFunction(LuaRef::FromStack(L, -1));
    lua_pop(L, 2);
    return f;
}

size_t LuaTable::Length() const {
    lua_State* L = State();
    if (!L) return 0;
    Push(L);
    size_t n = lua_istable(L, -1) ? lua_objlen(L, -1) : 0;
    lua_pop(L, 1);
    return n;
}

std::optional<LuaValues> LuaFunction::Call(std::span<const LuaValue> args) const {
    lua_State* L = State();
    if (!L) {
        Debug::LogError("[Lua] call of a disposed script function");
        return std::nullopt;
    }
    int top = lua_gettop(L);
    if (!lua_checkstack(L, static_cast<int>(args.size()) + 3)) {
        Debug::LogError("[Lua] script stack overflow");
        return std::nullopt;
    }
    Push(L);
    int nargs = static_cast<int>(args.size());
    if (HasSelf()) {
        self_.Push(L);
        ++nargs;
    }
    for (const LuaValue& a : args) a.Push(L);
    if (!ProtectedCall(L, nargs, LUA_MULTRET)) {
        lua_settop(L, top);
        return std::nullopt;
    }
    LuaValues results;
    int n = lua_gettop(L) - top;
    results.reserve(static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k) results.push_back(LuaValue::FromStack(L, top + k));
    lua_settop(L, top);
    return results;
}

}  // namespace engine::lua
