// SphereCollider: a sphere of `radius` around `center`; the largest axis of the lossy scale
// scales the radius. Main thread only.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    std::string TypeName() const override { return "SphereCollider"; }

    glm::vec3 center{0.0f};
    float radius = 0.5f;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    Shape BuildShape(const WorldPose& pose) const override { return Shape::Sphere(pose, center, radius); }
    ShapeParams Params() const override { return {center.x, center.y, center.z, radius, 0, 0, 0, 0}; }
};

}  // namespace engine
