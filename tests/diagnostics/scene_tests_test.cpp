// The story, adventure and battle test scenes: the unit and trainer searches over their tables,
// the dialogue stage played once the game manager is up and again from its buttons, the
// adventure area entered once and the keypad's script calls, the test game's start of the game
// frame (and of the facade, which no launcher road starts there) and the battle settings'
// starting values and scene data.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "diagnostics/DiagnosticsSetup.h"
#include "diagnostics/harness/SceneTests.h"
#include "diagnostics/harness/TestBattle.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/GUI.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "tests/support/EngineTest.h"
#include "ui/HpBarFollow3DGameObject.h"

namespace qvtest {
namespace {

using qv::AdventureSceneTest;
using qv::DialogueSceneTest;
using qv::SceneTestTable;

// Drives the test-scene components with the script side and the table files replaced. Script calls
// are recorded in Calls by a caller handed to Util, and tables are JSON texts in Tables, served
// through SceneTestTable's links. A typical test fills a table, creates the component, raises
// GameManager::initialize, injects clicks or keys, ticks, and then reads Calls. The lists, the
// links, the caller and the initialize flag outlive a single test, so SetUp clears or replaces
// them and TearDown puts the links, caller and flag back. The last two tests instead start
// TestGame through the facade and build TestBattle from a JSON tree.
struct ScriptCall {
    std::string name;
    std::vector<std::string> args;
};

// Static storage lets the script caller, a lambda without captures, reach the list.
std::vector<ScriptCall>& Calls() {
    static std::vector<ScriptCall> calls;
    return calls;
}

// Maps a table name to its JSON text. A test has to add its entry before the component or table
// object first reads it.
std::map<std::string, std::string>& Tables() {
    static std::map<std::string, std::string> tables;
    return tables;
}

// Builds a table with the single column "id", where a row's index is its position in the list: {1,
// 50} becomes {"id":[1,50]}.
std::string IdTable(const std::vector<int>& ids) { return nlohmann::json{{"id", ids}}.dump(); }

class SceneTestsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Calls().clear();
        Tables().clear();
        loads = 0;
        // Records each call as "module.function" with its arguments turned into text, which is why
        // the tests compare with "101", "true" and "nil". The empty return value means that no
        // script result ever reaches the caller.
        qv::Util::SetScriptCaller(
            [](const std::string& module, const std::string& function,
               std::span<const engine::lua::LuaValue> args) -> std::optional<engine::lua::LuaValues> {
                ScriptCall call{module + "." + function, {}};
                for (const auto& a : args) call.args.push_back(a.ToString());
                Calls().push_back(std::move(call));
                return std::nullopt;
            });
        auto& links = SceneTestTable::links();
        // The copy must be taken before the links are overwritten below, because links is a
        // reference to the shared object.
        savedLinks = links;
        links.loadTable = [this](const std::string& name) -> std::optional<std::vector<uint8_t>> {
            // Counted before the lookup, so a request for a missing table counts too.
            ++loads;
            auto it = Tables().find(name);
            if (it == Tables().end()) return std::nullopt;
            return std::vector<uint8_t>(it->second.begin(), it->second.end());
        };
        links.scriptState = [] { return nullptr; };
    }
    // The loadTable lambda holds this fixture's address, so it has to leave the shared links
    // before the fixture is destroyed. Resetting initialize keeps the next test from starting with
    // the game already up.
    void TearDown() override {
        SceneTestTable::links() = savedLinks;
        qv::Util::SetScriptCaller(nullptr);
        qv::GameManager::initialize = false;
        EngineTest::TearDown();
    }

