// The dialogue runner against a real script state: a stub "GL_DialogueCtrl" module records every
// callback with its arguments and, when told to, fires events from inside its callbacks, at once
// or after a delay. Orders are read back as one text ("start:301,end:1:301,close,...").
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cinematics/DialogueAction.h"
#include "cinematics/DialogueMgr.h"
#include "cinematics/DialogueStage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "foundation/DebugLog.h"
#include "foundation/Util.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::DialogueMgr;

// Stage 1: step 1 {301}, step 2 {302, 402}. Stage 2: only step 2. Stage 3: steps 1, 2, 5.
// Stage 4: two steps. Stages 7 and 15: one step each. Stage 9: an entry that is no number.
constexpr const char* kTable = R"({
  "id":         [1, 2, 3, 4, 7, 15, 9],
  "step_index": [[301, 302, 402], [102], [101, 102, 105], [101, 202], [701], [1501], [101, "x", "201"]]
})";

// A callback is written to `calls` before its reactions run, so whatever a reaction causes is
// listed after it. The start callback also stores its action under the record's index, because the
// end callback gets only stage and index and has to look the action up there. An entry of
// `actions` stays after its action is released. In react, a delay goes in front of the event as a
// third argument.
constexpr const char* kStub = R"(
GL_DialogueCtrl = {}
calls = {}
actions = {}
-- reactions["start:301"] = { {ev = 0, p = 0, delay = nil}, ... }: events that the callback fires
-- through its action (start) or through the action of the index (end, `on`); {play = id} plays
-- a stage through the manager instead.
reactions = {}
local function react(key, action)
  local list = reactions[key]
  if not list then return end
  for _, e in ipairs(list) do
    local a = e.on and actions[e.on] or action
    if e.play then DialogueMgr.GetInst():PlayStage(e.play)
    elseif e.delay then a:DialogueFireEvent(e.delay, e.ev, e.p) else a:DialogueFireEvent(e.ev, e.p) end
  end
