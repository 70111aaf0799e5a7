// A column of interface items that bends sideways: the active children of this object are
// stacked around the centre line's height, and every frame each item is pushed sideways by
// `positionCurve` according to how close it is to that line. Whatever scrolls the items
// decides which one is near the centre; this only sets the sideways position. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace qv {

class AnimationCurveHelper : public engine::Component {
public:
    std::string TypeName() const override { return "AnimationCurveHelper"; }

    // Builds the column around the centre object's height and starts the bending. Without an
    // active child there is nothing to lay out: nothing changes.
    void SetAnimationCurveData(engine::GameObject* center);
    void OpenDebugMode(bool on) { m_bDebug = on; }

    // The column's step count above the centre line for `count` items.
    static int RowsAbove(int count, bool narrowScreen);

    engine::AnimationCurve positionCurve;

    bool IsActive() const { return m_bActive; }
    bool IsNarrowScreen() const { return m_bNarrowScreen; }

protected:
    void Update() override;
    void OnDisable() override { m_bActive = false; }

private:
    void LayoutItems();
    void RecordBasePositions();
    void UpdateItems();

    std::vector<engine::Ref<engine::GameObject>> m_Items;
    std::vector<glm::vec2> m_BasePos;
    float m_fCenterY = 0;
    bool m_bDebug = false;
    bool m_bActive = false;
    bool m_bNarrowScreen = false;
};

}  // namespace qv
