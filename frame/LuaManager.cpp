/*
 * Builds, runs and tears down the client's Lua state and supplies it with scripts. Start-up goes
 * in a fixed order: loader, state, native bindings, constants chunk, "Main.lua", its Main
 * function, and last the looper that pumps frames. Foundation code that wants to call a script
 * goes through two hooks that look up the registered host at each call, so neither holds a pointer
 * to one particular manager. Scripts can destroy their own host in the middle of a call, so a
 * tracked self reference is checked before members are touched again.
 */
#include "frame/LuaManager.h"

#include <algorithm>
#include <cctype>
#include <lua.hpp>
#include <typeinfo>

#include "engine/bundles/AssetBundle.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SessionSlot.h"
#include "engine/io/Files.h"
#include "engine/lua/LuaBinder.h"
#include "engine/runtime/Profiler.h"
#include "foundation/DebugConfig.h"
#include "foundation/StringFormat.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"

namespace qv {
namespace {

using engine::lua::LuaValue;

struct SourceSlot {
    std::shared_ptr<engine::lua::ScriptSource> source;
    void reset() { source.reset(); }
};

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, so each char is passed on as
    // unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

struct HostCache {
    engine::Ref<LuaManager> host;
    void reset() { host.Reset(); }
};

// The script host registered with the facade, or null (none, destroyed, or another class).
// A host found once stays the answer until it is destroyed or on its way out: the facade
// forgets a manager only by destroying it, and never holds two under one name.
LuaManager* RegisteredHost() {
    // A host whose destruction is pending still exists as an object, so a null test alone would go
    // on returning it. A null lookup result is not kept as an answer: the next call asks the
    // facade again.
    auto& cache = engine::SessionSlot<HostCache>().host;
    if (LuaManager* h = cache.get(); h && !h->IsDestroyPending()) return h;
    cache.Reset();
    try {
        cache = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    } catch (const std::bad_cast&) {
        return nullptr;
    }
    return cache.get();
}

// A debug switch read defensively: a malformed value counts as off.
template <class F>
auto Switch(F read) -> decltype(read()) {
    try {
        return read();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[LuaManager] debug switch unreadable: ") + e.what());
        // The empty initialiser gives the switch type's zero value, so an unreadable GM flag does
        // not equal 1 and an unreadable yes/no switch is false.
        return {};
    }
}

}  // namespace

// ---- LuaLoader

bool LuaLoader::is64 = sizeof(void*) == 8;

LuaLoader::LuaLoader() {
    beZip = true;
    // The source is taken once, here: one installed later reaches loaders built after it, while
    // this loader keeps what it was given.
    SetBundleSource(ScriptSource());
}

void LuaLoader::SetScriptSource(std::shared_ptr<engine::lua::ScriptSource> source) {
    engine::SessionSlot<SourceSlot>().source = std::move(source);
}

std::shared_ptr<engine::lua::ScriptSource> LuaLoader::ScriptSource() {
    auto& slot = engine::SessionSlot<SourceSlot>().source;
    return slot ? slot : engine::lua::MakeOpenBundlesSource(is64);
}

bool LuaLoader::IsRefusedName(const std::string& name) {
    // Extension and case go first, so "Shop_GS.lua" is tested as "shop_gs" and refused. "_s" alone
    // would not catch it, because the character before the final s is g, not an underscore.
    std::string n = Lower(engine::lua::StripLuaExtension(name));
    for (const char* suffix : {"_gs", "_gc", "_ls", "_c2s", "_s"}) {
        std::string s = suffix;
        // The length test must come first, or the unsigned subtraction would wrap for a name
        // shorter than the suffix.
        if (n.size() >= s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0) return true;
    }
    return false;
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& name, std::string* error) {
    // The name is tested before the source is chosen, so the refusal holds for bundles and folders
    // alike. The caller may pass a null error.
    if (IsRefusedName(name)) {
        if (error) *error = StringFormat::FormatArgs("can't read {0}: invalid client file", name);
        return std::nullopt;
    }
    return beZip ? ReadFromBundles(name) : ReadFromFolders(name);
}

bool LuaLoader::AddBundle(const std::string& bundlePath) {
    // Lower-casing comes before the prefix and extension are looked for: "Lua/Battle.vanta3d" is
    // opened as "lua/battle.vanta3d" under the data path and searched as "battle".
    std::string lower = Lower(bundlePath);
    std::string path = Util::DataPath() + lower;
    if (!engine::Files::FileExists(path)) return false;
    auto bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) return false;
    std::string name = lower;
    if (name.starts_with("lua/")) name = name.substr(4);
    if (auto at = name.find(".vanta3d"); at != std::string::npos) name.erase(at, 8);
    AddSearchBundle(name, std::make_shared<engine::lua::AssetBundleScriptSource>(std::move(bundle)));
    return true;
}