end
function GL_DialogueCtrl.OnStartCallBack(action)
  local info = action:GetStepInfo()
  assert(action.DStepID == info.step_id)
  actions[info.step_index] = action
  calls[#calls + 1] = "start:" .. info.step_index
  react("start:" .. info.step_index, action)
end
function GL_DialogueCtrl.OnEndCallBack(stage, index)
  calls[#calls + 1] = "end:" .. stage .. ":" .. index
  react("end:" .. index, actions[index])
end
function GL_DialogueCtrl.OnCloseUICallBack(...)
  assert(select("#", ...) == 0)
  calls[#calls + 1] = "close"
end
function Joined() local t = table.concat(calls, ","); calls = {}; return t end
)";

// The script caller installed in SetUp reads this pointer on every call. Once it is null the
// caller answers with no result, so a late callback can't reach a closed state.
engine::lua::LuaState* g_state = nullptr;

// Joins the manager to a script state in both directions. PlayStage reads the table through the
// config source, groups the records into steps and starts the actions of step one, whose callbacks
// reach the stub through Util's script caller. Tests answer with Fire, which goes back through the
// script binding, and read the resulting order with Calls. The state must be open and the stub
// loaded before a stage plays.
class DialogueTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scripts.Open();
        g_state = scripts.state.get();
        qv::Util::SetScriptCaller(
            [](const std::string& module, const std::string& function,
               std::span<const engine::lua::LuaValue> args) -> std::optional<engine::lua::LuaValues> {
                return g_state ? g_state->CallPath(module, function, args) : std::nullopt;
            });
        // The counter is shared with the config source, which holds its own copy of the pointer,
        // so counting stays valid however long the manager keeps the source.
        loads = std::make_shared<int>(0);
        auto counter = loads;
        DialogueMgr::SetConfigSource([counter](const std::string& name) -> std::optional<std::vector<uint8_t>> {
            EXPECT_EQ(name, "normal/DialogueBase");
            ++*counter;
            const std::string text = kTable;
            return std::vector<uint8_t>(text.begin(), text.end());
        });
        ASSERT_TRUE(scripts.Run(kStub));
        manager = DialogueMgr::GetInst();
    }
    void TearDown() override {
        // Both hooks are static and would outlive the test. They are removed before the state
        // closes, so neither is left pointing at it.
        DialogueMgr::SetConfigSource(nullptr);
        qv::Util::SetScriptCaller(nullptr);
        g_state = nullptr;
        scripts.Close();
        EngineTest::TearDown();
    }
    // ASSERT_TRUE returns from this helper only. A script error marks the test as failed and
    // prints the code, but the test body goes on.
    void Run(const std::string& code) { ASSERT_TRUE(scripts.Run(code)) << code; }
    // The callbacks since the last call, in order.
    std::string Calls() {
        // Joined empties the list as it reads it, so a second call at once gives an empty text.
        // "<no result>" is kept apart from that: it means the script call itself failed.
        auto result = scripts.state->CallPath("Joined", std::span<const engine::lua::LuaValue>());
        return result && !result->empty() ? (*result)[0].AsString() : "<no result>";
    }
    // Fires from the script side through the action that started with the record.
    void Fire(int index, int event, int p = 0) {
        // Fire(301, 0) runs actions[301]:DialogueFireEvent(0, 0), the form with two arguments,
        // which acts at once. The record must have started before, or the table has no such entry.
        Run("actions[" + std::to_string(index) + "]:DialogueFireEvent(" + std::to_string(event) + ", " +
            std::to_string(p) + ")");
    }
    qv::DialogueAction* ActionOf(int index) {
        // Two values are pushed, the table and its entry. Both are popped only after the entry has
        // been converted, which leaves the stack as it was.
        lua_State* L = scripts.state->L();
        lua_getglobal(L, "actions");
        lua_rawgeti(L, -1, index);
        engine::lua::LuaValue v = engine::lua::LuaValue::FromStack(L, -1);
        lua_pop(L, 2);
        return dynamic_cast<qv::DialogueAction*>(v.AsObject());
    }

    // Counts the objects under the shared root, and a root that does not exist counts as zero. A
    // released action may keep its object until the end of the frame, so callers tick before they
    // compare.
    static size_t ActionObjects() {
        engine::GameObject* root = engine::GameObject::Find("DialogueActionRoot");
        return root ? static_cast<size_t>(root->transform()->childCount()) : 0u;
    }

    BoundScripts scripts;
    DialogueMgr* manager = nullptr;
    std::shared_ptr<int> loads;
};

TEST_F(DialogueTest, RecordsAreGroupedByStepAndOnlyStepOneStarts) {
    manager->PlayStage(1);
    EXPECT_EQ(Calls(), "start:301");
    ASSERT_NE(manager->CurStage(), nullptr);
    EXPECT_EQ(manager->StageId(), 1);
    const auto& steps = manager->CurStage()->StepMap();
    ASSERT_EQ(steps.size(), 2u);
    // The end of an index gives the step: 301 belongs to step 1, 302 and 402 to step 2. Within a
    // step the records keep the order of the table.
    const auto& second = steps.at(2)->StepInfoList();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].step_index, 302);
    EXPECT_EQ(second[1].step_index, 402);
    EXPECT_EQ(second[1].step_id, 2);
    EXPECT_EQ(second[1].stage_id, 1);
    EXPECT_EQ(manager->GetCurStepActionCount(), 1);

    // The action object sits under the shared root, named after the script module.
    qv::DialogueAction* first = ActionOf(301);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "GL_DialogueCtrl");
    EXPECT_EQ(first->transform()->parent()->gameObject()->name(), "DialogueActionRoot");
    EXPECT_EQ(first->LuaScriptName, "GL_DialogueCtrl");
    EXPECT_EQ(first->DStageID(), 1);

    // Each action removes itself; the last of a step moves on, the last of the stage closes it.
    Fire(301, 0);
    EXPECT_EQ(Calls(), "start:302,start:402");
    EXPECT_EQ(manager->GetCurStepActionCount(), 2);
    Fire(302, 0);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(manager->GetCurStepActionCount(), 1);
    Fire(402, 0);
    EXPECT_EQ(Calls(), "close");
    // A count of -1 means that no stage is running.
    EXPECT_EQ(manager->GetCurStepActionCount(), -1);
    EXPECT_EQ(manager->StageId(), 0);
    EXPECT_EQ(manager->CurStage(), nullptr);
    Tick();
    EXPECT_EQ(ActionObjects(), 0u);
}

