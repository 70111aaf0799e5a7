#include "engine/lua/LuaSocketSandbox.h"

#include <arpa/inet.h>
#include <sys/select.h>

#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "engine/lua/LuaCall.h"

extern "C" int luaopen_socket_core(lua_State* L);

namespace engine::lua {
namespace {

char kSocketCoreKey;

// The library's socket classes (the registry names of their metatables).
constexpr const char* kClasses[] = {"tcp{master}", "tcp{client}", "tcp{server}", "udp{connected}", "udp{unconnected}"};
constexpr const char* kConstructors[] = {"tcp", "tcp4", "tcp6", "udp", "udp4", "udp6"};
// Of the look-ups, these two take a numeric address too (no look-up then); the reverse ones always
// ask a name server.
constexpr const char* kForwardLookups[] = {"toip", "getaddrinfo"};
constexpr const char* kReverseLookups[] = {"tohostname", "getnameinfo"};

// Stands in for a removed function. Upvalues: its name, and why.
int Refused(lua_State* L) {
    return luaL_error(L, "'%s' is not available to scripts: %s", lua_tostring(L, lua_upvalueindex(1)),
                      lua_tostring(L, lua_upvalueindex(2)));
}

// Calls upvalue 1 with the arguments and gives all its results.
int CallOriginal(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

bool IsSocket(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
    bool found = false;
    for (const char* name : kClasses) {
        luaL_getmetatable(L, name);
        found = lua_rawequal(L, -1, -2);
        lua_pop(L, 1);
        if (found) break;
    }
    lua_pop(L, 1);
    return found;
}

// The blocking timeout a socket may have: at most the limit, and never none.
double Bounded(double seconds) {
    const double limit = ScriptTimeLimit();
    if (limit <= 0) return seconds;
    return seconds >= 0 && seconds <= limit ? seconds : limit;
}

// sock:settimeout(value [, mode]) with a blocking timeout bounded. Upvalue 1: the library's.
int SetTimeout(lua_State* L) {
    lua_settop(L, 3);
    const char* mode = luaL_optstring(L, 3, "b");
    if (mode[0] == 'b') {
        lua_pushnumber(L, Bounded(luaL_optnumber(L, 2, -1)));
        lua_replace(L, 2);
    }
    return CallOriginal(L);
}

// A constructor or accept (upvalue 1: the library's): the new socket starts with the limit as its
// blocking timeout, where the library gives none.
int MakeBounded(lua_State* L) {
    const int n = CallOriginal(L);
    if (n >= 1 && ScriptTimeLimit() > 0 && IsSocket(L, 1)) {
        lua_getfield(L, 1, "settimeout");
        lua_pushvalue(L, 1);
        lua_pushnumber(L, ScriptTimeLimit());
        lua_call(L, 2, 0);
    }
    return n;
}

bool NumericHost(const char* host, bool wildcard) {
    if (wildcard && std::strcmp(host, "*") == 0) return true;
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host, address) == 1 || inet_pton(AF_INET6, host, address) == 1;
}

bool NumericPort(const char* port) {
    if (!*port) return false;
    for (const char* p = port; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
    }
    return true;
}

// Raises unless the host at `at` and the port after it are numeric (a missing one is left to the
// library's own checks).
void CheckAddress(lua_State* L, int at, bool wildcard, const char* who) {
    // A number is read as text by the library too ("1e+300" would be looked up).
    const int hostType = lua_type(L, at);
    if ((hostType == LUA_TSTRING || hostType == LUA_TNUMBER) && !NumericHost(lua_tostring(L, at), wildcard))
        luaL_error(L,
                   "%s: '%s' is a host name: scripts give numeric addresses (a name look-up cannot be bounded by a "
                   "timeout)",
                   who, lua_tostring(L, at));
    const int type = lua_type(L, at + 1);
    if ((type == LUA_TSTRING || type == LUA_TNUMBER) && !NumericPort(lua_tostring(L, at + 1)))
        luaL_error(L, "%s: '%s' is not a port number: scripts give numeric ports", who, lua_tostring(L, at + 1));
}

// A method that takes an address. Upvalues: the library's method, the index of the address,
// whether "*" is taken, the method's name.
int AddressChecked(lua_State* L) {
    CheckAddress(L, static_cast<int>(lua_tointeger(L, lua_upvalueindex(2))), lua_toboolean(L, lua_upvalueindex(3)),
                 lua_tostring(L, lua_upvalueindex(4)));
    return CallOriginal(L);
}

// sock:setoption(name, value). Upvalue 1: the library's. A linger makes close wait for unsent
// data, so it may not be longer than the limit either.
int SetOption(lua_State* L) {
    const double limit = ScriptTimeLimit();
    const char* name = lua_tostring(L, 2);
    if (limit > 0 && name && std::strcmp(name, "linger") == 0 && lua_istable(L, 3)) {
        lua_getfield(L, 3, "timeout");
        const double linger = lua_tonumber(L, -1);
        lua_pop(L, 1);
        if (!(linger <= limit))
            return luaL_error(L, "setoption: a linger of %f s is longer than the script time limit of %f s", linger,
                              limit);
    }
    return CallOriginal(L);
}

// socket.sleep(seconds). Upvalue 1: the library's.
int Sleep(lua_State* L) {
    const double seconds = luaL_checknumber(L, 1);
    const double limit = ScriptTimeLimit();
    if (limit > 0 && !(seconds <= limit))
        return luaL_error(L, "socket.sleep: %f s is longer than the script time limit of %f s", seconds, limit);
    return CallOriginal(L);
}

// Pushes a plain copy of the socket list at `arg` (nil stays nil): the library calls getfd on
// whatever it is given, so only the host's socket objects may reach it.
void PushSocketList(lua_State* L, int arg) {
    if (lua_isnil(L, arg)) {
        lua_pushnil(L);
        return;
    }
    luaL_checktype(L, arg, LUA_TTABLE);
    lua_newtable(L);
    for (int i = 1;; ++i) {
        lua_rawgeti(L, arg, i);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        if (i > FD_SETSIZE) luaL_error(L, "socket.select: more than %d sockets in argument %d", FD_SETSIZE, arg);
        if (!IsSocket(L, -1))
            luaL_error(L, "socket.select: entry %d of argument %d is a %s, not a socket", i, arg, luaL_typename(L, -1));
        lua_rawseti(L, -2, i);
    }
}

// socket.select(recvt, sendt, timeout). Upvalue 1: the library's.
int Select(lua_State* L) {
    const double limit = ScriptTimeLimit();
    if (limit > 0) {
        const double timeout = lua_isnoneornil(L, 3) ? -1 : luaL_checknumber(L, 3);
        if (!(timeout >= 0))
            return luaL_error(L, "socket.select: a timeout is required, at most the script time limit of %f s", limit);
        if (timeout > limit)
            return luaL_error(L, "socket.select: a timeout of %f s is longer than the script time limit of %f s",
                              timeout, limit);
    }
    lua_settop(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    PushSocketList(L, 1);
    PushSocketList(L, 2);
    lua_pushvalue(L, 3);
    lua_call(L, 3, LUA_MULTRET);
    return lua_gettop(L) - 3;
}

// Calls sock:method(a, b) for the socket at `sock`; on failure closes it and leaves nil and the
// error on the stack top, giving false.
bool Step(lua_State* L, int sock, const char* method, int a, int b) {
    lua_getfield(L, sock, method);
    lua_pushvalue(L, sock);
    lua_pushvalue(L, a);
    lua_pushvalue(L, b);
    lua_call(L, 3, 2);
    if (!lua_isnil(L, -2)) {
        lua_pop(L, 2);
        return true;
    }
    lua_getfield(L, sock, "close");
    lua_pushvalue(L, sock);
    lua_call(L, 1, 0);
    return false;
}

// socket.connect(address, port [, locaddress [, locport [, family]]]) made of the bounded parts,
// so the connection waits no longer than the limit. Upvalues: the bounded tcp, tcp4 and tcp6.
int Connect(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    CheckAddress(L, 1, false, "socket.connect");
    if (!lua_isnoneornil(L, 3)) CheckAddress(L, 3, true, "socket.connect");
    const char* family = luaL_optstring(L, 5, nullptr);
    int make = 1;
    if (family && std::strcmp(family, "inet") == 0)
        make = 2;
    else if (family && std::strcmp(family, "inet6") == 0)
        make = 3;
    else if (family)
        return luaL_argerror(L, 5, "invalid family");
    lua_settop(L, 5);
    if (lua_isnil(L, 4)) {
        lua_pushliteral(L, "0");
        lua_replace(L, 4);
    }
    lua_pushvalue(L, lua_upvalueindex(make));
    lua_call(L, 0, 2);
    if (lua_isnil(L, 6)) return 2;
    lua_pop(L, 1);
    if (!lua_isnil(L, 3) && !Step(L, 6, "bind", 3, 4)) return 2;
    if (!Step(L, 6, "connect", 1, 2)) return 2;
    lua_settop(L, 6);
    return 1;
}

// Replaces table[name], when it is a function, by `f` with the old value as upvalue 1 and the
// `extra` values on the stack top (popped) as the next ones.
void Wrap(lua_State* L, int table, const char* name, lua_CFunction f, int extra = 0) {
    lua_getfield(L, table, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1 + extra);
        return;
    }
    lua_insert(L, -1 - extra);
    lua_pushcclosure(L, f, 1 + extra);
    lua_setfield(L, table, name);
}

void Refuse(lua_State* L, int table, const char* name, const char* shown, const char* why) {
    lua_getfield(L, table, name);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!present) return;
    lua_pushstring(L, shown);
    lua_pushstring(L, why);
    lua_pushcclosure(L, Refused, 2);
    lua_setfield(L, table, name);
}

void WrapAddress(lua_State* L, int table, const char* method, int at, bool wildcard) {
    lua_pushinteger(L, at);
    lua_pushboolean(L, wildcard);
    lua_pushstring(L, method);
    Wrap(L, table, method, AddressChecked, 3);
}

void BoundClasses(lua_State* L) {
    for (const char* name : kClasses) {
        luaL_getmetatable(L, name);
        const int meta = lua_gettop(L);
        if (!lua_istable(L, meta)) {
            lua_pop(L, 1);
            continue;
        }
        lua_getfield(L, meta, "__index");
        const int methods = lua_gettop(L);
        if (lua_istable(L, methods)) {
            Refuse(L, methods, "setfd", "setfd", "a socket keeps the descriptor it made");
            Wrap(L, methods, "settimeout", SetTimeout);
            Wrap(L, methods, "accept", MakeBounded);
            Wrap(L, methods, "setoption", SetOption);
            WrapAddress(L, methods, "connect", 2, false);
            WrapAddress(L, methods, "bind", 2, true);
            WrapAddress(L, methods, "setpeername", 2, true);
            WrapAddress(L, methods, "setsockname", 2, true);
            WrapAddress(L, methods, "sendto", 3, false);
        }
        // Hidden, so no script puts the library's functions back or adds its own.
        lua_pushboolean(L, 0);
        lua_setfield(L, meta, "__metatable");
        lua_settop(L, meta - 1);
    }
}

}  // namespace

