/*
 * Adds the trail's lifetime and emitting flag to the JSON that the base renderer writes and reads;
 * clearCount_ is not saved.
 */
#include "engine/graphics/TrailRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Serialization.h"

namespace engine {

void TrailRenderer::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    Renderer::Serialize(out, w);
    out["time"] = time;
    out["emitting"] = emitting;
}

void TrailRenderer::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    Renderer::Deserialize(in, r);
    time = r.Read(in, "time", time);
    emitting = r.Read(in, "emitting", emitting);
}

}  // namespace engine