    // Picks out the calls of one function, so other script calls made in the same frames do not
    // disturb the counts.
    std::vector<ScriptCall> CallsOf(const std::string& name) const {
        std::vector<ScriptCall> out;
        for (const auto& c : Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }

    SceneTestTable::Links savedLinks;
    int loads = 0;
};

// An id below the minimum moves the search forward, and an id above the maximum or an index past
// the end moves it back. From 0 it passes 1 and 50 and stops at 101. From 4 it leaves 20000 for
// 205, and from 9 it comes down to the same row. The index is passed by reference and ends on the
// row found.
TEST_F(SceneTestsTest, TheUnitSearchMovesToTheFirstAcceptedIdEitherWay) {
    Tables()["normal/Unit"] = IdTable({1, 50, 101, 205, 20000});
    struct Case {
        int from;
        int index;
        int id;
    } cases[] = {{0, 2, 101}, {1, 2, 101}, {2, 2, 101}, {3, 3, 205}, {4, 3, 205}, {9, 3, 205}};
    for (const Case& c : cases) {
        SceneTestTable table("normal/Unit");
        int index = c.from;
        EXPECT_EQ(table.UnitSearch(index, 101, 10000), c.id) << c.from;
        EXPECT_EQ(index, c.index) << c.from;
    }
}

TEST_F(SceneTestsTest, TheUnitSearchStopsAtTheLastRowWhenNoIdIsLargeEnough) {
    Tables()["normal/Unit"] = IdTable({1, 50, 60});
    SceneTestTable table("normal/Unit");
    int index = 0;
    // 60 is under the minimum of 101 but is still returned, so a caller cannot take the result as
    // proof that the id lies in the range.
    EXPECT_EQ(table.UnitSearch(index, 101, 10000), 60);
    EXPECT_EQ(index, 2);
    // Nothing to read at all, and a maximum no id can stay under: both end.
    SceneTestTable missing("normal/None");
    index = 0;
    // A table that cannot be loaded gives id 0 and leaves the index where it was.
    EXPECT_EQ(missing.UnitSearch(index, 101, 10000), 0);
    EXPECT_EQ(index, 0);
    Tables()["normal/Low"] = IdTable({5, 6});
    SceneTestTable low("normal/Low");
    index = 1;
    EXPECT_EQ(low.UnitSearch(index, 1, 0), 0);
    // With a maximum of 0 both 6 and 5 are too large, so the search walks back from row 1 past row
    // 0 and ends at -1, in front of the table.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(loads, 3);  // each table read once
}

TEST_F(SceneTestsTest, TheTrainerSearchPastSevenRowsLogsTheErrorAndReturnsTheLastIdRead) {
    Tables()["normal/Tamer"] = IdTable({1, 2, 3, 4, 5, 6, 7});
    auto* test = engine::GameObject::Create("Dialogue")->AddComponent<DialogueSceneTest>();
    int id = -1;
    // An index equal to the row count is refused, and the id passed in keeps its value of -1.
    EXPECT_FALSE(test->LoadTamerCofig(7, id));
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(log.Contains("LoadTamerCofig Error:_index 7 out of range(7)!"));
    // A negative index is not an error: the call succeeds and writes 0.
    EXPECT_TRUE(test->LoadTamerCofig(-1, id));
    EXPECT_EQ(id, 0);
    // The direct call above logged the same text, so the log is emptied to count the search's own
    // message alone.
    log.Clear();
    // All seven ids are too small for the search, so it runs off the end. It logs once, steps back
    // to row 6 and returns that row's id, 7.
    EXPECT_EQ(test->TamerSearch(), 7);
    EXPECT_EQ(log.Count("LoadTamerCofig Error:_index 7 out of range(7)!"), 1u);
    EXPECT_EQ(test->tamerIndex(), 6);  // on the last row read
}

TEST_F(SceneTestsTest, TheDialoguePlaysOnceTheGameIsUpAndAgainFromItsButtons) {
    Tables()["normal/Unit"] = IdTable({1, 50, 101, 205, 20000});
    Tables()["normal/Tamer"] = IdTable({3, 150, 160});
    auto* test = engine::GameObject::Create("Dialogue")->AddComponent<DialogueSceneTest>();
    test->DialogueID = 7;
    TickFrames(3);
    test->Play();  // before the game manager is up: nothing
    EXPECT_TRUE(Calls().empty());
    qv::GameManager::initialize = true;
    Tick();
    ASSERT_EQ(CallsOf("GL_DialogueCtrl.CustomPlayStage").size(), 1u);
    auto first = CallsOf("GL_DialogueCtrl.CustomPlayStage")[0].args;
    // The arguments go by position: the dialogue id is first, the unit id second and the trainer
    // id sixth, at index 5.
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first[0], "7");
    EXPECT_EQ(first[1], "101");
    EXPECT_EQ(first[11], "1");
    EXPECT_EQ(test->ActorID, 101);
    EXPECT_EQ(test->unitIndex(), 2);
    TickFrames(3);
    EXPECT_EQ(CallsOf("GL_DialogueCtrl.CustomPlayStage").size(), 1u);  // once, not every frame

