/*
 * Turns the scaler's mode and settings into one number, pixels per canvas unit, and writes it to
 * the canvas on the same object. Handle does the writing and applies to root canvases only;
 * ComputeScaleFactor does the arithmetic from the screen size and changes nothing. World-space
 * canvases bypass that arithmetic and take dynamicPixelsPerUnit.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Canvas.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(glm::vec2 screen) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            // A reference side of zero or less gives no usable ratio, so the canvas stays unscaled
            // instead of dividing by it.
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
            switch (screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    float logW = std::log2(screen.x / referenceResolution.x);
                    float logH = std::log2(screen.y / referenceResolution.y);
                    // Clamping keeps the result between the width ratio and the height ratio. With
                    // reference 800x600, screen 1600x600 and match 0.5, logW is 1 and logH is 0,
                    // so the factor is 2^0.5, about 1.41.
                    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                    return std::pow(2.0f, logW + (logH - logW) * m);
                }
                case ScreenMatchMode::Expand:
                    // For the same 1600x600 screen the ratios are 2 and 1: Expand takes 1, so the
                    // whole reference area fits, while Shrink below takes 2.
                    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
                case ScreenMatchMode::Shrink:
                    return std::max(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
            }
            return 1;
        }
        case ScaleMode::ConstantPhysicalSize: {
            // A screen that reports no dpi uses the fallback. At 96 dpi with points, 72 to the
            // inch, the factor is 96 / 72, about 1.33.
            float dpi = Screen::dpi > 0 ? Screen::dpi : fallbackScreenDPI;
            float target = 1;
            switch (physicalUnit) {
                case Unit::Centimeters:
                    target = 2.54f;
                    break;
                case Unit::Millimeters:
                    target = 25.4f;
                    break;
                case Unit::Inches:
                    target = 1;
                    break;
                case Unit::Points:
                    target = 72;
                    break;
                case Unit::Picas:
                    target = 6;
                    break;
            }
            return dpi / target;
        }
    }
    return 1;
}

void CanvasScaler::Handle() {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    if (canvas->renderMode == RenderMode::WorldSpace) {
        canvas->scaleFactor = dynamicPixelsPerUnit;
        canvas->referencePixelsPerUnit = referencePixelsPerUnit;
        return;
    }
    canvas->scaleFactor = ComputeScaleFactor(canvas->ScreenSize());
    canvas->referencePixelsPerUnit = referencePixelsPerUnit;
}

void CanvasScaler::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    // Enums are stored as their integer values, so renumbering an enumerator changes what saved
    // data means.
    out["uiScaleMode"] = static_cast<int>(uiScaleMode);
    out["referencePixelsPerUnit"] = referencePixelsPerUnit;
    out["scaleFactor"] = scaleFactor;
    out["referenceResolution"] = w.Vec(referenceResolution);
    out["screenMatchMode"] = static_cast<int>(screenMatchMode);
    out["matchWidthOrHeight"] = matchWidthOrHeight;
}

void CanvasScaler::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    uiScaleMode = static_cast<ScaleMode>(r.Read(in, "uiScaleMode", static_cast<int>(uiScaleMode)));
    referencePixelsPerUnit = r.Read(in, "referencePixelsPerUnit", referencePixelsPerUnit);
    scaleFactor = r.Read(in, "scaleFactor", scaleFactor);
    referenceResolution = r.ReadVec2(in, "referenceResolution", referenceResolution);
    screenMatchMode = static_cast<ScreenMatchMode>(r.Read(in, "screenMatchMode", static_cast<int>(screenMatchMode)));
    matchWidthOrHeight = r.Read(in, "matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace engine
