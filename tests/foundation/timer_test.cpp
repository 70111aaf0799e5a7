/*
 * Drives Timer directly and through TimerMgr with fixed time steps, so the pass in which a tick or
 * an end falls can be worked out by hand. A timer waits for its trigger time, then ticks until its
 * hold time is used up, once per update or once per step, and reports through virtual hooks and
 * events. RunTimer records such a run as a Trace for the table tests, while the tolerance test
 * sets the pass counters itself. The manager tests call OnUpdate pass by pass and look at
 * TimerList in between, because a finished timer stays listed until the following pass.
 */
#include "foundation/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/TimerMgr.h"
#include "tests/support/LogCapture.h"

namespace {

using qv::Timer;
using qv::TimerMgr;

// Runs one timer through `updates` manager passes of dt seconds; records the ticks of each pass.
struct Trace {
    std::vector<std::vector<float>> ticksPerUpdate;  // index 0 = update 1
    int endUpdate = 0;                               // 0: no end notification
    // Turns indices into update numbers counted from 1, so ticks at index 4 are reported as update
    // 5. A pass with several ticks is listed once.
    std::vector<int> TickUpdates() const {
        std::vector<int> out;
        for (size_t i = 0; i < ticksPerUpdate.size(); ++i) {
            if (!ticksPerUpdate[i].empty()) out.push_back(static_cast<int>(i) + 1);
        }
        return out;
    }
};

// Overrides the hook rather than subscribing to EventUpdate, because the hook receives the tick
// length and the event handlers do not.
class RecordingTimer : public Timer {
public:
    using Timer::Timer;
    void OnTimerUpdate(float tick) override { ticks.push_back(tick); }
    std::vector<float> ticks;
};

// The manager and the timer live only for this call; the caller gets plain numbers and can compare
// them without keeping a timer alive.
Trace RunTimer(float trigger, float hold, float step, float dt, int updates) {
    TimerMgr mgr;
    auto timer = std::make_shared<RecordingTimer>(trigger, hold, step);
    Trace trace;
    // Declared outside the loop so that the end handler can read the number of the pass that is
    // running. It counts from 1, which leaves 0 free to mean "no end seen".
    int current = 0;
    timer->EventEnd += [&] { trace.endUpdate = current; };
    mgr.AddTimer(timer);
    for (current = 1; current <= updates; ++current) {
        // The recorder's list keeps growing over the whole run, so the ticks of one pass are those
        // behind the size noted before it.
        size_t before = timer->ticks.size();
        mgr.OnUpdate(dt);
        trace.ticksPerUpdate.emplace_back(timer->ticks.begin() + static_cast<std::ptrdiff_t>(before),
                                          timer->ticks.end());
    }
    return trace;
}

// The time passed is compared with the trigger before dt is added to it. With a trigger of 1 s and
// dt of 0.25 s, updates 1 to 4 collect the second and update 5 ticks.
TEST(TimerTest, TriggerHoldAndStepCases) {
    struct Case {
        const char* name;
        float trigger, hold, step, dt;
        int updates;
        std::vector<int> tickUpdates;
        int endUpdate;
    };
    // The hold time is counted from the first tick: after a 0.5 s trigger the ticks start in
    // update 3, and 1 s of hold is reached four updates later, so update 7 still ticks and then
    // ends. A negative hold runs without end, a hold of 0 gives a single tick, and a step of -1
    // means one tick per update.
    const Case cases[] = {
        {"one shot after 1 s", 1.0f, 0.0f, -1.0f, 0.25f, 8, {5}, 5},
        {"one shot at once", 0.0f, 0.0f, -1.0f, 0.25f, 3, {1}, 1},
        {"hold 1 s after 0.5 s", 0.5f, 1.0f, -1.0f, 0.25f, 10, {3, 4, 5, 6, 7}, 7},
        {"endless per update", 0.2f, -1.0f, -1.0f, 0.1f, 5, {3, 4, 5}, 0},
        {"every second from the start", 0.0f, -1.0f, 1.0f, 0.25f, 12, {1, 5, 9}, 0},
        {"every 3 s after 3 s", 3.0f, -1.0f, 3.0f, 1.0f, 10, {4, 7, 10}, 0},
    };
    for (const auto& c : cases) {
        Trace t = RunTimer(c.trigger, c.hold, c.step, c.dt, c.updates);
        EXPECT_EQ(t.TickUpdates(), c.tickUpdates) << c.name;
        EXPECT_EQ(t.endUpdate, c.endUpdate) << c.name;
        for (const auto& ticks : t.ticksPerUpdate) {
            // Exact comparison is right here, since a tick carries the step or dt value itself and
            // no sum of them. In step mode the tick is the step length, however long the update
            // was.
            for (float tick : ticks) EXPECT_EQ(tick, c.step > 0 ? c.step : c.dt) << c.name;
        }
    }
}

// The first update ticks once at time 0. The second finds 0.35 s passed and delivers the ticks due
// at 0.1, 0.2 and 0.3; the third finds 0.70 s and delivers those due at 0.4 to 0.7. The remainder
// of 0.05 s is carried over, not lost.
TEST(TimerTest, StepsCatchUpWithinOneUpdate) {
    Trace t = RunTimer(0.0f, -1.0f, 0.1f, 0.35f, 3);
    ASSERT_EQ(t.ticksPerUpdate.size(), 3u);
    EXPECT_EQ(t.ticksPerUpdate[0].size(), 1u);
    EXPECT_EQ(t.ticksPerUpdate[1].size(), 3u);
    EXPECT_EQ(t.ticksPerUpdate[2].size(), 4u);
    for (const auto& ticks : t.ticksPerUpdate) {
        for (float tick : ticks) EXPECT_EQ(tick, 0.1f);
    }
}

TEST(TimerTest, ToleranceAbsorbsFloatDrift) {
    // 25 frames of 0.1 s add up to 2.49999976 in single precision: without the trigger's 1e-5
    // the tick would slip to the 27th update, without the hold's 1e-4 the end likewise.
    Trace t = RunTimer(2.5f, 0.0f, -1.0f, 0.1f, 30);
    EXPECT_EQ(t.TickUpdates(), std::vector<int>{26});
    EXPECT_EQ(t.endUpdate, 26);

    // With no trigger, the ticks begin in update 1 and the hold limit is found reached in update
    // 26, which still ticks before it ends.
    Trace h = RunTimer(0.0f, 2.5f, -1.0f, 0.1f, 30);
    std::vector<int> holdUpdates;
    for (int u = 1; u <= 26; ++u) holdUpdates.push_back(u);
    EXPECT_EQ(h.TickUpdates(), holdUpdates);
    EXPECT_EQ(h.endUpdate, 26);
}

TEST(TimerTest, ToleranceEdges) {
    // Counters set just short of their limits: within the tolerance the limit counts as reached,
    // beyond it not yet (trigger 1e-5 in double precision, hold and step 1e-4).
    struct Case {
        const char* name;
        float triggerPass, trigger, holdPass, hold, stepPass, step;
        int ticks;
        bool running;
    };
    // The 0.01 s passed to Update would lift the "just short" counters over their limits, so these
    // rows also pin down that the check comes before the addition. A hold of -0.00005 lies within
    // 1e-4 of zero and counts as used up, while -0.5 is endless. A step no larger than the
    // tolerance does not switch on step mode, which would otherwise need 100 ticks for 0.01 s.
    const Case cases[] = {
        {"trigger just within", 0.999995f, 1.0f, 0, -1.0f, 0, -1.0f, 1, true},
        {"trigger just short", 0.99998f, 1.0f, 0, -1.0f, 0, -1.0f, 0, true},
        {"hold just within", 0, 0, 0.99995f, 1.0f, 0, -1.0f, 1, false},
        {"hold just short", 0, 0, 0.9998f, 1.0f, 0, -1.0f, 1, true},
        {"negative hold is endless", 0, 0, 50.0f, -0.5f, 0, -1.0f, 1, true},
        {"hold of -0.00005 runs out", 0, 0, 0, -0.00005f, 0, -1.0f, 1, false},
        {"step just within", 0, 0, 0, -1.0f, 0.49995f, 0.5f, 1, true},
        {"step just short", 0, 0, 0, -1.0f, 0.4998f, 0.5f, 0, true},
        {"step of 0.0001 is per update", 0, 0, 0, -1.0f, 0.01f, 0.0001f, 1, true},
    };
    for (const auto& c : cases) {
        RecordingTimer timer(c.trigger, c.hold, c.step);
        // The counters are set from outside after construction and before the single update, which
        // replaces a long run with rounding errors of its own.
        timer.TriggerPassTime = c.triggerPass;
        timer.HoldPassTime = c.holdPass;
        timer.StepPassTime = c.stepPass;
        timer.Update(0.01f);
        EXPECT_EQ(timer.ticks.size(), static_cast<size_t>(c.ticks)) << c.name;
        EXPECT_EQ(timer.IsRunning, c.running) << c.name;
    }
}

// Within one notification the virtual hook comes before the event handlers, and the handlers run
// in the order they were added. The event with the parameter follows the plain update event.
TEST(TimerTest, NotificationOrder) {
    struct Ordered : Timer {
        using Timer::Timer;
        // Has to be set before the first Update, because the hooks write through it without a
        // check.
        std::vector<std::string>* out = nullptr;
        void OnTimerInit() override { out->push_back("init hook"); }
        void OnTimerUpdate(float) override { out->push_back("update hook"); }
        void OnTimerEnd() override { out->push_back("end hook"); }
    };
    std::vector<std::string> calls;
    // Trigger and hold of 0 make init, tick and end fall into the first update, so one call shows
    // the full sequence.
    Ordered timer(0.0f, 0.0f);
    timer.out = &calls;
    timer.EventInit += [&] { calls.push_back("init event"); };
    timer.EventUpdate += [&] { calls.push_back("update event 1"); };
    timer.EventUpdate += [&] { calls.push_back("update event 2"); };
    // Stored as std::string on purpose: std::any_cast needs the exact type and would throw if the
    // any held a const char*.
    timer.ParaObject = std::string("para");
    timer.EventUpdatePara += [&](const std::any& p) { calls.push_back(std::any_cast<std::string>(p)); };
    timer.EventEnd += [&] { calls.push_back("end event"); };
    timer.Update(0.1f);
    timer.Update(0.1f);  // stopped: nothing more
    EXPECT_EQ(calls, (std::vector<std::string>{"init hook", "init event", "update hook", "update event 1",
                                               "update event 2", "para", "end hook", "end event"}));
}

// A stop between two passes makes the manager drop the timer silently on the next one. A stop from
// within the tick is noticed by the update still running, which then sends the end notification.
TEST(TimerTest, StopFromOutsideGivesNoEndButStopFromTickDoes) {
    TimerMgr mgr;
    int ticks = 0, ends = 0;
    auto outside = mgr.Wait(0.0f, -1.0f, [&] { ++ticks; });
    outside->EventEnd += [&] { ++ends; };
    mgr.OnUpdate(0.1f);
    outside->Stop();
    mgr.OnUpdate(0.1f);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(mgr.TimerList.empty());

    struct SelfStopping : Timer {
        using Timer::Timer;
        int ends = 0;
        void OnTimerUpdate(float) override { Stop(); }
        void OnTimerEnd() override { ++ends; }
    };
    auto inside = std::make_shared<SelfStopping>(0.0f, -1.0f);
    mgr.AddTimer(inside);
    mgr.OnUpdate(0.1f);
    EXPECT_EQ(inside->ends, 1);
    EXPECT_EQ(mgr.TimerList.size(), 1u);  // dropped on the next pass
    mgr.OnUpdate(0.1f);
    EXPECT_TRUE(mgr.TimerList.empty());
}

TEST(TimerTest, RestartBringsBackFreshNotifications) {
    Timer timer(0.0f, 0.0f);
    int inits = 0, ends = 0;
    timer.EventInit += [&] { ++inits; };
    timer.EventEnd += [&] { ++ends; };
    timer.Update(0.1f);
    EXPECT_TRUE(timer.IsFinish());
    // The handlers survive the restart, and the counters begin again: two updates of 0.1 s fill
    // the new trigger time, and the third one inits, ticks and ends a second time.
    timer.Restart(0.2f, 0.0f, -1.0f);
    EXPECT_FALSE(timer.IsFinish());
    EXPECT_FLOAT_EQ(timer.GetTriggerReleaseTime(), 0.2f);
    timer.Update(0.1f);
    timer.Update(0.1f);
    EXPECT_EQ(inits, 1);
    timer.Update(0.1f);
    EXPECT_EQ(inits, 2);
    EXPECT_EQ(ends, 2);
}

// Restart changes the step from 0.5 to -1 while the update is still delivering step ticks. That
// update has to return after the one tick instead of going on with a step that cannot use up time.
TEST(TimerTest, LeavingStepModeInsideATickDoesNotSpin) {
    Timer timer(0.0f, -1.0f, 0.5f);
    int ticks = 0;
    timer.EventUpdate += [&] {
        if (++ticks == 1) timer.Restart(0.0f, -1.0f, -1.0f);
    };
    timer.Update(0.1f);
    EXPECT_EQ(ticks, 1);
    timer.Update(0.1f);
    EXPECT_EQ(ticks, 2);  // now once per update
}

TEST(TimerMgrTest, OneShotRunsInNextPassAndLeavesThePassAfter) {
    TimerMgr mgr;
    int calls = 0;
    mgr.Wait(0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    mgr.OnUpdate(0.016f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mgr.TimerList.size(), 1u);
    mgr.OnUpdate(0.016f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(mgr.TimerList.empty());
}

// The parameter follows the times in the three overloads. In the second pass timer 1 is finished,
// timer 2 ticks again as its 0.1 s of hold is just reached, and timer 3 has only 0.1 of its 0.25 s
// step, hence 1, 2, 3, 2.
TEST(TimerMgrTest, ParameterFormsPassTheObject) {
    TimerMgr mgr;
    std::vector<int> seen;
    auto record = [&](const std::any& p) { seen.push_back(std::any_cast<int>(p)); };
    mgr.Wait(0.0f, std::any(1), record);
    mgr.Wait(0.0f, 0.1f, std::any(2), record);
    mgr.Wait(0.0f, -1.0f, 0.25f, std::any(3), record);
    mgr.OnUpdate(0.1f);
    mgr.OnUpdate(0.1f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2}));
}

TEST(TimerMgrTest, ForceExecuteNowTicksPendingTimersWithoutEndingThem) {
    TimerMgr mgr;
    int calls = 0;
    auto timer = mgr.Wait(5.0f, [&] { ++calls; });
    auto recorder = std::make_shared<RecordingTimer>(5.0f, 0.0f);
    mgr.AddTimer(recorder);
    // The forced tick leaves the trigger counter alone: five passes of 1 s must still go by before
    // the regular tick. The hook sees 9999 as its tick length, so code that adds up ticks has to
    // expect it.
    mgr.ForceExecuteNow();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(recorder->ticks, std::vector<float>{9999.0f});
    EXPECT_TRUE(timer->IsRunning);
    for (int i = 0; i < 5; ++i) mgr.OnUpdate(1.0f);
    EXPECT_EQ(calls, 1);
    mgr.OnUpdate(1.0f);  // the trigger comes in the 6th pass
    EXPECT_EQ(calls, 2);
}

// The limit itself is included: a timer with 1.5 s left is stopped and removed by Clear(1.5f). The
// ones that stay keep their order, among them the one whose trigger time is already behind it.
TEST(TimerMgrTest, ClearByRemainingTime) {
    TimerMgr mgr;
    auto far = mgr.Wait(5.0f, [] {});
    auto exactly = mgr.Wait(2.0f, [] {});
    auto near = mgr.Wait(1.5f, [] {});
    auto past = mgr.Wait(0.0f, -1.0f, [] {});
    mgr.OnUpdate(0.5f);  // past starts ticking; every timer has waited 0.5 s
    // Remaining: far 4.5, exactly 1.5, near 1.0, past -0.5.
    mgr.Clear(1.5f);
    EXPECT_FALSE(far->IsRunning);
    EXPECT_FALSE(exactly->IsRunning);
    EXPECT_TRUE(near->IsRunning);
    EXPECT_TRUE(past->IsRunning);
    EXPECT_EQ(mgr.TimerList, (std::vector<TimerMgr::TimerPtr>{near, past}));
}

TEST(TimerMgrTest, ClearOfATimerListedTwiceRemovesTheFirstEntry) {
    TimerMgr mgr;
    auto a = std::make_shared<Timer>(1.0f, 0.0f);
    auto b = std::make_shared<Timer>(1.0f, 0.0f);
    mgr.AddTimer(a);
    mgr.AddTimer(b);
    mgr.AddTimer(a);
    mgr.AddTimer(nullptr);  // ignored
    mgr.Clear(a);
    EXPECT_EQ(mgr.TimerList, (std::vector<TimerMgr::TimerPtr>{b, a}));
    EXPECT_TRUE(a->IsRunning);  // removing does not stop
    mgr.Clear();
    EXPECT_TRUE(mgr.TimerList.empty());
}

TEST(TimerMgrTest, NullEntryIsReportedEveryPassAndStays) {
    qvtest::LogCapture log;
    TimerMgr mgr;
    int calls = 0;
    // Pushed straight into the list, because AddTimer ignores a null pointer.
    mgr.TimerList.push_back(nullptr);
    mgr.Wait(0.0f, -1.0f, [&] { ++calls; });
    mgr.OnUpdate(0.1f);
    mgr.OnUpdate(0.1f);
    EXPECT_EQ(log.Count("Update kTimer == null"), 2u);
    EXPECT_EQ(mgr.TimerList.size(), 2u);
    // The null entry does not end the pass; the timer behind it ticks both times.
    EXPECT_EQ(calls, 2);
}

TEST(TimerMgrTest, CallbacksChangingTheListDuringAPass) {
    TimerMgr mgr;
    std::vector<std::string> calls;
    // A timer added during the pass is ticked in the same pass.
    mgr.Wait(0.0f, [&] {
        calls.push_back("first");
        mgr.Wait(0.0f, [&] { calls.push_back("added"); });
    });
    mgr.OnUpdate(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));

