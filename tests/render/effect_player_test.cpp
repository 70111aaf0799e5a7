// The interface effect player stepped frame by frame: the sampled curve, the hold, the 20-step
// flight and the highlight, an interrupted play, and a new play cancelling a running one.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "render/DelayTimeRemove.h"
#include "render/EffectPlayer.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::EffectPlayer;

// Builds an element whose player has every reference set before its first activation, and keeps
// the element and its icon at hand for the checks.
class EffectPlayerTest : public CameraTest {
protected:
    engine::GameObject* Child(const char* name, engine::GameObject* parent, bool active = false) {
        auto* o = engine::GameObject::Create(name);
        if (parent) o->transform()->SetParent(parent->transform(), false);
        o->SetActive(active);
        return o;
    }
    // An element at `start` flying via (10, 10, 0) to (20, 0, 0).
    EffectPlayer* Make(glm::vec3 start = glm::vec3(0)) {
        element = engine::GameObject::Create("Element");
        // The element stays inactive while it is put together, because the first activation
        // samples the path and needs the start position, via and end to be in place.
        element->SetActive(false);
        element->transform()->SetPosition(start);
        element->AddComponent<engine::Animator>();
        // The icon is not assigned to any field of the player; it is just a child of the element.
        // It starts inactive so that a play can be seen to switch it on.
        icon = Child("Image_Icon", element);
        auto* player = element->AddComponent<EffectPlayer>();
        // The three effects start active so that the tests can prove the player hides them. They
        // have no parent, so switching the element off does not hide them by itself.
        player->holdEffect = Child("Hold", nullptr, true);
        player->moveEffect = Child("Move", nullptr, true);
        player->highlightEffect = Child("Highlight", nullptr, true);
        player->highlightEffect->AddComponent<qv::DelayTimeRemove>();
        auto* via = engine::GameObject::Create("Via");
        via->transform()->SetPosition({10, 10, 0});
        auto* to = engine::GameObject::Create("To");
        to->transform()->SetPosition({20, 0, 0});
        player->intervalTrans = via->transform();
        player->toTrans = to->transform();
        element->SetActive(true);
        return player;
    }
    engine::GameObject* element = nullptr;
    engine::GameObject* icon = nullptr;
};

TEST_F(EffectPlayerTest, ThePathIsSampledOnceWhenFirstActivated) {
    EffectPlayer* player = Make();
    const auto& points = player->pathPoints();
    ASSERT_EQ(points.size(), 20u);
    // The points lie on a quadratic curve at t = 1/20 to 20/20, so the start itself is not among
    // them. At t = 0.05, x is 2 * 0.05 * 0.95 * 10 + 0.0025 * 20 = 1 and y is 0.95; at t = 0.5 the
    // point is (10, 5, 0).
    ExpectVec(points[0], {1, 0.95f, 0});
    ExpectVec(points[9], {10, 5, 0});
    ExpectVec(points[19], {20, 0, 0});
    EXPECT_FALSE(player->holdEffect->activeSelf()) << "the effects start hidden";
    EXPECT_FALSE(player->moveEffect->activeSelf());
    EXPECT_FALSE(player->highlightEffect->activeSelf());
    // Moving the target and activating again would change the last point if the path were sampled
    // on every activation.
    player->toTrans->SetPosition({50, 0, 0});
    element->SetActive(false);
    element->SetActive(true);
    ExpectVec(player->pathPoints()[19], {20, 0, 0});  // not sampled again
}

TEST_F(EffectPlayerTest, HoldFlightAndHighlightThenBackToTheStart) {
    EffectPlayer* player = Make();
    element->SetActive(false);
    const float start = engine::Time::time;
    // The last three arguments are, in order, the flight time, the hold and the highlight time.
    // The play also has to activate the element, which was switched off just before.
    player->PlayEffect(0, 0, 0, 1.0f, 0.5f, 0.5f);
    EXPECT_TRUE(element->activeSelf());
    EXPECT_TRUE(player->holdEffect->activeSelf());
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_TRUE(element->GetComponent<engine::Animator>()->enabled());
    // A value of -1 means the phase has not been seen yet, so each time is taken once, on the
    // first frame that shows it.
    float flightAt = -1, highlightAt = -1, endAt = -1;
    int flightFrames = 0;
    // The bound of 80 frames is 4 s, twice the expected 0.5 + 1 + 0.5 s, so a play that never ends
    // fails the checks below instead of hanging.
    for (int i = 0; i < 80 && endAt < 0; ++i) {
        Tick(0.05);
        const float t = engine::Time::time - start;
        if (flightAt < 0 && player->moveEffect->activeSelf()) flightAt = t;
        if (player->moveEffect->activeSelf()) ++flightFrames;
        if (highlightAt < 0 && player->highlightEffect->activeSelf()) highlightAt = t;
        if (!element->activeSelf()) endAt = t;
    }
    // One frame of 0.05 s plus a little for float rounding, as a phase can only be noticed on a
    // frame.
    EXPECT_NEAR(flightAt, 0.5f, 0.051f);
    EXPECT_FALSE(player->holdEffect->activeSelf());
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_GE(flightFrames, 20) << "20 steps of 0.05 s";
    // One extra frame is allowed for the flight effect still showing when the last step is done.
    EXPECT_LE(flightFrames, 21);
    EXPECT_NEAR(highlightAt - flightAt, 1.0f, 0.051f);
    EXPECT_NEAR(endAt - highlightAt, 0.5f, 0.051f);
    EXPECT_TRUE(player->finished());
    EXPECT_FALSE(player->highlightEffect->activeSelf());
    ExpectVec(element->transform()->position(), {0, 0, 0});
}

