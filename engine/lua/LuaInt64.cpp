/*
 * Carries 64-bit integers between C++ and Lua. Int64::Push picks the form of an outgoing value and
 * Int64::Get reads the accepted forms back; the metamethods and the `int64` library functions read
 * their operands through Get. Arithmetic results leave through Push, so a sum or difference of
 * boxes can come back as a plain number. Int64::Open has to run in a state before boxes are pushed
 * there, as it makes their metatable.
 */
#include "engine/lua/LuaInt64.h"

#include <charconv>
#include <cmath>
#include <lua.hpp>
#include <string>

namespace engine::lua {
namespace {

constexpr const char* kMeta = "qv.int64";

bool FromNumber(double d, int64_t& out) {
    if (!std::isfinite(d) || d != std::floor(d)) return false;
    // The bounds are 2^63 and -2^63. The upper one is refused because the largest int64_t is 2^63
    // - 1, while the lower one is itself valid; casting a double outside the range is undefined.
    if (d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) return false;
    out = static_cast<int64_t>(d);
    return true;
}

// Operand reading for the metamethods: a box or a plain integral number.
int64_t Operand(lua_State* L, int index) {
    // Get takes decimal text as well, so a string operand "12" is read as 12.
    int64_t v = 0;
    if (!Int64::Get(L, index, v)) luaL_argerror(L, index, "int64 or integral number expected");
    return v;
}

// Wrap-around arithmetic, as 64-bit hardware does it.
int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }

// Unsigned sums wrap where signed overflow would be undefined: 2^63 - 1 plus 1 gives -2^63.
int Add(lua_State* L) {
    Int64::Push(L, Wrap(static_cast<uint64_t>(Operand(L, 1)) + static_cast<uint64_t>(Operand(L, 2))));
    return 1;
}
int Sub(lua_State* L) {
    Int64::Push(L, Wrap(static_cast<uint64_t>(Operand(L, 1)) - static_cast<uint64_t>(Operand(L, 2))));
    return 1;
}
int Mul(lua_State* L) {
    Int64::Push(L, Wrap(static_cast<uint64_t>(Operand(L, 1)) * static_cast<uint64_t>(Operand(L, 2))));
    return 1;
}
// -2^63 negates to itself, as 2^63 does not fit an int64_t.
int Unm(lua_State* L) {
    Int64::Push(L, Wrap(0 - static_cast<uint64_t>(Operand(L, 1))));
    return 1;
}
int Eq(lua_State* L) {
    lua_pushboolean(L, Operand(L, 1) == Operand(L, 2));
    return 1;
}
int Lt(lua_State* L) {
    lua_pushboolean(L, Operand(L, 1) < Operand(L, 2));
    return 1;
}
int Le(lua_State* L) {
    lua_pushboolean(L, Operand(L, 1) <= Operand(L, 2));
    return 1;
}
int ToString(lua_State* L) {
    std::string s = std::to_string(Operand(L, 1));
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}
int New(lua_State* L) {
    int64_t v = 0;
    if (!Int64::Get(L, 1, v)) return luaL_argerror(L, 1, "integral number or decimal text expected");
    // Always a box, so scripts can build exact values step by step.
    *static_cast<int64_t*>(lua_newuserdata(L, sizeof(int64_t))) = v;
    luaL_getmetatable(L, kMeta);
    lua_setmetatable(L, -2);
    return 1;
}
int ToNumber(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(Operand(L, 1)));
    return 1;
}

}  // namespace

void Int64::Push(lua_State* L, int64_t value) {
    // Both ends are excluded: 2^53 is boxed, because 2^53 + 1 rounds to that same double.
    if (value > -kExactLimit && value < kExactLimit) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        return;
    }
    *static_cast<int64_t*>(lua_newuserdata(L, sizeof(int64_t))) = value;
    luaL_getmetatable(L, kMeta);
    lua_setmetatable(L, -2);
}

bool Int64::Is(lua_State* L, int index) { return luaL_testudata(L, index, kMeta) != nullptr; }

bool Int64::Get(lua_State* L, int index, int64_t& out) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            return FromNumber(lua_tonumber(L, index), out);
        case LUA_TUSERDATA:
            if (auto* box = static_cast<int64_t*>(luaL_testudata(L, index, kMeta))) {
                out = *box;
                return true;
            }
            return false;
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            // The digits never pass through a double, so large values stay exact. The whole text
            // must be used: "12x" fails, but `out` is already 12 by then, so `out` counts only
            // when the result is true.
            auto res = std::from_chars(s, s + len, out);
            return res.ec == std::errc() && res.ptr == s + len && len > 0;
        }
        default:
            return false;
    }
}

void Int64::Open(lua_State* L) {
    // The metatable is pushed whether it is new or not, hence the pop after the block.
    if (luaL_newmetatable(L, kMeta)) {
        const luaL_Reg meta[] = {{"__add", Add},    {"__sub", Sub}, {"__mul", Mul}, {"__unm", Unm},
                                 {"__eq", Eq},      {"__lt", Lt},   {"__le", Le},   {"__tostring", ToString},
                                 {nullptr, nullptr}};
        luaL_register(L, nullptr, meta);
        lua_pushstring(L, "int64");
        lua_setfield(L, -2, "__name");
    }
    lua_pop(L, 1);
    const luaL_Reg lib[] = {{"new", New}, {"tonumber", ToNumber}, {"tostring", ToString}, {nullptr, nullptr}};
    luaL_register(L, "int64", lib);
    lua_pop(L, 1);
}

}  // namespace engine::lua
