// RayHitComparer: orders the engine's ray-cast hits nearest first by their distance, compared as
// floats. Sort hits with the one shared instance, RayHitComparer::Comparer. Stateless: any thread.
#pragma once

#include "engine/physics/Physics.h"

namespace qv {

class RayHitComparer {
public:
    static const RayHitComparer Comparer;

    // Negative when a is nearer, positive when b is nearer, 0 for equal distances. NaN distances
    // order before every number and equal to each other, so a sort stays well defined.
    int Compare(const engine::RaycastHit& a, const engine::RaycastHit& b) const;

    bool operator()(const engine::RaycastHit& a, const engine::RaycastHit& b) const { return Compare(a, b) < 0; }
};

}  // namespace qv
