// The scene scheduler on the sample package: the real scene manager with the package scenes
// ("Scene_Town" with "UICanvas" and "GameManager" roots, "Scene_Guild") and the scene bundle
// of "Scene_Home", the real bundle layer, the panel factory with "UI_Loading_Panel", the fade
// service and a real Lua state for the callbacks. Frames are stepped on the manual clock.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/scene/SceneManager.h"
#include "frame/Facade.h"
#include "scenes/ScenesSetup.h"
#include "scenes/scheduler/LoadingManager.h"
#include "scenes/scheduler/SceneSchedulerNative.h"
#include "tests/ui/UiFixture.h"
#include "ui/UI_FadeInOut_Manager.h"

namespace qvtest {

class SchedulerTest : public UiTest {
protected:
    using S = qv::SceneSchedulerNative;

    void SetUp() override {
        UiTest::SetUp();
        namespace fs = std::filesystem;
        fs::copy(std::string(QV_BINARY_DIR) + "/package/Scenes", engine::Application::dataPath() + "/Scenes",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        StartResources();
        qv::RegisterScenesWithFrame();
        // The managers' host, kept across scene loads as the game's own is.
        engine::Object::DontDestroyOnLoad(engine::GameObject::Create("GameManager"));
        manager = qv::AppFacade::Instance().AddManager<qv::SceneSchedulerNative>(qv::ManagerName::SceneScheduler);
        ASSERT_NE(manager, nullptr);
        UseScripts(&state);
        ASSERT_TRUE(state.DoString(R"(
            calls = {}
            function mark(tag) return function() calls[#calls + 1] = tag end end
            checks = 0
            checkArg = nil
            function checkAfter(n)
                return function(arg) checkArg = arg; checks = checks + 1; return checks >= n end
            end
            function raising() error("broken callback") end
        )"));
    }

    void TearDown() override {
        UseScripts(nullptr);
        UiTest::TearDown();
    }

    // The town (1), the town with the home from its bundle (2) and the guild grounds (3).
    void RegisterSampleGroups() {
        S::AddScene(1, "Scene_Town");
        S::SetMainScene(1, "Scene_Town");
        S::AddScene(2, "Scene_Town");
        S::AddScene(2, "Scene_Home");
        S::SetMainScene(2, "Scene_Home");
        S::AddScene(3, "Scene_Guild");
        S::SetMainScene(3, "Scene_Guild");
    }

    engine::lua::LuaFunction Mark(const std::string& tag) {
        auto made = state.GetFunction("mark").Call({engine::lua::LuaValue(tag)});
        return engine::lua::LuaFunction((*made)[0].AsRef());
    }
    engine::lua::LuaFunction CheckAfter(int n) {
        auto made = state.GetFunction("checkAfter").Call({engine::lua::LuaValue(n)});
        return engine::lua::LuaFunction((*made)[0].AsRef());
    }
    std::string Calls() {
        std::string out;
        auto calls = state.GetTable("calls");
        for (int i = 1; calls.Get(i).IsString(); ++i) out += calls.Get(i).AsString() + ";";
        state.DoString("calls = {}");
        return out;
    }

    // What a switch showed while it ran.
    struct Seen {
        bool loadingScene = false;
        bool panel = false;
        bool fade = false;
        bool inLoading = false;
        int frames = 0;
    };
    void Observe(Seen& seen) {
        seen.loadingScene |= engine::SceneManager::GetSceneByName("Loading").IsValid();
        seen.panel |= static_cast<bool>(qv::LoadingManager::LoadingPanel);
        seen.fade |= qv::UI_FadeInOut_Manager::IsExist();
        seen.inLoading |= S::IsInLoading();
    }
    // Goto, then frames until the scheduler is idle (at most `limit`).
    Seen Switch(int alias, const std::string& tag = "", engine::lua::LuaFunction check = {}, float weight = 0,
                int limit = 240) {
        Seen seen;
        S::Goto(alias, tag.empty() ? engine::lua::LuaFunction() : Mark(tag + ".loaded"),
                tag.empty() ? engine::lua::LuaFunction() : Mark(tag + ".finished"), std::move(check), weight);
        Observe(seen);
        while (S::IsBusy() && seen.frames < limit) {
            Tick();
            ++seen.frames;
            Observe(seen);
        }
        EXPECT_FALSE(S::IsBusy()) << "switch to " << alias << " never ended";
        return seen;
    }
    // Frames until the display has gone down.
    void Settle() { TickFrames(90); }

    static bool Active(const std::string& scene) {
        return engine::SceneManager::GetActiveScene().name() == scene;
    }
    static engine::GameObject* Root(const std::string& scene, const std::string& name) {
        for (engine::GameObject* go : engine::SceneManager::GetSceneByName(scene).GetRootGameObjects()) {
            if (go->name() == name) return go;
        }
        return nullptr;
    }
    static bool Shown(const std::string& scene, const std::string& root) {
        engine::GameObject* go = Root(scene, root);
        return go && go->activeSelf();
    }
    S::Scheduler& Sched() { return manager->scheduler(); }

    engine::lua::LuaState state;
    qv::SceneSchedulerNative* manager = nullptr;
};

}  // namespace qvtest
