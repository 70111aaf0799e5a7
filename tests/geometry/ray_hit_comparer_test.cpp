/*
 * Checks the comparer as the predicate of std::sort and by the sign of Compare, on hits that
 * differ in distance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "geometry/RayHitComparer.h"

namespace {

using qv::RayHitComparer;

engine::RaycastHit Hit(float distance, glm::vec3 point = glm::vec3(0.0f)) {
    engine::RaycastHit hit;
    hit.distance = distance;
    hit.point = point;
    return hit;
}

TEST(RayHitComparerTest, SortsNearestFirst) {
    // point.z repeats the distance, so the checks show that whole hits were moved.
    std::vector<engine::RaycastHit> hits = {Hit(5, {0, 0, 5}), Hit(1, {0, 0, 1}), Hit(3, {0, 0, 3})};
    std::sort(hits.begin(), hits.end(), RayHitComparer::Comparer);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].point.z, 1.0f);
    EXPECT_EQ(hits[1].point.z, 3.0f);
    EXPECT_EQ(hits[2].point.z, 5.0f);
}

TEST(RayHitComparerTest, CompareSigns) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float a, b;
        int sign;
    };
    // NaN ranks before numbers and equal to itself, which gives std::sort the consistent order it
    // needs; a plain < would not.
    const Case cases[] = {{1, 2, -1}, {2, 1, 1}, {4, 4, 0}, {-0.0f, 0.0f, 0}, {nan, 1, -1}, {1, nan, 1}, {nan, nan, 0}};
    for (const Case& c : cases) {
        const int result = RayHitComparer::Comparer.Compare(Hit(c.a), Hit(c.b));
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

}  // namespace
