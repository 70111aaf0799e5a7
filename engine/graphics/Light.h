// Light: a light source recorded as state (kind, colour, intensity, bounce intensity, culling
// mask); nothing is lit headless, cameras and captures read the state. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/graphics/Color.h"

namespace engine {

enum class LightType : int { Spot = 0, Directional = 1, Point = 2 };

class Light : public Component {
public:
    std::string TypeName() const override { return "Light"; }

    LightType type = LightType::Point;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1;
    float bounceIntensity = 1;
    int cullingMask = -1;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

}  // namespace engine
