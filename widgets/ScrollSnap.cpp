#include "widgets/ScrollSnap.h"

#include <limits>

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace qv {

int ScrollSnap::NearestChild(const engine::Transform* content, glm::vec3 anchor, glm::vec3& offset) {
    offset = glm::vec3(0.0f);
    if (!content) return -1;
    int nearest = -1;
    float best = std::numeric_limits<float>::infinity();
    const auto& children = content->children();
    for (size_t i = 0; i < children.size(); ++i) {
        const glm::vec3 d = anchor - children[i]->position();
        const float distance = glm::length(d);
        // A later child must be strictly nearer.
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
            offset = d;
        }
    }
    return nearest;
}

float ScrollSnap::Step(engine::Transform* content, glm::vec3 offset, SnapAxes axes, float smoothTime, float deltaTime) {
    if (axes == SnapAxes::Horizontal) offset.y = 0;
    if (axes == SnapAxes::Vertical) offset.x = 0;
    const glm::vec3 from = content->position();
    glm::vec3 velocity(0.0f);
    content->SetPosition(
        engine::Mathf::SmoothDamp(from, from + offset, velocity, smoothTime, engine::Mathf::Infinity, deltaTime));
    return glm::length(velocity);
}

}  // namespace qv