int OpenSocketCore(lua_State* L) {
    lua_pushlightuserdata(L, &kSocketCoreKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return 1;
    lua_pop(L, 1);
    // Opened once: a second open of the library would give the classes fresh method tables.
    lua_pushcfunction(L, luaopen_socket_core);
    lua_pushliteral(L, "socket.core");
    lua_call(L, 1, 1);
    if (!lua_istable(L, -1)) return luaL_error(L, "socket.core did not open");
    const int module = lua_gettop(L);
    BoundClasses(L);
    for (const char* name : kConstructors) Wrap(L, module, name, MakeBounded);
    Wrap(L, module, "sleep", Sleep);
    Wrap(L, module, "select", Select);
    lua_getfield(L, module, "tcp");
    lua_getfield(L, module, "tcp4");
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
    }
    lua_getfield(L, module, "tcp6");
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
    }
    lua_pushcclosure(L, Connect, 3);
    lua_setfield(L, module, "connect");
    lua_getfield(L, module, "dns");
    if (lua_istable(L, -1)) {
        const int dns = lua_gettop(L);
        char shown[64];
        for (const char* name : kForwardLookups) {
            std::snprintf(shown, sizeof shown, "socket.dns.%s", name);
            lua_pushinteger(L, 1);
            lua_pushboolean(L, 0);
            lua_pushstring(L, shown);
            Wrap(L, dns, name, AddressChecked, 3);
        }
        for (const char* name : kReverseLookups) {
            std::snprintf(shown, sizeof shown, "socket.dns.%s", name);
            Refuse(L, dns, name, shown, "a name look-up cannot be bounded by a timeout");
        }
    }
    lua_settop(L, module);
    lua_pushlightuserdata(L, &kSocketCoreKey);
    lua_pushvalue(L, module);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 1;
}

}  // namespace engine::lua
