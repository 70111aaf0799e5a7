/*
 * Saves a projector's settings and material to JSON and restores them, with the current value of
 * each plain field as the fallback for its read.
 */
#include "engine/graphics/Projector.h"

#include <nlohmann/json.hpp>

#include "engine/core/Serialization.h"

namespace engine {

void Projector::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["nearClipPlane"] = nearClipPlane;
    out["farClipPlane"] = farClipPlane;
    out["fieldOfView"] = fieldOfView;
    out["aspectRatio"] = aspectRatio;
    out["orthographic"] = orthographic;
    out["orthographicSize"] = orthographicSize;
    out["ignoreLayers"] = ignoreLayers;
    // A projector without a material writes no key at all.
    if (material) out["material"] = w.WriteAsset(material);
}

void Projector::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    nearClipPlane = r.Read(in, "nearClipPlane", nearClipPlane);
    farClipPlane = r.Read(in, "farClipPlane", farClipPlane);
    fieldOfView = r.Read(in, "fieldOfView", fieldOfView);
    aspectRatio = r.Read(in, "aspectRatio", aspectRatio);
    orthographic = r.Read(in, "orthographic", orthographic);
    orthographicSize = r.Read(in, "orthographicSize", orthographicSize);
    ignoreLayers = r.Read(in, "ignoreLayers", ignoreLayers);
    // Without the key the current material stays, so reading such data into a projector that
    // already has one does not remove it.
    if (in.contains("material")) material = r.ReadAsset<Material>(in, "material");
}

}  // namespace engine
