// The script timer modules: logic frames every third fixed step, points that fire once.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "frame/GameManager.h"
#include "frame/ScriptTimer.h"
#include "tests/frame/FrameFixture.h"

namespace qvtest {
namespace {

using qv::NormalScriptTimer;
using qv::ScalableScriptTimer;
using qv::ScriptTimer;

// The defaulted comparison lets whole lists of fired points be compared, order included.
struct Fired {
    double point;
    bool scalable;
    bool operator==(const Fired&) const = default;
};

class ScriptTimerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The callback is shared by all script timers and a new registration replaces the old one,
        // so each test starts with one that writes to its own fixture.
        ScriptTimer::RegisterOnTimeCallback([this](double point, bool scalable) {
            fired.push_back({point, scalable});
        });
    }
    std::vector<Fired> fired;
};

TEST_F(ScriptTimerTest, LogicFrameBeginsAtEveryThirdStepAndFiresDuePointsOnce) {
    NormalScriptTimer timer;
    timer.Register(1);
    timer.Register(2);
    EXPECT_EQ(timer.Register(2), 2u);  // held once
    timer.Register(4);

    // Steps 7 and 8 are left out on purpose: step 9 begins logic frame 3 although it is only the
    // seventh call, so the step number decides and not the number of calls.
    struct Step {
        uint64_t step;
        int logicFrame;
        std::vector<Fired> fired;
    };
    const Step steps[] = {
        {1, 0, {}},           {2, 0, {}}, {3, 1, {{1, false}}},  {4, 1, {}},  {5, 1, {}},
        {6, 2, {{2, false}}}, {9, 3, {}}, {12, 4, {{4, false}}}, {15, 5, {}},
    };
    for (const Step& s : steps) {
        // Cleared before each step, so a point that fired a second time would show up in a later
        // row.
        fired.clear();
        timer.OnUnscaledFixedUpdate(s.step);
        EXPECT_EQ(timer.GetLogicFrame(), s.logicFrame) << "step " << s.step;
        EXPECT_EQ(fired, s.fired) << "step " << s.step;
    }
    EXPECT_EQ(timer.PendingCount(), 0u);
    // Only its own clock moves it.
    timer.OnScaledFixedUpdate(18);
    // Step 18 would have begun logic frame 6 if the normal timer also listened to the scaled
    // clock.
    EXPECT_EQ(timer.GetLogicFrame(), 5);
}

TEST_F(ScriptTimerTest, PointsAtOrBelowTheCurrentFrameFireAtTheNextLogicFrame) {
    ScalableScriptTimer timer;
    for (uint64_t step = 1; step <= 6; ++step) timer.OnScaledFixedUpdate(step);
    ASSERT_EQ(timer.GetBattleLogicFrame(), 2);

    struct Case {
        const char* name;
        int32_t offset;
    };
    // Offsets that reach back are held at the current logic frame. At frame 3, an offset of -5
    // gives point 3, not a negative sum wrapped into a huge unsigned value that would never come
    // due.
    const Case cases[] = {{"offset 0", 0}, {"negative offset", -5}, {"far negative", INT32_MIN}};
    // Runs on across the cases, as the timer keeps its count: they register at logic frames 2, 3
    // and 4 and fire at steps 9, 12 and 15.
    uint64_t step = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        uint64_t point = timer.RegisterAfter(c.offset);
        EXPECT_EQ(point, static_cast<uint64_t>(timer.GetBattleLogicFrame()));
        EXPECT_TRUE(fired.empty()) << "fired at once";
        // Two steps that do not begin a logic frame; the point is already due but has to wait for
        // the third.
        timer.OnScaledFixedUpdate(++step);
        timer.OnScaledFixedUpdate(++step);
        EXPECT_TRUE(fired.empty()) << "fired between logic frames";
        timer.OnScaledFixedUpdate(++step);
        EXPECT_EQ(fired, (std::vector<Fired>{{static_cast<double>(point), true}}));
    }
    EXPECT_EQ(timer.PendingCount(), 0u);
}

