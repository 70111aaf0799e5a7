/*
 * Keeps a hole rectangle in step with a target element and builds the mesh around it. SetTarget
 * and Update lead to RefreshHole, which computes the rectangle; SetHoleRect stores it and marks
 * the graphic dirty, so that OnPopulateMesh draws the new shape. A hole with both corners at zero
 * stands for "no hole".
 */
#include "ui/HollowOutMask.h"

#include "engine/core/Serialization.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/VertexHelper.h"

namespace qv {
namespace {

// Compares squared distance, so vectors less than about 0.00001 apart count as equal.
template <class V>
bool Same(const V& a, const V& b) {
    const V d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

}  // namespace

void HollowOutMask::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    MaskableGraphic::Serialize(out, writer);
    out["IsHollowEvent"] = IsHollowEvent;
}

void HollowOutMask::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    MaskableGraphic::Deserialize(in, reader);
    IsHollowEvent = reader.Read<bool>(in, "IsHollowEvent", false);
}

void HollowOutMask::SetTarget(engine::RectTransform* target) {
    m_Target = target;
    m_bAutoRefresh = target != nullptr;
    RefreshHole();
}

void HollowOutMask::RefreshHole() {
    engine::RectTransform* target = m_Target.get();
    // A target scaled to zero is treated like no target: the hole closes and the graphic covers
    // its whole rectangle.
    if (!target || Same(target->localScale(), glm::vec3(0.0f))) {
        SetHoleRect(glm::vec2(0.0f), glm::vec2(0.0f));
        SetAllDirty();
        return;
    }
    // With the target at (100, 50) and a rect from (-20, -10) to (20, 10), the hole runs from (80,
    // 40) to (120, 60).
    const glm::vec2 p(target->localPosition());
    const engine::Rect r = target->rect();
    SetHoleRect(p + r.min(), p + r.max());
}

void HollowOutMask::SetHoleRect(glm::vec2 min, glm::vec2 max) {
    if (Same(min, m_HoleMin) && Same(max, m_HoleMax)) return;
    m_HoleMin = min;
    m_HoleMax = max;
    SetAllDirty();
}

void HollowOutMask::Update() {
    engine::RectTransform* target = m_Target.get();
    if (m_bAutoRefresh && target && target->hasChanged) {
        // Cleared so that the hole is recomputed once per change, not on every frame.
        target->hasChanged = false;
        RefreshHole();
    }
}

void HollowOutMask::OnPopulateMesh(engine::VertexHelper& vh) {
    if (Same(m_HoleMin, glm::vec2(0.0f)) && Same(m_HoleMax, glm::vec2(0.0f))) {
        MaskableGraphic::OnPopulateMesh(vh);
        return;
    }
    vh.Clear();
    const engine::Rect r = rectTransform()->rect();
    const glm::vec2 pivot = rectTransform()->pivot();
    const float x0 = -pivot.x * r.width, x1 = (1 - pivot.x) * r.width;
    const float y0 = -pivot.y * r.height, y1 = (1 - pivot.y) * r.height;
    // Vertices 0 to 3 are the outer corners clockwise from the top left, 4 to 7 the hole's corners
    // in the same order; the triangle indices below depend on this order.
    const glm::vec2 corners[8] = {{x0, y1},           {x1, y1},           {x1, y0},           {x0, y0},
                                  {m_HoleMin.x, m_HoleMax.y}, {m_HoleMax.x, m_HoleMax.y},
                                  {m_HoleMax.x, m_HoleMin.y}, {m_HoleMin.x, m_HoleMin.y}};
    for (const glm::vec2& c : corners) {
        engine::UIVertex v;
        v.position = glm::vec3(c, 0.0f);
        v.color = color();
        vh.AddVert(v);
    }
    const int triangles[8][3] = {{4, 0, 1}, {4, 1, 5}, {5, 1, 2}, {5, 2, 6}, {6, 2, 3}, {6, 3, 7}, {7, 3, 0}, {7, 0, 4}};
    for (const auto& t : triangles) vh.AddTriangle(t[0], t[1], t[2]);
}

bool HollowOutMask::IsRaycastLocationValid(glm::vec2 screenPoint, engine::Camera* eventCamera) {
    if (!IsHollowEvent || !m_Target) return true;
    return !engine::RectTransformUtility::RectangleContainsScreenPoint(m_Target.get(), screenPoint, eventCamera);
}

}  // namespace qv
