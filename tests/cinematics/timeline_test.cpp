// The timeline clock and player: frames from seconds, the clock's pass rhythm, and runs of a
// timeline with recording commands (windows, length, loops, pause, stop, faulty commands).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cinematics/TimelineModule.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaCmtBase.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::CameraAnimMode;
using qv::PlayTimeLineMode;
using qv::VantaCmtTimeLineCtrl;

// Records every call with the frame the timeline was on.
class RecordingCmd : public qv::VantaCmtBase {
public:
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    bool throwOnInit = false;
    bool throwOnPlay = false;
    bool stopTimelineOnPlay = false;

    void Init(VantaCmtTimeLineCtrl* timeline) override {
        VantaCmtBase::Init(timeline);
        if (throwOnInit) throw std::runtime_error("init broke");
        Note("init");
    }
    void Play() override {
        if (throwOnPlay) throw std::runtime_error("play broke");
        VantaCmtBase::Play();
        Note("play");
        if (stopTimelineOnPlay) TimeLineCtrl()->Stop(false);
    }
    void Stop(bool immediate) override {
        VantaCmtBase::Stop(immediate);
        Note(immediate ? "stop!" : "stop");
    }
    void Show(bool visible) override { Note(visible ? "show" : "hide"); }
    void OnPause(bool pause) override {
        VantaCmtBase::OnPause(pause);
        Note(pause ? "pause" : "resume");
    }

private:
    void Note(const std::string& what) {
        if (journal) journal->push_back(tag + ":" + what + "@" + std::to_string(TimeLineCtrl()->GetCurrentFrame()));
    }
};

class TimelineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::VantaBattleEngine::ResetEvents();
        VantaCmtTimeLineCtrl::RandomSource = nullptr;
    }
    void TearDown() override {
        qv::VantaBattleEngine::ResetEvents();
        VantaCmtTimeLineCtrl::RandomSource = nullptr;
        EngineTest::TearDown();
    }

    VantaCmtTimeLineCtrl* MakeTimeline(int length) {
        engine::GameObject* object = engine::GameObject::Create("Skill_Test");
        auto* timeline = object->AddComponent<VantaCmtTimeLineCtrl>();
        timeline->Length = length;
        timeline->SetReleaseFunc([this](engine::GameObject*) {
            ++releases;
            return true;
        });
        return timeline;
    }
    RecordingCmd* AddCmd(VantaCmtTimeLineCtrl* timeline, const std::string& tag, float start, float end) {
        auto* cmd = timeline->gameObject()->AddComponent<RecordingCmd>();
        cmd->journal = &journal;
        cmd->tag = tag;
        cmd->Start = start;
        cmd->End = end;
        timeline->TimeLines.emplace_back(cmd);
        return cmd;
    }
    void Run(VantaCmtTimeLineCtrl* timeline, int passes) {
        for (int i = 0; i < passes && timeline->IsPlaying(); ++i) timeline->UpdateFrame();
    }
    bool Has(const std::string& entry) const {
        for (const auto& e : journal) {
            if (e == entry) return true;
        }
        return false;
    }

    std::vector<std::string> journal;
    int releases = 0;
};

TEST(TimelineFrames, SecondsBecomeTheNearestFrameWithHalvesToEven) {
    const std::vector<std::pair<float, int>> cases = {{0.05f, 2},  {0.15f, 4}, {0.45f, 14}, {0.55f, 16},
                                                      {0.65f, 20}, {1.0f, 30}, {2.05f, 62}, {2.15f, 64}};
    for (auto [seconds, frame] : cases) EXPECT_EQ(VantaCmtTimeLineCtrl::ToFrame(seconds), frame) << seconds;
}

