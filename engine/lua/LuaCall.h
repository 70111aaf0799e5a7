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

// True when the outermost native→script call of the state of `L` has run past the time limit
// (see SetScriptTimeLimit): for native code that scripts call and that may work for long without
// running a script instruction (the pattern matchers), which then stops with the watchdog's error.
bool ScriptCallOverTime(lua_State* L);

}  // namespace engine::lua