// ---- ClientConst

std::string ClientConst::SetClientConst() {
    DebugConfig& debug = DebugConfig::Instance();
    std::string text;
    auto line = [&text](const char* l) {
        text += l;
        text += "\n";
    };
    line("MODULE_GAMECLIENT = true");
    line("ENABLE_MULITYLANGUAGE = true");
    line("ENABLE_MULITYLANGUAGE_NEW = true");
    line("USE_NEW_CHANNEL = true");
    line("USE_NEW_REIVEW_MODE = true");
    line("USE_REIVEW_2D3DUI_COEXIST_MODE = true");
    line(Switch([&] { return debug.GMViewFlag(); }) == 1 ? "GM_GAMECLIENT = true" : "GM_GAMECLIENT = false");
    // Written only when on. Without the line the global stays unset, which Lua reads as nil and so
    // as false, whereas GM_GAMECLIENT gets an explicit value either way.
    if (Switch([&] { return debug.IsOpenInternalPay(); })) line("INTERNAL_PAY = true");
    line("GAMECLIENT_OVERSEA = true");
    line("OVERSEA_NEW = true");
    line("GAMECENTER_NEWCLIENTMARK = true");
    if (Switch([&] { return debug.IsGiftCenterActivityOpen(); })) line("GAMECENTER_OPEN = true");
    line("GAMECLIENT_WINDOWS = false");
    line("VERSION_2_0_0_OR_NEWER = true");
    line("VERSION_2_0_1_OR_NEWER = true");
    line("VERSION_2_0_2_OR_NEWER = true");
    line("VERSION_2_0_3_OR_NEWER = true");
    line("VERSION_2_0_4_OR_NEWER = true");
    engine::Debug::Log("Current Version: VERSION_2_0_4_OR_NEWER");
    return text;
}

// ---- LuaManager

void LuaManager::Awake() {
    // Util.CallMethod reaches whichever script host the facade holds at the time of the call.
    Util::SetScriptCaller([](const std::string& module, const std::string& function,
                             std::span<const LuaValue> args) -> std::optional<engine::lua::LuaValues> {
        LuaManager* host = RegisteredHost();
        return host ? host->CallFunction(module, function, args) : std::nullopt;
    });
    Util::SetScriptCollector([] {
        if (LuaManager* host = RegisteredHost()) host->LuaGC();
    });
}

// The hooks set in Awake stay installed. With no registered host, a script call through them gives
// no result and a collection request does nothing.
void LuaManager::OnDestroy() { Close(); }

bool LuaManager::InitStart() {
    if (m_LuaVM) Close();  // a second start replaces the state instead of leaking it
    m_Loader = std::make_unique<LuaLoader>();
    m_LuaVM = std::make_unique<engine::lua::LuaState>();
    // The wrapper object can exist without an open state, so both members are dropped again and
    // IsStarted stays false.
    if (!m_LuaVM->IsOpen()) {
        engine::Debug::LogError("[LuaManager] cannot create the script state");
        m_LuaVM.reset();
        m_Loader.reset();
        return false;
    }
    lua_State* L = m_LuaVM->L();
    // The profiler overlay's managed heap figures are this state's collector.
    engine::Profiler::SetScriptState(m_LuaVM.get());
    // The state gets a bare pointer, so the loader has to outlive it; Close keeps to that order.
    m_LuaVM->SetLoader(m_Loader.get());
    m_LuaVM->OpenNativeLibraries();
    lua_settop(L, 0);
    engine::lua::LuaBinder::BindAll(L);
    engine::lua::OpenLooper(L);
    m_Loader->AddSearchPath(Util::DataPath() + "lua");

    // The scripts may destroy this component (and the state with it) from any of the steps
    // below; `self` tells whether there is still a host to go on with.
    engine::Ref<LuaManager> self(this);
    // Captures nothing, so it can still be called after this object is gone.
    auto failed = [](const std::string& why) {
        engine::Debug::LogError("[LuaManager] " + why + ": the script state did not start");
        return false;
    };
    // The constants must be set before "Main.lua" runs, since its top-level code may already test
    // them.
    DoString(ClientConst::SetClientConst());
    if (!m_LuaVM->DoFile("Main.lua"))
        return failed(self && m_LuaVM ? "\"Main.lua\" failed" : "\"Main.lua\" closed the host");
    engine::lua::LuaFunction main = m_LuaVM->GetFunction("Main");
    if (!main) return failed("\"Main.lua\" defines no function Main");
    const bool ran = main.Call().has_value();
    // self is tested first: when it is empty, m_LuaVM belongs to a destroyed object and must not
    // be read.
    if (!self || !m_LuaVM) return failed("Main closed the host");
    main.Dispose();
    if (!ran) return failed("Main failed");

    // The looper receives the state only after Main has succeeded.
    auto* looper = gameObject()->GetComponent<engine::lua::LuaLooper>();
    if (!looper) looper = gameObject()->AddComponent<engine::lua::LuaLooper>();
    looper->SetState(m_LuaVM.get());
    m_Looper = looper;
    return true;
}