    // The buttons: Next, Pre, Pre at the first row stays, Reload.
    struct Press {
        engine::Rect rect;
        int index;
        int actor;
    } presses[] = {{DialogueSceneTest::kNextRect, 3, 205},
                   {DialogueSceneTest::kPreRect, 2, 101},
                   {DialogueSceneTest::kPreRect, 2, 101},
                   {DialogueSceneTest::kReloadRect, 2, 101}};
    // Starts at 1 for the automatic play. Each press must add exactly one call, even when the row
    // stays the same.
    size_t played = 1;
    for (const Press& p : presses) {
        // The click is injected before the frame, because it is the frame's GUI pass that picks it
        // up.
        engine::GUI::InjectClick(p.rect);
        Tick();
        EXPECT_EQ(CallsOf("GL_DialogueCtrl.CustomPlayStage").size(), ++played);
        EXPECT_EQ(test->unitIndex(), p.index);
        EXPECT_EQ(test->ActorID, p.actor);
    }
    for (int i = 0; i < 3; ++i) {
        engine::GUI::InjectClick(DialogueSceneTest::kPreRect);
        Tick();
    }
    EXPECT_EQ(test->unitIndex(), 2);  // each "Pre" lands on 50, which the search passes again

    // The trainer mode steps the trainer index and plays with the unit at 0.
    test->TamerMode = true;
    engine::GUI::InjectClick(DialogueSceneTest::kReloadRect);
    Tick();
    auto last = Calls().back().args;
    // The trainer index starts at 0, where id 3 is too small, so the search moves on to 150 in row
    // 1. Next then reaches 160 in row 2.
    EXPECT_EQ(test->TamerID, 150);
    EXPECT_EQ(test->ActorID, 0);
    EXPECT_EQ(last[1], "0");
    EXPECT_EQ(last[5], "150");
    engine::GUI::InjectClick(DialogueSceneTest::kNextRect);
    Tick();
    EXPECT_EQ(test->tamerIndex(), 2);
    EXPECT_EQ(test->TamerID, 160);
    // Stepping through trainers leaves the unit index alone, although the unit id sent was 0.
    EXPECT_EQ(test->unitIndex(), 2);
}

// Here the first row is itself acceptable, so there is no smaller id in front of it for Pre to
// land on, unlike in the test above.
TEST_F(SceneTestsTest, PreAtTheFirstRowKeepsItAndPlaysAgain) {
    Tables()["normal/Unit"] = IdTable({101, 205});
    qv::GameManager::initialize = true;
    auto* test = engine::GameObject::Create("Dialogue")->AddComponent<DialogueSceneTest>();
    Tick();
    ASSERT_EQ(Calls().size(), 1u);
    engine::GUI::InjectClick(DialogueSceneTest::kPreRect);
    Tick();
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(test->unitIndex(), 0);
    EXPECT_EQ(Calls()[1].args[1], "101");
}

