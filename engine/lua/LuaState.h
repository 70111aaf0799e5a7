// LuaState: one LuaJIT state with the standard libraries, 64-bit integer boxes, the base of the
// bound classes and a package searcher that serves `require` only through the state's
// ScriptLoader (no modules from disk), sandboxed: no files, processes, native code, precompiled
// chunks or debug library reach the scripts, and the socket module is bounded
// (LuaSocketSandbox.h). Its heap is held to the scripts' memory budget (LuaAllocator.h). Every
// call into the state is protected: a script error is logged with its traceback and the operation
// gives false or none. Scripts run in the interpreter (the JIT compiler is off and stays off), so
// the watchdog of LuaCall.h can stop a runaway loop. Closing the state makes every handle into it
// read as not alive. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaRef.h"

struct lua_State;

namespace engine::lua {

class ScriptLoader;

// The most text `load` takes from a reader function; past it the load gives nil and
// "load: the reader function gave more than 64 MiB of text". The pieces count against the
// heap's budget (LuaAllocator.h) as they are gathered.
inline constexpr size_t kMaxReaderText = size_t{64} << 20;

class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The LuaState that owns `L` (or a thread of it), or null.
    static LuaState* From(lua_State* L);

    lua_State* L() const { return L_; }
    bool IsOpen() const { return L_ != nullptr; }
    const std::shared_ptr<StateToken>& token() const { return token_; }

    // The loader `require` and DoFile read through (not owned; null: nothing is found).
    void SetLoader(ScriptLoader* loader) { loader_ = loader; }
    ScriptLoader* loader() const { return loader_; }

    // Opens the native libraries into package.loaded, in this order: "pb", "lpeg", "bit",
    // "socket.core", "protobuf.c"; then "cjson" and "cjson.safe".
    void OpenNativeLibraries();

    bool DoString(std::string_view text, const std::string& chunkName = "LuaState");
    // Runs a script read through the loader; false (logged) when missing, refused or failing.
    bool DoFile(const std::string& name);
    bool Require(const std::string& name);
    // The function at a global path ("Game.OnInitOK"); a dead handle when there is none.
    // Reads raw fields only, so no script runs during the lookup.
    LuaFunction GetFunction(const std::string& path) const;
    LuaTable GetTable(const std::string& path) const;
    // Calls the function at the global path with the arguments and gives all its results; none
    // when there is no such function (not logged) or the call raised (logged).
    std::optional<LuaValues> CallPath(std::string_view path, std::span<const LuaValue> args);
    // The same for the function `function` of the table at the global path `module`.
    std::optional<LuaValues> CallPath(std::string_view module, std::string_view function,
                                      std::span<const LuaValue> args);
    // A full garbage-collection cycle.
    void Collect();
    // Kilobytes in use by the state.
    int MemoryKilobytes() const;

    void Close();

private:
    // Pushes the value at the dotted path (nil when absent).
    void PushPath(std::string_view path) const;

    lua_State* L_ = nullptr;
    std::shared_ptr<StateToken> token_;
    ScriptLoader* loader_ = nullptr;
};

}  // namespace engine::lua
