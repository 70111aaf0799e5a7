// CanvasScaler: sets its root canvas's scale factor. Constant pixel size uses scaleFactor;
// scale with screen size blends the width and height ratios to the reference resolution in
// log space (match 0 = width, 1 = height), or expands / shrinks to fit; constant physical size
// keeps physical units from the screen dpi. Applied by Canvas::ForceUpdateCanvases. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas;

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    std::string TypeName() const override { return "CanvasScaler"; }

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float referencePixelsPerUnit = 100;
    float scaleFactor = 1;
    glm::vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96;
    float defaultSpriteDPI = 96;
    float dynamicPixelsPerUnit = 1;

    // The scale factor for a screen of the given size in pixels.
    float ComputeScaleFactor(glm::vec2 screenSize) const;
    // Writes the scale factor and reference pixels per unit to the canvas on this object.
    void Handle();

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override { Handle(); }
};

}  // namespace engine
