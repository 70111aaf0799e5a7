// The game manager (registered as "GameManager"): owns the seven named game modules and runs
// two fixed-step clocks of 1/60 s (unscaled and scaled, 32-bit float accumulators, 64-bit step
// counters), starts the script game once the resources are loaded and tears it down again,
// keeps the time scale, and watches pause/resume and the SDK's logout requests.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Task.h"
#include "frame/Base.h"
#include "frame/GameModule.h"

namespace qv {

class IScriptHost;

class GameManager : public Manager {
public:
    GameManager();
    std::string TypeName() const override { return "GameManager"; }

    // Class values, one per process (reset by the runtime reset).
    static bool initialize;
    static float LoicFrameTime;
    static float ExecuteFrameTime;
    static bool isPaused;
    static float timeScale;
    static bool IsPrivacyOk;

    // Throws std::out_of_range when the name is not registered.
    GameModule& GetGameModule(const std::string& name) const;
    bool HasGameModule(const std::string& name) const;
    // Replaces a module of that name in its place, else appends.
    void AddGameModule(const std::string& name, std::shared_ptr<GameModule> module);
    // Names in registration order (the order of every pass).
    std::vector<std::string> GameModuleNames() const;

    // Throw std::out_of_range or std::bad_cast when the timer module is missing or foreign.
    int32_t GetLogicFrame() const;
    int32_t GetBattleLogicFrame() const;

    void SetTimeScale(float scale);
    float GetTimeScale() const { return timeScale; }

    // Keeps the object across scene loads, keeps the screen awake and asks for the resources;
    // the script game starts one frame after they are loaded.
    void Init();
    // Starts the script game unless it is running already.
    void StartLuaGame();
    // The tear-down task; the caller starts it on its own component and waits for it.
    engine::Task Reset();

    // Calls `done` when the launcher's application-state check finishes; nothing for null.
    void CheckIAPConn(std::function<void()> done);
    // Calls `done` with the feature switch's state; nothing for null.
    void CheckFunctionState(const std::string& name, std::function<void(bool)> done);

    uint64_t unscaledStepCount() const { return unscaledStep; }
    uint64_t scaledStepCount() const { return scaledStep; }

    // Puts the class values back (runtime reset).
    static void ResetClassValues();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void RegisterGameModules();
    void OnResourcesLoaded();
    IScriptHost* ScriptHost() const;
    template <class F>
    void ForEachModule(F f) {
        // By index: a module may register another during a pass.
        for (size_t i = 0; i < modules.size(); ++i) {
            std::shared_ptr<GameModule> m = modules[i].second;
            f(*m);
        }
    }

    std::vector<std::pair<std::string, std::shared_ptr<GameModule>>> modules;
    // Local wall-clock ticks of the last pause; the construction time until the first pause.
    int64_t pauseTime = 0;
    uint64_t unscaledStep = 0;
    float unscaledAccumulator = 0;
    uint64_t scaledStep = 0;
    float scaledAccumulator = 0;
    // The modules' late pass runs in the runtime's post-late hook, after every component's
    // LateUpdate, so camera writers of this frame are applied in this frame. LateUpdate only
    // marks the frame (the manager was active and enabled in it).
    int lateHook = -1;
    bool lateDue = false;
};

}  // namespace qv
