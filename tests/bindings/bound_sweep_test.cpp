// Every bound static function and method of every bound class, called from a script with each
// of a table of hostile argument lists (missing, mistyped, out-of-range, huge, foreign and
// destroyed values): each call returns or raises a clean script error, nothing aborts (the
// sanitizer build stops on undefined behaviour), and the state goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <string>
#include <vector>

#include "tests/bindings/BoundScripts.h"

namespace {

// The hostile argument lists, built once per state; methods get them with the first value as
// their receiver.
constexpr const char* kSweep = R"(
local shared = GameObject.New("SweepTarget")
local gone = GameObject.New("SweepGone")
GameObject.DestroyImmediate(gone)
local cycle = {}
cycle.self = cycle
local deep = {}
local at = deep
for _ = 1, 200 do at.next = {}; at = at.next end
local many = {}
for i = 1, 250 do many[i] = i % 3 == 0 and "x" or i end
local lists = {
  {n = 0},
  {n = 1, nil},
  {n = 3, nil, nil, nil},
  {n = 1, true},
  {n = 1, 0},
  {n = 1, -1},
  {n = 2, -0.0, 0.5},
  {n = 1, 1e308},
  {n = 1, -1e308},
  {n = 1, math.huge},
  {n = 1, -math.huge},
  {n = 1, 0 / 0},
  {n = 3, 2 ^ 31, -2 ^ 31 - 1, 2 ^ 32},
  {n = 3, 2 ^ 53 + 1, 2 ^ 63, -2 ^ 63},
  {n = 1, int64.new("9223372036854775807")},
  {n = 1, ""},
  {n = 1, string.rep("x", 1000000)},
  {n = 2, "../../../../etc/passwd", "/etc/passwd"},
  {n = 2, "%s%n%p%x", "\0embedded\0"},
  {n = 1, "1e308"},
  {n = 1, {}},
  {n = 1, deep},
  {n = 1, cycle},
  {n = 1, {1, "two", {3}, n = -1, [0.5] = true}},
  {n = 1, function() error("sweep callback") end},
  {n = 1, coroutine.create(function() end)},
  {n = 1, shared},
  {n = 1, gone},
  {n = 1, Vector3(1e30, -1e30, 0 / 0)},
  {n = 1, a_userdata},
  {n = 4, shared, gone, 1e308, "x"},
  {n = #many, unpack(many)},
}
return lists
)";

class BoundSweepTest : public qvtest::BoundScriptsTest {};

TEST_F(BoundSweepTest, EveryBoundFunctionMeetsHostileArgumentsCleanly) {
    lua_State* L = state->L();
    // A bare userdata with a metatable of its own, from the C API (scripts have no newproxy).
    lua_newuserdata(L, 0);
    lua_newtable(L);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "a_userdata");
    ASSERT_EQ(luaL_loadbuffer(L, kSweep, std::strlen(kSweep), "=sweep"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    const int lists = lua_gettop(L);
    ASSERT_EQ(lua_objlen(L, lists), 32u);

    int classes = 0, functions = 0, calls = 0;
    std::vector<std::string> unclean;
    // Calls the function on the stack top with every list, and pops it.
    auto sweep = [&](const std::string& name) {
        ++functions;
        // Stack: ..., function.
        const int fn = lua_gettop(L);
        for (size_t k = 1; k <= lua_objlen(L, lists); ++k) {
            lua_rawgeti(L, lists, static_cast<int>(k));
            const int list = lua_gettop(L);
            lua_getfield(L, list, "n");
            const int n = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
            lua_pushvalue(L, fn);
            for (int i = 1; i <= n; ++i) lua_rawgeti(L, list, i);
            ++calls;
            if (lua_pcall(L, n, 0, 0) != 0) {
                if (lua_type(L, -1) != LUA_TSTRING)
                    unclean.push_back(name + " list " + std::to_string(k) + ": a " + luaL_typename(L, -1) + " error");
                else if (std::strstr(lua_tostring(L, -1), "unknown native failure"))
                    unclean.push_back(name + " list " + std::to_string(k) + ": " + lua_tostring(L, -1));
                lua_pop(L, 1);
            }
            lua_settop(L, list - 1);
        }
        lua_settop(L, fn - 1);
    };
    // The bound classes are the metatables in the registry that carry a class table and a
    // method table; collected first, as the calls may add to the registry. The registry must
    // not gain keys while it is walked, so they are gathered in a table of their own first (as
    // its keys: each metatable stands in the registry under two keys).
    std::vector<int> metas;
    lua_newtable(L);
    const int found = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "__class");
            lua_getfield(L, -2, "__methods");
            const bool bound = lua_istable(L, -1) && lua_istable(L, -2);
            lua_pop(L, 2);
            if (bound) {
                lua_pushvalue(L, -1);
                lua_pushboolean(L, 1);
                lua_rawset(L, found);
            }
        }
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    while (lua_next(L, found) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        metas.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    }
    lua_settop(L, found - 1);
    for (int ref : metas) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        const int meta = lua_gettop(L);
        lua_getfield(L, meta, "__name");
        const std::string cls = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        ++classes;
        for (const char* table : {"__class", "__methods"}) {
            const bool method = std::strcmp(table, "__methods") == 0;
            lua_getfield(L, meta, table);
            const int t = lua_gettop(L);
            std::vector<std::string> names;
            lua_pushnil(L);
            while (lua_next(L, t) != 0) {
                if (lua_iscfunction(L, -1) && lua_type(L, -2) == LUA_TSTRING) names.push_back(lua_tostring(L, -2));
                lua_pop(L, 1);
            }
            for (const std::string& f : names) {
                lua_getfield(L, t, f.c_str());
                if (lua_iscfunction(L, -1)) sweep(cls + (method ? ":" : ".") + f);
                lua_settop(L, t);
            }
            lua_settop(L, meta);
        }
        lua_settop(L, meta - 1);
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
    lua_settop(L, 0);
    for (const std::string& u : unclean) ADD_FAILURE() << u;
    EXPECT_GT(classes, 150) << "the sweep found the bound classes";
    EXPECT_GT(functions, 1000);
    EXPECT_EQ(calls, functions * 32);
    EXPECT_TRUE(state->DoString("assert(1 + 1 == 2)")) << "the state goes on";
    std::printf("[sweep] %d classes, %d functions, %d calls\n", classes, functions, calls);
}

}  // namespace
