// SkinnedMeshRenderer: the renderer of a mesh deformed by bones. Main thread only.
#pragma once

#include "engine/graphics/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    std::string TypeName() const override { return "SkinnedMeshRenderer"; }
    bool updateWhenOffscreen = false;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

}  // namespace engine
