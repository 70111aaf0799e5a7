/*
 * Turns two hit distances into a three-way result by plain float comparisons, with NaN settled
 * last.
 */
#include "geometry/RayHitComparer.h"

#include <cmath>

namespace qv {

const RayHitComparer RayHitComparer::Comparer{};

int RayHitComparer::Compare(const engine::RaycastHit& a, const engine::RaycastHit& b) const {
    const float da = a.distance;
    const float db = b.distance;
    if (da < db) return -1;
    if (da > db) return 1;
    if (da == db) return 0;
    // Only a pair with a NaN gets this far.
    const bool nanA = std::isnan(da), nanB = std::isnan(db);
    return nanA == nanB ? 0 : (nanA ? -1 : 1);
}

}  // namespace qv
