#include <gtest/gtest.h>

#include <cmath>

#include "geometry/CircleEvent.h"
#include "tests/geometry/voronoi_test_sites.h"

namespace {

using qv::CircleEvent;
using qv::FloatComparer;
using qv::FloatPair;
using qv::TreeItem;
using qv::VectorNode;

TEST(FloatComparerTest, LargerYFirstThenSmallerX) {
    struct Case {
        FloatPair a, b;
        int sign;
    };
    const Case cases[] = {
        {{3, 5}, {1, 4}, -1}, {{1, 4}, {3, 5}, 1}, {{1, 4}, {3, 4}, -1},
        {{3, 4}, {1, 4}, 1},  {{2, 4}, {2, 4}, 0}, {{-0.0f, 4}, {0.0f, 4}, 0},
    };
    const FloatComparer comparer;
    for (const Case& c : cases) {
        const int result = comparer.Compare(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
        EXPECT_EQ(comparer(c.a, c.b), c.sign < 0);
    }
}

// The three sites of a circle event as items, kept by the event itself.
struct Triple {
    VectorNode a, b, e;
    TreeItem ia{&a}, ib{&b}, ie{&e};
    CircleEvent event{&ia, &ib, &ie};
    Triple(glm::vec2 pa, glm::vec2 pb, glm::vec2 pe) : a(pa), b(pb), e(pe) {}
};

TEST(EventKeyTest, SiteAtItsPositionCircleAtItsLowestPoint) {
    VectorNode site(2.5f, -7.0f);
    const FloatPair siteKey{qv::SiteEvent(&site)};
    EXPECT_EQ(siteKey.x, 2.5f);
    EXPECT_EQ(siteKey.y, -7.0f);

    Triple t({0, 0}, {10, 0}, {5, 5});
    const FloatPair circleKey{t.event};
    EXPECT_NEAR(circleKey.x, 5.0f, 1e-4);
    EXPECT_NEAR(circleKey.y, -5.0f, 1e-4);

    const CircleEvent bare(3.0f, 4.0f);
    EXPECT_EQ(bare.GetR(), 0.0f);
    EXPECT_EQ(bare.GetDistanceToLine(), 4.0f);
    EXPECT_EQ(bare.L(), nullptr);
    EXPECT_EQ(bare.GetCenterLeafNode(), nullptr);
}

TEST(BreakpointTest, EqualHeightSitesMeetHalfway) {
    VectorNode left(0, 1), right(2, 1);
    TreeItem li(&left), ri(&right);
    qv::Breakpoint bp(&li, &ri);
    ASSERT_TRUE(bp.CalculateBreakpoint(0.0f));
    EXPECT_EQ(bp.getX(), 1.0f);
    EXPECT_EQ(bp.getY(), 1.0f);
}

TEST(BreakpointTest, TakesThePlusRootAndIsEquidistant) {
    VectorNode left(0, 3), right(4, 1);
    TreeItem li(&left), ri(&right);
    qv::Breakpoint forward(&li, &ri), backward(&ri, &li);
    ASSERT_TRUE(forward.CalculateBreakpoint(-2.0f));
    ASSERT_TRUE(backward.CalculateBreakpoint(-2.0f));
    // Each order gives one of the two meeting points, each as far from both sites as from the line.
    for (const qv::Breakpoint* bp : {&forward, &backward}) {
        const float toLine = bp->getY() + 2.0f;
        EXPECT_NEAR(std::hypot(bp->getX() - 0.0f, bp->getY() - 3.0f), toLine, 1e-3);
        EXPECT_NEAR(std::hypot(bp->getX() - 4.0f, bp->getY() - 1.0f), toLine, 1e-3);
    }
    EXPECT_NE(forward.getX(), backward.getX());
}

// Far from the origin a breakpoint is placed as precisely as near it: the squares of the
// coordinates, which float arithmetic subtracted, are never formed.
TEST(BreakpointTest, FarFromTheOriginEachMeetingIsEquidistant) {
    struct Case {
        glm::vec2 left, right;
        double sweepY;
    };
    const Case cases[] = {
        {{1500.25f, 1700.5f}, {1500.75f, 1700.125f}, 1700.0},
        {{-2047.5f, -2000.0f}, {-2046.25f, -2000.5f}, -2000.75},
        {{1024.0f, 1024.5f}, {1024.0078125f, 1024.0f}, 1023.99609375},
        {{700.0f, -300.0f}, {900.0f, -300.25f}, -300.5},
    };
    for (const Case& c : cases) {
        VectorNode left(c.left), right(c.right);
        TreeItem li(&left), ri(&right);
        qv::Breakpoint bp(&li, &ri);
        ASSERT_TRUE(bp.CalculateBreakpoint(c.sweepY));
        // The height in double: the float one is rounded to the float steps there.
        const double x = bp.X();
        const double dl = std::hypot(x - c.left.x, bp.getY() - c.left.y);
        const double dr = std::hypot(x - c.right.x, bp.getY() - c.right.y);
        const double spacing = glm::distance(glm::dvec2(c.left), glm::dvec2(c.right));
        // Equidistance at the breakpoint's x: the two parabolas' heights agree.
        auto height = [&](glm::vec2 s) {
            return ((x - s.x) * (x - s.x)) / (2.0 * (s.y - c.sweepY)) + (s.y + c.sweepY) / 2;
        };
        EXPECT_NEAR(height(c.left), height(c.right), 1e-9 * spacing) << c.left.x << ", " << c.left.y;
        EXPECT_NEAR(dl, dr, 1e-3 * spacing) << c.left.x << ", " << c.left.y;
    }
}

TEST(BreakpointTest, ASiteOnTheLineMeetsItsNeighbourAtItsOwnX) {
    VectorNode above(1000.25f, 1001.5f), onLine(1001.0f, 1000.0f);
    TreeItem ai(&above), oi(&onLine);
    qv::Breakpoint leftOnLine(&oi, &ai), rightOnLine(&ai, &oi);
    ASSERT_TRUE(leftOnLine.CalculateBreakpoint(1000.0));
    ASSERT_TRUE(rightOnLine.CalculateBreakpoint(1000.0));
    EXPECT_EQ(leftOnLine.X(), 1001.0);
    EXPECT_EQ(rightOnLine.X(), 1001.0);
    // The point of the upper arc above the site on the line.
    EXPECT_NEAR(rightOnLine.getY(), (0.75 * 0.75) / 3.0 + 1000.75, 1e-4);
    EXPECT_NEAR(leftOnLine.getY(), rightOnLine.getY(), 1e-4);
}

TEST(BreakpointTest, NoMeetingLeavesThePositionAlone) {
    // One site above the line and one below: the parabolas open opposite ways and miss.
    VectorNode above(0, 1), below(0, -1);
    TreeItem ai(&above), bi(&below);
    qv::Breakpoint bp(&ai, &bi);
    bp.setX(7.0f);
    bp.setY(8.0f);
    EXPECT_FALSE(bp.CalculateBreakpoint(0.0f));
    EXPECT_EQ(bp.getX(), 7.0f);
    EXPECT_EQ(bp.getY(), 8.0f);
}

TEST(CircleEventTest, Circles) {
    struct Case {
        glm::vec2 a, b, e;
        bool found;
        float x, y, r;
    };
    const Case cases[] = {
        {{0, 0}, {0, 5}, {0, 9}, false, 0, 0, 0},                          // one vertical line
        {{0, 0}, {1, 1}, {2, 2}, false, 0, 0, 0},                          // one line
        {{0, 0}, {10, 0}, {5, 5}, true, 5, 0, 5},                          // rotated: two share y
        {{0, 0}, {4, 1}, {1, 3}, true, 41.0f / 22, 23.0f / 22, 2.13683f},  // bisectors
        {{-1, 0}, {1, 0}, {0, -5}, true, 0, -2.4f, 2.6f},
    };
    for (const Case& c : cases) {
        Triple t(c.a, c.b, c.e);
        EXPECT_EQ(t.event.CalculateCircle(), c.found) << c.a.x << "," << c.a.y;
        EXPECT_NEAR(t.event.X(), c.x, 1e-4);
        EXPECT_NEAR(t.event.Y(), c.y, 1e-4);
        EXPECT_NEAR(t.event.GetR(), c.r, 1e-4);
    }
}

// Circles of sites nearly on one line, or nearly aligned with an axis, or far from the origin: the
// centre is as far from the three sites within a tiny part of the radius, and the lowest point
// lies one radius below it.
TEST(CircleEventTest, HardCirclesAreFoundPrecisely) {
    struct Case {
        glm::vec2 a, b, e;
    };
    const Case cases[] = {
        {{-1000, 0}, {0, 0.001f}, {1000, 0}},  // nearly one line: the centre lies 5e8 below
        {{0, 0}, {1000, 0.0000001f}, {2000, 0}},
        {{2047.5f, 2047}, {2047.75f, 2047.0000001f}, {2047.5f, 2047.25f}},
        {{-1500.125f, 1800.5f}, {-1500.0f, 1800.5f}, {-1500.0625f, 1800.4375f}},
        {{1024, 1024}, {1024.5f, 1024.25f}, {1024.25f, 1023.5f}},
    };
    for (const Case& c : cases) {
        Triple t(c.a, c.b, c.e);
        ASSERT_TRUE(t.event.CalculateCircle()) << c.a.x << "," << c.a.y;
        const glm::dvec2 centre(t.event.CentreX(), t.event.CentreY());
        const double r = t.event.Radius();
        for (glm::vec2 site : {c.a, c.b, c.e}) {
            EXPECT_NEAR(glm::distance(centre, glm::dvec2(site)), r, 1e-9 * r) << c.a.x << "," << c.a.y;
        }
        EXPECT_NEAR(t.event.LowestY(), centre.y - r, 1e-9 * r);
        EXPECT_FLOAT_EQ(t.event.X(), static_cast<float>(centre.x));
        EXPECT_FLOAT_EQ(t.event.GetDistanceToLine(), static_cast<float>(centre.y - r));
    }
}

TEST(CircleEventTest, RotationGivesTheSameCircle) {
    Triple t({0, 0}, {4, 1}, {1, 3});
    EXPECT_TRUE(t.event.RotateAndCalculateCircle(11.3f));
    EXPECT_NEAR(t.event.X(), 41.0f / 22, 1e-4);
    EXPECT_NEAR(t.event.Y(), 23.0f / 22, 1e-4);
}

TEST(CircleEventTest, ConvergenceBothWaysWithEqualityConverging) {
    Triple converge({0, 0}, {1, 1}, {2, 0});
    EXPECT_TRUE(CircleEvent::DoBreakpointsConverge(converge.event));
    Triple diverge({2, 0}, {1, 1}, {0, 0});
    EXPECT_FALSE(CircleEvent::DoBreakpointsConverge(diverge.event));
    Triple collinear({0, 0}, {1, 1}, {2, 2});
    EXPECT_TRUE(CircleEvent::DoBreakpointsConverge(collinear.event));
}

// Sites nearly on one line, where the products of float differences round the wrong way: the
// test is exact.
TEST(CircleEventTest, ConvergenceIsExactForSitesNearlyOnOneLine) {
    struct Case {
        glm::vec2 l, c, r;
        bool converge;
    };
    const Case cases[] = {
        {{99.8565444946289f, -344.9981994628906f},
         {665.2434692382812f, -74.08235168457031f},
         {1756.1697998046875f, 448.6556396484375f},
         true},
        {{441.8684997558594f, -1375.2039794921875f},
         {-271.1937255859375f, -481.9418640136719f},
         {-1830.2567138671875f, 1471.1160888671875f},
         false},
        {{-1210.665283203125f, 138.54815673828125f},
         {751.0254516601562f, -1012.0196533203125f},
         {1267.243408203125f, -1314.791015625f},
         true},
    };
    for (const Case& c : cases) {
        Triple forward(c.l, c.c, c.r), backward(c.r, c.c, c.l);
        EXPECT_EQ(CircleEvent::DoBreakpointsConverge(forward.event), c.converge) << c.l.x;
        EXPECT_EQ(CircleEvent::DoBreakpointsConverge(backward.event), !c.converge) << c.l.x;
        // Not on one line: each way round there is a circle.
        EXPECT_TRUE(forward.event.CalculateCircle());
    }
}

TEST(TreeItemTest, CopyIsASnapshot) {
    VectorNode site(1, 2), other(3, 4);
    qv::HalfEdge first(&site), second(&site), third(&other);
    TreeItem item(&site);
    item.SetHalfEdge(&first);
    TreeItem copy = item.Copy();
    EXPECT_EQ(copy.GetNode(), &site);
    EXPECT_EQ(copy.GetHalfEdge(), &first);
    item.SetHalfEdge(&second);
    EXPECT_EQ(copy.GetHalfEdge(), &first);
    copy.SetHalfEdge(&third);
    EXPECT_EQ(item.GetHalfEdge(), &second);
}

}  // namespace
