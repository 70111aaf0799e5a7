// Hiding creatures through the battle script's "Battle.ShowQuorvel" (a stub module in a real
// script state recording each call) and on the actor controls, and the time-scale ramp.
#include <gtest/gtest.h>

#include <memory>

#include "cinematics/VantaCmtHideQuorvels.h"
#include "engine/lua/ScriptLoader.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/LuaManager.h"
#include "tests/cinematics/BattleFixture.h"

namespace qvtest {
namespace {

using Hide = qv::VantaCmtHideQuorvels::HideQuorvelType;

// Each call becomes a short text: force 2 hidden for slots 4, 5 and 6 is "2-[4,5,6]", force 1
// shown is "1+". Battle.Take joins the texts in call order and empties the list, so each reading
// covers only what happened since the last one.
constexpr const char* kBattleStub = R"(
Battle = { calls = {} }
function Battle.ShowQuorvel(force, show, ids)
  local t = tostring(force) .. (show and "+" or "-")
  if ids ~= nil then t = t .. "[" .. table.concat(ids, ",") .. "]" end
  table.insert(Battle.calls, t)
end
function Battle.Take()
  local s = table.concat(Battle.calls, " ")
  Battle.calls = {}
  return s
end
)";

// Runs the hide and time-scale commands against a real script manager. What reaches the script is
// read with Calls(), what reaches an actor directly with Journal(); both empty their record, so a
// test can check hiding and restoring separately.
class StageCommandsTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        StartGameManager();
        auto source = std::make_shared<engine::lua::MemoryScriptSource>();
        source->Add("Main.lua", "function Main() end");
        // The in-memory source has to be installed before InitStart, which starts the scripts; the
        // stub is loaded into the running state after that.
        qv::LuaLoader::SetScriptSource(source);
        host = qv::LuaHelper::GetLuaManager();
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(host->InitStart());
        ASSERT_TRUE(host->DoString(kBattleStub));
        qv::VantaBattleFormation::SetFormationSize(2, 3, 4);
        owner = Actor("Owner", glm::vec3(0), 1);
        target = Actor("Target", glm::vec3(0, 0, 6), 2);
        // Slot 5 on the 2 by 3 grid lies in the row 4, 5, 6 and the column 2, 5, the lists the row
        // and column cases expect.
        target->FormationID = 5;
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, and host may then still be
        // null.
        if (host) host->Close();
        qv::LuaLoader::SetScriptSource(nullptr);
        BattleTest::TearDown();
    }
    std::string Calls() {
        auto r = host->CallFunction("Battle.Take");
        return r && !r->empty() ? (*r)[0].AsString() : "<none>";
    }
    std::string Journal(FakeActor* a) {
        std::string s;
        for (const auto& e : a->journal) s += (s.empty() ? "" : " ") + e;
        a->journal.clear();
        return s;
    }

    qv::LuaManager* host = nullptr;
    FakeActor* owner = nullptr;
    FakeActor* target = nullptr;
};

