// BoxCollider: a box of `size` around `center` in the object's local space. Main thread only.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    std::string TypeName() const override { return "BoxCollider"; }

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    Shape WorldShape() const override { return Shape::Box(WorldPose::Of(transform()), center, size); }

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

}  // namespace engine
