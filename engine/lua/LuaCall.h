// The one place where calls into Lua cross from native code: a protected call with a traceback
// handler. A Lua error never unwinds native frames; it becomes a logged exception ("[Lua] "
// message + traceback) and a false result. Every call from native code into a state is counted:
// nesting deeper than kMaxScriptDepth is refused with a Lua error in the calling script, and a
// state asked to close while one of its scripts is still on the native stack closes only once
// the outermost of those calls returns. An outermost call that runs past the time limit is
// stopped by a watchdog (see SetScriptTimeLimit). Text chunks only: precompiled chunks are
// refused. Main thread only (the state's thread).
#pragma once

#include <cstddef>
#include <string>

struct lua_State;

namespace engine::lua {

// Native→script calls nested deeper than this on one state are refused (each level holds native
// frames, and the native stack is far smaller than what a script can recurse).
inline constexpr int kMaxScriptDepth = 200;

// Accounts for one call from native code into the state of `L` (or a thread of it), for the
// length of the object's life. Callers of lua_pcall make one around the call and the reading of
// its results:
//
//   ScriptCall call(L);
//   if (!call) return failure;        // refused, nothing was run
//   ... push, lua_pcall, read results, restore the stack ...
//   if (call.closing()) return failure;  // the state goes when `call` ends: drop the results
//
// The destructor of the outermost call closes a state whose close was asked for meanwhile, so
// nothing may touch `L` after it. Refused: the state is closing, or the nesting limit is reached
// (the script that made the call then fails at its next step with "script calls nested deeper
// than 200 levels").
class ScriptCall {
public:
    explicit ScriptCall(lua_State* L);
    ~ScriptCall();
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;

    explicit operator bool() const { return guard_ != nullptr; }
    // True once the state was asked to close during the call.
    bool closing() const;

    struct Guard;

private:
    Guard* guard_ = nullptr;
    lua_State* L_ = nullptr;
    lua_State* outer_ = nullptr;
};

// "<file>:<line>" of the script line the innermost running native→script call is at (for a
// bound function, the line that called it; inside a coroutine, the line that resumed it), or ""
// when no script runs. For messages of native code that scripts call.
std::string RunningScriptWhere();

// How long one outermost native→script call may run before the watchdog stops it with
// "<file>:<line>: script call ran longer than N s: stopped" (a Lua error at the script's current
// line, so the call fails, is logged, and the state stays usable). Nested calls count towards
// the outermost one. Process-wide; 0 turns the watchdog off.
//
// A timer signal arms the watchdog: between stops no hook runs. The first outermost call on a
// thread (the main thread) makes a one-shot timer that signals that thread alone; at most one
// signal comes per limit's length while scripts run. Its handler (SA_RESTART) puts the host's
// count hook in place on the states whose outermost call is past the limit, so the stop comes at
// the script's next instruction, also after a long native call. The signal is blocked around the
// host's own lua_sethook calls. Where no timer can be made, or on another thread, the hook looks
// at the clock every 4096 instructions instead.
inline constexpr double kDefaultScriptTimeLimit = 5.0;
void SetScriptTimeLimit(double seconds);
double ScriptTimeLimit();

// Native→script calls of the state of `L` that have not returned yet.
int ScriptDepth(lua_State* L);

// Closes the state `L` (a main state) at once when no native→script call into it is running.
// Otherwise the close waits for the outermost such call to return; meanwhile the script that is
// running fails at its next step with "the script state was closed while this script ran" and
// every new call into the state is refused. False when the close was postponed.
bool CloseState(lua_State* L);

// Loads `data` as a text chunk, like luaL_loadbuffer: 0 with the function pushed, or an error code
// with the message pushed. A precompiled chunk is refused with "<chunk>: precompiled chunk
// refused: scripts load as text only".
int LoadText(lua_State* L, const char* data, size_t size, const char* chunkName);

// Calls the function that sits below its `nargs` arguments on the stack. On success leaves
// `nresults` results (LUA_MULTRET for all) and returns true. On failure leaves nothing, logs the
// error with its traceback through Debug::LogException, stores the text in `error` when given
// and returns false. A call refused (see ScriptCall) or one during which the state was asked to
// close also gives false; after a false result the state may be closed, so touch `L` no more.
bool ProtectedCall(lua_State* L, int nargs, int nresults, std::string* error = nullptr);

// The traceback handler, pushed, for callers that place it below the function themselves
// and call lua_pcall with its index (then report with ReportCallError).
void PushTraceback(lua_State* L);
// Logs the error on the stack top as ProtectedCall does and pops it.
void ReportCallError(lua_State* L, std::string* error = nullptr);

// Loads a text chunk and runs it protected; the results are dropped. Load errors are logged
// like run-time errors. After a false result the state may be closed.
bool RunChunk(lua_State* L, const char* data, size_t size, const std::string& chunkName, std::string* error = nullptr);

// Logs a failure of the script layer as an exception (for errors found before a call starts).
void LogScriptError(const std::string& text);

// Library functions that call back into scripts (string.gsub's replacement function, a sort's
// comparator, a resumed coroutine, ...) hold native frames for every level a script nests them,
// and neither LuaJIT's stack limit nor its coroutines bound that before the native stack ends.
// Nesting them deeper than this fails the call that would go deeper with "stack overflow
// (library calls into scripts nested deeper than 200 levels)".
inline constexpr int kMaxLibraryNesting = 200;

// Replaces the function in field `name` of the table at `index` by one that counts towards
// kMaxLibraryNesting around it; nothing when the field holds no function.
void CountLibraryNesting(lua_State* L, int index, const char* name);
// Pushes the function that stands in for `coroutine.wrap`: the original (on the stack top,
// popped) whose results are counted as CountLibraryNesting counts.
void PushCountedWrap(lua_State* L);

// Pushes the `xpcall` scripts get: the library's own (on the stack top, popped) under a native
// message handler. That handler calls the script's handler only while the call is within its
// time limit and the error is none the host itself raised (the watchdog's, the nesting error,
// the closing state's); otherwise it hands the error on unchanged. LuaJIT runs message handlers
// of errors raised from a hook with hooks off, where no watchdog would stop a looping handler.
void PushGuardedXpcall(lua_State* L);

// count_calls(table or nil): the profiler's switch. With a table, every function call of the
// state adds one to table["name@source:line"] (raw reads and writes, no script runs); nil stops
// the counting. The counting rides on the host's own hook, beside the watchdog, which it never
// replaces.
int CountCalls(lua_State* L);

// True when the outermost native→script call of the state of `L` has run past the time limit
// (see SetScriptTimeLimit): for native code that scripts call and that may work for long without
// running a script instruction (the pattern matchers), which then stops with the watchdog's error.
bool ScriptCallOverTime(lua_State* L);

}  // namespace engine::lua
