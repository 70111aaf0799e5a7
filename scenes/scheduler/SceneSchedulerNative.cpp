/*
 * Runs scene switches for the scripts: static calls go through the one registered instance to its
 * scheduler, which keeps groups by alias and loaders by scene name. AddScene must come first, as
 * SetMainScene and SetPreloadScene ignore an alias without a group; Goto then starts the Switch
 * task. Switch merges the target, source and preload groups into a working group, puts up a
 * display if needed, loads what is missing, runs the callbacks and shows the target, or puts the
 * source back when loading fails. While a switch is busy, Goto refuses another; ClearScene without
 * an alias cuts it short.
 */
#include "scenes/scheduler/SceneSchedulerNative.h"

#include <lua.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/MemoryCleanup.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaObjects.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "foundation/StringFormat.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/LuaManager.h"
#include "resources/AssetBundleModule.h"
#include "resources/ResourceManager.h"
#include "resources/ResourcesLinks.h"
#include "scenes/controllers/GameHomeSceneControl.h"
#include "scenes/scheduler/LoadingManager.h"

namespace qv {

SceneSchedulerGCMode SceneSchedulerNative::GCMode = SceneSchedulerGCMode::ALWAYS;
float SceneSchedulerNative::LastGCTime = 0;
bool SceneSchedulerNative::NextGotoGCFlag = false;
bool SceneSchedulerNative::TempSceneActive = false;

namespace {

constexpr const char* kTempScene = "_TEMPSCENE_";
constexpr float kGCInterval = 600;

engine::Ref<SceneSchedulerNative>& InstanceRef() {
    static auto* instance = new engine::Ref<SceneSchedulerNative>();
    return *instance;
}

void Release(engine::lua::LuaFunction& function) {
    if (function.IsAlive()) function.Dispose();
    function = engine::lua::LuaFunction();
}

// The check's one argument: an array holding one empty text.
engine::lua::LuaValue CheckArgument(const engine::lua::LuaFunction& check) {
    lua_State* L = check.State();
    if (!L) return {};
    lua_createtable(L, 1, 0);
    lua_pushliteral(L, "");
    lua_rawseti(L, -2, 1);
    engine::lua::LuaRef table = engine::lua::LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return engine::lua::LuaValue(std::move(table));
}

// A float as the log shows numbers (shortest form).
std::string FormatSeconds(float seconds) {
    const FormatArg arg(seconds);
    return StringFormat::Format("{0}", std::span<const FormatArg>(&arg, 1));
}

}  // namespace

// ---- the manager ----

void SceneSchedulerNative::Awake() {
    // A function-local static, so the handler is added once however often Awake runs. On a runtime
    // reset it puts the static state back to its start values, which would otherwise carry over.
    static const bool hooked = [] {
        engine::Runtime::AddResetHandler([] {
            GameHomeSceneControl::isFirstEnterHome = true;
            InstanceRef() = nullptr;
            GCMode = SceneSchedulerGCMode::ALWAYS;
            LastGCTime = 0;
            NextGotoGCFlag = false;
            TempSceneActive = false;
            LoadingManager::LoadingPanel = nullptr;
        });
        return true;
    }();
    (void)hooked;
    InstanceRef() = this;
    // More memory means fewer collects: a high-memory device collects only when asked and the
    // interval has passed, a medium one whenever asked, a low one also when ForceGC is set.
    switch (ResourcesLinks::MemoryLevel()) {
        case DeviceLevel::High:
            GCMode = SceneSchedulerGCMode::TIME_INTERVAL;
            break;
        case DeviceLevel::Medium:
            GCMode = SceneSchedulerGCMode::ON_CHANGE_SCENE;
            break;
        case DeviceLevel::Low:
            GCMode = SceneSchedulerGCMode::ALWAYS;
            break;
    }
    // The interval counts from here, so the first timed collect cannot come until 600 seconds
    // after Awake.
    LastGCTime = engine::Time::realtimeSinceStartup();
}

SceneSchedulerNative* SceneSchedulerNative::Instance() { return InstanceRef().get(); }

void SceneSchedulerNative::Goto(int alias, engine::lua::LuaFunction onLoaded, engine::lua::LuaFunction onFinished,
                                engine::lua::LuaFunction checkLoading, float weight) {
    SceneSchedulerNative* m = Instance();
    if (!m) {
        engine::Debug::LogError("[SceneLoad] no scene scheduler; cannot go to scene(" + std::to_string(alias) + ")");
        Release(onLoaded);
        Release(onFinished);
        Release(checkLoading);
        return;
    }
    m->m_Scheduler.Goto(alias, std::move(onLoaded), std::move(onFinished), std::move(checkLoading), weight);
}

void SceneSchedulerNative::AddScene(int alias, const std::string& sceneName) {
    if (SceneSchedulerNative* m = Instance()) m->m_Scheduler.AddScene(alias, sceneName);
}
void SceneSchedulerNative::SetMainScene(int alias, const std::string& sceneName) {
    if (SceneSchedulerNative* m = Instance()) m->m_Scheduler.SetMainScene(alias, sceneName);
}
void SceneSchedulerNative::SetPreloadScene(int alias) {
    if (SceneSchedulerNative* m = Instance()) m->m_Scheduler.SetPreloadScene(alias);
}
engine::GameObject* SceneSchedulerNative::Find(const std::string& path) {
    if (SceneSchedulerNative* m = Instance()) return m->m_Scheduler.Find(path);
    return engine::GameObject::Find(path);
}
void SceneSchedulerNative::SetNeedLoading(bool needLoading, bool keepLoading) {
    if (SceneSchedulerNative* m = Instance()) {
        m->m_Scheduler.NeedLoading = needLoading;
        m->m_Scheduler.KeepLoading = keepLoading;
    }
}
void SceneSchedulerNative::SetForceGC(bool force) {
    if (SceneSchedulerNative* m = Instance()) m->m_Scheduler.ForceGC = force;
}
void SceneSchedulerNative::NextGotoGC() { NextGotoGCFlag = true; }
void SceneSchedulerNative::SetFadeDuration(float seconds) {
    if (SceneSchedulerNative* m = Instance()) m->m_Scheduler.FadeDuration = seconds;
}
bool SceneSchedulerNative::IsBusy() {
    SceneSchedulerNative* m = Instance();
    return m && m->m_Scheduler.m_bIsBusy;
}
float SceneSchedulerNative::GetLoadProgress() {
    SceneSchedulerNative* m = Instance();
    return m ? m->m_Scheduler.GetLoadProgress() : 0.0f;
}
void SceneSchedulerNative::ClearScene(int alias) {
    if (SceneSchedulerNative* m = Instance()) m->m_Scheduler.ClearScene(alias);
}
void SceneSchedulerNative::ClearScene() {
    if (SceneSchedulerNative* m = Instance()) m->m_Scheduler.ClearScene();
}
bool SceneSchedulerNative::IsInLoading() {
    SceneSchedulerNative* m = Instance();
    return m && m->m_Scheduler.InLoading;
}
bool SceneSchedulerNative::IsGCInThisLoading() {
    SceneSchedulerNative* m = Instance();
    return m && m->m_Scheduler.GCFlag;
}

// ---- the registry ----

void SceneSchedulerNative::Scheduler::AddScene(int alias, const std::string& sceneName) {
    if (alias == 0 || sceneName.empty()) {
        engine::Debug::LogError("[SceneLoad] Invalid argument to add scene. alias=" + std::to_string(alias) +
                                ", sceneName=" + sceneName);
        return;
    }
    std::shared_ptr<SceneGroup>& group = Groups[alias];
    if (!group) group = std::make_shared<SceneGroup>();
    std::shared_ptr<SceneLoader>& loader = SceneLoaders[sceneName];
    if (!loader) loader = std::make_shared<SceneLoader>(sceneName);
    group->AddSceneLoader(loader);
}

void SceneSchedulerNative::Scheduler::SetMainScene(int alias, const std::string& sceneName) {
    if (auto it = Groups.find(alias); it != Groups.end()) it->second->SetMainScene(sceneName);
}

void SceneSchedulerNative::Scheduler::SetPreloadScene(int alias) {
    if (auto it = Groups.find(alias); it != Groups.end()) it->second->NeedPreload = true;
}

engine::GameObject* SceneSchedulerNative::Scheduler::Find(const std::string& path) {
    for (auto& [name, loader] : SceneLoaders) {
        engine::GameObject* found = nullptr;
        if (loader->Find(path, found)) return found;
    }
    return engine::GameObject::Find(path);
}

float SceneSchedulerNative::Scheduler::GetLoadProgress() const {
    return WorkingGroup->LoadProgress() * (1 - CheckWeight) + CheckWeight * CheckProgress;
}

// Unloads the scenes but keeps the registration and CurrentAlias, so if this is the current alias,
// Goto still refuses it as such.
void SceneSchedulerNative::Scheduler::ClearScene(int alias) {
    if (auto it = Groups.find(alias); it != Groups.end()) it->second->UnloadScene();
}

// Empties the whole registry. The temporary scene is made active first, so that an active scene
// remains while the registered ones are unloaded; it stays until the end of a later switch, where
// DropTempScene removes it.
void SceneSchedulerNative::Scheduler::ClearScene() {
    TempSceneActive = true;
    engine::Scene temp = engine::SceneManager::GetSceneByName(kTempScene);
    if (!temp.IsValid()) temp = engine::SceneManager::CreateScene(kTempScene);
    if (!(engine::SceneManager::GetActiveScene() == temp) && !engine::SceneManager::SetActiveScene(temp)) {
        engine::Debug::LogError("Fail to create temp scene");
    }
    for (auto& [name, loader] : SceneLoaders) loader->UnloadScene();
    // Stopping the tasks first means that no switch resumes on the groups cleared below; Abort
    // then removes the display that the stopped tasks can no longer take down.
    owner_.StopAllCoroutines();
    LoadingManager::Abort();
    SceneLoaders.clear();
    Groups.clear();
    WorkingGroup = SceneGroup::EMPTY();
    m_bIsBusy = false;
    CurrentAlias = 0;
    // The switch cut short ends here: its flags and functions go with it.
    InLoading = false;
    GCFlag = false;
    ReleaseFunctions();
}

// ---- the switch ----

void SceneSchedulerNative::Scheduler::Goto(int alias, engine::lua::LuaFunction onLoaded,
                                           engine::lua::LuaFunction onFinished, engine::lua::LuaFunction checkLoading,
                                           float weight) {
    bool refused = false;
    if (m_bIsBusy) {
        engine::Debug::LogWarning("[SceneLoad] Scene(" + std::to_string(CurrentAlias) +
                                  ") is loading... you can NOT go to the specified scene(" + std::to_string(alias) +
                                  ")");
        refused = true;
    } else if (alias == CurrentAlias) {
        engine::Debug::LogWarning("[SceneLoad] Scene(" + std::to_string(alias) + ") is the current scene.");
        refused = true;
    }
    if (refused) {
        // The running switch keeps its own functions.
        Release(onLoaded);
        Release(onFinished);
        Release(checkLoading);
        return;
    }
    Release(OnLoaded);
    Release(OnFinished);
    Release(CheckLoading);
    OnLoaded = std::move(onLoaded);
    OnFinished = std::move(onFinished);
    CheckLoading = std::move(checkLoading);
    CheckWeight = weight;
    owner_.StartCoroutine(Switch(this, alias));
}

void SceneSchedulerNative::Scheduler::CallScript(engine::lua::LuaFunction& function, const char* what) {
    if (!function.IsAlive()) return;
    // Protected: an error is logged with its traceback and the switch goes on.
    if (!function.Call()) engine::Debug::LogError(std::string("[SceneLoad] the ") + what + " callback raised an error");
}

// Without a live function the scripts' loading counts as done, and so does an error, since Switch
// would otherwise poll on for as long as the check keeps failing. A call that returns no value
// counts as not done.
bool SceneSchedulerNative::Scheduler::CallCheckLoading() {
    if (!CheckLoading.IsAlive()) return true;
    auto result = CheckLoading.Call({CheckArgument(CheckLoading)});
    if (!result) {
        engine::Debug::LogError("[SceneLoad] checkLoading raised an error; the scripts' loading counts as done");
        return true;
    }
    return !result->empty() && (*result)[0].AsBool();
}

// Gives moving progress for work of unknown length: the value rises towards 1 by ever smaller
// steps. The first poll gives 1 - 30/31, about 0.03, the 30th gives 0.5 and the 270th 0.9.
void SceneSchedulerNative::Scheduler::Poll() {
    ++CheckCount;
    CheckProgress = 1.0f - 30.0f / (static_cast<float>(CheckCount) + 30.0f);
}

void SceneSchedulerNative::Scheduler::ReleaseFunctions() {
    Release(OnLoaded);
    Release(OnFinished);
    Release(CheckLoading);
}

void SceneSchedulerNative::Scheduler::FinishSwitch(const SceneGroup& target, int alias, engine::Scene before) {
    // The intersection is a subset of the working group, so the symmetric difference is the
    // working group minus the target: with {A, B, C} and a target of {B}, A and C are hidden.
    WorkingGroup->Difference(*WorkingGroup->Intersection(target))->SetVisible(false);
    target.SetVisible(true);
    if (SceneLoader* main = target.MainScene()) {
        engine::Scene scene = engine::SceneManager::GetSceneByName(main->SceneName);
        if (!scene.isLoaded() || !engine::SceneManager::SetActiveScene(scene)) {
            engine::Debug::LogError("[SceneLoad] the main scene " + main->SceneName + " of scene(" +
                                    std::to_string(alias) + ") cannot be made active");
        }
    } else {
        engine::Debug::LogError("[SceneLoad] to-scene(" + std::to_string(alias) +
                                ") has no main scene; the active scene stays");
        // The scene active before the switch, not the loading scene that replaced it.
        if (before.isLoaded() && !(engine::SceneManager::GetActiveScene() == before)) {
            engine::SceneManager::SetActiveScene(before);
        }
    }
    // Last, because the temporary scene may be the active one until a main scene has replaced it.
    DropTempScene();
}

// The counterpart of FinishSwitch for a failed load: all of the working group but the source is
// hidden, including scenes that did load. With the empty group as source, everything is hidden and
// the scene active before comes back.
void SceneSchedulerNative::Scheduler::KeepSource(const SceneGroup& source, engine::Scene before) {
    WorkingGroup->Difference(*WorkingGroup->Intersection(source))->SetVisible(false);
    source.SetVisible(true);
    engine::Scene main;
    if (SceneLoader* loader = source.MainScene()) main = engine::SceneManager::GetSceneByName(loader->SceneName);
    // The source's main scene, else whatever was active before (not the loading scene).
    if (!main.isLoaded()) main = before;
    if (main.isLoaded() && !(engine::SceneManager::GetActiveScene() == main))
        engine::SceneManager::SetActiveScene(main);
    DropTempScene();
}

void SceneSchedulerNative::Scheduler::DropTempScene() {
    if (TempSceneActive) {
        if (engine::SceneManager::GetSceneByName(kTempScene).isLoaded()) engine::SceneManager::UnloadScene(kTempScene);
        TempSceneActive = false;
    }
}

// Lua is collected first, so that objects only scripts still held can be let go by the engine
// steps after it. The asset unload is awaited, so the switch goes on only when it has ended.
engine::Task SceneSchedulerNative::Scheduler::CollectMemory() {
    if (auto* host = dynamic_cast<LuaManager*>(AppFacade::Instance().GetManager<engine::Object>(ManagerName::Lua))) {
        host->LuaGC();
        if (engine::lua::LuaState* state = host->LuaVM()) engine::lua::SweepDestroyedObjects(state->L());
    }
    engine::GC::Collect();
    engine::Caching::ClearCache();
    std::shared_ptr<engine::AsyncOperation> unload = engine::Resources::UnloadUnusedAssetsAsync();
    co_await unload;
    ResourceManager::PreloadLog();
}

// Runs as a task on owner_, where ClearScene can stop it between frames. An undefined alias ends
// it in step 2, with the functions released uncalled and CurrentAlias unchanged. From step 3 on,
// success and failure both run to the end, where the busy flag is lowered.
engine::Task SceneSchedulerNative::Scheduler::Switch(Scheduler* self, int alias) {
    // 1. Whether this switch collects memory.
    self->GCFlag = false;
    switch (GCMode) {
        case SceneSchedulerGCMode::TIME_INTERVAL: {
            const float now = engine::Time::realtimeSinceStartup();
            // A request alone is not enough: with the last collect at 100 s, a switch at 500 s
            // does not collect, yet clears the request once its scenes are loaded; one after 700 s
            // collects.
            if (NextGotoGCFlag && now > LastGCTime + kGCInterval) {
                engine::Debug::Log("[SceneSchedulerGCMode.TIME_INTERVAL GC]" + FormatSeconds(LastGCTime) + "," +
                                   FormatSeconds(now));
                self->GCFlag = true;
                LastGCTime = now;
            }
            break;
        }
        case SceneSchedulerGCMode::ON_CHANGE_SCENE:
            self->GCFlag = NextGotoGCFlag;
            break;
        case SceneSchedulerGCMode::ALWAYS:
            self->GCFlag = self->ForceGC || NextGotoGCFlag;
            break;
    }

    // 2. The groups.
    auto targetIt = self->Groups.find(alias);
    if (targetIt == self->Groups.end()) {
        engine::Debug::LogError("[SceneLoad] to-scene(" + std::to_string(alias) + ") is undefined");
        self->GCFlag = false;
        self->ReleaseFunctions();
        co_return;
    }
    std::shared_ptr<SceneGroup> target = targetIt->second;
    std::shared_ptr<SceneGroup> source = SceneGroup::EMPTY();
    if (self->CurrentAlias != 0) {
        auto sourceIt = self->Groups.find(self->CurrentAlias);
        if (sourceIt == self->Groups.end()) {
            engine::Debug::LogError("[SceneLoad] from-scene(" + std::to_string(self->CurrentAlias) + ") is undefined");
            self->GCFlag = false;
            self->ReleaseFunctions();
            co_return;
        }
        source = sourceIt->second;
    }

    // 3. The working group: target, source and every preload group.
    self->m_bIsBusy = true;
    // Taken before the display starts, as the loading scene becomes active there.
    const engine::Scene activeBefore = engine::SceneManager::GetActiveScene();
    std::shared_ptr<SceneGroup> working = target->Union(*source);
    for (auto& [a, group] : self->Groups) {
        // The working group is its own target here, so preload loaders are appended in place.
        // Preload scenes are thus loaded by whichever switch comes first and stay hidden unless
        // the target holds them.
        if (group->NeedPreload) working = working->Union(*group, working);
    }
    self->WorkingGroup = working;

    // 4.-6. The loading display.
    const bool loaded = working->IsLoaded();
    const bool checkOk = self->CallCheckLoading();
    auto display = std::make_shared<LoadingManager>();
    display->LoadingType = loaded && checkOk ? DisplayLoadingType::Fade : DisplayLoadingType::Scene;
    display->FadeDuration = self->FadeDuration;
    self->InLoading = true;
    self->CheckCount = 0;
    self->CheckProgress = 0;
    // NeedLoading asks for the display; scenes already loaded drop it unless KeepLoading is set; a
    // running bundle load forces it whatever the flags say.
    bool show = self->NeedLoading;
    if (loaded && !self->KeepLoading) show = false;
    if (AssetBundleModule::IsLoadingAB()) show = true;
    if (show) co_await LoadingManager::Start(display);

    // 7.-9. Hide everything, then load what is missing.
    if (AssetBundleModule::IsLoadingAB()) {
        engine::WaitWhile bundlesLoading([] { return AssetBundleModule::IsLoadingAB(); });
        co_await bundlesLoading;
    }
    working->SetVisible(false);
    bool loadFailed = false;
    if (!(loaded && checkOk)) {
        co_await SceneGroup::LoadScene(working);
        loadFailed = !working->IsLoaded();
    }

    if (!loadFailed) {
        // 10.-12. The scripts' callbacks and their own loading.
        self->CallScript(self->OnLoaded, "onLoaded");
        if (self->GCFlag) {
            AssetBundleModule::ReleaseDependenceOnChangeScene();
            AssetBundleModule::CheckDelayRemoveAB();
        }
        if (!checkOk) {
            while (true) {
                self->Poll();
                if (self->CallCheckLoading()) break;
                co_await engine::NextFrame{};
            }
        }
        // 13.-16. The collect flag, memory, late bundles.
        if (NextGotoGCFlag) {
            co_await engine::NextFrame{};
            NextGotoGCFlag = false;
        }
        if (self->GCFlag) co_await CollectMemory();
        // A bundle load begun since the first check brings the display up late; setting `show`
        // makes sure that Complete takes it down at the end.
        if (AssetBundleModule::IsLoadingAB() && !show) {
            show = true;
            co_await LoadingManager::Start(display);
        }
        while (AssetBundleModule::IsLoadingAB()) {
            self->Poll();
            co_await engine::NextFrame{};
        }
    } else {
        engine::Debug::LogError("[SceneLoad] scene(" + std::to_string(alias) + ") could not be loaded; scene(" +
                                std::to_string(self->CurrentAlias) + ") stays and the next switch retries");
    }

    // 17.-19. Always run, so the scheduler never stays busy and the scripts' loading screen
    // ends; a target that could not load leaves the source where it was.
    if (loadFailed)
        self->KeepSource(*source, activeBefore);
    else
        self->FinishSwitch(*target, alias, activeBefore);
    // After a failure CurrentAlias stays at the source, so a new Goto to the same target is not
    // refused as current.
    const int shown = loadFailed ? self->CurrentAlias : alias;
    engine::Debug::Log("[SceneLoad] scene(" + std::to_string(shown) + ") shown with " +
                       (!show                                              ? "no display"
                        : display->LoadingType == DisplayLoadingType::Fade ? "a fade"
                                                                           : "the loading scene") +
                       ", active scene " + engine::SceneManager::GetActiveScene().name());
    // Started on the host and not awaited, so a fade-out does not hold up the rest. It comes after
    // the step that picks the active scene, as Complete unloads the loading scene.
    if (show) self->owner_.StartCoroutine(LoadingManager::Complete(display));
    self->InLoading = false;
    self->GCFlag = false;
    // Called while the busy flag is still up, so a Goto from inside onFinished is refused.
    // InLoading and GCFlag are already down for scripts that ask.
    self->CallScript(self->OnFinished, "onFinished");
    self->m_bIsBusy = false;
    self->CurrentAlias = shown;
    self->ReleaseFunctions();
}

}  // namespace qv
