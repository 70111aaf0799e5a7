/*
 * Answers ray and line queries by testing the active colliders one after another. The public
 * queries go through Cast, which normalizes the direction, filters by layer and trigger setting,
 * and hands each hit to a callback; Raycast keeps the nearest and RaycastAll collects them.
 * Linecast is a Raycast limited to the distance between its two points.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

bool Physics::queriesHitTriggers = true;

namespace {

bool Usable(const Collider* c, uint32_t layerMask, bool hitTriggers) {
    if (c->isTrigger && !hitTriggers) return false;
    const GameObject* go = c->gameObject();
    // Objects waiting for destruction can still be in the active list, so they are filtered out
    // here.
    return LayerMask::Contains(layerMask, go->layer()) && !c->IsDestroyPending() && !go->IsDestroyPending();
}

bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers
                                                   : q == QueryTriggerInteraction::Collide;
}

// Calls hitFn(collider, distance, normal) for every collider the ray enters within maxDistance.
template <class Fn>
void Cast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggerInteraction q,
          Fn&& hitFn) {
    float len = glm::length(direction);
    // The negated comparisons also catch NaN, which a plain len <= 0 would let through. A maximum
    // distance of zero is allowed.
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance >= 0)) return;
    glm::vec3 dir = direction / len;
    bool triggers = HitTriggers(q);
    const auto& colliders = Collider::ActiveColliders();
    const size_t n = colliders.size();
    // Colliders live apart in memory: ask for the ones a few steps ahead so the scan does not
    // wait on each in turn.
    constexpr size_t kAhead = 8;
    // Covers the first colliders, which the loop never asks for: at i = 0 it requests collider 8
    // itself and the owners of collider 4. PrefetchOwners reads the collider, so it trails
    // PrefetchSelf by four steps to give that memory time to arrive.
    for (size_t i = 0; i < std::min(n, kAhead); ++i) colliders[i]->PrefetchSelf();
    for (size_t i = 0; i < std::min(n, kAhead / 2); ++i) colliders[i]->PrefetchOwners();
    for (size_t i = 0; i < n; ++i) {
        Collider* c = colliders[i];
        if (i + kAhead < n) colliders[i + kAhead]->PrefetchSelf();
        if (i + kAhead / 2 < n) colliders[i + kAhead / 2]->PrefetchOwners();
        if (!Usable(c, layerMask, triggers)) continue;
        float t;
        // Inside the loop body this normal hides the collider count of the same name. Both t and n
        // are read only after a hit.
        glm::vec3 n;
        if (c->WorldShape().Raycast(origin, dir, maxDistance, t, n)) hitFn(c, t, n, dir);
    }
}

RaycastHit MakeHit(Collider* c, glm::vec3 origin, glm::vec3 dir, float t, glm::vec3 n) {
    return RaycastHit{c, origin + dir * t, n, t, c->transform()};
}

}  // namespace

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    bool found = false;
    Cast(origin, direction, maxDistance, layerMask, triggers, [&](Collider* c, float t, glm::vec3 n, glm::vec3 dir) {
        // Tests found first because hit.distance may still hold a caller's old value. At equal
        // distances the collider earlier in the active list stays. On a miss the caller's hit is
        // left untouched.
        if (found && t >= hit.distance) return;
        hit = MakeHit(c, origin, dir, t, n);
        found = true;
    });
    return found;
}

std::vector<RaycastHit> Physics::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Hits keep the order of the active list and are not sorted by distance.
    std::vector<RaycastHit> hits;
    Cast(origin, direction, maxDistance, layerMask, triggers,
         [&](Collider* c, float t, glm::vec3 n, glm::vec3 dir) { hits.push_back(MakeHit(c, origin, dir, t, n)); });
    return hits;
}

bool Physics::Linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    glm::vec3 delta = end - start;
    float distance = glm::length(delta);
    // Equal points have no direction, and the division below needs a distance above zero. From
    // (0,0,0) to (0,3,4) the distance is 5 and the direction (0, 0.6, 0.8).
    if (!(distance > 0)) return false;
    return Raycast(start, delta / distance, hit, distance, layerMask, triggers);
}

void Physics::RegisterComponents() {
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
}

// The setting is static and would otherwise carry over past a reset.
void Physics::Reset() { queriesHitTriggers = true; }

}  // namespace engine
