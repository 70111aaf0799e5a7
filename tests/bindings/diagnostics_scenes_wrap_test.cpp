// The test scenes from a real script state: the dialogue stage's twelve arguments as a script
// receives them after an injected "Reload" click (vectors as the script's value types), the
// battle settings read and written by name, the time-scale control and the anti-aliasing
// choices.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "diagnostics/demos/PhysicsDemos.h"
#include "diagnostics/harness/SceneTests.h"
#include "diagnostics/harness/TestBattle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/GUI.h"
#include "foundation/Util.h"
#include "frame/GameManager.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"

namespace {

// Connects the test scenes to a real script state and checks the values that cross in both
// directions. The state's pointer is kept in a function-local static, because the script caller
// and the scene links are installed globally and reach the state through it. SetUp installs these
// hooks and TearDown takes them out again before the state closes. The tests leave results in
// script globals, which Text reads back as strings.
engine::lua::LuaState*& Scripts() {
    static engine::lua::LuaState* state = nullptr;
    return state;
}

class DiagnosticsScenesWrapTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scripts.Open();
        Scripts() = scripts.state.get();
        // The callback captures nothing and looks the state up on each call, so it holds no
        // pointer to a finished fixture. Without a state it returns nullopt.
        qv::Util::SetScriptCaller([](const std::string& module, const std::string& function,
                                     std::span<const engine::lua::LuaValue> args)
                                      -> std::optional<engine::lua::LuaValues> {
            engine::lua::LuaState* s = Scripts();
            return s ? s->CallPath(module, function, args) : std::nullopt;
        });
        auto& links = qv::SceneTestTable::links();
        // The links are shared by reference, so a copy is kept here and put back in TearDown.
        saved = links;
        links.scriptState = [] { return Scripts(); };
        links.loadTable = [](const std::string& name) -> std::optional<std::vector<uint8_t>> {
            // Just this one table exists for the scenes; any other name is reported as absent.
            if (name != "normal/Unit") return std::nullopt;
            // The nested braces produce an object with one array, {"id":[1,50,101,205,20000]},
            // which is then handed over as raw bytes.
            std::string text = nlohmann::json{{"id", {1, 50, 101, 205, 20000}}}.dump();
            return std::vector<uint8_t>(text.begin(), text.end());
        };
    }
    void TearDown() override {
        qv::SceneTestTable::links() = saved;
        qv::Util::SetScriptCaller(nullptr);
        // Cleared before the state closes, so a late lookup finds null instead of a dangling
        // pointer.
        Scripts() = nullptr;
        // A static flag that the dialogue test turns on; it is reset so that the next test does
        // not start with it set.
        qv::GameManager::initialize = false;
        scripts.Close();
        EngineTest::TearDown();
    }
    void Run(const std::string& code) { EXPECT_TRUE(scripts.Run(code)) << code; }
    std::string Text(const char* global) {
        lua_getglobal(scripts.state->L(), global);
        std::string v = lua_isstring(scripts.state->L(), -1) ? lua_tostring(scripts.state->L(), -1) : "<none>";
        // The value is popped after the copy into v, because Lua guarantees the character pointer
        // only while the value is on the stack.
        lua_pop(scripts.state->L(), 1);
        return v;
    }

    qvtest::BoundScripts scripts;
    qv::SceneTestTable::Links saved;
};

