#include "engine/lua/LuaCall.h"

#include <lua.hpp>

#include "engine/core/Debug.h"

namespace engine::lua {
namespace {

// Message handler: turns the error value into text and appends the stack at the raise point.
int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            msg = lua_tostring(L, -1);
        } else {
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}

char kTracebackKey;

}  // namespace

// The handler is kept in the registry so a call allocates no closure for it.
void PushTraceback(lua_State* L) {
    lua_pushlightuserdata(L, &kTracebackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1)) return;
    lua_pop(L, 1);
    lua_pushcfunction(L, Traceback);
    lua_pushlightuserdata(L, &kTracebackKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void ReportCallError(lua_State* L, std::string* error) {
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown script error";
    lua_pop(L, 1);
    LogScriptError(text);
    if (error) *error = std::move(text);
}

void LogScriptError(const std::string& text) { Debug::LogException("[Lua] " + text); }

bool ProtectedCall(lua_State* L, int nargs, int nresults, std::string* error) {
    int base = lua_gettop(L) - nargs;  // index of the function
    PushTraceback(L);
    lua_insert(L, base);
    int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    if (status == 0) return true;
    ReportCallError(L, error);
    return false;
}

bool RunChunk(lua_State* L, const char* data, size_t size, const std::string& chunkName, std::string* error) {
    if (luaL_loadbuffer(L, data, size, chunkName.c_str()) != 0) {
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot load chunk";
        lua_pop(L, 1);
        LogScriptError(text);
        if (error) *error = std::move(text);
        return false;
    }
    return ProtectedCall(L, 0, 0, error);
}

}  // namespace engine::lua
