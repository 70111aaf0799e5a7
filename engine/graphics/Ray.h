// Ray: an origin and a unit direction (world space), as cameras cast them through screen points.
// A value type: any thread.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(glm::vec3 o, glm::vec3 d) : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : d) {}
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Plane through a point with a normal; Raycast gives the distance along a ray to the plane.
struct Plane {
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
    float distance = 0;  // signed distance of the plane from the origin along -normal

    Plane() = default;
    Plane(glm::vec3 inNormal, glm::vec3 inPoint)
        : normal(glm::normalize(inNormal)), distance(-glm::dot(glm::normalize(inNormal), inPoint)) {}
    float GetDistanceToPoint(glm::vec3 p) const { return glm::dot(normal, p) + distance; }
    bool GetSide(glm::vec3 p) const { return GetDistanceToPoint(p) > 0; }
    // True when the ray meets the plane in front of its origin; `enter` is the distance (0 when parallel).
    bool Raycast(const Ray& ray, float& enter) const {
        float vdot = glm::dot(ray.direction, normal);
        float ndot = -glm::dot(ray.origin, normal) - distance;
        if (vdot == 0) {
            enter = 0;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0;
    }
};

}  // namespace engine