TEST_F(EffectPlayerTest, AZeroHoldStartsTheFlightOnTheNextResumption) {
    EffectPlayer* player = Make();
    player->PlayEffect(0, 0, 0, 1.0f, 0.0f, 0.5f);
    EXPECT_FALSE(player->moveEffect->activeSelf()) << "not during the call";
    // Two frames leave room for the hold to end on one resumption and the flight to begin on the
    // next.
    TickFrames(2, 0.05);
    EXPECT_TRUE(player->moveEffect->activeSelf());
}

TEST_F(EffectPlayerTest, DisablingMidFlightEndsAtTheStartAfterTheRunningStep) {
    // The start is away from the origin on purpose: a play that began at the origin is not moved
    // back when interrupted, as the next test shows.
    EffectPlayer* player = Make({1, 1, 0});
    player->PlayEffect(0, 0, 0, 1.0f, 0.1f, 0.5f);
    // 0.4 s is past the 0.1 s hold and well before the flight ends at 1.1 s.
    TickFrames(8, 0.05);
    ASSERT_TRUE(player->moveEffect->activeSelf());
    element->SetActive(false);
    EXPECT_TRUE(player->stopped());
    EXPECT_FALSE(player->moveEffect->activeSelf());
    EXPECT_FALSE(player->holdEffect->activeSelf());
    EXPECT_FALSE(player->highlightEffect->activeSelf());
    // The position is checked after further frames because a step already under way may still
    // finish. The same frames show that the highlight does not follow an interrupted flight.
    TickFrames(10, 0.05);
    ExpectVec(element->transform()->position(), {1, 1, 0});
    EXPECT_FALSE(element->activeSelf());
    EXPECT_FALSE(player->highlightEffect->activeSelf());
}

TEST_F(EffectPlayerTest, AnInterruptedPlayFromTheOriginStaysWhereItWas) {
    EffectPlayer* player = Make();
    player->PlayEffect(0, 0, 0, 1.0f, 0.1f, 0.5f);
    TickFrames(8, 0.05);
    const glm::vec3 at = element->transform()->position();
    // Makes sure the flight has left the origin; otherwise staying in place and going back would
    // look the same.
    ASSERT_NE(at, glm::vec3(0));
    element->SetActive(false);
    ExpectVec(element->transform()->position(), at);
}

TEST_F(EffectPlayerTest, ANewPlayCancelsTheRunningOne) {
    EffectPlayer* player = Make({1, 1, 0});
    player->PlayEffect(0, 0, 0, 1.0f, 0.1f, 0.5f);
    TickFrames(8, 0.05);
    ASSERT_TRUE(player->moveEffect->activeSelf());
    // Undoes what the first flight has moved, so any later change of position must come from a
    // step of the old play.
    element->transform()->SetPosition({1, 1, 0});
    // The hold of 1 s outlasts the ten frames checked below, which cover 0.5 s.
    player->PlayEffect(0, 0, 0, 1.0f, 1.0f, 0.5f);
    // During the new hold nothing moves the element: the earlier chain is gone.
    for (int i = 0; i < 10; ++i) {
        Tick(0.05);
        ExpectVec(element->transform()->position(), {1, 1, 0});
    }
    EXPECT_TRUE(player->holdEffect->activeSelf());
    // 3 s on top of the 0.5 s already run, more than the 2.5 s the second play needs.
    TickFrames(60, 0.05);
    EXPECT_TRUE(player->finished());
    EXPECT_FALSE(element->activeSelf());
}

}  // namespace
}  // namespace qvtest
