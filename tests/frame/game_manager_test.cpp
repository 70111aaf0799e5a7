// The game manager: module order on both fixed-step clocks, the float accumulators, the time
// scale, pause and resume, the SDK requests, the script game's start and its tear-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "foundation/BadWordFilter.h"
#include "foundation/DebugLog.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "frame/ScriptTimer.h"
#include "tests/frame/FrameFixture.h"

namespace qvtest {
namespace {

using qv::GameManager;

// The recording modules in the order in which they are ticked. The two script timers also run as
// modules but write nothing to the journal, so they are left out; LinkCalls uses this list as its
// filter.
const std::vector<std::string> kRecorded = {"PoolModule", "MessageManager", "RoleController", "CameraModule",
                                            "TimelineModule"};

// The types are fixed at compile time because the step tests depend on them: the step that waits
// after a frame of exactly 0.05 s comes from float rounding.
static_assert(std::is_same_v<decltype(std::declval<GameManager>().unscaledStepCount()), uint64_t>);
static_assert(std::is_same_v<decltype(std::declval<GameManager>().scaledStepCount()), uint64_t>);
static_assert(std::is_same_v<decltype(GameManager::ExecuteFrameTime), float>);

// The journal without the modules' own entries.
std::vector<std::string> LinkCalls() {
    std::vector<std::string> out;
    for (const std::string& e : Journal()) {
        bool module = false;
        // The colon is part of the match, so only entries of exactly this module are filtered, not
        // those of a longer name that starts the same way.
        for (const std::string& m : kRecorded) module = module || e.rfind(m + ":", 0) == 0;
        if (!module) out.push_back(e);
    }
    return out;
}

class GameManagerTest : public FrameTest {
protected:
    // Neighbours are registered before the start because the start-up creates managers and modules
    // from them. No frame has run when SetUp ends, so a test can still set flags before the game
    // manager's own start, and clearing the journal removes what the start-up wrote.
    void SetUp() override {
        FrameTest::SetUp();
        RegisterNeighbours();
        gm = StartFrame();
        ASSERT_NE(gm, nullptr);
        Journal().clear();
    }

