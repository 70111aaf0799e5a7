// BoxCollider: a box of `size` around `center` in the object's local space. Main thread only.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    std::string TypeName() const override { return "BoxCollider"; }

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    Shape BuildShape(const WorldPose& pose) const override { return Shape::Box(pose, center, size); }
    ShapeParams Params() const override { return {center.x, center.y, center.z, size.x, size.y, size.z, 0, 0}; }
};

}  // namespace engine
