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
