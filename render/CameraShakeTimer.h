// CameraShakeTimer: a timer whose ticks write a damped (or growing) sine into the camera
// module, as the rig offset along the camera's right or up direction or as a field-of-view
// offset. Ticked by its owner's TimerMgr with the scaled frame time. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/Timer.h"

namespace qv {

enum class eShakeType : int32_t { LeftAndRight = 0, UpAndDown = 1, ZoomInAndOut = 2 };

class CameraShakeTimer : public Timer {
public:
    CameraShakeTimer(float triggerTime, float duration, eShakeType type, float amplitude, float frequency,
                     float acceleration);

    void OnTimerUpdate(float dt) override;
    // The shake writes nothing after its last tick, so the end puts the rig (or the field of
    // view) back at rest: the last tick may start just inside the duration at full swing.
    void OnTimerEnd() override;
    // Puts the offset back at rest and stops the timer.
    void Stop() override;

    float Amplitude() const { return amplitude_; }

private:
    void ZeroOffset();

    float elapsed_ = 0;
    float duration_;
    eShakeType type_;
    float amplitude_;
    float frequency_;
    float acceleration_;
    bool amplitudePositive_;
};

}  // namespace qv
