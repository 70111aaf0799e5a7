// Shape: a collider's shape placed in world space (an oriented box, a sphere or a capsule), and
// the exact tests the physics queries run on it: ray casts, point containment, overlaps and
// bounds. Degenerate shapes (zero or non-finite size) are invalid and never hit or overlap.
// Value functions: any thread.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Bounds.h"

namespace engine {

class Transform;

// A transform's local-to-world matrix (one walk up the parent chain). Shapes are built from it
// rather than from a rotation and a lossy scale, so a child turned under a non-uniformly scaled
// parent gets the shape its own TransformPoint describes.
struct WorldPose {
    glm::mat4 matrix{1.0f};

    static WorldPose Of(const Transform* t);
    glm::vec3 Point(glm::vec3 local) const { return glm::vec3(matrix * glm::vec4(local, 1.0f)); }
    // The image of the local axis (0 X, 1 Y, 2 Z): its direction and, as its length, the scale along it.
    glm::vec3 Axis(int i) const { return glm::vec3(matrix[i]); }
};

struct Shape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Sphere;
    bool valid = false;
    glm::vec3 center{0.0f};      // box and sphere
    glm::mat3 axes{1.0f};        // box: orthonormal columns
    glm::vec3 half{0.0f};        // box half extents along the axes
    float radius = 0;            // sphere and capsule
    glm::vec3 a{0.0f}, b{0.0f};  // capsule segment

    static Shape Box(const WorldPose& pose, glm::vec3 localCenter, glm::vec3 size);
    static Shape Sphere(const WorldPose& pose, glm::vec3 localCenter, float radius);
    // direction: 0 X, 1 Y, 2 Z axis of the object.
    static Shape Capsule(const WorldPose& pose, glm::vec3 localCenter, float radius, float height, int direction);

    // The nearest entry of the ray (unit direction) within maxDistance; false when the origin
    // lies inside or on the shape, or nothing is met.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance, glm::vec3& normal) const;
    bool Contains(glm::vec3 p) const;
    bool Overlaps(const Shape& other) const;
    Bounds bounds() const;
};

}  // namespace engine
