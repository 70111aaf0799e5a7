// Projector: projects its material onto the renderers in its frustum (shadow blobs, decals),
// kept as state: clip planes, aspect, perspective or orthographic size, the layers it ignores.
// Main thread only.
#pragma once

#include <memory>

#include "engine/assets/Material.h"
#include "engine/core/Component.h"

namespace engine {

class Projector : public Component {
public:
    std::string TypeName() const override { return "Projector"; }

    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    int ignoreLayers = 0;
    std::shared_ptr<Material> material;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

}  // namespace engine
