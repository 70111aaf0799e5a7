// The taps of an adventure level (part of AdventureLevelCtrl).
#include "engine/core/GameObject.h"
#include "engine/input/Gestures.h"
#include "scenes/controllers/AdventureLevelCtrl.h"

namespace qv {

// The shared throttle is stamped before the level's own conditions, so a tap dropped while
// dragging or with clicks off still restarts it. Every object the ray meets is reported,
// nearest first; one destroyed by an earlier report is skipped.
void AdventureLevelCtrl::OnTap(engine::TapRecognizer& tap) {
    const auto hits = m_TapHelper.Tap(tap, [this] { return CanClick && !m_Drag.dragging(); });
    for (const SceneTapHelper::Hit& hit : hits) {
        if (!m_TapFunc) return;
        if (engine::GameObject* object = hit.Object()) m_TapFunc(object);
    }
}

}  // namespace qv
