/*
 * Adds the sprite, tint and mirror flags to the JSON that the base renderer writes and reads.
 */
#include "engine/graphics/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Serialization.h"

namespace engine {

void SpriteRenderer::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    Renderer::Serialize(out, w);
    // Without a sprite the key is left out, and Deserialize then keeps whatever sprite the
    // renderer already has.
    if (sprite) out["sprite"] = w.WriteAsset(sprite);
    out["color"] = w.Vec(color);
    out["flipX"] = flipX;
    out["flipY"] = flipY;
}

void SpriteRenderer::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    Renderer::Deserialize(in, r);
    if (in.contains("sprite")) sprite = r.ReadAsset<Sprite>(in, "sprite");
    color = r.ReadVec4(in, "color", color);
    flipX = r.Read(in, "flipX", flipX);
    flipY = r.Read(in, "flipY", flipY);
}

}  // namespace engine
