#include "engine/lua/LuaFunction.h"

#include <lua.hpp>

#include "engine/core/Debug.h"
#include "engine/lua/LuaCall.h"

namespace engine::lua {

namespace {

// Pushes the table, lets `fetch` push one entry of it and hands that entry to `read`; the stack
// is left as it was. A dead reference or a value that is not a table reads as `T{}`.
template <class T, class Fetch, class Read>
T ReadEntry(const LuaTable& table, Fetch fetch, Read read) {
    lua_State* L = table.State();
    if (!L) return T{};
    table.Push(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return T{};
    }
    fetch(L);
    T value = read(L);
    lua_pop(L, 2);
    return value;
}

}  // namespace

LuaValue LuaTable::Get(const std::string& key) const {
    return ReadEntry<LuaValue>(
        *this, [&](lua_State* L) { lua_getfield(L, -1, key.c_str()); },
        [](lua_State* L) { return LuaValue::FromStack(L, -1); });
}

LuaValue LuaTable::Get(int index) const {
    return ReadEntry<LuaValue>(
        *this, [&](lua_State* L) { lua_rawgeti(L, -1, index); },
        [](lua_State* L) { return LuaValue::FromStack(L, -1); });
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
    return ReadEntry<LuaFunction>(
        *this, [&](lua_State* L) { lua_getfield(L, -1, key.c_str()); },
        [](lua_State* L) { return lua_isfunction(L, -1) ? LuaFunction(LuaRef::FromStack(L, -1)) : LuaFunction(); });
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
    // The one returned object, built in the caller's storage; engaged at once and emptied on
    // failure, since an empty optional of this size would be zero-filled first.
    std::optional<LuaValues> results(std::in_place);
    const StateToken* token = Token();
    if (!token) {
        Debug::LogError("[Lua] call of a disposed script function");
        results.reset();
        return results;
    }
    lua_State* L = token->L;
    const bool withSelf = HasSelf();
    const int nargs = static_cast<int>(args.size()) + (withSelf ? 1 : 0);
    if (!lua_checkstack(L, nargs + 3)) {
        Debug::LogError("[Lua] script stack overflow");
        results.reset();
        return results;
    }
    const int top = lua_gettop(L);
    // The handler goes below the function first, so the call needs no shuffling of the stack.
    if (token->traceback >= 0)
        lua_rawgeti(L, LUA_REGISTRYINDEX, token->traceback);
    else
        PushTraceback(L);
    // Pushed before the call is counted: the heap refuses past its budget only during calls,
    // and an allocation refused here would be outside any protected call.
    Push(L);
    if (withSelf) self_.Push(L);
    for (const LuaValue& a : args) a.Push(L);
    ScriptCall call(L);
    if (!call) {
        lua_settop(L, top);
        results.reset();
        return results;
    }
    // Only locals past this point: the call may release this handle.
    const int status = lua_pcall(L, nargs, LUA_MULTRET, top + 1);
    if (status != 0 || call.closing()) {
        if (status != 0 && !call.closing()) ReportCallError(L);
        lua_settop(L, top);
        results.reset();
        return results;
    }
    const int first = top + 2;  // above the handler
    const int n = lua_gettop(L) - first + 1;
    results->reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) results->emplace_back(L, first + k);
    lua_settop(L, top);
    return results;
}

}  // namespace engine::lua
