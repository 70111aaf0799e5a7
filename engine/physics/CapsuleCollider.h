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

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    Shape BuildShape(const WorldPose& pose) const override {
        return Shape::Capsule(pose, center, radius, height, direction);
    }
    ShapeParams Params() const override {
        return {center.x, center.y, center.z, radius, height, static_cast<float>(direction), 0, 0};
    }
};

}  // namespace engine
