#include "widgets/ScrollPressWatch.h"

#include "engine/input/Input.h"

namespace qv {

bool ScrollPressWatch::Update() {
    const bool pressed = engine::Input::GetMouseButton(0) || engine::Input::touchCount() == 1;
    const bool began = pressed && !pressed_;
    if (pressed) stopPending_ = true;
    canSnap_ = !pressed;
    pressed_ = pressed;
    return began;
}

bool ScrollPressWatch::Rested(float speed) {
    if (speed != 0 || !stopPending_) return false;
    stopPending_ = false;
    return true;
}

}  // namespace qv