TEST_F(DialogueTest, AStageWithoutStepOneClosesAtOnceAndIsNotKept) {
    // Stage 2 holds only record 102, which belongs to step 2. Nothing can start, so the close
    // callback is the only one heard.
    manager->PlayStage(2);
    EXPECT_EQ(Calls(), "close");
    EXPECT_EQ(manager->CurStage(), nullptr);
    EXPECT_EQ(manager->GetCurStepActionCount(), -1);
    EXPECT_EQ(manager->StageId(), 0);
    // The next stage does not close the finished one a second time.
    manager->PlayStage(1);
    EXPECT_EQ(Calls(), "start:301");
}

TEST_F(DialogueTest, PlayStageIgnoresZeroAndEndsTheRunningStageFirst) {
    manager->PlayStage(0);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(manager->CurStage(), nullptr);
    manager->PlayStage(1);
    Fire(301, 0);
    EXPECT_EQ(Calls(), "start:301,start:302,start:402");
    manager->PlayStage(4);
    // The end calls go to the two live actions of step 2. Record 301 gets none, since it removed
    // itself earlier. The old stage is closed before the first start of the new one.
    EXPECT_EQ(Calls(), "end:1:302,end:1:402,close,start:101");
    EXPECT_EQ(manager->StageId(), 4);
    EXPECT_EQ(manager->GetCurStepActionCount(), 1);
}

TEST_F(DialogueTest, EndStageWithoutEndCallsStillCloses) {
    manager->PlayStage(1);
    // The three ways out differ in what the scripts hear. EndStage(false) skips the end calls but
    // closes, EndStep ends the running actions and then closes without moving to step 2, and
    // ClearStage drops the stage with neither.
    manager->EndStage(false);
    EXPECT_EQ(Calls(), "start:301,close");
    EXPECT_EQ(manager->CurStage(), nullptr);
    manager->PlayStage(1);
    manager->EndStep();
    EXPECT_EQ(Calls(), "start:301,end:1:301,close");
    manager->PlayStage(1);
    manager->ClearStage();
    EXPECT_EQ(Calls(), "start:301");
    EXPECT_EQ(manager->GetCurStepActionCount(), -1);
}

