// The interval-timer manager: one pass at start and then every second, marks for stop and
// removal, and targets that cannot be called.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/TimerManager.h"
#include "tests/frame/FrameFixture.h"

namespace qvtest {
namespace {

using qv::TimerInfo;
using qv::TimerManager;

// A component that is also an ITimerBehaviour. Each call notes name and frame, as "a:5" for frame
// 5, before onUpdate runs, so a hook that changes the timers cannot hide its own entry.
class NotingTimer : public engine::Component, public qv::ITimerBehaviour {
public:
    std::string TypeName() const override { return "NotingTimer"; }
    void TimerUpdate() override {
        Note(name + ":" + std::to_string(engine::Time::frameCount));
        if (onUpdate) onUpdate();
    }
    std::string name;
    std::function<void()> onUpdate;
};

class TimerManagerTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        engine::GameObject::Create("GameManager");
        manager = qv::AppFacade::Instance().AddManager<TimerManager>(qv::ManagerName::Timer);
        ASSERT_NE(manager, nullptr);
    }
    std::shared_ptr<TimerInfo> AddTimer(const std::string& name) {
        auto* target = engine::GameObject::Create(name)->AddComponent<NotingTimer>();
        target->name = name;
        // Manager and test share this object, so the tests read tick from it and pass the same
        // pointer to set the marks.
        auto info = std::make_shared<TimerInfo>(name, target);
        manager->AddTimerEvent(info);
        return info;
    }
    TimerManager* manager = nullptr;
};

TEST_F(TimerManagerTest, RunsAtStartThenEverySecondOfGameTime) {
    auto a = AddTimer("a");
    manager->AddTimerEvent(a);  // listed once
    // Frames 5 and 9 come 4 · 0.25 = 1 s and 2 s after the start pass. A second listing of a would
    // put each entry in the journal twice.
    TickFrames(9, 0.25);
    EXPECT_EQ(manager->Interval(), 1.0f);
    // Frame 1 starts it; then one pass per second of frames of 0.25 s.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:1", "a:5", "a:9"}));
    EXPECT_EQ(a->tick, 3);

    manager->StopTimer();
    // Eight frames are 2 s, enough for two more passes if the timers still ran.
    TickFrames(8, 0.25);
    EXPECT_EQ(a->tick, 3);
}

TEST_F(TimerManagerTest, StopRemoveAndResumeMarks) {
    auto a = AddTimer("a");
    auto b = AddTimer("b");
    auto c = AddTimer("c");
    manager->StopTimerEvent(b);
    manager->RemoveTimerEvent(c);
    manager->ResumeTimerEvent(c);  // clears the removal mark
    manager->RemoveTimerEvent(nullptr);
    manager->StopTimerEvent(nullptr);
    manager->ResumeTimerEvent(nullptr);
    manager->AddTimerEvent(nullptr);
    // Called directly, with no Tick before it, so the frame number in the journal is 0.
    manager->RunTimers();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:0", "c:0"}));
    // A stopped timer is skipped but stays in the list, and the null calls add nothing.
    EXPECT_EQ(manager->timers().size(), 3u);

    // Resume does not undo a stop.
    manager->ResumeTimerEvent(b);
    Journal().clear();
    manager->RunTimers();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:0", "c:0"}));
    EXPECT_EQ(b->tick, 0);
}

TEST_F(TimerManagerTest, TimerRemovedDuringAPassLeavesAtItsEnd) {
    auto a = AddTimer("a");
    auto b = AddTimer("b");
    auto* target = dynamic_cast<NotingTimer*>(a->target.get());
    // a was added first and runs first, so the mark reaches b in the middle of the pass: b is
    // skipped in that same pass and is gone from the list after it.
    target->onUpdate = [&] { manager->RemoveTimerEvent(b); };
    manager->RunTimers();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:0"}));
    EXPECT_EQ(manager->timers().size(), 1u);
    EXPECT_EQ(manager->timers().front(), a);
}

TEST_F(TimerManagerTest, TargetWithoutTimerUpdateIsAnErrorThatSparesTheOthers) {
    // A component without TimerUpdate, listed ahead of a, so a's entry shows that the error does
    // not end the pass.
    auto* plain = engine::GameObject::Create("plain")->AddComponent<qv::TimerManager>();
    auto bad = std::make_shared<TimerInfo>("plain", plain);
    manager->AddTimerEvent(bad);
    auto a = AddTimer("a");
    Tick();  // the start pass
    EXPECT_TRUE(log.Contains("[TimerManager] timer plain has no live TimerUpdate target"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:1"}));
    EXPECT_EQ(bad->tick, 0);
}

}  // namespace
}  // namespace qvtest
