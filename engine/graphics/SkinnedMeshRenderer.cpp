/*
 * Adds the updateWhenOffscreen flag to the JSON that the base renderer writes and reads; loading
 * passes the flag's present value as the fallback.
 */
#include "engine/graphics/SkinnedMeshRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Serialization.h"

namespace engine {

void SkinnedMeshRenderer::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    Renderer::Serialize(out, w);
    out["updateWhenOffscreen"] = updateWhenOffscreen;
}

void SkinnedMeshRenderer::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    Renderer::Deserialize(in, r);
    updateWhenOffscreen = r.Read(in, "updateWhenOffscreen", updateWhenOffscreen);
}

}  // namespace engine
