// Masks recorded as state. Mask clips its children to its graphic by stencil (MaskableGraphic
// reads the stencil depth) and rejects ray casts outside its rectangle; RectMask2D clips its
// children to its rectangle (less padding) and rejects ray casts outside it; graphics wholly
// outside the clip are culled. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/ui/RaycastFilter.h"

namespace engine {

class Graphic;
class RectTransform;

class Mask : public Component, public ICanvasRaycastFilter {
public:
    std::string TypeName() const override { return "Mask"; }

    bool showMaskGraphic = true;

    RectTransform* rectTransform() const;
    Graphic* graphic() const;
    // Enabled, active and with an active graphic to mask by.
    bool MaskEnabled() const;
    bool IsRaycastLocationValid(glm::vec2 screenPoint, Camera* eventCamera) override;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void Awake() override;
};

class RectMask2D : public Component, public ICanvasRaycastFilter {
public:
    std::string TypeName() const override { return "RectMask2D"; }

    // Inset from the edges: left, bottom, right, top.
    glm::vec4 padding{0.0f};
    glm::ivec2 softness{0};

    RectTransform* rectTransform() const;
    // The clip rectangle in the space of the root canvas.
    Rect canvasRect() const;
    bool IsRaycastLocationValid(glm::vec2 screenPoint, Camera* eventCamera) override;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void Awake() override;
};

// A rectangle of `rect` in the local space of `canvasTransform` (bounding box of its corners).
Rect RectInCanvasSpace(const RectTransform* rect, const Transform* canvasTransform);

}  // namespace engine