// The go and close events, fired after the stage is current and again from inside the callbacks
// that precede them: the order the scripts hear is the same.
struct EventCase {
    // Also used as the test's name in the suite, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    int stage;
    // Lua assignments to `reactions` made before the stage plays.
    const char* reactions;
    // Fired after PlayStage, from the test: {record index, event, parameter}.
    std::vector<std::array<int, 3>> fires;
    const char* expected;
    // The state once the last event is done: 0 here goes with -1 in countAfter when no stage is
    // left.
    int stageAfter;
    int countAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EventCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class DialogueEventTest : public DialogueTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(DialogueEventTest, CallbacksArriveInOrder) {
    const EventCase& c = GetParam();
    // Set before the stage plays, because the start callbacks of step one already run inside
    // PlayStage.
    Run(std::string("reactions = {}; ") + c.reactions);
    manager->PlayStage(c.stage);
    // Order matters: a record can be fired only once an earlier event has started it, as with 105
    // after {101, 1, 5}.
    for (const auto& f : c.fires) Fire(f[0], f[1], f[2]);
    EXPECT_EQ(Calls(), c.expected);
    EXPECT_EQ(manager->StageId(), c.stageAfter);
    EXPECT_EQ(manager->GetCurStepActionCount(), c.countAfter);
    EXPECT_FALSE(log.Contains("[Dialogue]Remove failed!"));
    // Every action that was let go has lost its object; the live ones keep theirs.
    Tick();
    // A finished stage has a count of -1, which stands for no objects here.
    EXPECT_EQ(ActionObjects(), static_cast<size_t>(std::max(c.countAfter, 0)));
}

// Event 1 goes to the step given, or to the following one for 0; 2 closes the stage and plays the
// one given, if any; 3 goes to the next step and, from the last one, on to the given stage.
// Leaving for another step sends the end calls first, but running past the last step closes first:
// in stage 3, {105, 1, 0} gives "close,end:3:105". Event 3 from step one of stage 4 passes through
// step 2, so 202 starts and ends before 701 starts. Fired on the last step, it closes twice.
INSTANTIATE_TEST_SUITE_P(
    Orders, DialogueEventTest,
    ::testing::Values(
        EventCase{"NextStepByNumber", 3, "", {{101, 1, 5}}, "start:101,end:3:101,start:105", 3, 1},
        EventCase{"NextStepPastTheLastClosesBeforeTheEndCalls",
                  3,
                  "",
                  {{101, 1, 5}, {105, 1, 0}},
                  "start:101,end:3:101,start:105,close,end:3:105",
                  0,
                  -1},
        EventCase{"NextStageFromStepOne",
                  4,
                  "",
                  {{101, 3, 7}},
                  "start:101,end:4:101,start:202,end:4:202,close,start:701",
                  7,
                  1},
        EventCase{"NextStageFromTheLastStepClosesTwice",
                  4,
                  "",
                  {{101, 1, 0}, {202, 3, 0}},
                  "start:101,end:4:101,start:202,close,end:4:202,close",
                  0,
                  -1},
        EventCase{"CloseStageThenPlayAnother", 1, "", {{301, 2, 15}}, "start:301,end:1:301,close,start:1501", 15, 1},
        EventCase{"UnknownEventsDoNothing", 1, "", {{301, 4, 0}, {301, -1, 0}}, "start:301", 1, 1},
        EventCase{"DestroyInsideStart",
                  1,
                  "reactions['start:301'] = {{ev = 0, p = 0}}",
                  {},
                  "start:301,start:302,start:402",
                  1,
                  2},
        EventCase{"NextStepInsideStart",
                  3,
                  "reactions['start:101'] = {{ev = 1, p = 5}}",
                  {},
                  "start:101,end:3:101,start:105",
                  3,
                  1},
        EventCase{"NextStageInsideTheFirstStart",
                  4,
                  "reactions['start:101'] = {{ev = 3, p = 7}}",
                  {},
                  "start:101,end:4:101,start:202,end:4:202,close,start:701",
                  7,
                  1},
        EventCase{"NextStageInsideALaterStart",
                  4,
                  "reactions['start:202'] = {{ev = 3, p = 0}}",
                  {{101, 1, 0}},
                  "start:101,end:4:101,start:202,close,end:4:202,close",
                  0,
                  -1},
        EventCase{"CloseInsideAnEndCall",
                  1,
                  "reactions['end:301'] = {{ev = 2, p = 0}}",
                  {{301, 1, 0}},
                  "start:301,end:1:301,close",
                  0,
                  -1},
        // Removals inside a start or an end call neither skip nor leak the sibling after it.
        EventCase{"AnActionRemovedDuringTheStartWalkLetsTheNextOneStart",
                  1,
                  "reactions['start:302'] = {{ev = 0, p = 0}}",
                  {{301, 0, 0}},
                  "start:301,start:302,start:402",
                  1,
                  1},
        EventCase{"AnActionRemovedDuringItsEndCallLetsTheNextOneEnd",
                  1,
                  "reactions['end:302'] = {{ev = 0, p = 0}}",
                  {{301, 0, 0}, {302, 1, 0}},
                  "start:301,start:302,start:402,close,end:1:302,end:1:402",
                  0,
                  -1},
        // The step is being left already: its last action removing itself moves nothing.
        EventCase{"EveryActionRemovedDuringTheEndCallsClosesOnce",
                  1,
                  "reactions['end:302'] = {{ev = 0, p = 0}}; reactions['end:402'] = {{ev = 0, p = 0}}",
                  {{301, 0, 0}, {302, 1, 0}},
                  "start:301,start:302,start:402,close,end:1:302,end:1:402",
                  0,
                  -1},
        // A stage played from the first start call of another wins; the other one is exited
        // before the new one starts.
        EventCase{"PlayStageInsideTheFirstStart",
                  1,
                  "reactions['start:301'] = {{play = 4}}",
                  {},
                  "start:301,end:1:301,close,start:101",
                  4,
                  1},
        EventCase{"PlayStageInsideALaterStart",
                  1,
                  "reactions['start:402'] = {{play = 7}}",
                  {{301, 0, 0}},
                  "start:301,start:302,start:402,end:1:302,end:1:402,close,start:701",
                  7,
                  1}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST_F(DialogueTest, ADelayedDestroyIsDroppedWhenTheStepEndsFirst) {
    manager->PlayStage(1);
    Fire(301, 0);
    EXPECT_EQ(Calls(), "start:301,start:302,start:402");
    // Three arguments put the delay first: record 302 would remove itself after 2 seconds, but 402
    // leaves the step after 1 second.
    Run("actions[302]:DialogueFireEvent(2.0, eEventType.ET_DESTROY, 0)");
    Run("actions[402]:DialogueFireEvent(1.0, 1, 0)");
    qv::DialogueAction* a302 = ActionOf(302);
    ASSERT_NE(a302, nullptr);
    EXPECT_EQ(a302->PendingTimerCount(), 1u);
    // The reference does not keep the action alive. It turns false once the object is destroyed,
    // which is checked at the end.
    engine::Ref<qv::DialogueAction> held(a302);
    // A delay fires on the first tick whose earlier ticks add up to it: the fifth of 0.25 s.
    TickFrames(4, 0.25);
    EXPECT_EQ(Calls(), "");
    // Four ticks of 0.25 s have added up to 1.0, so the event of 402 fires now. Step 2 is the last
    // one, hence the close before the two end calls.
    Tick(0.25);
    EXPECT_EQ(Calls(), "close,end:1:302,end:1:402");
    // Another 3 seconds carry the clock well beyond the 2 seconds of the destroy event. It must
    // have gone with its action, or it would show up as a callback or a log line.
    TickFrames(12, 0.25);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(held);
    EXPECT_FALSE(log.Contains("[Dialogue]"));
}

TEST_F(DialogueTest, AZeroDelayFiresAtTheNextTickNotDuringTheCall) {
    manager->PlayStage(1);
    Calls();
    // The first 0 is the delay, the second the event. Even without any wait it goes through a
    // timer, so the count is still 1 after the call and step 2 starts in the next tick.
    Run("actions[301]:DialogueFireEvent(0, 0, 0)");
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(manager->GetCurStepActionCount(), 1);
    Tick();
    EXPECT_EQ(Calls(), "start:302,start:402");
}

TEST_F(DialogueTest, DelayedScriptCallsDieWithTheirAction) {
    manager->PlayStage(1);
    // The counter is a script global, so it can still be read after the action is gone. Forty
    // frames must give exactly one call: the delay does not repeat.
    Run("fired = 0; actions[301]:DelayCallLuaFunction(0.5, function() fired = fired + 1 end)");
    TickFrames(40);
    Run("assert(fired == 1, fired)");
    Run("actions[301]:DelayCallLuaFunction(0.5, function() fired = fired + 1 end)");
    // The second call is still waiting when its action is released. If its timer survived, the
    // counter would reach 2 during the following frames.
    manager->EndStage(true);
    TickFrames(60);
    Run("assert(fired == 1, 'a released action makes no delayed call: ' .. fired)");
}

TEST_F(DialogueTest, AnEventOnAReleasedActionIsLoggedAndIgnored) {
    manager->PlayStage(1);
    // The script keeps its own handle to the action, beyond the life of the stage. No tick
    // follows, so the event below still reaches the old object.
    Run("old = actions[301]");
    manager->EndStage(false);
    Calls();
    manager->PlayStage(4);
    Calls();
    // The released action's object is gone by the end of the frame; before it, it has no step.
    Run("old:DialogueFireEvent(1, 0)");
    // Had the event acted on whatever step is current, stage 4 would have moved on and this would
    // read "end:4:101,start:202".
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(log.Contains("on an action without a step is ignored"));
    EXPECT_EQ(manager->StageId(), 4);
    EXPECT_EQ(manager->GetCurStepActionCount(), 1);
}

TEST_F(DialogueTest, TheTableIsReadOnceUntilCleared) {
    manager->PlayStage(1);
    // Another stage is served from the table already in memory, so the source is not asked again
    // until Clear drops it.
    manager->PlayStage(4);
    EXPECT_EQ(*loads, 1);
    DialogueMgr::Clear();
    manager->PlayStage(1);
    EXPECT_EQ(*loads, 2);
}

TEST_F(DialogueTest, MissingRowsAndBadEntriesAreLogged) {
    manager->PlayStage(42);
    // A stage without a row fails before anything is set up: no stage becomes current, and the
    // scripts hear no close either.
    EXPECT_TRUE(log.Contains("LoadDialogueCofig Error, _iIndex : 42"));
    EXPECT_EQ(manager->CurStage(), nullptr);
    EXPECT_EQ(Calls(), "");
    // A text that is a number counts; one that is not is skipped with a message.
    manager->PlayStage(9);
    EXPECT_TRUE(log.Contains("step_index entry is no integer"));
    ASSERT_NE(manager->CurStage(), nullptr);
    // Of the entries 101, "x" and "201", the first and the last both fall into step 1. That makes
    // one step with two records.
    EXPECT_EQ(manager->CurStage()->StepMap().size(), 1u);
    EXPECT_EQ(manager->CurStage()->StepMap().at(1)->StepInfoList().size(), 2u);
}

TEST_F(DialogueTest, AnEmptyOrMissingTableIsTriedAgain) {
    auto attempts = std::make_shared<int>(0);
    // Drops a table that may have been read before, so that the new source is really asked.
    DialogueMgr::Clear();
    DialogueMgr::SetConfigSource([attempts](const std::string&) -> std::optional<std::vector<uint8_t>> {
        ++*attempts;
        // A missing result and an empty one must both leave the table unloaded. If either were
        // kept, the third PlayStage would find no row and make no further attempt.
        if (*attempts == 1) return std::nullopt;
        if (*attempts == 2) return std::vector<uint8_t>();
        const std::string text = kTable;
        return std::vector<uint8_t>(text.begin(), text.end());
    });
    manager->PlayStage(1);
    manager->PlayStage(1);
    EXPECT_EQ(Calls(), "");
    manager->PlayStage(1);
    EXPECT_EQ(Calls(), "start:301");
    EXPECT_EQ(*attempts, 3);
}

TEST_F(DialogueTest, ARowIsHeldToItsBound) {
    DialogueMgr::Clear();
    DialogueMgr::SetConfigSource([](const std::string&) -> std::optional<std::vector<uint8_t>> {
        std::string text = R"({"id": [1], "step_index": [[)";
        // Builds one row with 1500 copies of 101, with a comma before each but the first. They all
        // belong to step 1, so the count of running actions shows directly how many records were
        // kept. Equal indices are not merged.
        for (int i = 0; i < 1500; ++i) text += i ? ",101" : "101";
        text += "]]}";
        return std::vector<uint8_t>(text.begin(), text.end());
    });
    manager->PlayStage(1);
    EXPECT_TRUE(log.Contains("[Dialogue]stage 1 has 1500 records; the first 1024 are used"));
    EXPECT_EQ(manager->GetCurStepActionCount(), static_cast<int32_t>(qv::DialogueStage::kMaxRecords));
    manager->EndStage(false);
}

TEST_F(DialogueTest, ConditionsOutsideTheBattleRangeAreLogged) {
    // The switch is set through a static call and would last beyond this test. The checks below
    // use EXPECT, so even a failing one lets the last line turn it off again.
    qv::DebugLog::SetEnableState(true, false);
    manager->PlayStage(1);
    // The accepted condition goes first. After the other one the log already holds the message,
    // and its absence could no longer be shown.
    manager->FireEvent(qv::eConditionType::CT_BATTLE_END, 0);
    EXPECT_FALSE(log.Contains("[Dialogue]Stage event out of range!"));
    manager->FireEvent(qv::eConditionType::CT_COUNT, 0);
    EXPECT_TRUE(log.Contains("[Dialogue]Stage event out of range!"));
    qv::DebugLog::SetEnableState(false, false);
}

TEST_F(DialogueTest, ScriptsReachTheManagerTheRecordAndTheEnumerations) {
    // The checks are script asserts, so a wrong value raises an error that makes Run fail. They
    // cover what the binding has to offer scripts: fields and methods, a record made with New
    // whose untouched step_id is 0, enumerations reached both through DialogueMgr and as globals,
    // and an event fired without its parameter.
    Run(R"(
        local m = DialogueMgr.GetInst()
        assert(m.StageId == 0 and m:GetCurStepActionCount() == -1)
        assert(DialogueMgr.eEventType.ET_GO_NEXT_STAGE == 3 and eEventType.ET_DESTROY == 0)
        assert(eConditionType.CT_BATTLE_END_RETURN_TOWN == 4)
        m:PlayStage(1)
        assert(m.StageId == 1 and m:GetCurStepActionCount() == 1)
        local a = actions[301]
        assert(a.DStageID == 1 and a.DStepID == 1 and a.DoNotOperating == 0)
        local info = a:GetStepInfo()
        assert(info.stage_id == 1 and info.step_index == 301 and info.step_id == 1)
        local made = DStepInfo.New()
        made.step_index = 205
        assert(made.step_index == 205 and made.step_id == 0)
        a:DialogueFireEvent(eEventType.ET_DESTROY)
        assert(m:GetCurStepActionCount() == 2)
        -- A parameter given as nil counts as 0: the step moves to the following one.
        actions[302]:DialogueFireEvent(eEventType.ET_GO_NEXT_STEP, nil)
        assert(m:GetCurStepActionCount() == -1)
        m:PlayStage(1)
        actions[301]:DialogueFireEvent(0)
        m:EndStage(false)
        assert(m.StageId == 0)
        m:PlayStage(1)
        m:OnReset()
        m:PlayStage(1)
        m:ClearStage()
        m:Clear()
        assert(LuaHelper.GetDialogueMgr() == m)
    )");
    // The first round ends by event 1 past the last step, which closes before the end calls; the
    // second ends by EndStage(false), which only closes. OnReset followed by PlayStage yields a
    // single end and close before the new start, and the final ClearStage and Clear add nothing.
    EXPECT_EQ(Calls(),
              "start:301,start:302,start:402,close,end:1:302,end:1:402,start:301,start:302,start:402,close,start:301,"
              "end:1:301,close,start:301");
    // OnReset keeps the table, since the stage played after it needs no second read. Clear drops
    // it, but nothing is played afterwards.
    EXPECT_EQ(*loads, 1);
}

}  // namespace
}  // namespace qvtest