TEST_F(StageCommandsTest, EachHideTypeCallsTheScriptAndTheActorsInOrder) {
    struct Case {
        Hide type;
        qv::CameraAnimMode mode;
        std::string hideCalls, hideOwner, hideTarget, restoreCalls, restoreOwner, restoreTarget;
    };
    // Hiding a force takes its creatures together, so the types that keep the performer or target
    // visible show that actor again right after. Restoring brings back the whole force, even for a
    // row or column, and those actors need no call of their own.
    const Case cases[] = {
        {Hide::SELF_OTHER, qv::CameraAnimMode::PLAY, "1-", "show", "", "1+", "", ""},
        {Hide::TARGET_FORCE, qv::CameraAnimMode::PLAY, "2-", "", "", "2+", "", ""},
        {Hide::BOTH, qv::CameraAnimMode::PLAY, "1- 2-", "show", "", "1+ 2+", "", ""},
        {Hide::TARGET_OTHER, qv::CameraAnimMode::PLAY, "2-", "", "show", "2+", "", ""},
        {Hide::SELF, qv::CameraAnimMode::PLAY, "", "hide", "", "", "show", ""},
        {Hide::TARGET, qv::CameraAnimMode::PLAY, "", "", "hide", "", "", "show"},
        {Hide::TARGET_OTHER_ROW, qv::CameraAnimMode::PLAY, "2-[4,5,6]", "", "", "2+", "", ""},
        {Hide::TARGET_OTHER_COL, qv::CameraAnimMode::PLAY, "2-[2,5]", "", "", "2+", "", ""},
        // A skipped camera skips hiding the performer's side, nothing else.
        {Hide::SELF_OTHER, qv::CameraAnimMode::SKIP, "", "", "", "", "", ""},
        {Hide::TARGET_FORCE, qv::CameraAnimMode::SKIP, "2-", "", "", "2+", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* timeline = Timeline();
        auto* hide = Command<qv::VantaCmtHideQuorvels>(timeline, 0, 1);
        hide->HideType = c.type;
        Begin(timeline, owner, target, c.mode);
        hide->Play();
        EXPECT_EQ(Calls(), c.hideCalls);
        EXPECT_EQ(Journal(owner), c.hideOwner);
        EXPECT_EQ(Journal(target), c.hideTarget);
        hide->Stop(false);
        EXPECT_EQ(Calls(), c.restoreCalls);
        EXPECT_EQ(Journal(owner), c.restoreOwner);
        EXPECT_EQ(Journal(target), c.restoreTarget);
    }
}

TEST_F(StageCommandsTest, ThePauseShowsTheHiddenAndTheResumeHidesThemAgain) {
    auto* timeline = Timeline();
    auto* hide = Command<qv::VantaCmtHideQuorvels>(timeline, 0, 1);
    hide->HideType = Hide::TARGET_FORCE;
    Begin(timeline, owner, target);
    hide->Play();
    hide->OnPause(true);
    hide->OnPause(true);  // the same value again changes nothing
    hide->OnPause(false);
    hide->Stop(false);
    // In order: Play hides, the first pause shows, the resume hides, Stop shows.
    EXPECT_EQ(Calls(), "2- 2+ 2- 2+");

    auto* skipped = Command<qv::VantaCmtHideQuorvels>(timeline, 0, 1);
    Begin(timeline, owner, target, qv::CameraAnimMode::SKIP);
    // With the camera skipped this command hides nothing and does not count as playing. Pause,
    // resume and Stop must then send no show call for creatures it never hid.
    skipped->Play();
    skipped->OnPause(true);
    skipped->OnPause(false);
    skipped->Stop(false);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(skipped->IsPlaying());
}

TEST_F(StageCommandsTest, TimeScaleRampsByElapsedScaledTimeAndPausesAtOne) {
    qv::GameManager::timeScale = 1;
    auto* timeline = Timeline();
    auto* slow = Command<qv::VantaCmtTimeScale>(timeline, 0, 2);
    slow->TimeScaleRate = 0.25f;
    slow->FirstTime = 0.5f;
    slow->ThirdTime = 0.5f;
    Begin(timeline, nullptr, nullptr);
    slow->Play();
    // Each step uses the time before it. Going down, 0.25 s is halfway through the first 0.5 s: 1
    // - 0.75 * 0.5 = 0.625. The way back starts at 2 - 0.5 = 1.5 s, so 1.75 s gives 0.625 again
    // and 2 s gives 1.
    const float scale[] = {1, 0.625f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.625f, 1};
    for (size_t i = 0; i < std::size(scale); ++i) {
        slow->Step(0.25f);
        EXPECT_NEAR(engine::Time::timeScale, scale[i], 1e-5f) << i;
        if (i == 3) {
            slow->OnPause(true);
            EXPECT_EQ(engine::Time::timeScale, 1.0f);
            // A step during the pause must not add time; if it did, the way back would start one
            // entry earlier in the table.
            slow->Step(0.25f);
            EXPECT_EQ(engine::Time::timeScale, 1.0f);
            slow->OnPause(false);
            EXPECT_NEAR(engine::Time::timeScale, 0.25f, 1e-6f);
        }
    }
    // A value the command did not set, so the 1 that follows has to come from Stop.
    engine::Time::timeScale = 0.7f;
    slow->Stop(false);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    // A rate of 0 would stop the clock that ends the command: refused, the scale stays.
    slow->TimeScaleRate = 0;
    slow->Init(timeline);
    log.Clear();
    slow->Play();
    EXPECT_TRUE(log.Contains("[VantaCmtTimeScale]TimeScaleRate"));
    for (int i = 0; i < 4; ++i) slow->Step(0.25f);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    // FirstTime 0: the first frame sets nothing, the hold applies from the second.
    slow->TimeScaleRate = 0.5f;
    slow->FirstTime = 0;
    slow->Init(timeline);
    slow->Play();
    // Neither 1 nor 0.5, so a write of either on the first frame would show.
    engine::Time::timeScale = 0.9f;
    slow->Step(0.25f);
    EXPECT_NEAR(engine::Time::timeScale, 0.9f, 1e-6f);
    slow->Step(0.25f);
    EXPECT_NEAR(engine::Time::timeScale, 0.5f, 1e-6f);
    slow->Stop(true);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

}  // namespace
}  // namespace qvtest
