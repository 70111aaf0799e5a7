#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/RayHitComparer.h"

namespace {

using qv::RayHitComparer;

// Only the distance of a hit is read.
struct Hit {
    float distance;
    int id;
};

TEST(RayHitComparerTest, SortsNearestFirst) {
    std::vector<Hit> hits = {{5, 0}, {1, 1}, {3, 2}};
    std::sort(hits.begin(), hits.end(), RayHitComparer::Comparer);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].id, 1);
    EXPECT_EQ(hits[1].id, 2);
    EXPECT_EQ(hits[2].id, 0);
}

TEST(RayHitComparerTest, CompareSigns) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float a, b;
        int sign;
    };
    const Case cases[] = {{1, 2, -1}, {2, 1, 1}, {4, 4, 0}, {-0.0f, 0.0f, 0}, {nan, 1, -1}, {1, nan, 1}, {nan, nan, 0}};
    for (const Case& c : cases) {
        const int result = RayHitComparer::Comparer.Compare(Hit{c.a, 0}, Hit{c.b, 0});
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

}  // namespace
