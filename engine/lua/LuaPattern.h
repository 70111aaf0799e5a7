// The string library's pattern functions (`string.find`, `string.match`, `string.gmatch`,
// `string.gsub`) as a matcher of our own with the semantics scripts know from LuaJIT, which
// stays within the watchdog (LuaCall.h): LuaJIT's matcher backtracks inside one native call, where
// no count hook runs, so a pattern like `("a?"):rep(26) .. ("a"):rep(26)` would hold the main
// thread for as long as it likes. Ours counts its work and, every few thousand steps, looks at
// the clock: once the outermost native→script call has run past the time limit, the pattern call
// fails with the watchdog's own error, "<file>:<line>: script call ran longer than N s:
// stopped". Its recursion is bounded too ("pattern too complex" past 200 levels, as LuaJIT's).
// LPeg's virtual machine (the vendored copy in third_party/lpeg) gets the same look at the clock
// through its step hook. Main thread only (the state's thread).
#pragma once

#include <cstdint>

struct lua_State;

namespace engine::lua {

// Replaces `find`, `match`, `gmatch` and `gsub` of the `string` table of `L` with the bounded
// matcher (the string metatable's __index is that table, so `s:find` is covered too), and hooks
// LPeg's virtual machine to the same clock (process-wide). REQUIRES: the string library is open.
void OpenPatternMatching(lua_State* L);

// Units of matching work done by this process's pattern calls so far (one unit is about one step
// of the backtracking matcher): lets a caller compare the work of two calls without a clock.
std::uint64_t PatternWorkDone();

}  // namespace engine::lua