TEST_F(ScriptTimerTest, CallbackMayRegisterADuePointThatFiresInTheSameFrame) {
    NormalScriptTimer timer;
    ScriptTimer::RegisterOnTimeCallback([&](double point, bool) {
        fired.push_back({point, false});
        // Registers while the timer is still handing out due points, so the timer must notice
        // points added during that pass. The condition matters: point 0 is due at once, and
        // registering it again from its own call would never end.
        if (point == 1) timer.Register(0);
    });
    timer.Register(1);
    timer.OnUnscaledFixedUpdate(3);
    EXPECT_EQ(fired, (std::vector<Fired>{{1, false}, {0, false}}));
}

TEST_F(ScriptTimerTest, PointsWaitForACallbackAndResetDropsThemButKeepsTheCount) {
    NormalScriptTimer timer;
    // With no callback a due point stays pending and is not dropped.
    ScriptTimer::RegisterOnTimeCallback(nullptr);
    timer.Register(1);
    timer.OnUnscaledFixedUpdate(3);
    EXPECT_EQ(timer.PendingCount(), 1u) << "lost without a callback";

    ScriptTimer::RegisterOnTimeCallback([this](double point, bool scalable) { fired.push_back({point, scalable}); });
    // Point 1 is delivered at logic frame 2 but still carries its own number.
    timer.OnUnscaledFixedUpdate(6);
    EXPECT_EQ(fired, (std::vector<Fired>{{1, false}}));

    timer.Register(10);
    // Drops point 10 but leaves the logic frame at 2, so point 3 registered next is one logic
    // frame away.
    timer.Reset();
    EXPECT_EQ(timer.PendingCount(), 0u);
    EXPECT_EQ(timer.GetLogicFrame(), 2);
    timer.Register(3);
    fired.clear();
    // Step 30 begins logic frame 10, where the dropped point would have fired had Reset() kept it.
    for (uint64_t step = 7; step <= 30; ++step) timer.OnUnscaledFixedUpdate(step);
    EXPECT_EQ(fired, (std::vector<Fired>{{3, false}}));
}

// Through the game manager: one fixed step per 1/60 s frame, logic frames on frames 3, 6, ...
class ScriptTimerClockTest : public FrameTest {};

TEST_F(ScriptTimerClockTest, TimePointsFireOnLogicFramesOfTheirClock) {
    RegisterNeighbours();
    qv::GameManager* gm = StartFrame();
    ASSERT_NE(gm, nullptr);
    // A cast to a reference throws on a wrong type, so a module of another class under this name
    // fails the test here.
    auto& normal = dynamic_cast<NormalScriptTimer&>(gm->GetGameModule("NormalScriptTimer"));
    auto& scalable = dynamic_cast<ScalableScriptTimer&>(gm->GetGameModule("ScalableScriptTimer"));

    std::vector<std::pair<int, Fired>> fired;  // frame, point
    ScriptTimer::RegisterOnTimeCallback([&](double point, bool scalable) {
        fired.push_back({engine::Time::frameCount, {point, scalable}});
    });
    normal.Register(2);
    scalable.Register(2);
    TickFrames(6, 1.0 / 60);
    // The unscaled clock's steps run first in a frame.
    EXPECT_EQ(fired, (std::vector<std::pair<int, Fired>>{{6, {2, false}}, {6, {2, true}}}));

    // Scale 0: the scalable point waits, the normal one fires at real time.
    gm->SetTimeScale(0.0f);
    fired.clear();
    // Both timers stand at logic frame 2, so each registers point 3.
    normal.RegisterAfter(1);
    scalable.RegisterAfter(1);
    // Frames 7 to 15. The unscaled clock reaches step 9 in frame 9, while the scaled one stays at
    // step 6.
    TickFrames(9, 1.0 / 60);
    EXPECT_EQ(fired, (std::vector<std::pair<int, Fired>>{{9, {3, false}}}));
    EXPECT_EQ(scalable.PendingCount(), 1u);
    gm->SetTimeScale(1.0f);
    // Frames 16 to 18 bring the scaled clock from step 6 to step 9, which begins its logic frame 3
    // in frame 18.
    TickFrames(3, 1.0 / 60);
    EXPECT_EQ(fired.back(), (std::pair<int, Fired>{18, {3, true}}));
}

}  // namespace
}  // namespace qvtest