TEST(TimelineClock, PassesRunOnEverySecondStepAndRemovalsWaitForThePassEnd) {
    qv::TimelineModule clock;
    std::vector<uint64_t> passes;
    uint64_t step = 0;
    auto counter = std::make_shared<const std::function<void()>>([&] { passes.push_back(step); });
    clock.RegisterUpdate(counter);
    for (step = 1; step <= 6; ++step) clock.OnScaledFixedUpdate(step);
    EXPECT_EQ(passes, (std::vector<uint64_t>{2, 4, 6}));

    // Twice registered: twice called, two removals needed.
    clock.RegisterUpdate(counter);
    passes.clear();
    clock.OnScaledFixedUpdate(step = 8);
    EXPECT_EQ(passes.size(), 2u);
    clock.UnRegisterUpdate(counter);
    EXPECT_EQ(clock.ActionCount(), 1u);

    // An action that removes itself during the pass is still listed until the pass ends; one
    // added during the pass runs from the next pass on.
    int late = 0;
    auto lateAction = std::make_shared<const std::function<void()>>([&] { ++late; });
    std::shared_ptr<const std::function<void()>> self;
    self = std::make_shared<const std::function<void()>>([&] {
        clock.UnRegisterUpdate(self);
        clock.RegisterUpdate(lateAction);
        EXPECT_EQ(clock.ActionCount(), 3u);
    });
    clock.RegisterUpdate(self);
    clock.OnScaledFixedUpdate(step = 10);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(clock.ActionCount(), 2u);  // counter and lateAction
    clock.OnScaledFixedUpdate(step = 12);
    EXPECT_EQ(late, 1);
}

TEST(TimelineClock, ResyncsAfterARestartOrAJump) {
    qv::TimelineModule clock;
    int count = 0;
    clock.RegisterUpdate(std::make_shared<const std::function<void()>>([&] { ++count; }));
    for (uint64_t step = 1; step <= 40; ++step) clock.OnScaledFixedUpdate(step);
    EXPECT_EQ(count, 20);
    count = 0;
    for (uint64_t step = 1; step <= 6; ++step) clock.OnScaledFixedUpdate(step);  // counter restarted
    EXPECT_EQ(count, 3);
    count = 0;
    clock.OnScaledFixedUpdate(100);  // a jump gives one pass, not a catch-up on every step
    clock.OnScaledFixedUpdate(101);
    EXPECT_EQ(count, 1);
    clock.OnScaledFixedUpdate(102);
    EXPECT_EQ(count, 2);
}

TEST_F(TimelineTest, LengthThirtyPlaysFramesZeroToThirtyAndStopsItsPlayingCommands) {
    auto* timeline = MakeTimeline(30);
    AddCmd(timeline, "a", 0.15f, 5.0f);  // frames 4 .. 150, still playing at the end
    AddCmd(timeline, "b", 0.5f, 0.5f);   // start and end on frame 15: stopped, never played
    int calls = 0;
    timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
    timeline->CompleteCallFunc = [&] { ++calls; };
    EXPECT_EQ(timeline->GetCurrentFrame(), 1);  // frame 0 played inside Initialize
    int passes = 1;
    while (timeline->IsPlaying() && passes < 100) {
        timeline->UpdateFrame();
        ++passes;
    }
    EXPECT_EQ(passes, 31);  // frames 0 .. 30
    EXPECT_TRUE(Has("a:play@4"));
    EXPECT_TRUE(Has("a:stop@30"));
    EXPECT_TRUE(Has("b:stop@15"));
    EXPECT_FALSE(Has("b:play@15"));
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(calls, 1);
    timeline->Stop();  // a stopped timeline stays stopped
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(releases, 1);
}

TEST_F(TimelineTest, LoopsBetweenItsFramesUntilStopLoop) {
    auto* timeline = MakeTimeline(30);
    timeline->IsLoop = true;
    timeline->LoopStart = 10;
    timeline->LoopEnd = 20;
    timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DUNGEON_MODE, false, CameraAnimMode::PLAY);
    EXPECT_EQ(timeline->GetCurrentFrame(), 0);  // nothing played yet in dungeon mode
    std::vector<int> frames;
    for (int i = 0; i < 33; ++i) {
        frames.push_back(timeline->GetCurrentFrame());
        timeline->UpdateFrame();
    }
    EXPECT_EQ(frames[20], 20);
    EXPECT_EQ(frames[21], 10);
    EXPECT_EQ(frames[32], 10);
    EXPECT_FALSE(timeline->IsStopLoop());
    timeline->StopLoop();
    frames.clear();
    while (timeline->IsPlaying() && frames.size() < 100) {
        frames.push_back(timeline->GetCurrentFrame());
        timeline->UpdateFrame();
    }
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), 30);
    EXPECT_EQ(frames.size(), 30u - 11u + 1u);  // 11 .. 30 after leaving the loop at 10
}

