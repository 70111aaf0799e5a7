// Physics queries: ray casts against the active colliders. Casts report the entry point of each
// shape the ray meets within the distance; colliders that are disabled, inactive, being
// destroyed, outside the layer mask or containing the origin are not reported. Triggers are hit
// unless the query or queriesHitTriggers says otherwise. Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/graphics/Ray.h"

namespace engine {

class Collider;
class Transform;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Pointers stay valid until the end of the frame (destruction is deferred to then).
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
    Transform* transform = nullptr;
};

class Physics {
public:
    static constexpr uint32_t AllLayers = LayerMask::kAllLayers;
    // Every layer but "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~LayerMask::Bit(2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool queriesHitTriggers;

    // The nearest hit; false when nothing is hit (a zero direction hits nothing).
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // Every hit, in no particular order.
    static std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    }

    // The first hit on the segment from start to end (nothing past the end); a segment of no
    // length hits nothing.
    static bool Linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit, uint32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(glm::vec3 start, glm::vec3 end, uint32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        return Linecast(start, end, hit, layerMask, triggers);
    }

    // Registers the physics components with the component registry (runtime start).
    static void RegisterComponents();
    static void Reset();
};

}  // namespace engine