TEST_F(SceneTestsTest, TheAdventureAreaIsEnteredOnceAndTheKeypadCallsTheScript) {
    Tables()["normal/Unit"] = IdTable({1, 50, 101, 205, 20000});
    auto* test = engine::GameObject::Create("Adventure")->AddComponent<AdventureSceneTest>();
    test->AreaID = 4;
    TickFrames(2);
    EXPECT_FALSE(test->entered());
    qv::GameManager::initialize = true;
    TickFrames(5);
    auto enters = CallsOf("GL_AdventureLevelCtrl.AdventureEnter");
    ASSERT_EQ(enters.size(), 1u);
    // The area id is the second argument, after a nil in the first place.
    EXPECT_EQ(enters[0].args, (std::vector<std::string>{"nil", "4", "111"}));

    using engine::KeyCode;
    struct Key {
        KeyCode key;
        const char* call;
        std::vector<std::string> args;
    } keys[] = {{KeyCode::Keypad1, "GL_AdventureLevelCtrl.ChangeScene", {"nil", "1"}},
                {KeyCode::Keypad2, "GL_AdventureLevelCtrl.ChangeScene", {"nil", "2"}},
                {KeyCode::Keypad3, "GL_AdventureLevelCtrl.ChangeScene", {"nil", "3"}},
                {KeyCode::Keypad4, "GL_AdventureLevelCtrl.Test", {}},
                {KeyCode::Keypad5, "GL_AdventureLevelCtrl.Test2", {}}};
    for (const Key& k : keys) {
        Calls().clear();
        engine::Input::PressKey(k.key);
        // One key press followed by three frames must give one call, not one per frame.
        TickFrames(3);
        ASSERT_EQ(Calls().size(), 1u) << k.call;
        EXPECT_EQ(Calls()[0].name, k.call);
        EXPECT_EQ(Calls()[0].args, k.args);
    }
    Calls().clear();
    engine::Input::PressKey(KeyCode::Alpha1);  // the number row is not the keypad
    TickFrames(2);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SceneTestsTest, TheAdventureButtonsLoadANodeOrPlayTheBossEntrance) {
    Tables()["normal/Unit"] = IdTable({1, 50, 101, 205, 20000});
    auto* test = engine::GameObject::Create("Adventure")->AddComponent<AdventureSceneTest>();
    test->BossShow = true;
    engine::GUI::InjectClick(AdventureSceneTest::kShowRect);
    Tick();
    EXPECT_TRUE(Calls().empty());  // the boss entrance waits for the game manager
    qv::GameManager::initialize = true;
    Tick();
    // The frame that sees the manager up may make calls of its own. Clearing them leaves only what
    // the button causes.
    Calls().clear();
    test->YOffset = 30;
    engine::GUI::InjectClick(AdventureSceneTest::kNextRect);
    Tick();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].name, "GL_AdventureLevelCtrl.DebugShowBossShow");
    EXPECT_EQ(Calls()[0].args, (std::vector<std::string>{"101", "30", "true"}));
    EXPECT_EQ(test->unitIndex(), 2);
    test->BossShow = false;
    test->ModelMove = false;
    engine::GUI::InjectClick(AdventureSceneTest::kPreRect);
    Tick();
    // The list is not cleared between the two clicks, so entry 1 belongs to the Pre click.
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].name, "GL_AdventureLevelCtrl.DebugLoadNode");
    EXPECT_EQ(Calls()[1].args, (std::vector<std::string>{"101", "false"}));
    EXPECT_EQ(test->ActorID, 101);
}

