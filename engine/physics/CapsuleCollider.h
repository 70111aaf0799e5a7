// CapsuleCollider: a capsule of `radius` and total `height` along the object's axis
// `direction` (0 X, 1 Y, 2 Z) around `center`. The scale along the axis scales the height, the
// larger of the other two the radius; a height below the diameter gives a sphere.
// Main thread only.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    std::string TypeName() const override { return "CapsuleCollider"; }

    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    Shape WorldShape() const override {
        return Shape::Capsule(WorldPose::Of(transform()), center, radius, height, direction);
    }

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

}  // namespace engine
