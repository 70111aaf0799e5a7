// The one place where calls into Lua cross from native code: a protected call with a traceback
// handler. A Lua error never unwinds native frames; it becomes a logged exception ("[Lua] "
// message + traceback) and a false result. Main thread only (the state's thread).
#pragma once

#include <string>

struct lua_State;

namespace engine::lua {

// Calls the function that sits below its `nargs` arguments on the stack. On success leaves
// `nresults` results (LUA_MULTRET for all) and returns true. On failure leaves nothing, logs the
// error with its traceback through Debug::LogException, stores the text in `error` when given
// and returns false.
bool ProtectedCall(lua_State* L, int nargs, int nresults, std::string* error = nullptr);

// The traceback handler, pushed, for callers that place it below the function themselves
// and call lua_pcall with its index (then report with ReportCallError).
void PushTraceback(lua_State* L);
// Logs the error on the stack top as ProtectedCall does and pops it.
void ReportCallError(lua_State* L, std::string* error = nullptr);

// Loads a chunk and runs it protected; the results are dropped. Load errors are logged like
// run-time errors.
bool RunChunk(lua_State* L, const char* data, size_t size, const std::string& chunkName, std::string* error = nullptr);

// Logs a failure of the script layer as an exception (for errors found before a call starts).
void LogScriptError(const std::string& text);

}  // namespace engine::lua