TEST_F(DiagnosticsScenesWrapTest, AReloadClickHandsTheTwelveArgumentsToTheDialogueScript) {
    Run(R"(
        GL_DialogueCtrl = {calls = 0}
        function GL_DialogueCtrl.CustomPlayStage(...)
            GL_DialogueCtrl.calls = GL_DialogueCtrl.calls + 1
            local a = {...}
            local n = select('#', ...)
            seen = string.format("%d|%d,%d,%g,%g,%d,%d|%g,%g|%g,%g|%g|%g,%g,%g|%g|%d",
                n, a[1], a[2], a[3], a[4], a[5], a[6], a[7].x, a[7].y, a[8].x, a[8].y, a[9],
                a[10].x, a[10].y, a[10].z, a[11], a[12])
        end
    )");
    auto* test = engine::GameObject::Create("Dialogue")->AddComponent<qv::DialogueSceneTest>();
    test->DialogueID = 3;
    test->ActorPos = {1.5f, -2.0f};
    test->ActorScale = 80;
    test->antiAliasing = qv::AntiAliasingEnum::_4Samples;
    // Set before the first tick, which is expected to play the stage once without a click.
    qv::GameManager::initialize = true;
    Tick();
    // Text reads globals, so the counter inside the table is first copied into one.
    Run("first = GL_DialogueCtrl.calls");
    EXPECT_EQ(Text("first"), "1");
    test->ModelRotate = 90;
    // The click is queued over the button's own rectangle and takes effect in the next tick,
    // raising the count from 1 to 2.
    engine::GUI::InjectClick(qv::DialogueSceneTest::kReloadRect);
    Tick();
    Run("count = GL_DialogueCtrl.calls");
    EXPECT_EQ(Text("count"), "2");
    // The 90 near the end is the rotation changed after the first play, so the reload reads the
    // fields again. The 3, 1.5, -2, 80 and 4 come from the fields set above.
    EXPECT_EQ(Text("seen"), "12|3,101,1.5,-2,80,0|1200,1200|0,200|1|0,-0.86,2.65|90|4");
}

TEST_F(DiagnosticsScenesWrapTest, ScriptsReadAndWriteTheBattleSettingsByName) {
    auto* battle = engine::GameObject::Create("Battle")->AddComponent<qv::TestBattle>();
    auto* canvas = engine::GameObject::Create("Canvas");
    scripts.Push("battle", battle);
    scripts.Push("canvas", canvas);
    // Starting values are saved into globals before the same names are overwritten, so one run
    // covers both reading and writing.
    Run(R"(
        deck = table.concat(battle.SelfDeckList, ",")
        levels = #battle.SelfDeckLevelList
        starts = string.format("%d,%d,%d,%s,%s,%s,%s", battle.SelfQuorvelId1, battle.EnemyQuorvelId1,
            battle.MoreHP, tostring(battle.NormalSkill), tostring(battle.ShowUI), battle.Config_Type,
            battle.language_Type)
        noCanvas = tostring(battle.Canvas == nil)
        battle.SelfDeckList = {5, 6}
        battle.EnemyTamerID = 9
        battle.SuperSkill = false
        battle.language_Type = "en"
        battle.Canvas = canvas
        canvasName = battle.Canvas.name
        hps = #battle.HPS
    )");
    EXPECT_EQ(Text("deck"), "1,2,3,4,5,6,7,8");
    EXPECT_EQ(Text("levels"), "8");
    EXPECT_EQ(Text("starts"), "101,101,1,true,false,main,cn");
    EXPECT_EQ(Text("noCanvas"), "true");
    EXPECT_EQ(Text("canvasName"), "Canvas");
    EXPECT_EQ(Text("hps"), "0");
    // The script's table replaces the whole list: eight entries become two.
    EXPECT_EQ(battle->SelfDeckList, (std::vector<int>{5, 6}));
    EXPECT_EQ(battle->EnemyTamerID, 9);
    EXPECT_FALSE(battle->SuperSkill);
    EXPECT_EQ(battle->language_Type, "en");
    EXPECT_EQ(battle->Canvas.get(), canvas);
}

TEST_F(DiagnosticsScenesWrapTest, TheTimeScaleControlAndTheAntiAliasingChoices) {
    auto* world = engine::GameObject::Create("World")->AddComponent<qv::World>();
    scripts.Push("world", world);
    Run(R"(
        world:ChangeTime(0.25)
        aa = string.format("%d,%d,%d,%d", AntiAliasingEnum.None, AntiAliasingEnum._2Samples,
            AntiAliasingEnum._4Samples, AntiAliasingEnum._8Samples)
    )");
    EXPECT_EQ(engine::Time::timeScale, 0.25f);
    // The values equal the sample counts, with None as 1 and not 0; this is also why _4Samples
    // reached the dialogue script as 4.
    EXPECT_EQ(Text("aa"), "1,2,4,8");
    // A negative scale is refused without a script error: the old 0.25 stays and a log line
    // reports it.
    Run("world:ChangeTime(-3)");
    EXPECT_EQ(engine::Time::timeScale, 0.25f);
    EXPECT_TRUE(log.Contains("[World] time scale"));
}

}  // namespace
