/*
 * Checks the easing curves, the free tweens made through Tweens, and the tween components that sit
 * on a game object. The tests create a tween, step frames of known length and compare values,
 * callback counts and frame numbers. Many frame lengths are binary fractions such as 0.25, so
 * their sums are exact and results can be compared without a tolerance. The default ease and the
 * colour binding are shared by the whole process, so the fixtures reset or restore them around
 * each test.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenColorBinding.h"
#include "engine/tween/TweenComponent.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

class TweenTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // This setting is static and one of the tests changes it, so it is put back before and
        // after each test.
        Tweens::defaultEase = Ease::OutQuad;
        go = GameObject::Create("mover");
        tr = go->transform();
    }
    void TearDown() override {
        Tweens::defaultEase = Ease::OutQuad;
        EngineTest::TearDown();
    }
    GameObject* go = nullptr;
    Transform* tr = nullptr;
};

// ---- easing ----

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // Walks the enumeration by number, which relies on Linear coming first, InOutBounce last and
    // the values between them having no gaps. A curve added outside that range would not be
    // covered.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
        // Input outside 0 to 1 is clamped, so a late frame cannot overshoot the end.
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), 1.5f), 1.0f);
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), -0.5f), 0.0f);
    }
}

TEST(EasingTest, CurvesHaveTheirKnownShape) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked from the formulas: InQuad 0.5 * 0.5 = 0.25, OutQuad 1 - 0.25 = 0.75, InExpo 2^-5 =
    // 0.03125, InCirc 1 - sqrt(1 - 0.36) = 0.2. OutBounce touches 1 for the first time at 1 /
    // 2.75, and the Back curves leave the 0 to 1 range on purpose.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},    {Ease::InSine, 0.5f, 1 - std::cos(0.5f * 3.14159265f / 2)},
        {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.6f, 0.2f},         {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
    }
}

// ---- free tweens ----

TEST_F(TweenTest, MoveReachesItsEndExactlyOnItsLastFrameAndCallsBackOnce) {
    // Ends where start + (end - start) * 1 is not end in floats.
    const glm::vec3 start(0.3f, 0.7f, 0.2f), end(1.9f, 0.1f, 0.001f);
    tr->SetPosition(start);
    int completes = 0, completedAtFrame = -1;
    Tweens::Move(tr, end, 0.5f)->SetEase(Ease::InOutCubic).OnComplete([&] {
        ++completes;
        completedAtFrame = Time::frameCount;
    });
    int firstFrame = Time::frameCount + 1;
    TickFrames(29, kFrame);
    EXPECT_EQ(completes, 0);
    // After 29 frames about 0.483 s have passed, just short of the end.
    EXPECT_NE(tr->position(), end);
    Tick(kFrame);  // 30 frames of 1/60 s: 0.5 s
    // An exact comparison: the last frame has to give the end value itself, as interpolating with
    // a factor of 1 may be off by a rounding error.
    EXPECT_EQ(tr->position(), end);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(completedAtFrame, firstFrame + 29);
    // Further frames would expose a second callback or a tween that is never released.
    TickFrames(10, kFrame);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, LinearMoveIsProportionalAndStartValueIsReadAfterTheDelay) {
    tr->SetPosition({0, 0, 0});
    auto t = Tweens::Move(tr, {10, 0, 0}, 1.0f);
    t->SetEase(Ease::Linear).SetDelay(0.5f);
    Tick(0.25);
    EXPECT_EQ(tr->position().x, 0.0f);
    tr->SetPosition({2, 0, 0});  // moved during the delay: the tween starts from here
    Tick(0.25);                  // the delay ends
    EXPECT_EQ(tr->position().x, 2.0f);
    Tick(0.25);
    // Starting from 2, a quarter of the way to 10 is 2 + 8 * 0.25 = 4. Had the start been read
    // when the tween was made, it would be 2.5.
    EXPECT_FLOAT_EQ(tr->position().x, 4.0f);
    TickFrames(3, 0.25);
    EXPECT_EQ(tr->position().x, 10.0f);
}

TEST_F(TweenTest, DefaultEaseIsTheKitSetting) {
    Tweens::defaultEase = Ease::Linear;
    float v = -1;
    Tweens::Value(0, 8, 1.0f, [&](float x) { v = x; });
    // Linear gives 8 * 0.25 = 2, whereas the usual OutQuad would give 3.5, so the result shows
    // which ease was used.
    Tick(0.25);
    EXPECT_FLOAT_EQ(v, 2.0f);
}

TEST_F(TweenTest, TransformTweensRotateAndScale) {
    const glm::quat look = glm::quatLookAt(glm::normalize(glm::vec3(1, 0, 1)), glm::vec3(0, 1, 0));
    Tweens::RotateTo(tr, look, 0.25f);
    Tweens::Scale(tr, 3.0f, 0.25f);
    TickFrames(2, 0.125);
    // A quaternion and its negative stand for the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(glm::abs(glm::dot(tr->rotation(), look)), 1.0f, 1e-6f);
    EXPECT_EQ(tr->localScale(), glm::vec3(3.0f));

    auto* child = GameObject::Create("child");
    // The parent is already rotated and scaled by 3 here, so a tween that wrote the world position
    // would miss the local target.
    child->transform()->SetParent(tr, false);
    Tweens::LocalMove(child->transform(), {0, 1, 0}, 0.125f);
    Tick(0.125);
    EXPECT_EQ(child->transform()->localPosition(), glm::vec3(0, 1, 0));

    // A missing target gives a null pointer and a log entry, so chaining setters onto the result
    // needs a valid target.
    EXPECT_EQ(Tweens::Move(nullptr, {}, 1.0f), nullptr);
    EXPECT_TRUE(log.Contains("[Tween]"));
}

struct LoopCase {
    const char* name;
    LoopType type;
    std::vector<float> expected;  // value after each 0.25 s frame; 1 s per loop, 2 loops, then stays
};

TEST_F(TweenTest, LoopsRestartPingPongAndIncrement) {
    // The types differ at the loop boundary in the fourth frame: restart already shows the 0 of
    // the second loop, while the other two show 10. After that, ping-pong runs back to 0 and
    // incremental adds another 10 to reach 20. The ninth value shows that the result stays.
    const LoopCase cases[] = {
        {"restart", LoopType::Restart, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10, 10}},
        {"ping-pong", LoopType::PingPong, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 0}},
        {"incremental", LoopType::Incremental, {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float v = -1;
        int steps = 0, completes = 0;
        Tweens::Value(0, 10, 1.0f, [&](float x) { v = x; })
            ->SetEase(Ease::Linear)
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        std::vector<float> seen;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Tick(0.25);
            seen.push_back(v);
        }
        EXPECT_EQ(seen, c.expected);
        // The step callback also runs for the final loop, so two loops give two steps and one
        // completion.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, EndlessLoopNeverCompletes) {
    int completes = 0, steps = 0;
    Tweens::Move(tr, {1, 0, 0}, 0.5f)->SetLoops(-1).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    TickFrames(20, 0.25);
    EXPECT_EQ(completes, 0);
    // Twenty frames of 0.25 s are 5 s, or ten loops of 0.5 s.
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto* other = GameObject::Create("other");
    int killed = 0, completes = 0;
    Tweens::Move(tr, {1, 0, 0}, 1.0f)->OnKill([&] { ++killed; }).OnComplete([&] { ++completes; });
    Tweens::Scale(tr, 2.0f, 1.0f);
    Tweens::Fade(go, 0.0f, 1.0f);
    Tweens::Move(other->transform(), {5, 0, 0}, 0.5f)->SetEase(Ease::Linear);
    Tick(0.25);
    glm::vec3 at = tr->position();
    // Two of the three tweens target the transform and one the game object; asking for the object
    // finds both kinds.
    EXPECT_EQ(Tweens::TweensOfTarget(go).size(), 3u);
    // A game object stands for its transform too.
    EXPECT_EQ(Tweens::Kill(go), 3);
    // Only the move had a kill callback, so one call is right although three tweens were stopped.
    EXPECT_EQ(killed, 1);
    TickFrames(4, 0.25);
    // Without the completion flag the object stays where the last frame left it.
    EXPECT_EQ(tr->position(), at);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(other->transform()->position(), glm::vec3(5, 0, 0));
    // Null matches no tween; it does not mean all of them.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);

    // Killing with completion jumps to the end with the callbacks.
    Tweens::Move(tr, {9, 9, 9}, 1.0f)->OnComplete([&] { ++completes; });
    Tick(0.25);
    EXPECT_EQ(Tweens::Kill(tr, true), 1);
    EXPECT_EQ(tr->position(), glm::vec3(9, 9, 9));
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, KillByIdAndKillAll) {
    int a = 0, b = 0;
    Tweens::DelayedCall(1.0f, [&] { ++a; })->SetId("hint");
    Tweens::DelayedCall(1.0f, [&] { ++b; });
    EXPECT_EQ(Tweens::KillById("hint"), 1);
    TickFrames(5, 0.25);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    Tweens::DelayedCall(1.0f, [&] { ++a; });
    Tweens::DelayedCall(1.0f, [&] { ++a; });
    // The first two calls are gone by now, one killed and one finished, so just the two new ones
    // are counted.
    EXPECT_EQ(Tweens::KillAll(), 2);
    TickFrames(5, 0.25);
    EXPECT_EQ(a, 0);
}

TEST_F(TweenTest, TweensOfDestroyedTargetsAreDroppedWithoutCallbacks) {
    int completes = 0, killed = 0;
    Tweens::Move(tr, {1, 0, 0}, 1.0f)->OnComplete([&] { ++completes; }).OnKill([&] { ++killed; });
    Tweens::Fade(go, 0.0f, 1.0f)->OnComplete([&] { ++completes; });
    auto seq = Tweens::NewSequence();
    auto* other = GameObject::Create("other");
    seq->Append(Tweens::Move(other->transform(), {1, 1, 1}, 0.5f));
    Tick(0.25);
    // Covers both ways of destroying: this one is deferred, the next takes effect at once.
    Object::Destroy(go);
    Object::DestroyImmediate(other);
    TickFrames(8, 0.25);  // would touch freed transforms if the tweens kept running
    EXPECT_EQ(completes, 0);
    // Losing the target is not a kill, so the kill callback stays silent as well.
    EXPECT_EQ(killed, 0);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    // The sequence itself has no target and finishes; its lost child is skipped.
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, SequencePlaysItsTimelineAndCompletesOnce) {
    std::vector<std::string> events;
    auto seq = Tweens::NewSequence();
    float a = 0, b = 0;
    seq->AppendCallback([&] { events.push_back("start@" + std::to_string(Time::frameCount)); });
    auto ta = Tweens::Value(0, 1, 0.5f, [&](float v) { a = v; });
    ta->SetEase(Ease::Linear).OnComplete([&] { events.push_back("a@" + std::to_string(Time::frameCount)); });
    auto tb = Tweens::Value(0, 2, 0.25f, [&](float v) { b = v; });
    tb->SetEase(Ease::Linear);
    seq->Append(ta);
    // Join lines tb up with the start of ta, the tween appended last. The timeline is then: ta
    // from 0 to 0.5, tb from 0 to 0.25, and the pause from 0.5 to 0.75, which gives the duration
    // of 0.75 s.
    seq->Join(tb);
    seq->AppendInterval(0.25f);
    seq->AppendCallback([&] { events.push_back("end@" + std::to_string(Time::frameCount)); });
    // Inserted at a fixed time and added last, yet it has to fire in timeline order, before ta
    // ends.
    seq->InsertCallback(0.25f, [&] { events.push_back("quarter@" + std::to_string(Time::frameCount)); });
    seq->OnComplete([&] { events.push_back("done@" + std::to_string(Time::frameCount)); });
    EXPECT_DOUBLE_EQ(seq->Duration(), 0.75);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);  // the children play inside the sequence

    int f0 = Time::frameCount;
    Tick(0.125);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    Tick(0.125);
    EXPECT_EQ(b, 2.0f);
    TickFrames(2, 0.125);
    EXPECT_EQ(a, 1.0f);
    // Eight frames make 1 s in all. The timeline ends at 0.75 / 0.125 = 6 frames; the two extra
    // ones would reveal a repeated callback.
    TickFrames(4, 0.125);
    // Builds the expected text from the frame offset, so the result does not depend on the frame
    // count at the start.
    auto at = [&](const char* what, int frame) { return std::string(what) + "@" + std::to_string(f0 + frame); };
    EXPECT_EQ(events,
              (std::vector<std::string>{at("start", 1), at("quarter", 2), at("a", 4), at("end", 6), at("done", 6)}));
}

TEST_F(TweenTest, SequenceLoopsReplayItsCallbacks) {
    int calls = 0;
    auto seq = Tweens::NewSequence();
    seq->AppendInterval(0.25f);
    seq->AppendCallback([&] { ++calls; });
    seq->SetLoops(3);
    // One pass takes two frames, so six frames are three passes, and the callback has to fire
    // again in each.
    TickFrames(6, 0.125);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, DelayedCallsRunOnGameTimeOrUnscaledTime) {
    std::vector<std::string> calls;
    Tweens::DelayedCall(0.5f, [&] { calls.push_back("scaled"); });
    Tweens::DelayedCall(
        0.5f, [&] { calls.push_back("unscaled"); }, true);
    // Both calls have now used up half of their 0.5 s. The stopped time scale then holds back the
    // scaled one, which later needs just one more frame.
    Tick(0.25);
    Time::timeScale = 0;
    TickFrames(4, 0.25);
    EXPECT_EQ(calls, std::vector<std::string>{"unscaled"});
    Time::timeScale = 1;
    Tick(0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"unscaled", "scaled"}));
    TickFrames(4, 0.25);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TweenTest, UnscaledTweenRunsUnderTimeScaleZeroScaledOneWaits) {
    auto* other = GameObject::Create("other");
    Time::timeScale = 0;
    Tweens::Move(tr, {4, 0, 0}, 0.5f)->SetIgnoreTimeScale(true).SetEase(Ease::Linear);
    Tweens::Move(other->transform(), {4, 0, 0}, 0.5f)->SetEase(Ease::Linear);
    Tick(0.25);
    EXPECT_FLOAT_EQ(tr->position().x, 2.0f);
    Tick(0.25);
    EXPECT_EQ(tr->position().x, 4.0f);
    // With no scaled time passing, the second tween has not moved its target at all.
    EXPECT_EQ(other->transform()->position().x, 0.0f);
}

struct Host : Component {};

Task StartTweenAndWait(Transform* t, int& completes) {
    // The callback refers to the caller's counter, not to anything in the coroutine's frame, so it
    // stays valid after the task is gone.
    Tweens::Move(t, {3, 0, 0}, 0.5f)->OnComplete([&completes] { ++completes; });
    co_await NextFrame{};
    co_await NextFrame{};
}

TEST_F(TweenTest, TweenOutlivesTheTaskAndTheHostThatStartedIt) {
    auto* hostObject = GameObject::Create("host");
    auto* host = hostObject->AddComponent<Host>();
    int completes = 0;
    host->StartCoroutine(StartTweenAndWait(tr, completes));
    // The task is stopped in its first wait and then its host is destroyed, yet the tween belongs
    // to neither: its target is a transform on another object.
    host->StopAllCoroutines();
    Object::DestroyImmediate(hostObject);
    TickFrames(4, 0.125);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tr->position(), glm::vec3(3, 0, 0));
}

TEST_F(TweenTest, TweenMadeInACallbackStepsFromTheNextFrame) {
    std::vector<int> frames;
    Tweens::DelayedCall(0.125f, [&] {
        Tweens::Value(0, 1, 0.125f, [&](float) { frames.push_back(Time::frameCount); })->SetEase(Ease::Linear);
    });
    int f0 = Time::frameCount;
    TickFrames(3, 0.125);
    // The delayed call fires in the first frame and makes a tween one frame long. That tween steps
    // once, in the second frame, and has nothing left for the third.
    EXPECT_EQ(frames, std::vector<int>{f0 + 2});
}

TEST_F(TweenTest, RuntimeResetDropsEveryTween) {
    int completes = 0;
    Tweens::Move(tr, {1, 0, 0}, 0.25f)->OnComplete([&] { ++completes; });
    Tweens::DelayedCall(0.25f, [&] { ++completes; });
    // Initializing again in mid-run stands for a restart: the tweens must vanish at once, and no
    // callback may arrive in later frames.
    Runtime::Initialize();
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    TickFrames(4, 0.125);
    EXPECT_EQ(completes, 0);
}

// ---- component tweens ----

// A stand-in for a UI graphic, reached through the colour binding.
struct Swatch : Component {
    Color color{1, 0, 0, 1};
};

class TweenComponentTest : public TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        // The hooks are global, so the installed pair is saved here and put back in TearDown.
        // Otherwise later tests would look for a Swatch.
        savedGet = TweenColorBinding::getter();
        savedSet = TweenColorBinding::setter();
        TweenColorBinding::Install(
            [](GameObject* g, Color& c) {
                auto* s = g->GetComponent<Swatch>();
                // Without a Swatch the colour is left untouched and the false result tells the
                // caller that the object shows none.
                if (s) c = s->color;
                return s != nullptr;
            },
            [](GameObject* g, const Color& c) {
                auto* s = g->GetComponent<Swatch>();
                if (s) s->color = c;
                return s != nullptr;
            });
    }
    void TearDown() override {
        TweenColorBinding::Install(savedGet, savedSet);
        TweenTest::TearDown();
    }
    TweenColorBinding::Getter savedGet;
    TweenColorBinding::Setter savedSet;
};

TEST_F(TweenComponentTest, OnceStyleEndsExactlyDisablesItselfAndNotifiesOnce) {
    tr->SetLocalPosition({0.3f, 0.7f, 0.2f});
    auto* t = TweenPosition::Begin(go, 0.5f, {1.9f, 0.1f, 0.001f});
    t->method = Ease::OutQuad;
    int finished = 0;
    t->onFinished.Add([&] { ++finished; });
    TickFrames(29, kFrame);
    EXPECT_NE(tr->localPosition(), glm::vec3(1.9f, 0.1f, 0.001f));
    // The component switches itself off when it finishes, so being enabled means it is still
    // running.
    EXPECT_TRUE(t->enabled());
    Tick(kFrame);
    EXPECT_EQ(tr->localPosition(), glm::vec3(1.9f, 0.1f, 0.001f));
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(finished, 1);
    TickFrames(5, kFrame);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenComponentTest, LoopAndPingPongStylesKeepGoing) {
    // From 0 to 8 in 1 s gives steps of 2 per 0.25 s frame. The style is set before the first
    // frame and so applies to the whole run.
    auto* t = TweenFloat::Begin(go, 1.0f, 0, 8);
    t->style = TweenStyle::PingPong;
    int finished = 0;
    t->onFinished.Add([&] { ++finished; });
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        Tick(0.25);
        seen.push_back(t->value());
    }
    EXPECT_EQ(seen, (std::vector<float>{2, 4, 6, 8, 6, 4}));

    auto* other = GameObject::Create("looper");
    auto* loop = TweenFloat::Begin(other, 1.0f, 0, 8);
    loop->style = TweenStyle::Loop;
    seen.clear();
    for (int i = 0; i < 6; ++i) {
        Tick(0.25);
        seen.push_back(loop->value());
    }
    // Looping shows 0 in the fourth frame, where ping-pong showed 8. The first tween is still
    // running meanwhile, so its silent listener covers twelve frames.
    EXPECT_EQ(seen, (std::vector<float>{2, 4, 6, 0, 2, 4}));
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(loop->enabled());
}

TEST_F(TweenComponentTest, PlayReverseRunsBackToTheStart) {
    auto* t = TweenFloat::Begin(go, 0.5f, 0, 4);
    TickFrames(2, 0.25);
    ASSERT_FALSE(t->enabled());
    int finished = 0;
    // Added after the forward run has ended, so it counts the reverse run alone.
    t->onFinished.Add([&] { ++finished; });
    // Has to enable the finished component again; from 4 the value then falls to 2 and 0 in two
    // frames.
    t->PlayReverse();
    Tick(0.25);
    EXPECT_EQ(t->value(), 2.0f);
    Tick(0.25);
    EXPECT_EQ(t->value(), 0.0f);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenComponentTest, DelayAndTimeScaleChoice) {
    Time::timeScale = 0;
    auto* unscaled = TweenScale::Begin(go, 0.5f, {2, 2, 2});
    unscaled->delay = 0.25f;
    auto* other = GameObject::Create("scaled");
    auto* scaled = TweenScale::Begin(other, 0.5f, {2, 2, 2});
    // Component tweens ignore the time scale unless told otherwise: the first one runs on its
    // default, and this one opts out and stands still.
    scaled->ignoreTimeScale = false;
    Tick(0.25);
    EXPECT_EQ(tr->localScale(), glm::vec3(1));
    Tick(0.25);
    // The first frame was used up by the delay, so this is halfway from 1 to 2.
    EXPECT_FLOAT_EQ(tr->localScale().x, 1.5f);
    Tick(0.25);
    EXPECT_EQ(tr->localScale(), glm::vec3(2));
    EXPECT_EQ(other->transform()->localScale(), glm::vec3(1));
    EXPECT_TRUE(scaled->enabled());
}

TEST_F(TweenComponentTest, BeginWithNoDurationJumpsToTheEndDisabled) {
    auto* t = TweenRotation::Begin(go, 0.0f, {0, 90, 0});
    // The end is applied inside Begin, with no frame needed, and nothing is left to run.
    EXPECT_FALSE(t->enabled());
    EXPECT_NEAR(tr->localEulerAngles().y, 90.0f, 1e-4f);
    EXPECT_EQ(TweenComponent::Begin<TweenRotation>(nullptr, 1.0f), nullptr);
    EXPECT_TRUE(log.Contains("[Tween]"));
}

TEST_F(TweenComponentTest, BeginReusesTheComponentAndDropsEarlierListeners) {
    auto* first = TweenFloat::Begin(go, 0.5f, 0, 1);
    int oldListener = 0, newListener = 0;
    first->onFinished.Add([&] { ++oldListener; });
    Tick(0.25);
    // Begin finds the component already on the object and restarts it with new values. The first
    // run was only half done, and its listener must not hear the end of the second.
    auto* again = TweenFloat::Begin(go, 0.5f, 10, 20);
    EXPECT_EQ(again, first);
    EXPECT_EQ(go->GetComponents<TweenFloat>().size(), 1u);
    again->onFinished.Add([&] { ++newListener; });
    TickFrames(2, 0.25);
    EXPECT_EQ(again->value(), 20.0f);
    EXPECT_EQ(oldListener, 0);
    EXPECT_EQ(newListener, 1);
}

TEST_F(TweenComponentTest, ListenerMayStartTheTweenAgain) {
    auto* t = TweenFloat::Begin(go, 0.25f, 0, 1);
    int runs = 0;
    // The function refers to itself by reference, so it needs a named std::function that outlives
    // the frames run below.
    std::function<void()> again = [&] {
        if (++runs < 3) {
            // Begin drops the existing listeners, so the function has to add itself again for the
            // next run. Runs one and two restart the tween and the third does not, which leaves
            // the count at 3 however many frames follow.
            TweenFloat::Begin(go, 0.25f, 0, 1)->onFinished.Add(again);
        }
    };
    t->onFinished.Add(again);
    TickFrames(6, 0.25);
    EXPECT_EQ(runs, 3);
}

TEST_F(TweenComponentTest, ColourAndAlphaReachWhatTheObjectShows) {
    auto* swatch = go->AddComponent<Swatch>();
    TweenColor::Begin(go, 0.5f, {0, 0, 1, 1});
    Tick(0.25);
    // Halfway from red to blue, both channels are at 0.5.
    EXPECT_FLOAT_EQ(swatch->color.r, 0.5f);
    EXPECT_FLOAT_EQ(swatch->color.b, 0.5f);
    Tick(0.25);
    EXPECT_EQ(swatch->color, Color(0, 0, 1, 1));

    auto* fade = TweenAlpha::Begin(go, 0.5f, 0.0f);
    fade->from = 1.0f;
    TickFrames(2, 0.25);
    // The alpha tween changes the fourth channel and keeps the blue reached before.
    EXPECT_EQ(swatch->color, Color(0, 0, 1, 0));

    // The free tweens reach the same colour.
    Tweens::ColorTo(go, {1, 1, 1, 1}, 0.25f);
    Tick(0.25);
    EXPECT_EQ(swatch->color, Color(1, 1, 1, 1));
    Tweens::Fade(go, 0.25f, 0.25f);
    Tick(0.25);
    EXPECT_EQ(swatch->color, Color(1, 1, 1, 0.25f));

    // An object showing nothing only records the value.
    auto* bare = GameObject::Create("bare");
    auto* recorded = TweenAlpha::Begin(bare, 0.25f, 0.5f);
    Tick(0.25);
    // The getter and setter find no Swatch here, yet the tween still runs to its end.
    EXPECT_EQ(recorded->value(), 0.5f);
}

TEST_F(TweenComponentTest, TweenDiesWithItsObject) {
    int finished = 0;
    TweenPosition::Begin(go, 1.0f, {1, 1, 1})->onFinished.Add([&] { ++finished; });
    Tick(0.25);
    Object::Destroy(go);  // gone at the end of the next frame, before the tween's end
    // With the earlier frame this makes 1.25 s, past the 1 s at which the tween would have
    // finished.
    TickFrames(4, 0.25);
    EXPECT_EQ(finished, 0);
}

TEST_F(TweenComponentTest, TemplatesCarryTweenSettings) {
    // The last argument asks for world space, which has to survive the round trip as well.
    auto* t = TweenPosition::Begin(go, 0.75f, {1, 2, 3}, true);
    t->delay = 0.25f;
    t->method = Ease::InOutBack;
    t->style = TweenStyle::PingPong;
    t->ignoreTimeScale = false;
    nlohmann::json data;
    SerializeWriter writer;
    t->Serialize(data, writer);

    auto* copyObject = GameObject::Create("copy");
    // Created by its type name, which returns a base pointer, hence the cast. The ASSERT stops the
    // test before a null result is used.
    auto* copy = static_cast<TweenPosition*>(copyObject->AddComponent("TweenPosition"));
    ASSERT_NE(copy, nullptr);
    SerializeReader reader;
    copy->Deserialize(data, reader);
    EXPECT_EQ(copy->delay, 0.25f);
    EXPECT_EQ(copy->duration, 0.75f);
    EXPECT_EQ(copy->method, Ease::InOutBack);
    EXPECT_EQ(copy->style, TweenStyle::PingPong);
    EXPECT_FALSE(copy->ignoreTimeScale);
    EXPECT_TRUE(copy->worldSpace);
    EXPECT_EQ(copy->to, glm::vec3(1, 2, 3));

    // Out-of-range enumerations keep the current setting and are logged.
    data["method"] = 999;
    data["style"] = -1;
    copy->Deserialize(data, reader);
    EXPECT_EQ(copy->method, Ease::InOutBack);
    EXPECT_EQ(copy->style, TweenStyle::PingPong);
    EXPECT_TRUE(log.Contains("[Tween] unknown easing 999"));
}

}  // namespace