TEST_F(TimelineTest, QuietStartsAndTheRandomCameraDraw) {
    struct Case {
        int draw;
        CameraAnimMode expected;
    };
    for (Case c : {Case{1, CameraAnimMode::RANDOM}, Case{20, CameraAnimMode::RANDOM}, Case{21, CameraAnimMode::SKIP},
                   Case{99, CameraAnimMode::SKIP}}) {
        VantaCmtTimeLineCtrl::RandomSource = [&] { return c.draw; };
        auto* timeline = MakeTimeline(30);
        timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DUNGEON_MODE, false, CameraAnimMode::RANDOM);
        EXPECT_EQ(timeline->CameraMode(), c.expected) << c.draw;
    }

    journal.clear();
    auto* looping = MakeTimeline(30);
    looping->IsLoop = true;
    looping->LoopStart = 10;
    looping->LoopEnd = 20;
    AddCmd(looping, "q", 0.0f, 1.0f);
    looping->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, true, CameraAnimMode::PLAY);
    EXPECT_EQ(journal, (std::vector<std::string>{"q:init@0", "q:play@10", "q:hide@11"}));
}

TEST_F(TimelineTest, BattlePauseFreezesPausableTimelinesAndStopAllStopsInStartOrder) {
    auto* pausable = MakeTimeline(30);
    AddCmd(pausable, "p", 0.0f, 1.0f);
    auto* steady = MakeTimeline(30);
    steady->IsCanPause = false;
    pausable->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
    steady->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
    qv::VantaBattleEngine::Pause(true);
    pausable->UpdateFrame();
    steady->UpdateFrame();
    EXPECT_EQ(pausable->GetCurrentFrame(), 1);
    EXPECT_EQ(steady->GetCurrentFrame(), 2);
    EXPECT_TRUE(Has("p:pause@1"));
    qv::VantaBattleEngine::Pause(false);
    pausable->UpdateFrame();
    EXPECT_EQ(pausable->GetCurrentFrame(), 2);

    std::vector<std::string> order;
    auto* third = MakeTimeline(30);
    third->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
    pausable->CompleteCallFunc = [&] { order.push_back("pausable"); };
    steady->CompleteCallFunc = [&] { order.push_back("steady"); };
    third->CompleteCallFunc = [&] { order.push_back("third"); };
    qv::VantaBattleEngine::Pause(true);
    qv::VantaBattleEngine::StopAllTimeLine();
    EXPECT_EQ(order, (std::vector<std::string>{"pausable", "steady", "third"}));
    EXPECT_TRUE(qv::VantaBattleEngine::IsPause());  // stopping does not lift the pause
    EXPECT_EQ(releases, 3);
}

TEST_F(TimelineTest, FaultyCommandsAreLeftOutAndTheRunStillEnds) {
    auto* timeline = MakeTimeline(10);
    auto* broken = AddCmd(timeline, "x", 0.0f, 1.0f);
    broken->throwOnInit = true;
    auto* player = AddCmd(timeline, "y", 0.0f, 1.0f);
    player->throwOnPlay = true;
    AddCmd(timeline, "z", 0.0f, 1.0f);
    int calls = 0;
    timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DUNGEON_MODE, false, CameraAnimMode::PLAY);
    timeline->CompleteCallFunc = [&] { ++calls; };
    EXPECT_TRUE(Has("z:init@0"));  // later commands still initialised
    Run(timeline, 20);
    EXPECT_FALSE(timeline->IsPlaying());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Has("z:play@0"));
    EXPECT_FALSE(Has("x:play@0"));
    EXPECT_TRUE(log.Contains("[VantaCmtTimeLineCtrl.Initialize]Skill_Test error"));
    EXPECT_TRUE(log.Contains("play broke"));

    // A second run of the same instance does not call the first caller.
    int second = 0;
    timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DUNGEON_MODE, false, CameraAnimMode::PLAY);
    timeline->CompleteCallFunc = [&] { ++second; };
    Run(timeline, 20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(second, 1);

    // Length 0 in default mode is over inside Initialize.
    auto* empty = MakeTimeline(0);
    empty->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
    EXPECT_FALSE(empty->IsPlaying());
}

