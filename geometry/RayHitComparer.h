// RayHitComparer: orders ray-cast hits nearest first by their distance, compared as floats. Sort
// hits with the one shared instance, RayHitComparer::Comparer. Stateless: any thread.
#pragma once

#include <cmath>

namespace qv {

class RayHitComparer {
public:
    static const RayHitComparer Comparer;

    // Negative when a is nearer, positive when b is nearer, 0 for equal distances. NaN distances
    // order before every number and equal to each other, so a sort stays well defined.
    template <class Hit>
    int Compare(const Hit& a, const Hit& b) const {
        const float da = a.distance;
        const float db = b.distance;
        if (da < db) return -1;
        if (da > db) return 1;
        if (da == db) return 0;
        const bool nanA = std::isnan(da), nanB = std::isnan(db);
        return nanA == nanB ? 0 : (nanA ? -1 : 1);
    }

    template <class Hit>
    bool operator()(const Hit& a, const Hit& b) const {
        return Compare(a, b) < 0;
    }
};

inline const RayHitComparer RayHitComparer::Comparer{};

}  // namespace qv