    // Emptying the list ends the pass.
    calls.clear();
    // The finished one-shots are still listed at this point and would otherwise share the next
    // pass.
    mgr.Clear();
    mgr.Wait(0.0f, -1.0f, [&] {
        calls.push_back("clearer");
        // This also removes the entry of the timer whose callback is running, and the second timer
        // before its turn.
        mgr.Clear();
    });
    mgr.Wait(0.0f, -1.0f, [&] { calls.push_back("never"); });
    mgr.OnUpdate(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"clearer"});
    EXPECT_TRUE(mgr.TimerList.empty());
}

// The list is null-checked per entry and its size read afresh, so index 2, added while index 0 is
// visited, is still reached.
TEST(TimerMgrTest, ForeachReadsTheCountBeforeEachStep) {
    TimerMgr mgr;
    mgr.AddTimer(std::make_shared<Timer>(1.0f, 0.0f));
    mgr.TimerList.push_back(nullptr);
    int visits = 0;
    mgr.Foreach([&](Timer&) {
        if (++visits == 1) mgr.AddTimer(std::make_shared<Timer>(1.0f, 0.0f));
    });
    EXPECT_EQ(visits, 2);  // the null entry is skipped, the appended timer visited
    // An empty callback must be accepted even though the list has entries.
    mgr.Foreach(nullptr);
}

}  // namespace