TEST_F(TimelineTest, ACommandThatStopsItsTimelineEndsTheFramesStarts) {
    auto* timeline = MakeTimeline(30);
    AddCmd(timeline, "a", 0.0f, 1.0f);
    AddCmd(timeline, "b", 0.0f, 1.0f)->stopTimelineOnPlay = true;
    AddCmd(timeline, "c", 0.0f, 1.0f);
    int calls = 0;
    timeline->CompleteCallFunc = [&] { ++calls; };
    timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
    EXPECT_FALSE(timeline->IsPlaying());
    EXPECT_EQ(journal, (std::vector<std::string>{"a:init@0", "b:init@0", "c:init@0", "a:play@0", "b:play@0", "a:stop@0",
                                                 "b:stop@0"}))
        << "c is not started on the released instance";
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timeline->GetCurrentFrame(), 0);
}

TEST_F(TimelineTest, TheCompleteCallbackStaysForTheNextRuns) {
    // A run of length 0 in the default mode is over inside Initialize; a callback set then is
    // the next run's.
    auto* timeline = MakeTimeline(0);
    timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
    ASSERT_FALSE(timeline->IsPlaying());
    int calls = 0;
    timeline->CompleteCallFunc = [&] { ++calls; };
    timeline->Length = 3;
    for (int run = 1; run <= 2; ++run) {
        timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DUNGEON_MODE, false, CameraAnimMode::PLAY);
        EXPECT_EQ(calls, run - 1);
        Run(timeline, 10);
        EXPECT_FALSE(timeline->IsPlaying());
        EXPECT_EQ(calls, run) << "run " << run;
    }
    // A caller that sets its own is the only one called.
    int other = 0;
    timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DUNGEON_MODE, false, CameraAnimMode::PLAY);
    timeline->CompleteCallFunc = [&] { ++other; };
    Run(timeline, 10);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(other, 1);
}

// A pass that finds nothing to do is not read again while nothing changes; every change between
// passes must still be seen by the next one.
TEST_F(TimelineTest, ChangesBetweenQuietPassesAreSeenByTheNextPass) {
    struct Case {
        const char* name;
        // Makes the change on the quiet timeline at frame 10 and tells what the journal must get.
        std::function<std::string(VantaCmtTimeLineCtrl*, RecordingCmd*)> change;
    };
    const std::vector<Case> cases = {
        {"end moved to the next frame",
         [](VantaCmtTimeLineCtrl*, RecordingCmd* a) {
             a->End = 11 / 30.0f;
             return std::string("a:stop@11");
         }},
        {"start moved past the frame, then back",
         [this](VantaCmtTimeLineCtrl* t, RecordingCmd* a) {
             a->Stop(false);
             a->Start = 1.0f;  // frame 30: not restarted at 10 .. 12
             Run(t, 3);
             EXPECT_FALSE(Has("a:play@10") || Has("a:play@11") || Has("a:play@12"));
             a->Start = 0.0f;
             return std::string("a:play@13");
         }},
        {"stopped from outside",
         [](VantaCmtTimeLineCtrl*, RecordingCmd* a) {
             a->Stop(false);
             return std::string("a:play@10");
         }},
        {"an entry replaced in place",
         [this](VantaCmtTimeLineCtrl* t, RecordingCmd*) {
             auto* b = t->gameObject()->AddComponent<RecordingCmd>();
             b->journal = &journal;
             b->tag = "b";
             b->End = 2.0f;
             b->Init(t);
             Run(t, 1);  // a quiet pass after b was made: only the list changes below
             t->TimeLines[0] = b;
             return std::string("b:play@11");
         }},
        {"a command added",
         [this](VantaCmtTimeLineCtrl* t, RecordingCmd*) {
             AddCmd(t, "d", 0.0f, 2.0f)->Init(t);
             return std::string("d:play@10");
         }},
    };
    for (const auto& c : cases) {
        journal.clear();
        auto* timeline = MakeTimeline(100);
        auto* a = AddCmd(timeline, "a", 0.0f, 2.0f);
        AddCmd(timeline, "c", 0.0f, 2.0f);
        timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
        Run(timeline, 9);
        ASSERT_EQ(timeline->GetCurrentFrame(), 10) << c.name;
        const std::string expected = c.change(timeline, a);
        Run(timeline, 5);
        EXPECT_TRUE(Has(expected)) << c.name << ": " << ::testing::PrintToString(journal);
        timeline->Stop();
    }
}

}  // namespace
}  // namespace qvtest