    qv::NormalScriptTimer& Normal() {
        // The cast is on a reference, so a module of another type throws instead of giving null.
        return dynamic_cast<qv::NormalScriptTimer&>(gm->GetGameModule("NormalScriptTimer"));
    }
    qv::ScalableScriptTimer& Scalable() {
        return dynamic_cast<qv::ScalableScriptTimer&>(gm->GetGameModule("ScalableScriptTimer"));
    }
    // The manual clock moves only when told to, which lets a test pass ten minutes without running
    // a frame.
    engine::ManualClock& Clock() { return dynamic_cast<engine::ManualClock&>(engine::Clock::Source()); }

    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, SevenModulesInOrderTickOnBothClocksThenUpdateThenLate) {
    EXPECT_EQ(gm->GameModuleNames(),
              (std::vector<std::string>{"PoolModule", "MessageManager", "RoleController", "CameraModule",
                                        "TimelineModule", "ScalableScriptTimer", "NormalScriptTimer"}));
    EXPECT_TRUE(log.Contains("===========> GameManager Awake"));

    // Three steps of 0.016666668 s take about 0.05 s of the 0.051, and the rest stays in the
    // accumulator.
    Tick(0.051);
    std::vector<std::string> expected;
    for (const auto& m : kRecorded) expected.push_back(m + ":Start");
    // The step is the outer loop: all modules finish step 1 before any sees step 2, and the
    // unscaled clock finishes its three steps before the scaled one begins.
    for (int step = 1; step <= 3; ++step) {
        for (const auto& m : kRecorded) expected.push_back(m + ":U" + std::to_string(step));
    }
    for (int step = 1; step <= 3; ++step) {
        for (const auto& m : kRecorded) expected.push_back(m + ":S" + std::to_string(step));
    }
    for (const auto& m : kRecorded) expected.push_back(m + ":Update");
    for (const auto& m : kRecorded) expected.push_back(m + ":Late");
    EXPECT_EQ(Journal(), expected);
    // The script timers, last in the order, saw step 3 of each clock too.
    EXPECT_EQ(gm->GetLogicFrame(), 1);
    EXPECT_EQ(gm->GetBattleLogicFrame(), 1);

    engine::Lifecycle::BroadcastQuit();
    EXPECT_EQ(JournalWith("PoolModule:Close").size(), 1u);
    EXPECT_EQ(JournalWith("TimelineModule:Close").size(), 1u);
}

TEST_F(GameManagerTest, FloatAccumulatorsDecideTheStepsOfEachFrame) {
    struct Case {
        const char* name;
        std::vector<double> frames;
        std::vector<uint64_t> stepsAfter;  // both clocks, after each frame
    };
    const Case cases[] = {
        {"0.051 s runs three", {0.051}, {3}},
        // 0.05 - 2 * 0.016666668 leaves 0.016666664 in float: the third step waits a frame.
        {"exactly 0.05 s runs two", {0.05, 0.001}, {2, 3}},
        {"shorter than a step runs none", {0.01, 0.006}, {0, 0}},
        {"remainder carries over", {0.01, 0.007}, {0, 1}},
        {"1/60 per frame runs one each", {1.0 / 60, 1.0 / 60, 1.0 / 60}, {1, 2, 3}},
        // The engine caps a frame at 1/3 s, which holds 19 steps and a remainder.
        {"long frame is capped by the engine", {10.0}, {19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Step counts and remainders carry over from frame to frame, so each case gets a new
        // runtime. The registrations are then made again, and gm has to be fetched again because
        // the old pointer belongs to the previous runtime.
        engine::Runtime::Initialize();
        RegisterNeighbours();
        gm = StartFrame();
        ASSERT_NE(gm, nullptr);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Journal().clear();
            Tick(c.frames[i]);
            // The counts are running totals, not steps per frame. With 0.01 and 0.007 s the first
            // frame runs nothing and the second brings the sum to 0.017, enough for one step.
            EXPECT_EQ(gm->unscaledStepCount(), c.stepsAfter[i]) << "frame " << i + 1;
            EXPECT_EQ(gm->scaledStepCount(), c.stepsAfter[i]) << "frame " << i + 1;
            // Every frame updates every module, whether or not a step ran.
            EXPECT_EQ(JournalWith("TimelineModule:Update").size(), 1u);
        }
    }
}

TEST_F(GameManagerTest, TimeScaleZeroFreezesOnlyTheScaledClock) {
    gm->SetTimeScale(0.0f);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    TickFrames(12, 1.0 / 60);
    // Twelve frames of 1/60 s give twelve unscaled steps, or 12 / 3 = 4 logic frames, while the
    // scaled side gets no time at all.
    EXPECT_EQ(gm->unscaledStepCount(), 12u);
    EXPECT_EQ(gm->scaledStepCount(), 0u);
    EXPECT_EQ(gm->GetLogicFrame(), 4);
    EXPECT_EQ(gm->GetBattleLogicFrame(), 0);
    // As a prefix this covers step 1 and steps 10 to 19; since counting starts at 1, no match
    // means that no scaled step ran.
    EXPECT_TRUE(JournalWith("PoolModule:S1").empty());
    EXPECT_EQ(JournalWith("PoolModule:U12").size(), 1u);

    // The stored scale is what SetTimeScale was given, whatever the engine holds now.
    engine::Time::timeScale = 2.0f;
    EXPECT_EQ(gm->GetTimeScale(), 0.0f);
    gm->SetTimeScale(1.0f);
    TickFrames(3, 1.0 / 60);
    EXPECT_EQ(gm->scaledStepCount(), 3u);
    EXPECT_EQ(gm->GetBattleLogicFrame(), 1);
}

TEST_F(GameManagerTest, ResumeAfterTenMinutesOutsideTheLauncherReturnsToTheUpdateCheck) {
    struct Case {
        const char* name;
        bool pauseFirst;
        double seconds;
        const char* scene;
        bool jumps;
    };
    // The limit includes 600 s itself, and the launcher scene suppresses the jump whatever the
    // time. In the last row no pause is sent, so the time is counted from the manager's
    // construction.
    const Case cases[] = {
        {"600 s in town", true, 600, "Scenes_Town", true},
        {"599 s in town", true, 599, "Scenes_Town", false},
        {"600 s in the launcher", true, 600, "Scenes_Launcher", false},
        {"one hour", true, 3600, "Scenes_Home", true},
        {"no pause: measured from construction", false, 600, "Scenes_Town", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime::Initialize();
        RegisterNeighbours();
        // The resume handler looks at the active scene's name, so the scene is made active before
        // the pause and resume are sent.
        engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene(c.scene));
        gm = StartFrame();
        Tick();
        if (c.pauseFirst) engine::Lifecycle::BroadcastPause(true);
        EXPECT_EQ(GameManager::isPaused, c.pauseFirst);
        // Only the clock moves and no frame runs, so the elapsed time alone decides the outcome.
        Clock().Advance(c.seconds);
        Journal().clear();
        engine::Lifecycle::BroadcastPause(false);
        EXPECT_FALSE(GameManager::isPaused);

        // The resolution is restored on every resume, and before the jump when there is one.
        std::vector<std::string> expected = {"device:KeepResolution"};
        if (c.jumps) expected.push_back("login:JumpToCheckUpdate");
        EXPECT_EQ(LinkCalls(), expected);
    }
}

TEST_F(GameManagerTest, PauseAndResumeAreLogged) {
    qv::DebugLog::SetEnableState(true, false);
    engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Scenes_Town"));
    engine::Lifecycle::BroadcastPause(true);
    // The half second shows that the logged delta keeps its fraction.
    Clock().Advance(600.5);
    engine::Lifecycle::BroadcastPause(false);
    EXPECT_TRUE(log.Contains("==========> OnApplicationPause True"));
    EXPECT_TRUE(log.Contains("==========> OnApplicationPause False"));
    EXPECT_TRUE(log.Contains("==========> LoginManager.Instance.JumpToCheckUpdate()"));
    EXPECT_TRUE(log.Contains("==========> delta 600.5, scene.name Scenes_Town"));
}

TEST_F(GameManagerTest, SdkLogoutAndAccountSwitchWaitWhilePaused) {
    struct Case {
        const char* name;
        bool logout, switchAccount, inGame;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"logout in game", true, false, true, {"sdk:Initialize", "login:Logout"}},
        {"logout outside the game", true, false, false, {"sdk:Initialize"}},
        {"switch in game", false, true, true, {"sdk:ClearSwitch", "login:Logout"}},
        {"switch outside the game", false, true, false, {"sdk:ClearSwitch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime::Initialize();
        RegisterNeighbours();
        gm = StartFrame();
        Tick();
        // The pause comes before the flags, so the requests arrive while the game is paused and
        // have to wait there without being lost.
        engine::Lifecycle::BroadcastPause(true);
        sdkLogout = c.logout;
        sdkSwitch = c.switchAccount;
        inGame = c.inGame;
        Journal().clear();
        TickFrames(3);
        EXPECT_TRUE(LinkCalls().empty()) << "acted while paused";

        engine::Lifecycle::BroadcastPause(false);
        // The resume itself notes "device:KeepResolution", which would otherwise show up among the
        // expected calls.
        Journal().clear();
        // The second frame shows that a request is handled once: the recorded links clear their
        // flag in the first. Outside the game the SDK part still runs, but the logout is left out.
        TickFrames(2);
        EXPECT_EQ(LinkCalls(), c.calls);
    }
}

// The full start in call order. Other tests use positions in this list, the review-mode insert and
// the callsMade counts, so a new entry here means adjusting those numbers.
const std::vector<std::string> kScriptStart = {"ui:WaitingPanel",
                                               "host:InitStart",
                                               "words:Initialize",
                                               "host:DoFile PreLoad",
                                               "host:DoFile Base/Game_C",
                                               "host:Call Game.OnInitOK",
                                               "host:DoFile Base/EventManager"};

TEST_F(GameManagerTest, ScriptGameStartsOneFrameAfterTheResourcesLoadAndOnlyOnce) {
    Tick();
    // The default ease must differ from linear at this point, or the check after Init would pass
    // even if Init never set it.
    ASSERT_NE(engine::Tweens::defaultEase, engine::Ease::Linear);
    gm->Init();
    EXPECT_EQ(LinkCalls(), (std::vector<std::string>{"res:LoadResource"}));
    EXPECT_EQ(gm->gameObject()->scene(), engine::SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::NeverSleep);
    EXPECT_EQ(engine::Tweens::defaultEase, engine::Ease::Linear);  // tweens are linear unless they ask
    Tick();
    EXPECT_FALSE(GameManager::initialize);

    Journal().clear();
    resourcesLoaded = true;
    // The callback only marks the start as due; the script host is first called in the following
    // frame.
    pendingResourceCallback();
    EXPECT_TRUE(LinkCalls().empty()) << "started in the loader's callback";
    Tick();
    EXPECT_EQ(LinkCalls(), kScriptStart);
    EXPECT_TRUE(GameManager::initialize);

    // A second Init with the resources loaded does not start it again.
    Journal().clear();
    // Init asks for the resources again and the link answers at once, but GameManager::initialize
    // is already true, so the script start is not repeated.
    gm->Init();
    TickFrames(2);
    EXPECT_EQ(LinkCalls(), (std::vector<std::string>{"res:LoadResource"}));
}

TEST_F(GameManagerTest, ReviewModeSilencesTheWaitingPanelFirst) {
    reviewMode = true;
    // Both flags are set before the first frame, so the manager's own start finds the resources
    // ready and runs the script start without Init; that is why "res:LoadResource" is missing from
    // the expected calls.
    resourcesLoaded = true;
    Tick();
    std::vector<std::string> expected = kScriptStart;
    // Position 1 lies between "ui:WaitingPanel" and "host:InitStart": the panel has to exist
    // before it can be silenced, and it is silent before the script runs.
    expected.insert(expected.begin() + 1, "ui:ForceSilent on");
    EXPECT_EQ(LinkCalls(), expected) << "started by the game manager's start";
    // Started before the modules' own start.
    auto startAt = std::find(Journal().begin(), Journal().end(), "PoolModule:Start");
    auto hostAt = std::find(Journal().begin(), Journal().end(), "host:InitStart");
    EXPECT_LT(hostAt, startAt);
}

TEST_F(GameManagerTest, AFailingScriptStepStopsTheStartThereAndTheNextStartTriesAgain) {
    struct Case {
        const char* file;  // "InitStart": the script state does not start
        // The failing call is counted, because the fake host notes it before returning false. For
        // "PreLoad" that makes four: waiting panel, InitStart, word filter and the DoFile itself.
        size_t callsMade;  // of kScriptStart, up to the failing step
        std::string error;
    };
    auto fileFailed = [](const char* file) {
        return std::string("[GameManager] script file \"") + file + "\" failed: the script game does not start";
    };
    const Case cases[] = {
        {"InitStart", 2, "[GameManager] the script state did not start: the script game does not start"},
        {"PreLoad", 4, fileFailed("PreLoad")},
        {"Base/Game_C", 5, fileFailed("Base/Game_C")},
        {"Base/EventManager", 7, fileFailed("Base/EventManager")}};
    resourcesLoaded = true;
    // This first frame completes a start, so each case has to set the initialize flag back by hand
    // before Init can try again.
    Tick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameManager::initialize = false;
        FakeScriptHost::FailingFile() = c.file;
        Journal().clear();
        // The error is expected exactly once, so messages from earlier cases have to go.
        log.Clear();
        gm->Init();
        Tick();
        std::vector<std::string> expected = {"res:LoadResource"};
        expected.insert(expected.end(), kScriptStart.begin(), kScriptStart.begin() + c.callsMade);
        EXPECT_EQ(LinkCalls(), expected);
        // The flag is set only after the last file, so a failure there, with "Game.OnInitOK"
        // already called, still leaves the next Init free to try.
        EXPECT_FALSE(GameManager::initialize);
        EXPECT_EQ(log.Count(c.error), 1u);

        // Once the file runs, the next start goes through to the end.
        FakeScriptHost::FailingFile().clear();
        Journal().clear();
        gm->Init();
        Tick();
        expected = {"res:LoadResource"};
        expected.insert(expected.end(), kScriptStart.begin(), kScriptStart.end());
        EXPECT_EQ(LinkCalls(), expected);
        EXPECT_TRUE(GameManager::initialize);
    }
}

// A component that runs the tear-down on itself, as the login manager does.
struct ResetCaller : engine::Component {
    std::string TypeName() const override { return "ResetCaller"; }
};

TEST_F(GameManagerTest, ResetTearsDownInOrderOverSeveralFramesWaitingForBundleLoads) {
    resourcesLoaded = true;
    // The plain recorder is replaced by one that also loads a real word list, so the test can see
    // in which frame the reset releases it.
    qv::FrameLinks::Get().initBadWordFilter = [] {
        Note("words:Initialize");
        qv::BadWordFilter::Instance().Initialize(R"({"id":[1],"string":["bad"]})",
                                                 R"({"id":[1],"from":["20"],"to":["7E"]})");
    };
    // The script's Clear starts a bundle load: the panels wait for it too.
    qv::FrameLinks::Get().clearLocalisedTexts = [this] {
        Note("lang:Clear");
        bundleLoading = true;
    };
    Tick();
    ASSERT_TRUE(GameManager::initialize);
    ASSERT_TRUE(qv::BadWordFilter::Instance().HasWordFilter());
    qv::ScriptTimer::RegisterOnTimeCallback([](double, bool) { Note("timer:fired"); });
    // One point is left pending on each clock, so the reset has something to drop on both.
    Normal().RegisterAfter(50);
    Scalable().RegisterAfter(50);
    TickFrames(6, 1.0 / 60);
    int logicFrame = gm->GetLogicFrame();
    ASSERT_GT(logicFrame, 0);

    auto* caller = engine::GameObject::Create("Caller")->AddComponent<ResetCaller>();
    bundleLoading = true;
    Journal().clear();
    // The coroutine runs up to its first wait inside this call, so the camera entries are there
    // before any frame and form the first element of frames.
    caller->StartCoroutine(gm->Reset());
    std::vector<std::vector<std::string>> frames;
    frames.push_back(LinkCalls());
    // Sets the loading flag, runs one frame and keeps what that frame noted. An empty element
    // means that the reset was waiting.
    auto frame = [&](bool loading) {
        bundleLoading = loading;
        Journal().clear();
        Tick();
        frames.push_back(LinkCalls());
    };
    frame(true);   // 1: a bundle is still loading
    // In this frame the script's Clear sets bundleLoading again through the replaced link, so the
    // panels may not follow directly; they come two frames later, once loading is reported as
    // finished.
    frame(false);  // 2: Clear, which starts another load
    frame(true);   // 3: waiting again
    frame(false);  // 4: panels
    frame(false);  // 5: bundles, timers, requests
    EXPECT_TRUE(qv::BadWordFilter::Instance().HasWordFilter());
    // The script state closes here, one frame before the word list and the initialize flag are
    // cleared, so both are still checked as present.
    frame(false);  // 6: script state
    EXPECT_TRUE(qv::BadWordFilter::Instance().HasWordFilter()) << "released before the script state closed";
    EXPECT_TRUE(GameManager::initialize);
    frame(false);  // 7: word list, flags
    // One frame more than needed, to show that the coroutine has ended and repeats nothing.
    frame(false);  // 8: nothing left

    const std::vector<std::vector<std::string>> expected = {
        {"camera:ResetModule", "camera:ReleaseAll"},
        {},
        {"host:Call Game.Clear", "lang:Clear", "ui:CloseFade"},
        {},
        {"ui:ClearPanels", "ui:ClearMessageBoxes"},
        {"res:AssetBundleModuleReset", "res:Reset"},
        {"host:Close"},
        {"scenes:isFirstEnterHome"},
        {},
    };
    EXPECT_EQ(frames, expected);
    EXPECT_FALSE(GameManager::initialize);
    EXPECT_FALSE(qv::BadWordFilter::Instance().HasWordFilter());
    EXPECT_NE(qv::BadWordFilter::Instance().CodeRanges(), nullptr) << "ranges stay loaded";

    // Points are dropped, counters and callback stay.
    EXPECT_EQ(Normal().PendingCount(), 0u);
    EXPECT_EQ(Scalable().PendingCount(), 0u);
    EXPECT_GE(gm->GetLogicFrame(), logicFrame);
    Journal().clear();
    // At 1/60 s these frames run about 200 steps, or some 66 logic frames. The callback is still
    // registered, so silence means that the points themselves are gone.
    TickFrames(200, 1.0 / 60);
    EXPECT_TRUE(JournalWith("timer:").empty());

    // The next Init starts the script game again.
    Journal().clear();
    // The reset cleared the initialize flag and the resources still count as loaded, so a single
    // frame after Init is enough for the whole start.
    gm->Init();
    Tick();
    std::vector<std::string> again = {"res:LoadResource"};
    again.insert(again.end(), kScriptStart.begin(), kScriptStart.end());
    EXPECT_EQ(LinkCalls(), again);
}

TEST_F(GameManagerTest, ServerChecksCallTheScriptBackWhenTheLauncherCheckEnds) {
    Tick();
    // No launcher linked yet: logged, nothing started.
    gm->CheckIAPConn([] { Note("script:iap"); });
    EXPECT_TRUE(log.Contains("[GameManager] no launcher"));

    qv::FrameLinks& links = qv::FrameLinks::Get();
    links.checkAppState = [](std::function<void()> done) -> engine::Task {
        Note("launch:CheckAppState");
        // Waiting one frame before done separates the start of the check from its answer, which
        // the script therefore gets in the next Tick.
        co_await engine::NextFrame{};
        done();
    };
    // The name and the callback are taken by value, so the coroutine keeps its own copies;
    // references to the caller's temporaries could dangle after the wait.
    links.checkFunctionState = [](std::string name, std::function<void(bool)> done) -> engine::Task {
        Note("launch:CheckFunctionState " + name);
        co_await engine::NextFrame{};
        done(name == "pay");
    };
    Journal().clear();
    // The callback is tested before the launcher is asked, so not even the check is started.
    gm->CheckIAPConn(nullptr);
    gm->CheckFunctionState("pay", nullptr);
    EXPECT_TRUE(LinkCalls().empty()) << "a null script function starts nothing";

    gm->CheckIAPConn([] { Note("script:iap"); });
    gm->CheckFunctionState("pay", [](bool on) { Note(std::string("script:pay ") + (on ? "on" : "off")); });
    gm->CheckFunctionState("web", [](bool on) { Note(std::string("script:web ") + (on ? "on" : "off")); });
    EXPECT_EQ(LinkCalls(), (std::vector<std::string>{"launch:CheckAppState", "launch:CheckFunctionState pay",
                                                     "launch:CheckFunctionState web"}));
    Journal().clear();
    Tick();
    // The three checks wait side by side and answer in the order they were started. The fake turns
    // on only "pay", so both results of the bool are seen.
    EXPECT_EQ(LinkCalls(), (std::vector<std::string>{"script:iap", "script:pay on", "script:web off"}));
}

TEST_F(GameManagerTest, DestroyingTheGameManagerClosesTheScriptHost) {
    // Only the component is destroyed, not its object, and the host is closed within this call
    // without a frame. gm must not be used after it.
    engine::Object::DestroyImmediate(gm);
    EXPECT_EQ(LinkCalls(), (std::vector<std::string>{"host:Close"}));
    EXPECT_TRUE(log.Contains("~GameManager was destroyed"));
}

TEST_F(GameManagerTest, ModuleLookupFailsForUnknownNamesAndAddReplacesInPlace) {
    EXPECT_THROW(gm->GetGameModule("Nope"), std::out_of_range);
    // Replacing a module keeps its place in the order, so "PoolModule" stays in front; a new name
    // goes to the end, after the script timers.
    gm->AddGameModule("PoolModule", std::make_shared<RecordingModule>("NewPool"));
    gm->AddGameModule("Extra", std::make_shared<RecordingModule>("Extra"));
    EXPECT_EQ(gm->GameModuleNames().front(), "PoolModule");
    EXPECT_EQ(gm->GameModuleNames().back(), "Extra");
    // A frame of zero length runs no fixed step, yet the modules still get their update.
    Tick(0.0);
    std::vector<std::string> updates;
    for (const std::string& e : Journal()) {
        // Compares the last seven characters with ":Update". The size test comes first because
        // size() - 7 is unsigned and would wrap around for a shorter entry.
        if (e.size() > 7 && e.compare(e.size() - 7, 7, ":Update") == 0) updates.push_back(e);
    }
    EXPECT_EQ(updates, (std::vector<std::string>{"NewPool:Update", "MessageManager:Update", "RoleController:Update",
                                                 "CameraModule:Update", "TimelineModule:Update", "Extra:Update"}));
}

}  // namespace
}  // namespace qvtest
