// 64-bit integers across the script boundary. Lua numbers are doubles, exact only up to 2^53:
// integers in that range travel as plain numbers, larger ones as an "int64" box with
// arithmetic, comparison and text metamethods, so an id or a tick count keeps its value both
// ways. Scripts build boxes with int64.new(number or decimal text). Main thread only.
#pragma once

#include <cstdint>

struct lua_State;

namespace engine::lua {

class Int64 {
public:
    // Largest magnitude a double holds exactly.
    static constexpr int64_t kExactLimit = int64_t{1} << 53;

    static void Push(lua_State* L, int64_t value);
    // True for an int64 box at `index`.
    static bool Is(lua_State* L, int index);
    // Reads a number (integral, in range), an int64 box or a decimal text; false otherwise.
    static bool Get(lua_State* L, int index, int64_t& out);
    // Installs the metatable and the global table "int64".
    static void Open(lua_State* L);
};

}  // namespace engine::lua
