// The scene scheduler's manager, added at start-up as "SceneScheduler". The scripts register
// scenes under integer aliases in groups and ask it to switch groups: one cooperative task on
// this manager's object decides on memory collection, covers the switch with a loading display,
// hides the groups it leaves (scenes stay loaded), loads what the target lacks, calls the
// scripts back, collects memory on the switches that ask for it and shows the target.
// `ClearScene` without argument empties everything through the temporary scene "_TEMPSCENE_".
// The statics are process-wide for one runtime session. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/lua/LuaFunction.h"
#include "frame/Base.h"
#include "scenes/scheduler/SceneGroup.h"

namespace qv {

enum class SceneSchedulerGCMode { ALWAYS = 0, ON_CHANGE_SCENE = 1, TIME_INTERVAL = 2 };

class SceneSchedulerNative : public Manager {
public:
    using SceneLoader = qv::SceneLoader;
    using SceneGroup = qv::SceneGroup;

    // The switching state; the manager owns one.
    class Scheduler {
    public:
        explicit Scheduler(SceneSchedulerNative& owner) : owner_(owner) {}

        // Refused (logged, nothing stored, the given functions released) while busy or for the
        // current alias; otherwise stores the functions and starts the switch, whose first step
        // runs inside this call.
        void Goto(int alias, engine::lua::LuaFunction onLoaded, engine::lua::LuaFunction onFinished,
                  engine::lua::LuaFunction checkLoading, float weight);
        void AddScene(int alias, const std::string& sceneName);
        void SetMainScene(int alias, const std::string& sceneName);
        void SetPreloadScene(int alias);
        engine::GameObject* Find(const std::string& path);
        float GetLoadProgress() const;
        void ClearScene(int alias);
        void ClearScene();

        std::map<int, std::shared_ptr<SceneGroup>> Groups;
        std::map<std::string, std::shared_ptr<SceneLoader>> SceneLoaders;
        int CurrentAlias = 0;
        bool m_bIsBusy = false;
        std::shared_ptr<SceneGroup> WorkingGroup = SceneGroup::EMPTY();
        engine::lua::LuaFunction OnLoaded;
        engine::lua::LuaFunction OnFinished;
        engine::lua::LuaFunction CheckLoading;
        float CheckProgress = 0;
        float CheckWeight = 0;
        int CheckCount = 0;
        float FadeDuration = 0.5f;
        bool NeedLoading = true;
        bool KeepLoading = false;
        bool ForceGC = false;
        bool InLoading = false;
        bool GCFlag = false;

    private:
        static engine::Task Switch(Scheduler* self, int alias);
        // One call of the scripts' check; a raising or absent check counts as done.
        bool CallCheckLoading();
        void CallScript(engine::lua::LuaFunction& function, const char* what);
        void Poll();
        void FinishSwitch(const SceneGroup& target, int alias, engine::Scene before);
        // After a target that could not load: the source group shown and active again, as if
        // the switch had not started.
        void KeepSource(const SceneGroup& source, engine::Scene before);
        void DropTempScene();
        void ReleaseFunctions();
        static engine::Task CollectMemory();

        SceneSchedulerNative& owner_;
    };

    SceneSchedulerNative() : m_Scheduler(*this) {}
    std::string TypeName() const override { return "SceneSchedulerNative"; }

    // The script-facing statics; each does nothing (or answers its failure value) without a
    // manager.
    static void Goto(int alias, engine::lua::LuaFunction onLoaded, engine::lua::LuaFunction onFinished,
                     engine::lua::LuaFunction checkLoading, float weight);
    static void AddScene(int alias, const std::string& sceneName);
    static void SetMainScene(int alias, const std::string& sceneName);
    static void SetPreloadScene(int alias);
    static engine::GameObject* Find(const std::string& path);
    static void SetNeedLoading(bool needLoading, bool keepLoading);
    static void SetForceGC(bool force);
    static void NextGotoGC();
    static void SetFadeDuration(float seconds);
    static bool IsBusy();
    static float GetLoadProgress();
    static void ClearScene(int alias);
    static void ClearScene();
    // Native readers: the tutorial and the bundle layer.
    static bool IsInLoading();
    static bool IsGCInThisLoading();
    static SceneSchedulerNative* Instance();

    static SceneSchedulerGCMode GCMode;
    static float LastGCTime;
    static bool NextGotoGCFlag;
    // Set by ClearScene without argument; the next switch unloads the temporary scene.
    static bool TempSceneActive;

    Scheduler& scheduler() { return m_Scheduler; }

protected:
    void Awake() override;

private:
    Scheduler m_Scheduler;
};

}  // namespace qv
