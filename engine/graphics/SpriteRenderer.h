// SpriteRenderer: the renderer of a sprite in the world, tinted and optionally mirrored.
// Main thread only.
#pragma once

#include "engine/assets/Texture2D.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    std::string TypeName() const override { return "SpriteRenderer"; }
    std::shared_ptr<Sprite> sprite;
    Color color = Colors::white;
    bool flipX = false;
    bool flipY = false;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

}  // namespace engine
