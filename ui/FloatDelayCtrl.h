// The delayed show of the waiting overlay, on the overlay panel's root: each StartTimeCounter
// is its own task that waits the delay in scaled game time (a delay of 0 still waits one frame),
// then raises the script event ("OnWaittingPanelVisible", true) and shows the panel, its image
// "Image_BG" and "Button_Recover", with the text "Image_BG/.../Image/Text" hidden for plain
// waits. Deactivating the panel ends a wait that has not fired. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace qv {

class FloatDelayCtrl : public engine::Component {
public:
    std::string TypeName() const override { return "FloatDelayCtrl"; }

    void StartTimeCounter(float delayTime, bool isHideText);

    // Raises EventManager.OnGlobalEvent("OnWaittingPanelVisible", visible) in the scripts.
    static void RaiseVisibleEvent(bool visible);

private:
    engine::Task TimeCounter(float delayTime, bool isHideText);
};

}  // namespace qv
