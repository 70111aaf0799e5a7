/*
 * Copies a light's state to and from JSON, with each read passing the field's current value as its
 * fallback.
 */
#include "engine/graphics/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Serialization.h"

namespace engine {

void Light::Serialize(nlohmann::json& out, SerializeWriter& /*writer*/) const {
    out["type"] = static_cast<int>(type);
    out["color"] = {color.x, color.y, color.z, color.w};
    out["intensity"] = intensity;
    out["bounceIntensity"] = bounceIntensity;
    out["cullingMask"] = cullingMask;
}

void Light::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    const int t = r.Read(in, "type", static_cast<int>(type));
    // The integer comes from data, so it is checked before the cast: 1 becomes Directional, while
    // 7 or -1 becomes Point.
    type = t >= 0 && t <= 2 ? static_cast<LightType>(t) : LightType::Point;
    color = r.ReadVec4(in, "color", color);
    intensity = r.Read(in, "intensity", intensity);
    bounceIntensity = r.Read(in, "bounceIntensity", bounceIntensity);
    cullingMask = r.Read(in, "cullingMask", cullingMask);
}

}  // namespace engine
