/*
 * Stacks the active children in a column and then shifts them sideways every frame along a curve.
 * SetAnimationCurveData has to come first: it lines the items up on the centre height, spreads
 * them, records their x positions and switches Update on. Disabling the component stops the
 * bending until that call is made again.
 */
#include "actors/AnimationCurveHelper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace qv {

// Gives 1 for two items, 2 for three, 3 for four or five, and from six on 4, or 3 on a narrow
// screen.
int AnimationCurveHelper::RowsAbove(int count, bool narrowScreen) {
    if (count >= 6) return narrowScreen ? 3 : 4;
    return count > 2 ? count / 2 + 1 : count / 2;
}

void AnimationCurveHelper::SetAnimationCurveData(engine::GameObject* center) {
    if (!center) return;
    std::vector<engine::GameObject*> active;
    for (engine::Transform* child : transform()->children()) {
        if (child->gameObject()->activeSelf()) active.push_back(child->gameObject());
    }
    if (active.empty()) return;
    // Narrow means a width to height ratio of 4:3 or less.
    m_bNarrowScreen =
        static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height) <= 1.3333334f;
    m_fCenterY = center->transform()->position().y;
    m_Items.clear();
    for (engine::GameObject* item : active) {
        const glm::vec3 p = item->transform()->position();
        item->transform()->SetPosition({p.x, m_fCenterY, 0});
        m_Items.emplace_back(item);
    }
    LayoutItems();
    RecordBasePositions();
    m_bActive = true;
}

// Needs at least one item, all at the centre height. With height 100, four items and a wide
// screen, the first sits 2.95 above the centre and each next one 1.2 lower.
void AnimationCurveHelper::LayoutItems() {
    auto* first = dynamic_cast<engine::RectTransform*>(m_Items.front()->transform());
    const float h = first ? first->rect().height : 0;
    const int k = RowsAbove(static_cast<int>(m_Items.size()), m_bNarrowScreen);
    const float s = m_bNarrowScreen ? 0.15f : 0.2f;
    for (size_t i = 0; i < m_Items.size(); ++i) {
        engine::Transform* t = m_Items[i]->transform();
        const glm::vec3 p = t->position();
        const float fi = static_cast<float>(i);
        t->SetPosition({p.x, p.y + h * static_cast<float>(k) / 100 - h * fi / 100 - s * fi - 0.05f, 0});
    }
}

void AnimationCurveHelper::RecordBasePositions() {
    m_BasePos.clear();
    for (const auto& item : m_Items) {
        const glm::vec3 p = item ? item->transform()->position() : glm::vec3(0.0f);
        m_BasePos.emplace_back(p.x, p.y);
    }
}

void AnimationCurveHelper::Update() {
    if (m_bActive) UpdateItems();
}

void AnimationCurveHelper::UpdateItems() {
    const float c = m_bNarrowScreen ? 1.5f : 1.7f;
    for (size_t i = 0; i < m_Items.size() && i < m_BasePos.size(); ++i) {
        // An item destroyed by the scripts is skipped.
        if (!m_Items[i]) continue;
        engine::Transform* t = m_Items[i]->transform();
        const float y = t->position().y;
        const float d = std::fabs(y - m_fCenterY);
        // Falls from 1 on the centre line to 0 at distance 5 and beyond; at 2.5 it is 0.5, so the
        // curve is read at 0.125.
        const float closeness = 1 - std::min(d / 5, 1.0f);
        const float offset = positionCurve.Evaluate(closeness * closeness * 0.5f);
        // Starts from the recorded x, not the current one, so the shift does not add up over
        // frames.
        t->SetPosition({offset + m_BasePos[i].x - c, y, 0});
    }
}

}  // namespace qv
