/*
 * Checks the engine's math helpers against values worked out by hand: rotations in the left-handed
 * frame, rounding, interpolation, bounds and angle damping, then turns applied to live transforms.
 * Vector results go through ExpectVec, which compares component by component within a tolerance.
 * Rotations are mostly judged by the vectors they turn or the angles they read back as, since q
 * and -q are the same turn. The plain tests call static functions or local values, while those on
 * TransformRotateTest create game objects and so run on the engine fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Bounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Mathf;

// The default tolerance suits expected values written to four decimals, such as 0.2241; angles
// read back in degrees pass a wider one.
void ExpectVec(const glm::vec3& got, const glm::vec3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(FrameTest, EulerTurnsFollowTheLeftHandedFrame) {
    ExpectVec(engine::Transform::FromEuler({0, 90, 0}) * glm::vec3(1, 0, 0), {0, 0, -1});
    // The x turn applies before the y turn: pitching (0, 0, -1) by 30 gives (0, 0.5, -0.866), and
    // the yaw of -15 then gives x = 0.866 * 0.2588 = 0.2241 and z = -0.866 * 0.9659 = -0.8365.
    ExpectVec(engine::Transform::FromEuler({30, -15, 0}) * glm::vec3(0, 0, -1), {0.2241f, 0.5f, -0.8365f});
    // Read back in [0, 360).
    ExpectVec(engine::Transform::ToEuler(engine::Transform::FromEuler({-30, -15, 0})), {330, 345, 0}, 1e-3f);
}

TEST(MathfTest, RoundHalfEvenRoundsTheFloatProduct) {
    struct Case {
        float seconds;
        float frame;
    };
    // Double products would give 5, 13, 17, 19, 61, 65 for the ties; rounding away from zero
    // would give 5, 17, 65.
    const Case cases[] = {{0.05f, 2},  {0.15f, 4},  {0.45f, 14}, {0.55f, 16},
                          {0.65f, 20}, {2.05f, 62}, {2.15f, 64}, {1.0f, 30}};
    // The float product lands exactly on the tie: 0.15f * 30 is about 4.50000018, which the
    // nearest float makes 4.5, and the even neighbour is 4. Likewise 0.45f gives 13.5 and goes up
    // to 14.
    for (const Case& c : cases) EXPECT_EQ(Mathf::RoundHalfEven(c.seconds * 30.0f), c.frame) << c.seconds;
}

TEST(MathfTest, LerpClampsAndVectorEqualityUsesTheSquaredDifference) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
    ExpectVec(Mathf::Lerp(glm::vec3(0), glm::vec3(2, 4, 6), 0.5f), {1, 2, 3});
    // Offsets of 9e-6 and 2e-5 square to about 8e-11 and 4e-10, so the limit on the squared
    // difference must lie between the two.
    EXPECT_TRUE(Mathf::VectorEquals({1, 2, 3}, {1, 2, 3.000009f}));
    EXPECT_FALSE(Mathf::VectorEquals({1, 2, 3}, {1, 2, 3.00002f}));
}

TEST(MathfTest, LookRotationPointsZAlongForward) {
    ExpectVec(Mathf::LookRotation({1, 0, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectVec(Mathf::LookRotation({1, 0, 0}) * glm::vec3(0, 1, 0), {0, 1, 0});
    // A zero forward has no direction to look along, so the result is the identity and not a
    // quaternion of NaNs.
    glm::quat identity = Mathf::LookRotation(glm::vec3(0));
    EXPECT_FLOAT_EQ(identity.w, 1);
    // Forward parallel to up still gives a proper rotation.
    ExpectVec(Mathf::LookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});
}

TEST(MathfTest, FromToRotationTakesTheShortestArc) {
    struct Case {
        glm::vec3 from, to;
    };
    // Opposite vectors have a zero cross product and so no axis of their own. Two such pairs,
    // along x and along y, catch a substitute axis that happens to be parallel to the input.
    const Case cases[] = {{{1, 0, 0}, {0, 0, 1}},
                          {{0, 2, 0}, {0, 0, -3}},
                          {{1, 0, 0}, {-1, 0, 0}},
                          {{0, 1, 0}, {0, -1, 0}},
                          {{1, 1, 1}, {1, 1, 1}}};
    for (const Case& c : cases) {
        glm::quat q = Mathf::FromToRotation(c.from, c.to);
        // Both sides are normalized because a rotation keeps length, while a pair such as (0, 2,
        // 0) and (0, 0, -3) differs in it.
        ExpectVec(q * glm::normalize(c.from), glm::normalize(c.to));
    }
    // Opposite vectors turn a half turn.
    EXPECT_NEAR(std::fabs(Mathf::FromToRotation({1, 0, 0}, {-1, 0, 0}).w), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Mathf::FromToRotation(glm::vec3(0), {1, 0, 0}).w, 1);
}

TEST(MathfTest, QuatLerpTakesTheShorterArc) {
    glm::quat a = engine::Transform::FromEuler({0, 10, 0});
    // The same rotation as 350°, written with the opposite sign: the lerp must pass 0°, not 180°.
    glm::quat b = -engine::Transform::FromEuler({0, -10, 0});
    glm::vec3 mid = engine::Transform::ToEuler(Mathf::QuatLerp(a, b, 0.5f));
    // The midpoint may read back as 359.9995 or as 0.0005. Adding 180, wrapping and subtracting
    // 180 turns the first into -0.0005, so both lie near zero.
    EXPECT_NEAR(std::fmod(mid.y + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    // A factor of 2 is clamped to 1, so the result is b itself: -10 degrees, read back as 350.
    glm::vec3 clamped = engine::Transform::ToEuler(Mathf::QuatLerp(a, b, 2.0f));
    EXPECT_NEAR(clamped.y, 350.0f, 1e-3f);
    glm::vec3 slerped = engine::Transform::ToEuler(Mathf::QuatSlerp(a, engine::Transform::FromEuler({0, 90, 0}), 0.5f));
    EXPECT_NEAR(slerped.y, 50.0f, 1e-3f);
}

TEST(MathfTest, SlerpVectorFollowsTheGreatArc) {
    ExpectVec(Mathf::SlerpVector({10, 0, 0}, {0, 0, 10}, 0.5f), {7.0711f, 0, 7.0711f});
    // Direction and length are interpolated apart: halfway the length is (2 + 4) / 2 = 3 and the
    // direction is at 45 degrees, so x and y are 3 * 0.7071 = 2.1213.
    ExpectVec(Mathf::SlerpVector({2, 0, 0}, {0, 4, 0}, 0.5f), {2.1213f, 2.1213f, 0});
    ExpectVec(Mathf::SlerpVector({1, 0, 0}, {3, 0, 0}, 0.5f), {2, 0, 0});
    // Opposite and zero vectors give finite results of the lerped length.
    glm::vec3 opposite = Mathf::SlerpVector({1, 0, 0}, {-1, 0, 0}, 0.5f);
    // Many arcs join opposite vectors, so the direction is left open and only finiteness and
    // length are checked.
    EXPECT_TRUE(IsFinite(opposite));
    EXPECT_NEAR(glm::length(opposite), 1.0f, 1e-5f);
    ExpectVec(Mathf::SlerpVector(glm::vec3(0), {4, 0, 0}, 0.25f), {1, 0, 0});
}

TEST(BoundsTest, EncapsulateExpandAndCorners) {
    engine::Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate(glm::vec3(3, 0, 0));
    ExpectVec(b.min(), {-1, -1, -1});
    ExpectVec(b.max(), {3, 1, 1});
    // Expand adds to the whole size, half on each side: x goes from -1..3 to -2..4, a size of 6.
    b.Expand(2);
    ExpectVec(b.size(), {6, 4, 4});
    b.Encapsulate(engine::Bounds({0, 10, 0}, {1, 1, 1}));
    ExpectVec(b.max(), {4, 10.5f, 2});
    auto corners = engine::Bounds({1, 1, 1}, {2, 2, 2}).Corners();
    // The box spans 0 to 2 on each axis. Corner 0 is the minimum, corner 7 the maximum, and index
    // 1 moves along x alone, an order that callers indexing the corners can depend on.
    ExpectVec(corners[0], {0, 0, 0});
    ExpectVec(corners[7], {2, 2, 2});
    ExpectVec(corners[1], {2, 0, 0});
}

class TransformRotateTest : public qvtest::EngineTest {};

TEST_F(TransformRotateTest, RotateAboutAnAxisInEitherSpace) {
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    child->transform()->Rotate({1, 0, 0}, 90, engine::Space::Self);
    // Self: about the child's own x, which the parent turned onto world -z, so up tips onto +x.
    ExpectVec(child->transform()->up(), {1, 0, 0});
    // Only the child's local rotation is reset; the parent keeps its yaw of 90, so a world turn
    // mistaken for a local one would tip up onto +x again.
    child->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    child->transform()->Rotate({1, 0, 0}, 90, engine::Space::World);
    ExpectVec(child->transform()->up(), {0, 0, 1});
    glm::quat before = child->transform()->rotation();
    // A zero axis must leave the rotation as it was, not fill it with NaN from a failed
    // normalization.
    child->transform()->Rotate(glm::vec3(0), 45, engine::Space::World);
    EXPECT_FLOAT_EQ(glm::dot(before, child->transform()->rotation()), 1);
}

TEST_F(TransformRotateTest, RotateAroundMovesAndTurns) {
    auto* go = engine::GameObject::Create("orbiter");
    go->transform()->SetPosition({2, 0, 0});
    go->transform()->RotateAround({1, 0, 0}, {0, 1, 0}, 90);
    // The offset from the pivot, (1, 0, 0), turns to (0, 0, -1); adding the pivot gives (1, 0,
    // -1).
    ExpectVec(go->transform()->position(), {1, 0, -1});
    ExpectVec(go->transform()->forward(), {1, 0, 0});
}

TEST(MathfTest, SmoothDampAngleGoesTheShortestWayRound) {
    // The third number is the target shifted by whole turns to within half a turn of the start: 10
    // becomes 370 when coming from 350, and 30 becomes 750 from 720.
    const struct {
        float from, to, unwrapped;
    } cases[] = {{350, 10, 370}, {10, 350, -10}, {0, 90, 90}, {-170, 170, -190}, {720, 30, 750}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        float angleVelocity = 0, plainVelocity = 0;
        const float angle = Mathf::SmoothDampAngle(c.from, c.to, angleVelocity, 0.1f, Mathf::Infinity, 1 / 60.0f);
        const float plain = Mathf::SmoothDamp(c.from, c.unwrapped, plainVelocity, 0.1f, Mathf::Infinity, 1 / 60.0f);
        // Exact equality is meant: damping an angle must give the same floats as plain damping
        // toward the unwrapped target, in both value and velocity.
        EXPECT_EQ(angle, plain);
        EXPECT_EQ(angleVelocity, plainVelocity);
    }
    // The half turn keeps its positive sign, and one degree more flips to the other way round: 181
    // - 360 = -179.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 181), -179);
}

}  // namespace