bool LuaManager::DoFile(const std::string& name) {
    if (!m_LuaVM) {
        engine::Debug::LogError("[LuaManager] DoFile " + name + ": no script state");
        return false;
    }
    return m_LuaVM->DoFile(name);
}

bool LuaManager::DoString(std::string_view text) {
    if (!m_LuaVM) return false;
    return m_LuaVM->DoString(text, "LuaState");
}

bool LuaManager::Require(const std::string& name) {
    if (!m_LuaVM) {
        engine::Debug::LogError("[LuaManager] Require " + name + ": no script state");
        return false;
    }
    return m_LuaVM->Require(name);
}

std::optional<engine::lua::LuaValues> LuaManager::CallFunction(const std::string& path,
                                                               std::span<const LuaValue> args) {
    if (!m_LuaVM) return std::nullopt;
    return m_LuaVM->CallPath(path, args);
}

std::optional<engine::lua::LuaValues> LuaManager::CallFunction(const std::string& module, const std::string& function,
                                                               std::span<const LuaValue> args) {
    if (!m_LuaVM) return std::nullopt;
    return m_LuaVM->CallPath(module, function, args);
}

bool LuaManager::CallMethod(const std::string& module, const std::string& function) {
    // Success means that a result list exists, even an empty one, so a function that returns
    // nothing still gives true.
    return CallFunction(module, function, {}).has_value();
}

void LuaManager::LuaGC() {
    if (m_LuaVM) m_LuaVM->Collect();
}

void LuaManager::AttachProfiler() {
    if (!m_LuaVM || m_Profiler.IsAlive()) return;
    auto loaded = m_LuaVM->GetFunction("require").Call({LuaValue("LuaProfiler")});
    // The module must hand back a reference as its first result; with a plain value the profiler
    // stays unattached.
    if (!loaded || loaded->empty() || !(*loaded)[0].IsRef()) return;
    m_Profiler = engine::lua::LuaTable((*loaded)[0].AsRef());
    // The table is passed as the first argument, as the Lua call profiler:start() would do.
    m_Profiler.GetFunction("start").Call({LuaValue(engine::lua::LuaRef(m_Profiler))});
}

void LuaManager::DetachProfiler() {
    if (!m_Profiler.IsAlive()) return;
    // "stop" is a script: it may destroy this component, and the state with it.
    engine::Ref<LuaManager> self(this);
    m_Profiler.GetFunction("stop").Call({LuaValue(engine::lua::LuaRef(m_Profiler))});
    if (self) m_Profiler.Dispose();
}

// Takes things down by dependence: the looper loses the state before it closes, the profiler table
// is released while its state still exists, and the loader goes after the state that points to it.
// Absent objects are skipped, so a second Close finds nothing to do. The profiler's "stop" is not
// called here, only in DetachProfiler.
void LuaManager::Close() {
    if (engine::lua::LuaLooper* looper = m_Looper.get()) {
        looper->SetState(nullptr);
        engine::Object::Destroy(looper);
    }
    m_Looper.Reset();
    m_Profiler.Dispose();
    if (m_LuaVM) {
        // Clears the profiler's pointer only if it still names this state, so another state set
        // there meanwhile is kept.
        if (engine::Profiler::ScriptState() == m_LuaVM.get()) engine::Profiler::SetScriptState(nullptr);
        m_LuaVM->Close();
        m_LuaVM.reset();
    }
    m_Loader.reset();
}

}  // namespace qv
