/*
 * Answers two questions for the mask components: where their clip rectangle lies, and whether a
 * screen point may hit what they cover. Ray casts are tested in the rectangle's own plane, while
 * the clip rectangle goes through world corners into root canvas space. Awake puts a RectTransform
 * on the object, which the later casts in rectTransform() depend on.
 */
#include "engine/ui/Mask.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

// A rotated rectangle yields its enclosing axis-aligned box, which is larger than the rectangle
// itself. Without a canvas transform the box is in world space; a null rectangle gives a default
// Rect.
Rect RectInCanvasSpace(const RectTransform* rect, const Transform* canvasTransform) {
    if (!rect) return Rect();
    auto corners = rect->GetWorldCorners();
    // Starts with the extremes reversed so that the first corner replaces both.
    glm::vec2 mn(1e30f), mx(-1e30f);
    for (auto& c : corners) {
        glm::vec2 p = canvasTransform ? glm::vec2(canvasTransform->InverseTransformPoint(c)) : glm::vec2(c);
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

void Mask::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform* Mask::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

bool Mask::MaskEnabled() const {
    Graphic* g = graphic();
    return isActiveAndEnabled() && g && g->isActiveAndEnabled();
}

bool Mask::IsRaycastLocationValid(glm::vec2 p, Camera* cam) {
    // A disabled or inactive mask vetoes nothing, so hits outside its rectangle pass.
    if (!isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), p, cam);
}

void Mask::Serialize(nlohmann::json& out, SerializeWriter&) const { out["showMaskGraphic"] = showMaskGraphic; }

void Mask::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    showMaskGraphic = r.Read(in, "showMaskGraphic", showMaskGraphic);
}

void RectMask2D::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform* RectMask2D::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Rect RectMask2D::canvasRect() const {
    Canvas* c = Canvas::FindCanvasFor(gameObject());
    Transform* ct = c ? c->rootCanvas()->transform() : nullptr;
    Rect r = RectInCanvasSpace(rectTransform(), ct);
    // Padding shrinks each side in canvas units: a box from (0, 0) to (100, 50) with padding (10,
    // 5, 20, 5) becomes (10, 5) to (80, 45).
    return Rect::MinMaxRect(r.xMin() + padding.x, r.yMin() + padding.y, r.xMax() - padding.z, r.yMax() - padding.w);
}

bool RectMask2D::IsRaycastLocationValid(glm::vec2 p, Camera* cam) {
    if (!isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), p, cam, padding);
}

void RectMask2D::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["padding"] = w.Vec(padding);
    out["softness"] = {softness.x, softness.y};
}

void RectMask2D::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    padding = r.ReadVec4(in, "padding", padding);
    glm::vec2 s = r.ReadVec2(in, "softness", glm::vec2(softness));
    // The conversion to integers drops the fraction, so 2.7 becomes 2.
    softness = glm::ivec2(s);
}

}  // namespace engine
