// The timeline clock and player: frames from seconds, the clock's pass rhythm, and runs of a
// timeline with recording commands (windows, length, loops, pause, stop, faulty commands).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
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
    // Run after the call's own work, to change other commands from inside a pass.
    std::function<void()> onPlay;
    std::function<void()> onStop;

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
        if (onPlay) onPlay();
    }
    void Stop(bool immediate) override {
        VantaCmtBase::Stop(immediate);
        Note(immediate ? "stop!" : "stop");
        if (onStop) onStop();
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

// The frame `n` in seconds, as template data gives it.
float At(int n) { return n / 30.0f; }

// Windows moved between passes, past the other commands' windows too: the stops and starts come
// on the frames and in the order of the windows as they are when each pass runs.
TEST_F(TimelineTest, WindowsMovedBetweenPassesPastOthersStopAndStartInWindowOrder) {
    auto* timeline = MakeTimeline(40);
    auto* a = AddCmd(timeline, "a", 0.0f, At(12));
    auto* b = AddCmd(timeline, "b", 0.0f, At(15));
    auto* c = AddCmd(timeline, "c", 0.0f, At(18));
    auto* d = AddCmd(timeline, "d", At(25), At(35));
    timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
    Run(timeline, 10);
    ASSERT_EQ(timeline->GetCurrentFrame(), 11);
    journal.clear();
    a->End = At(20);    // first to end, now last of the three
    c->End = At(11);    // last to end, now first, on the coming pass
    d->Start = At(13);  // opens before b and c end
    Run(timeline, 11);
    ASSERT_EQ(timeline->GetCurrentFrame(), 22);
    b->Start = At(5);  // closed at 15, open again over this frame
    b->End = At(30);
    d->End = At(22);  // ends on the coming pass, before b starts again there
    Run(timeline, 30);
    EXPECT_FALSE(timeline->IsPlaying());
    EXPECT_EQ(journal, (std::vector<std::string>{"c:stop@11", "d:play@13", "b:stop@15", "a:stop@20", "d:stop@22",
                                                 "b:play@22", "b:stop@30"}));
}

// Commands that change other commands' windows from inside a pass. The pass reads each window
// once, in list order, before it stops the command it reached; the starts follow what it read.
TEST_F(TimelineTest, WindowsChangedDuringAPassFollowTheOrderOfReading) {
    struct Case {
        const char* name;
        // Sets the windows of a, b, c (list order) and the calls that change them.
        std::function<void(RecordingCmd*, RecordingCmd*, RecordingCmd*)> setUp;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a's stop ends a later command on the same frame",
         [](RecordingCmd* a, RecordingCmd* b, RecordingCmd* c) {
             a->End = At(10);
             b->End = At(30);
             c->End = At(30);
             a->onStop = [b] { b->End = At(10); };
         },
         {"a:play@0", "b:play@0", "c:play@0", "a:stop@10", "b:stop@10", "c:stop@30"}},
        {"a's stop moves a later command's end past the others",
         [](RecordingCmd* a, RecordingCmd* b, RecordingCmd* c) {
             a->End = At(10);
             b->End = At(15);
             c->End = At(10);
             a->onStop = [c] { c->End = At(20); };
         },
         {"a:play@0", "b:play@0", "c:play@0", "a:stop@10", "b:stop@15", "c:stop@20"}},
        {"c's stop moves an earlier command's end onto the frame it has passed",
         [](RecordingCmd* a, RecordingCmd* b, RecordingCmd* c) {
             a->End = At(30);
             b->End = At(20);
             c->End = At(10);
             c->onStop = [a] { a->End = At(10); };
         },
         // a's window closed behind the pass: only the end of the run stops it.
         {"a:play@0", "b:play@0", "c:play@0", "c:stop@10", "b:stop@20", "a:stop@40"}},
        {"a's play moves a later command's end to the next frame",
         [](RecordingCmd* a, RecordingCmd* b, RecordingCmd* c) {
             a->End = At(30);
             b->End = At(30);
             c->Start = At(2);
             c->End = At(30);
             a->onPlay = [b] { b->End = At(1); };
         },
         {"a:play@0", "b:play@0", "b:stop@1", "c:play@2", "a:stop@30", "c:stop@30"}},
        {"a's play moves a later command's start past the frame after it was read",
         [](RecordingCmd* a, RecordingCmd* b, RecordingCmd* c) {
             a->Start = At(3);
             a->End = At(30);
             b->End = At(30);
             c->End = At(25);
             a->onPlay = [b] { b->Start = At(8); };
         },
         {"b:play@0", "c:play@0", "a:play@3", "c:stop@25", "a:stop@30", "b:stop@30"}},
        {"b's play stops an earlier command, started again on the next pass",
         [](RecordingCmd* a, RecordingCmd* b, RecordingCmd* c) {
             a->End = At(30);
             b->Start = At(5);
             b->End = At(30);
             c->End = At(35);
             b->onPlay = [a, c] {
                 a->Stop(false);
                 c->Start = At(6);  // c plays already: its later start changes nothing
             };
         },
         {"a:play@0", "c:play@0", "b:play@5", "a:stop@5", "a:play@6", "a:stop@30", "b:stop@30", "c:stop@35"}},
    };
    for (const auto& c : cases) {
        journal.clear();
        auto* timeline = MakeTimeline(40);
        RecordingCmd* cmds[3];
        for (int i = 0; i < 3; ++i) cmds[i] = AddCmd(timeline, std::string(1, static_cast<char>('a' + i)), 0.0f, 1.0f);
        c.setUp(cmds[0], cmds[1], cmds[2]);
        timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
        Run(timeline, 50);
        EXPECT_FALSE(timeline->IsPlaying()) << c.name;
        std::vector<std::string> calls;
        for (const auto& e : journal) {
            if (e.find(":init@") == std::string::npos) calls.push_back(e);
        }
        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

// Three timelines (one looping) of six commands, their windows changed at random between
// passes -- now and then a burst of changes, a change undone before the pass, a command
// stopped from outside -- beside a plain model of the run: on each pass, first every command
// whose window ends on the frame is stopped, then every one inside its window that does not
// play is started, each in list order; a run at its length stops what still plays.
TEST_F(TimelineTest, RandomWindowChangesBetweenPassesMatchAPlainModel) {
    struct Model {
        VantaCmtTimeLineCtrl* timeline = nullptr;
        std::vector<RecordingCmd*> cmds;
        std::vector<bool> playing;
        int frame = 0;
        bool running = true;
        bool loop = false;
        int length = 0, loopStart = 0, loopEnd = 0;
    };
    std::mt19937 random(20261231);
    auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Model> models(3);
    const int lengths[3] = {90, 120, 60};
    for (int t = 0; t < 3; ++t) {
        Model& m = models[t];
        m.length = lengths[t];
        m.timeline = MakeTimeline(m.length);
        if (t == 1) {
            m.loop = m.timeline->IsLoop = true;
            m.loopStart = m.timeline->LoopStart = 20;
            m.loopEnd = m.timeline->LoopEnd = 70;
        }
        for (int i = 0; i < 6; ++i) {
            const int start = draw(0, 50);
            m.cmds.push_back(AddCmd(m.timeline, "t" + std::to_string(t) + "c" + std::to_string(i), At(start),
                                    At(start + draw(-5, 40))));
        }
        m.playing.assign(6, false);
        m.timeline->Initialize(nullptr, nullptr, PlayTimeLineMode::DUNGEON_MODE, false, CameraAnimMode::PLAY);
    }
    journal.clear();
    std::vector<std::string> expected;
    auto note = [&](Model& m, size_t i, const char* what) {
        expected.push_back(m.cmds[i]->tag + ":" + what + "@" + std::to_string(m.frame));
    };
    auto modelPass = [&](Model& m) {
        if (!m.running) return;
        for (size_t i = 0; i < m.cmds.size(); ++i) {
            if (VantaCmtTimeLineCtrl::ToFrame(m.cmds[i]->End) != m.frame) continue;
            note(m, i, "stop");
            m.playing[i] = false;
        }
        for (size_t i = 0; i < m.cmds.size(); ++i) {
            const int start = VantaCmtTimeLineCtrl::ToFrame(m.cmds[i]->Start);
            const int end = VantaCmtTimeLineCtrl::ToFrame(m.cmds[i]->End);
            if (start <= m.frame && m.frame < end && !m.playing[i]) {
                note(m, i, "play");
                m.playing[i] = true;
            }
        }
        if (m.frame >= m.length) {
            for (size_t i = 0; i < m.cmds.size(); ++i) {
                if (m.playing[i]) note(m, i, "stop");
            }
            m.running = false;
            return;
        }
        const int next = m.loop && m.frame >= m.loopEnd ? m.loopStart : m.frame + 1;
        m.frame = std::min(next, m.length);
    };
    auto moveOne = [&] {
        Model& m = models[draw(0, 2)];
        RecordingCmd* cmd = m.cmds[draw(0, 5)];
        const int to = std::max(0, m.frame + draw(-6, 30));
        if (draw(0, 1))
            cmd->Start = At(to);
        else
            cmd->End = At(to);
    };
    for (int pass = 0; pass < 220; ++pass) {
        const int kind = draw(0, 19);
        if (kind < 8) {
            moveOne();
        } else if (kind < 12) {
            moveOne();
            moveOne();
        } else if (kind == 12) {
            for (int n = 0; n < 100; ++n) moveOne();
        } else if (kind == 13) {
            RecordingCmd* cmd = models[draw(0, 2)].cmds[draw(0, 5)];
            const float end = cmd->End;
            cmd->End = end + 1.0f;
            cmd->End = end;
        } else if (kind == 14) {
            Model& m = models[draw(0, 2)];
            const size_t i = draw(0, 5);
            if (m.running && m.playing[i]) {
                m.cmds[i]->Stop(false);
                note(m, i, "stop");
                m.playing[i] = false;
            }
        }
        if (pass == 120) {
            models[1].timeline->StopLoop();
            models[1].loop = false;
        }
        for (Model& m : models) {
            m.timeline->UpdateFrame();
            modelPass(m);
        }
        ASSERT_EQ(journal, expected) << "pass " << pass;
    }
    for (const Model& m : models) EXPECT_FALSE(m.timeline->IsPlaying());
}

}  // namespace
}  // namespace qvtest
