/*
 * Walks a Catmull-Rom spline and cubic and quadratic Bezier curves over small sets of points and
 * compares positions, tangents and frames with values that can be worked out by hand. A walker
 * keeps its time between updates, so the checks in a test depend on the order of the calls before
 * them. It also reads shared control points, which lets a test move or replace one. The spline
 * reports its end once and stays there, whereas a Bezier walker reports it again on every update
 * past its duration.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Debug.h"
#include "geometry/BezierCurve.h"
#include "geometry/CatmullRomSpline.h"
#include "tests/support/LogCapture.h"

namespace {

using qv::BezierCurveC;
using qv::BezierCurveQ;
using qv::CatmullRomSpline;
using qv::SplineVector;

// A control point that tests can move.
class Point final : public SplineVector {
public:
    explicit Point(glm::vec3 p) : p(p) {}
    glm::vec3 Position() const override { return p; }
    glm::vec3 p;
};

std::shared_ptr<Point> P(float x, float y, float z = 0.0f) { return std::make_shared<Point>(glm::vec3(x, y, z)); }

// Points at x = 0, 1, 2 and so on. The spline runs from the second point to the last but one, so
// Line(4) gives the path from x = 1 to x = 2.
CatmullRomSpline::Points Line(int count) {
    CatmullRomSpline::Points points;
    for (int i = 0; i < count; ++i) points.push_back(P(static_cast<float>(i), 0));
    return points;
}

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CurvesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
    void TearDown() override { engine::Debug::SetConsoleEnabled(true); }
    qvtest::LogCapture log;
};

TEST_F(CurvesTest, SplineNeedsFourPoints) {
    EXPECT_EQ(CatmullRomSpline::Create(Line(3), nullptr), nullptr);
    EXPECT_EQ(log.Count("Null or not enough control points."), 1u);
    CatmullRomSpline::Points withNull = Line(4);
    // Four entries satisfy a mere count, so here the null alone causes the refusal.
    withNull[2] = nullptr;
    EXPECT_EQ(CatmullRomSpline::Create(withNull, nullptr), nullptr);
    EXPECT_EQ(log.Count("Null or not enough control points."), 2u);
    EXPECT_NE(CatmullRomSpline::Create(Line(4), nullptr), nullptr);
}

TEST_F(CurvesTest, SplineMovesAtSpeedWithTheDoubledTangent) {
    auto spline = CatmullRomSpline::Create(Line(4), nullptr);
    ExpectVec(spline->GetTangentAtCurrentTime(), {2, 0, 0});
    // 0.1 s at speed 5 covers 0.5 of the unit-long segment, from x = 1 to 1.5. The doubled tangent
    // does not change the distance walked.
    ExpectVec(spline->UpdateCurveAtSpeed(0.1f, 5.0f), {1.5f, 0, 0});
    EXPECT_FALSE(spline->DidReachEndOfCurve());
}

TEST_F(CurvesTest, SplineEndsOnceOnTheThirdPoint) {
    const CatmullRomSpline::Points points = Line(4);
    int ends = 0;
    auto spline = CatmullRomSpline::Create(points, [&] { ++ends; });
    ExpectVec(spline->UpdateCurveAtSpeed(0.1f, 5.0f), {1.5f, 0, 0});  // time 0.5
    ExpectVec(spline->UpdateCurveAtSpeed(0.15f, 5.0f), {2, 0, 0});    // past 1: the end
    EXPECT_TRUE(spline->DidReachEndOfCurve());
    EXPECT_EQ(ends, 1);
    // Points added after the end do not start the walk again; it stays on points[2], where it
    // ended.
    spline->AddVector(P(4, 0));
    spline->AddVector(P(5, 0));
    for (int i = 0; i < 3; ++i) ExpectVec(spline->UpdateCurveAtSpeed(0.5f, 5.0f), points[2]->Position());
    EXPECT_EQ(ends, 1);
}

TEST_F(CurvesTest, SplineDropsTheRestOfAStepPastTheSegmentEnd) {
    auto spline = CatmullRomSpline::Create(Line(6), nullptr);
    // At speed 1, a step moves time by dt (the tangent's length is 2 on evenly spaced points).
    ExpectVec(spline->UpdateCurveAtSpeed(0.9f, 1.0f), {1.9f, 0, 0});
    ExpectVec(spline->UpdateCurveAtSpeed(0.4f, 1.0f), {2, 0, 0});  // 1.3 restarts the next segment at 0
    ExpectVec(spline->UpdateCurveAtSpeed(0.25f, 1.0f), {2.25f, 0, 0});
    // Points added while walking extend the path.
    spline->AddVector(P(6, 0));
    // Six steps suffice, at x = 2.85, 3, 3.6, 4, 4.6 and 5, as each overshoot is dropped. The
    // limit of ten ends the loop for a walker that does not arrive.
    for (int i = 0; i < 10 && !spline->DidReachEndOfCurve(); ++i) spline->UpdateCurveAtSpeed(0.6f, 1.0f);
    EXPECT_TRUE(spline->DidReachEndOfCurve());
    ExpectVec(spline->UpdateCurveAtSpeed(0.1f, 1.0f), {5, 0, 0});
}

TEST_F(CurvesTest, SplineFrame) {
    auto straight = CatmullRomSpline::Create(Line(4), nullptr);
    straight->UpdateCurveAtSpeed(0.05f, 5.0f);
    ExpectVec(straight->Get2ndDerivativeAtCurrentTime(), {0, 0, 0});
    // A straight path has no bend to take a normal from; curvature, binormal and normal are then
    // zero and not NaN.
    EXPECT_EQ(straight->GetCurvature(), 0.0f);
    ExpectVec(straight->GetBinormal(), {0, 0, 0});
    ExpectVec(straight->GetNormal(), {0, 0, 0});

    // Around a unit square: at time 0 on the segment (1,0)→(1,1), pos' = (0.5, 0.5) and
    // pos'' = (−1, 3), so the doubled vectors are (1, 1, 0) and (−2, 6, 0).
    auto turn = CatmullRomSpline::Create({P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, nullptr);
    ExpectVec(turn->GetTangentAtCurrentTime(), {1, 1, 0});
    ExpectVec(turn->Get2ndDerivativeAtCurrentTime(), {-2, 6, 0});
    // Cross product of the doubled vectors, not normalised: 1 · 6 − 1 · (−2) = 8. The normal has
    // unit length: (0, 0, 8) × (1, 1, 0) = (−8, 8, 0), scaled to 1.
    ExpectVec(turn->GetBinormal(), {0, 0, 8});
    ExpectVec(turn->GetNormal(), {-0.70710678f, 0.70710678f, 0});
    // Geometric curvature |pos' × pos''| / |pos'|³ = 2 / 0.35355 = 5.657; the walker gives half of it.
    EXPECT_NEAR(turn->GetCurvature(), 2.8284271f, 1e-5);
}

TEST_F(CurvesTest, CubicWalkerAtSpeed) {
    BezierCurveC curve(P(0, 0), P(1, 0), P(2, 0), P(3, 0), 2.0f, nullptr);
    // |B'| is 3 on these points, so the clock moves by 2 · 0.5 · 3 / 3 = 1, half the duration of
    // 2.
    ExpectVec(curve.UpdateBezierPathAtSpeed(0.5f, 3.0f), {1.5f, 0, 0});
    EXPECT_FLOAT_EQ(curve.GetNormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(curve.GetTime(), 0.5f);
    ExpectVec(curve.GetTangent(), {1, 0, 0});
    ExpectVec(curve.Get2ndDerivative(), {0, 0, 0});
    ExpectVec(curve.GetBinormal(), {0, 0, 0});
}

TEST_F(CurvesTest, CubicFrameOnABend) {
    BezierCurveC curve(P(0, 0), P(0, 1), P(1, 1), P(1, 0), 1.0f, nullptr);
    curve.UpdateBezierPath(0.5f);
    // B'(0.5) = (1.5, 0, 0), B''(0.5) = (0, −6, 0).
    ExpectVec(curve.GetTangent(), {1, 0, 0});
    ExpectVec(curve.Get2ndDerivative(), {0, -6, 0});
    // The unit tangent crossed with the unscaled second derivative: 1 · (−6) = −6. With B' itself,
    // 1.5 long, it would be −9.
    ExpectVec(curve.GetBinormal(), {0, 0, -6});
}

TEST_F(CurvesTest, WalkersFinishOnEveryUpdatePastTheDuration) {
    int finished = 0;
    BezierCurveC cubic(P(0, 0), P(1, 0), P(2, 0), P(3, 0), 1.0f, [&] { ++finished; });
    ExpectVec(cubic.UpdateBezierPath(0.5f), {1.5f, 0, 0});
    ExpectVec(cubic.UpdateBezierPath(0.5f), {3, 0, 0});  // exactly on the duration
    EXPECT_EQ(finished, 0);
    ExpectVec(cubic.UpdateBezierPath(0.25f), {3, 0, 0});
    // Past the end f = 1: the clock moves by duration · 0.25 · 2 and keeps running.
    ExpectVec(cubic.UpdateBezierPathAtSpeed(0.25f, 2.0f), {3, 0, 0});
    EXPECT_EQ(finished, 2);
    // The clock is not held at the duration: 0.5 + 0.5 + 0.25 + 0.5 = 1.75, although the position
    // stays on the last point.
    EXPECT_FLOAT_EQ(cubic.GetNormalizedTime(), 1.75f);
    ExpectVec(cubic.GetTangent(), {0, 0, 0});
    ExpectVec(cubic.Get2ndDerivative(), {0, 0, 0});

    int quadraticFinished = 0;
    BezierCurveQ quadratic(P(0, 0), P(1, 2), P(2, 0), 1.0f, [&] { ++quadraticFinished; });
    // 1.0 is on the duration and does not finish; 1.01 and 1.02 lie past it and finish once each.
    quadratic.UpdateBezierPath(1.0f);
    EXPECT_EQ(quadraticFinished, 0);
    quadratic.UpdateBezierPath(0.01f);
    quadratic.UpdateBezierPath(0.01f);
    EXPECT_EQ(quadraticFinished, 2);
}

TEST_F(CurvesTest, QuadraticWalker) {
    BezierCurveQ curve(P(0, 0), P(1, 2), P(2, 0), 1.0f, nullptr);
    // At the middle the weights are 1/4, 1/2 and 1/4: x = 0.5 + 0.5 = 1 and y = 0.5 · 2 = 1.
    ExpectVec(curve.UpdateBezierPath(0.5f), {1, 1, 0});
    ExpectVec(curve.GetTangent(), {1, 0, 0});
    EXPECT_FLOAT_EQ(curve.GetNormalizedTime(), 0.5f);
    // |B'(0.5)| = 2, so speed 4 for 0.125 s moves the clock by 1 · 0.125 · 4 / 2 = 0.25.
    curve.UpdateBezierPathAtSpeed(0.125f, 4.0f);
    EXPECT_FLOAT_EQ(curve.GetNormalizedTime(), 0.75f);
}

TEST_F(CurvesTest, ResetFinalPointBendsTheNextUpdate) {
    BezierCurveC cubic(P(0, 0), P(1, 0), P(2, 0), P(3, 0), 1.0f, nullptr);
    cubic.UpdateBezierPath(0.5f);
    // The clock stays at 0.5, and the update by 0 computes the position anew with the new end
    // point.
    cubic.ResetFinalPoint(P(3, 8));
    ExpectVec(cubic.UpdateBezierPath(0.0f), {1.5f, 1.0f, 0});  // u³ · 8 = 1 at u = 0.5

    BezierCurveQ quadratic(P(0, 0), P(1, 2), P(2, 0), 1.0f, nullptr);
    quadratic.ResetFinalPoint(P(2, 4));
    ExpectVec(quadratic.UpdateBezierPath(0.5f), {1, 2, 0});

    // Control points are read each time: moving one moves the path at once.
    auto moving = P(1, 2);
    BezierCurveQ follow(P(0, 0), moving, P(2, 0), 1.0f, nullptr);
    // y at the middle becomes 0.5 · 4 = 2; the old point would give 1.
    moving->p = {1, 4, 0};
    ExpectVec(follow.UpdateBezierPath(0.5f), {1, 2, 0});
}

}  // namespace
