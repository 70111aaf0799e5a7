/*
 * Turns elapsed time into a sine whose amplitude changes linearly, and assigns the result to one
 * offset of the camera module, which its late pass applies. The offset is assigned, not added, so
 * with two shakes on the same offset the last write in a frame counts.
 */
#include "render/CameraShakeTimer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "render/CameraModule.h"

namespace qv {

CameraShakeTimer::CameraShakeTimer(float triggerTime, float duration, eShakeType type, float amplitude,
                                   float frequency, float acceleration)
    : Timer(triggerTime, duration),
      duration_(duration),
      type_(type),
      amplitude_(amplitude),
      frequency_(frequency),
      acceleration_(acceleration),
      amplitudePositive_(!(amplitude < 0.0f)) {}

void CameraShakeTimer::OnTimerUpdate(float dt) {
    float v = 0.0f;
    if (!(elapsed_ >= duration_)) {
        // Frequency is in cycles per second: at 5, the first peak comes at 0.05 s. The time before
        // this tick is used, so the first tick writes zero.
        float s = std::sin(elapsed_ * (frequency_ * 6.2831855f));
        // An amplitude of 0.5 with acceleration -2 reaches rest after 0.25 s.
        amplitude_ = amplitude_ + acceleration_ * dt;
        // Held at rest once it crosses zero from its starting side.
        if ((amplitudePositive_ && !(amplitude_ > 0.0f)) || (!amplitudePositive_ && !(amplitude_ < 0.0f)))
            amplitude_ = 0.0f;
        v = s * amplitude_;
    }
    elapsed_ += dt;
    CameraModule* module = CameraModule::FromGameManager();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    if (!camera) return;
    switch (type_) {
        case eShakeType::LeftAndRight:
            module->ParentPosOffset = camera->transform()->right() * v;
            break;
        case eShakeType::ZoomInAndOut:
            // Here v is a fraction of the current angle: 0.05 at 60 degrees adds 3.
            module->FovOffset = v * camera->fieldOfView;
            break;
        default:
            module->ParentPosOffset = camera->transform()->up() * v;
            break;
    }
}

void CameraShakeTimer::ZeroOffset() {
    CameraModule* module = CameraModule::FromGameManager();
    if (!module) return;
    if (type_ == eShakeType::ZoomInAndOut)
        module->FovOffset = 0.0f;
    else
        module->ParentPosOffset = glm::vec3(0.0f);
}

void CameraShakeTimer::OnTimerEnd() { ZeroOffset(); }

void CameraShakeTimer::Stop() {
    ZeroOffset();
    Timer::Stop();
}

}  // namespace qv
