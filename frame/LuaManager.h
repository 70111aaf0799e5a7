// The script host: LuaManager, the manager registered as "LuaManager", owns the client's one
// Lua state; LuaLoader serves every script the state loads, from the Lua bundles only;
// ClientConst builds the client constants chunk; PBCDLL names the protocol library.
// InitStart creates the loader and the state, opens the native libraries, binds the native
// classes, sets the constants, runs "Main.lua" and calls its `Main`; Close tears it all down
// so the next login starts afresh. Every call into the scripts is protected: an error is
// logged with its traceback and the operation reports failure. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"
#include "engine/lua/ScriptLoader.h"
#include "frame/Base.h"
#include "frame/ScriptHost.h"

namespace qv {

// Bundle-only script loader. Names ending, in any case, in "_GS", "_GC", "_LS", "_C2S" or "_S"
// (with or without ".lua") are server or tool scripts and are never served.
class LuaLoader : public engine::lua::ScriptLoader {
public:
    LuaLoader();

    // True when the process runs with 64-bit pointers: the 64-bit script bundles are used.
    static bool is64;

    // REQUIRES: nothing. The script's text from the bundle source, or none; a refused name gives
    // none and the error "can't read {0}: invalid client file".
    std::optional<std::string> ReadFile(const std::string& name, std::string* error) override;
    // Loads `Util.DataPath` + the lower-cased path as a bundle when the file exists and adds it
    // as a search bundle under the path without "lua/" and ".vanta3d", lower-cased.
    bool AddBundle(const std::string& bundlePath);

    static bool IsRefusedName(const std::string& name);

    // Where loaders read scripts from: the bundle manager's LoadLua once the resources
    // subsystem installs it, the scripts of the Lua bundles open in the engine until then.
    // Tests install folders or memory. The runtime reset removes it.
    static void SetScriptSource(std::shared_ptr<engine::lua::ScriptSource> source);
    static std::shared_ptr<engine::lua::ScriptSource> ScriptSource();
};

class ClientConst {
public:
    // The client constants chunk: one Lua assignment per line, in a fixed order, "\n" line ends.
    // Logs "Current Version: VERSION_2_0_4_OR_NEWER".
    static std::string SetClientConst();
};

class PBCDLL {
public:
    static constexpr const char* NAME = "pbc";
};

class LuaManager : public Manager, public IScriptHost {
public:
    std::string TypeName() const override { return "LuaManager"; }

    // False (logged) when the start failed; see IScriptHost. A failure after the state exists
    // leaves it open, without the frame pump, until Close or the next InitStart.
    bool InitStart() override;
    // Runs a script file; false (logged) when missing, refused or failing, or without a state.
    bool DoFile(const std::string& name) override;
    // Calls module.function without arguments; false when it is missing or failed.
    bool CallMethod(const std::string& module, const std::string& function) override;
    void Close() override;

    // Runs the text as the chunk "LuaState"; nothing without a state.
    bool DoString(std::string_view text);
    bool Require(const std::string& name);
    // The results of the global function at the dotted path; none without a state or function
    // (not logged), or when the call raised (logged with its traceback).
    std::optional<engine::lua::LuaValues> CallFunction(const std::string& path,
                                                       std::span<const engine::lua::LuaValue> args = {});
    // module.function, without building the path text.
    std::optional<engine::lua::LuaValues> CallFunction(const std::string& module, const std::string& function,
                                                       std::span<const engine::lua::LuaValue> args);
    void LuaGC();
    void AttachProfiler();
    void DetachProfiler();

    bool IsStarted() const { return m_LuaVM != nullptr; }
    engine::lua::LuaState* LuaVM() const { return m_LuaVM.get(); }
    LuaLoader* Loader() const { return m_Loader.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::lua::LuaState> m_LuaVM;
    std::unique_ptr<LuaLoader> m_Loader;
    engine::Ref<engine::lua::LuaLooper> m_Looper;
    engine::lua::LuaTable m_Profiler;
};

}  // namespace qv