TEST_F(SceneTestsTest, TestGameRegistersAndStartsTheGameManager) {
    engine::GameObject::Create("GameManager");
    std::vector<std::function<void()>> waiting;
    // Keeps the completion callbacks and does not run them, so the test decides when the resources
    // count as loaded.
    qv::FrameLinks::Get().loadResources = [&](std::function<void()> done) { waiting.push_back(std::move(done)); };
    // Set to another value first, so that the NeverSleep found below must come from TestGame.
    engine::Screen::sleepTimeout = engine::Screen::SystemSetting;
    engine::GameObject::Create("Boot")->AddComponent<qv::TestGame>();
    auto* manager = qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game);
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(waiting.empty());
    EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::NeverSleep);
    // Without the launcher road nothing has started the facade: once the resources are loaded
    // the script host is there before the game manager's script start.
    EXPECT_EQ(qv::AppFacade::Instance().GetManager<engine::Object>(qv::ManagerName::Lua), nullptr);
    // Finishes the pending load, which is the step that brings up the script host.
    for (auto& done : waiting) done();
    engine::Object* host = qv::AppFacade::Instance().GetManager<engine::Object>(qv::ManagerName::Lua);
    EXPECT_NE(host, nullptr);
    EXPECT_EQ(qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game), manager);
    // A second one finds the manager and the started facade already there.
    waiting.clear();
    engine::GameObject::Create("Boot2")->AddComponent<qv::TestGame>();
    EXPECT_EQ(qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game), manager);
    for (auto& done : waiting) done();
    // The same pointer as before: the second start did not replace the running host.
    EXPECT_EQ(qv::AppFacade::Instance().GetManager<engine::Object>(qv::ManagerName::Lua), host);
}

TEST_F(SceneTestsTest, TheBattleSettingsStartAsSpecifiedAndReadFromSceneData) {
    // Build creates components by their type name, so both TestBattle and the bar type below must
    // be registered before it runs.
    qv::RegisterDiagnosticsComponents();
    qv::TestBattle plain;
    EXPECT_EQ(plain.SelfDeckList, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Round brackets matter here: this is eight levels of 1, while braces would give the two
    // values 8 and 1.
    EXPECT_EQ(plain.SelfDeckLevelList, std::vector<int>(8, 1));
    EXPECT_EQ(plain.SelfQuorvelId1, 101);
    EXPECT_EQ(plain.EnemyQuorvelId1, 101);
    EXPECT_EQ(plain.EnemyQuorvelId2, 0);
    EXPECT_TRUE(plain.NormalSkill && plain.SuperSkill);
    EXPECT_EQ(plain.MoreHP, 1);
    EXPECT_EQ(plain.Config_Type, "main");
    EXPECT_EQ(plain.language_Type, "cn");
    EXPECT_FALSE(plain.ShowUI || plain.ShowHP || plain.ShowGroup1 || plain.ShowDeck2);

    // The "ref" numbers point at the "id" values elsewhere in the tree: 2 is the Canvas object
    // itself, and 5 is the bar component on another child.
    nlohmann::json tree = nlohmann::json::parse(R"({"name": "Battle", "children": [
        {"name": "Canvas", "id": 2},
        {"name": "Bar", "components": [{"type": "HpBarFollow3DGameObject", "id": 5}]},
        {"name": "Settings", "components": [{"type": "TestBattle", "data": {
            "SelfDeckList": [9, 8], "EnemyTamerID": 12, "language_Type": "en", "ShowHP": true,
            "Canvas": {"ref": 2}, "HPS": [{"ref": 5}]}}]}]})");
    engine::ComponentRegistry::Register<qv::HpBarFollow3DGameObject>("HpBarFollow3DGameObject");
    engine::GameObject* root = engine::ObjectTree::Build(tree);
    ASSERT_NE(root, nullptr);
    auto* battle = root->transform()->Find("Settings")->gameObject()->GetComponent<qv::TestBattle>();
    ASSERT_NE(battle, nullptr);
    // Scene data replaces a list as a whole: two entries remain, with nothing left of the eight
    // starting ones.
    EXPECT_EQ(battle->SelfDeckList, (std::vector<int>{9, 8}));
    EXPECT_EQ(battle->EnemyTamerID, 12);
    EXPECT_EQ(battle->language_Type, "en");
    EXPECT_TRUE(battle->ShowHP);
    EXPECT_EQ(battle->Canvas.get(), root->transform()->Find("Canvas")->gameObject());
    ASSERT_EQ(battle->HPS.size(), 1u);
    EXPECT_NE(battle->HPS[0].get(), nullptr);
    EXPECT_EQ(battle->SelfQuorvelId1, 101);  // untouched fields keep their starting values
}

}  // namespace
}  // namespace qvtest
