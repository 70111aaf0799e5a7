// The snapping shared by the scroll views that pull a child onto an anchor: finding the child
// nearest the anchor, and one critically damped step of the content toward it, from zero
// velocity every step. Main thread only.
#pragma once

#include <glm/glm.hpp>

namespace engine {
class Transform;
}

namespace qv {

// The axes a snap moves along: x only, y only, or both (z always follows).
enum class SnapAxes : int { Horizontal = 0, Vertical = 1, Grid = 2 };

struct ScrollSnap {
    // The index of the child of `content` nearest to `anchor` (the first on ties; -1 without
    // children); `offset` gets anchor − that child's world position (zero without children).
    static int NearestChild(const engine::Transform* content, glm::vec3 anchor, glm::vec3& offset);
    // Moves `content`'s world position one smoothing step toward position + `offset` along
    // `axes`; returns the length of the velocity the step leaves.
    static float Step(engine::Transform* content, glm::vec3 offset, SnapAxes axes, float smoothTime, float deltaTime);
};

}  // namespace qv
