/*
 * Drives the game modules and the life of the script game. Awake fills the module list, Init asks
 * for the resources, and either Start or the loaded callback leads to StartLuaGame, which the
 * static initialize flag keeps from running twice. Update turns frame time into fixed steps for
 * the modules and then polls the SDK links, while the late pass waits for a runtime hook. Reset
 * takes the script game down over several frames and clears initialize at its end, so that
 * StartLuaGame can run again.
 */
#include "frame/GameManager.h"

#include <charconv>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "foundation/BadWordFilter.h"
#include "foundation/DebugLog.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "frame/ScriptHost.h"
#include "frame/ScriptTimer.h"

namespace qv {
namespace {

// The order here is the order of every module pass, so the two timers tick after the five modules
// before them.
constexpr const char* kModuleNames[] = {"PoolModule",     "MessageManager",      "RoleController",   "CameraModule",
                                        "TimelineModule", "ScalableScriptTimer", "NormalScriptTimer"};

void HookReset() {
    // The static makes the handler register once per process, however many managers wake up.
    static const bool hooked = [] {
        engine::Runtime::AddResetHandler([] { GameManager::ResetClassValues(); });
        return true;
    }();
    (void)hooked;
}

std::string SecondsText(double seconds) {
    char buf[64];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double, for example 612.5 as "612.5". It adds no terminator, so the string is cut at
    // res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, seconds);
    return std::string(buf, res.ptr);
}

FrameLinks& Links() { return FrameLinks::Get(); }

}  // namespace

bool GameManager::initialize = false;
float GameManager::LoicFrameTime = 0.05f;
float GameManager::ExecuteFrameTime = 1.0f / 60.0f;
bool GameManager::isPaused = false;
float GameManager::timeScale = 1.0f;
bool GameManager::IsPrivacyOk = false;

// These values repeat the initialisers above; a default changed in one place must be changed in
// the other, or the game differs after a runtime reset.
void GameManager::ResetClassValues() {
    initialize = false;
    LoicFrameTime = 0.05f;
    ExecuteFrameTime = 1.0f / 60.0f;
    isPaused = false;
    timeScale = 1.0f;
    IsPrivacyOk = false;
}

GameModule& GameManager::GetGameModule(const std::string& name) const {
    for (const auto& [key, module] : modules) {
        if (key == name) return *module;
    }
    throw std::out_of_range("no game module named " + name);
}

bool GameManager::HasGameModule(const std::string& name) const {
    for (const auto& entry : modules) {
        if (entry.first == name) return true;
    }
    return false;
}

void GameManager::AddGameModule(const std::string& name, std::shared_ptr<GameModule> module) {
    // Null is refused here so that GetGameModule and ForEachModule can dereference every entry
    // without a check.
    if (!module) return;
    for (auto& entry : modules) {
        if (entry.first == name) {
            entry.second = std::move(module);
            return;
        }
    }
    modules.emplace_back(name, std::move(module));
}

std::vector<std::string> GameManager::GameModuleNames() const {
    std::vector<std::string> names;
    for (const auto& entry : modules) names.push_back(entry.first);
    return names;
}

int32_t GameManager::GetLogicFrame() const {
    return dynamic_cast<NormalScriptTimer&>(GetGameModule("NormalScriptTimer")).GetLogicFrame();
}

int32_t GameManager::GetBattleLogicFrame() const {
    return dynamic_cast<ScalableScriptTimer&>(GetGameModule("ScalableScriptTimer")).GetBattleLogicFrame();
}

void GameManager::SetTimeScale(float scale) {
    timeScale = scale;
    // The engine's own scale has to follow the class value, because Update reads engine time and
    // never timeScale.
    engine::Time::timeScale = scale;
}

GameManager::GameManager() : pauseTime(engine::Clock::LocalNowTicks()) {}

void GameManager::Awake() {
    HookReset();
    engine::Debug::Log("===========> GameManager Awake");
    RegisterGameModules();
    engine::Ref<GameManager> self(this);
    // The hook belongs to the runtime and not to this component, so it holds a Ref and tests it on
    // each call. OnDestroy removes it by the stored id.
    lateHook = engine::Runtime::AddHook(engine::FramePhase::PostLateUpdate, [self] {
        GameManager* manager = self.get();
        if (!manager || !manager->lateDue) return;
        // Cleared before the pass, so a frame in which LateUpdate did not run gets no late pass.
        manager->lateDue = false;
        manager->ForEachModule([](GameModule& m) { m.OnLateUpdate(); });
    });
}

void GameManager::RegisterGameModules() {
    for (const char* name : kModuleNames) {
        std::string key = name;
        std::shared_ptr<GameModule> module;
        if (key == "ScalableScriptTimer")
            module = std::make_shared<ScalableScriptTimer>();
        else if (key == "NormalScriptTimer")
            module = std::make_shared<NormalScriptTimer>();
        else
            module = FrameRegistry::CreateGameModule(key);
        // If a registered factory returns null, the name gets no entry, HasGameModule answers
        // false and GetGameModule throws for it.
        AddGameModule(key, std::move(module));
    }
}

void GameManager::Init() {
    engine::Object::DontDestroyOnLoad(gameObject());
    // The engine's tween kit always drops tweens whose target is gone; the client's tweens are
    // linear unless they ask for a curve.
    engine::Tweens::defaultEase = engine::Ease::Linear;
    if (Links().loadResources) {
        // The resources may finish loading after this manager is gone; the Ref lets the callback
        // do nothing then.
        engine::Ref<GameManager> self(this);
        Links().loadResources([self] {
            if (self) self->OnResourcesLoaded();
        });
    } else {
        engine::Debug::LogError("[GameManager] no resource manager to load the resources");
    }
    engine::Screen::sleepTimeout = engine::Screen::NeverSleep;
}

void GameManager::OnResourcesLoaded() {
    // A static function with a parameter is used because the coroutine frame keeps its parameters.
    // The captures of a lambda coroutine would stay in the lambda object, which could be gone by
    // the time the task resumes.
    struct Starter {
        static engine::Task Run(GameManager* gm) {
            co_await engine::NextFrame{};
            gm->StartLuaGame();
        }
    };
    // The task stops with this component, so the pointer stays valid while it runs.
    StartCoroutine(Starter::Run(this));
}

IScriptHost* GameManager::ScriptHost() const { return AppFacade::Instance().GetManager<IScriptHost>(ManagerName::Lua); }

void GameManager::StartLuaGame() {
    // Start and OnResourcesLoaded can both arrive here for one launch; the later call ends at this
    // line once the first has succeeded.
    if (initialize) return;
    IScriptHost* host = ScriptHost();
    if (!host) {
        engine::Debug::LogError("[GameManager] no script host registered as \"LuaManager\"");
        return;
    }
    if (Links().ensureWaitingPanel) Links().ensureWaitingPanel();
    if (Links().isReviewMode && Links().isReviewMode() && Links().setWaitingPanelForceSilent) {
        Links().setWaitingPanelForceSilent(true);
    }
    // A script state that does not start, or a script file that cannot be run, stops the start
    // there: the game stays not started, and the next OnResourcesLoaded or start tries again.
    // The scripts may destroy this object or the host on any step, so both are looked up again
    // after each.
    engine::Ref<GameManager> self(this);
    if (!host->InitStart()) {
        engine::Debug::LogError("[GameManager] the script state did not start: the script game does not start");
        return;
    }
    if (Links().initBadWordFilter) Links().initBadWordFilter();
    auto run = [this, &self](const char* file) {
        // The Ref is tested before ScriptHost() is called on this object. A vanished manager or
        // host counts as a failed file, so the caller returns without touching members.
        IScriptHost* current = self ? ScriptHost() : nullptr;
        if (current && current->DoFile(file)) return true;
        engine::Debug::LogError(std::string("[GameManager] script file \"") + file +
                                "\" failed: the script game does not start");
        return false;
    };
    // PreLoad must succeed before Base/Game_C is tried, and both come before Game.OnInitOK is
    // called.
    if (!run("PreLoad") || !run("Base/Game_C")) return;
    if (IScriptHost* current = self ? ScriptHost() : nullptr) current->CallMethod("Game", "OnInitOK");
    if (!run("Base/EventManager")) return;
    // Set only after the last file has run, so that a start which failed on the way can be tried
    // again.
    initialize = true;
}

void GameManager::Start() {
    // Covers resources that were ready before this component started; otherwise the callback given
    // in Init starts the scripts. The modules get OnStart in either case.
    if (Links().resourcesLoaded && Links().resourcesLoaded()) StartLuaGame();
    ForEachModule([](GameModule& m) { m.OnStart(); });
}

void GameManager::Update() {
    unscaledAccumulator += engine::Time::unscaledDeltaTime;
    // Whole steps are taken out and the remainder is carried over. With steps of 1/60 s, a frame
    // of 0.04 s runs 2 steps and leaves about 0.0067 s; a second such frame makes about 0.0467 s,
    // runs 2 more and leaves about 0.0133 s. ExecuteFrameTime must stay above zero, or the loop
    // would not end.
    while (unscaledAccumulator >= ExecuteFrameTime) {
        ++unscaledStep;
        unscaledAccumulator -= ExecuteFrameTime;
        uint64_t step = unscaledStep;
        ForEachModule([step](GameModule& m) { m.OnUnscaledFixedUpdate(step); });
    }
    scaledAccumulator += engine::Time::deltaTime;
    // The same scheme on scaled time with its own counter and remainder, so the two step counts
    // drift apart whenever the time scale is not 1. All unscaled steps of a frame come before its
    // scaled ones.
    while (scaledAccumulator >= ExecuteFrameTime) {
        ++scaledStep;
        scaledAccumulator -= ExecuteFrameTime;
        uint64_t step = scaledStep;
        ForEachModule([step](GameModule& m) { m.OnScaledFixedUpdate(step); });
    }
    ForEachModule([](GameModule& m) { m.OnUpdate(); });

    auto inGame = [] { return Links().isInGame && Links().isInGame(); };
    if (Links().sdkLogoutSucceeded && Links().sdkLogoutSucceeded() && !isPaused) {
        if (Links().sdkInitialize) Links().sdkInitialize();
        if (inGame() && Links().logout) Links().logout();
    }
    if (Links().sdkSwitchedAccount && Links().sdkSwitchedAccount() && !isPaused) {
        // Cleared before the logout so that the next Update does not act on the same switch again.
        // While the game is paused the flag is left alone.
        if (Links().clearSdkSwitchedAccount) Links().clearSdkSwitchedAccount();
        if (inGame() && Links().logout) Links().logout();
    }
}

void GameManager::LateUpdate() { lateDue = true; }

void GameManager::OnApplicationQuit() {
    ForEachModule([](GameModule& m) { m.Close(); });
}

void GameManager::OnApplicationPause(bool paused) {
    DebugLog::Log("==========> OnApplicationPause {0}", paused ? "True" : "False");
    isPaused = paused;
    if (paused) {
        pauseTime = engine::Clock::LocalNowTicks();
        return;
    }
    if (Links().keepResolution) Links().keepResolution();
    // Both operands become double before the division, which keeps fractions of a second. A pause
    // from 12:00:00 to 12:10:00 gives 600 and leads to the update check; one second less does not,
    // nor does any pause in Scenes_Launcher.
    double elapsed = static_cast<double>(engine::Clock::LocalNowTicks() - pauseTime) /
                     static_cast<double>(engine::Clock::kTicksPerSecond);
    std::string scene = engine::SceneManager::GetActiveScene().name();
    if (scene != "Scenes_Launcher" && elapsed >= 600.0) {
        if (Links().jumpToCheckUpdate) Links().jumpToCheckUpdate();
        DebugLog::Log("==========> LoginManager.Instance.JumpToCheckUpdate()");
    }
    DebugLog::Log("==========> delta {0}, scene.name {1}", SecondsText(elapsed), scene);
}

void GameManager::OnDestroy() {
    // An id of -1 means that no hook is held, as when Awake never ran.
    if (lateHook >= 0) engine::Runtime::RemoveHook(lateHook);
    lateHook = -1;
    if (IScriptHost* host = ScriptHost()) host->Close();
    engine::Debug::Log("~GameManager was destroyed");
}

// Tears down in stages with a frame between them. The manager may be destroyed during any wait, so
// the Ref is tested before members are used again.
engine::Task GameManager::Reset() {
    engine::Ref<GameManager> self(this);
    // Asked afresh on every turn, so loads begun while the scripts and texts are cleared also
    // finish before the panels and bundles go. An empty link counts as not loading.
    auto loading = [] { return Links().isLoadingBundle && Links().isLoadingBundle(); };

    if (HasGameModule("CameraModule") && Links().resetCameraModule)
        Links().resetCameraModule(GetGameModule("CameraModule"));
    if (Links().releaseScreenSwitch) Links().releaseScreenSwitch();
    while (loading()) co_await engine::NextFrame{};
    if (!self) co_return;

    // The scripts' own Clear needs a live host, so it runs well before the host is closed further
    // down.
    if (IScriptHost* host = ScriptHost()) host->CallMethod("Game", "Clear");
    if (Links().clearLocalisedTexts) Links().clearLocalisedTexts();
    if (Links().closeFadePanel) Links().closeFadePanel();

    while (loading()) co_await engine::NextFrame{};
    if (Links().clearPanels) Links().clearPanels();
    // The boxes went with the panels: their requests must not keep blocking their texts.
    if (Links().clearMessageBoxes) Links().clearMessageBoxes();
    co_await engine::NextFrame{};
    if (!self) co_return;

    if (Links().resetBundles) Links().resetBundles();
    // HasGameModule is asked first because GetGameModule throws on a missing name, which would
    // break off the rest of the tear-down.
    if (HasGameModule("ScalableScriptTimer")) dynamic_cast<ScriptTimer&>(GetGameModule("ScalableScriptTimer")).Reset();
    if (HasGameModule("NormalScriptTimer")) dynamic_cast<ScriptTimer&>(GetGameModule("NormalScriptTimer")).Reset();
    if (Links().resetResourceRequests) Links().resetResourceRequests();
    co_await engine::NextFrame{};
    if (!self) co_return;

    if (IScriptHost* host = ScriptHost()) host->Close();
    co_await engine::NextFrame{};
    if (!self) co_return;

    BadWordFilter::Instance().Release();
    // Until this point StartLuaGame still returns at once, so no new script game can start in the
    // middle of the tear-down.
    initialize = false;
    if (Links().markFirstEnterHome) Links().markFirstEnterHome();
}

void GameManager::CheckIAPConn(std::function<void()> done) {
    if (!done) return;
    // Without the link the error is logged and done is never called, so a caller cannot count on
    // an answer.
    if (!Links().checkAppState) {
        engine::Debug::LogError("[GameManager] no launcher to check the application state");
        return;
    }
    StartCoroutine(Links().checkAppState(std::move(done)));
}

void GameManager::CheckFunctionState(const std::string& name, std::function<void(bool)> done) {
    if (!done) return;
    // As in CheckIAPConn, done gets no answer here, not even false.
    if (!Links().checkFunctionState) {
        engine::Debug::LogError("[GameManager] no launcher to check feature " + name);
        return;
    }
    StartCoroutine(Links().checkFunctionState(name, std::move(done)));
}

}  // namespace qv
