// The sample game scripts under content/lua driven by the game manager: the entry points run
// once per login in their order, Reset clears the script game and closes the state, and the
// next start runs them again in a fresh state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/lua/ScriptLoader.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "frame/LuaManager.h"
#include "tests/support/EngineTest.h"

namespace {

struct TaskHost : engine::Component {
    std::string TypeName() const override { return "TaskHost"; }
};

class EntryPointsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::RegisterBindings();
        qv::LuaLoader::SetScriptSource(
            std::make_shared<engine::lua::DirectoryScriptSource>(std::string(QV_SOURCE_DIR) + "/content/lua"));
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
        game = qv::AppFacade::Instance().AddManager<qv::GameManager>(qv::ManagerName::Game);
        ASSERT_TRUE(host && game);
    }
    // The entry points the scripts logged, in order.
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        for (const std::string& line : log.Lines()) {
            if (line.rfind("[script] ", 0) == 0) out.push_back(line.substr(9));
        }
        return out;
    }
    void ResetGame() {
        auto* runner = engine::GameObject::Create("Runner")->AddComponent<TaskHost>();
        runner->StartCoroutine(game->Reset());
        TickFrames(8);
    }
    qv::LuaManager* host = nullptr;
    qv::GameManager* game = nullptr;
};

TEST_F(EntryPointsTest, OrderAcrossStartResetAndSecondStart) {
    const std::vector<std::string> start = {"Main (constants: true, true)", "PreLoad", "Base/Game_C", "Game.OnInitOK",
                                            "Base/EventManager"};
    log.Clear();
    game->StartLuaGame();
    EXPECT_EQ(Entries(), start);
    EXPECT_TRUE(qv::GameManager::initialize);
    EXPECT_TRUE(log.Lines(engine::LogType::Exception).empty());

    // Once per login: a second call does nothing.
    log.Clear();
    game->StartLuaGame();
    EXPECT_TRUE(Entries().empty());

    // Native code reaches the event module by name.
    auto handled = qv::Util::CallMethod("EventManager", "OnGlobalEvent", std::array{engine::lua::LuaValue("Login")});
    ASSERT_TRUE(handled.has_value());
    EXPECT_EQ((*handled)[0].AsInteger(), 0);

    log.Clear();
    ResetGame();
    EXPECT_EQ(Entries(), std::vector<std::string>{"Game.Clear"});
    EXPECT_FALSE(host->IsStarted()) << "Reset closes the state";
    EXPECT_FALSE(qv::GameManager::initialize);

    log.Clear();
    game->StartLuaGame();
    EXPECT_EQ(Entries(), start) << "the next login starts the host again";
    auto started = host->CallFunction("__probe");
    EXPECT_FALSE(started.has_value());
    ASSERT_TRUE(host->DoString("__probe = Game.started"));
    EXPECT_EQ(host->LuaVM()->GetTable("_G").Get("__probe").AsInteger(), 1) << "a fresh state, not the old one";
}

// The same scripts as packed into the Lua bundles of the sample package, served by the
// loader's default source: the Lua bundles open in the engine.
TEST_F(EntryPointsTest, ScriptsComeFromThePackedLuaBundles) {
    const std::string dir = std::string(QV_BINARY_DIR) + "/package/Linux/";
    const std::string suffix = qv::LuaLoader::is64 ? "_64" : "";
    if (!engine::Files::FileExists(dir + "lua" + suffix + ".vanta3d")) GTEST_SKIP() << "sample package not built";
    qv::LuaLoader::SetScriptSource(nullptr);
    auto top = engine::AssetBundle::LoadFromFile(dir + "lua" + suffix + ".vanta3d");
    auto base = engine::AssetBundle::LoadFromFile(dir + "lua_base" + suffix + ".vanta3d");
    ASSERT_TRUE(top && base);

    log.Clear();
    game->StartLuaGame();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Main (constants: true, true)", "PreLoad", "Base/Game_C",
                                                   "Game.OnInitOK", "Base/EventManager"}));
    top->Unload(true);
    base->Unload(true);
}

}  // namespace
