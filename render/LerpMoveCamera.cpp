/*
 * Moves the camera module's pose toward a stored target and forwards finished pans. MoveTo only
 * records the target and resets the blend factor; LateUpdate then does the moving, one step per
 * frame, until the position is close enough, and calls OnMoveFinished. SetTarget bypasses this by
 * writing the pose directly. Pans are independent of the movement and arrive through a recognizer
 * registered while the component is enabled.
 */
#include "render/LerpMoveCamera.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Gestures.h"
#include "frame/LuaHelper.h"
#include "render/CameraModule.h"

namespace qv {

namespace {

// Compares per axis, limit included, not by distance: with a limit of 0.1 an offset of (0.09,
// 0.09, 0.09) passes although its length is about 0.156.
bool WithinBox(const glm::vec3& a, const glm::vec3& b, float limit) {
    return std::abs(a.x - b.x) <= limit && std::abs(a.y - b.y) <= limit && std::abs(a.z - b.z) <= limit;
}

}  // namespace

LerpMoveCamera::LerpMoveCamera() : pan_(std::make_shared<engine::PanRecognizer>(0.5f)) {}

// The recognizer is shared and its handler captures this, so it has to leave the gesture kit
// before the object is gone.
LerpMoveCamera::~LerpMoveCamera() { engine::GestureKit::RemoveRecognizer(pan_); }

void LerpMoveCamera::Serialize(nlohmann::json& out, engine::SerializeWriter&) const {
    out["m_fSpeed"] = m_fSpeed;
    out["m_fFinishEpsilon"] = m_fFinishEpsilon;
    out["m_fSpeedUpEpsilon"] = m_fSpeedUpEpsilon;
}

void LerpMoveCamera::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    Component::Deserialize(in, r);
    m_fSpeed = r.Read(in, "m_fSpeed", m_fSpeed);
    m_fFinishEpsilon = r.Read(in, "m_fFinishEpsilon", m_fFinishEpsilon);
    m_fSpeedUpEpsilon = r.Read(in, "m_fSpeedUpEpsilon", m_fSpeedUpEpsilon);
}

void LerpMoveCamera::Awake() {
    // Without a game manager the handler is never attached, so pans are not reported.
    if (!LuaHelper::GetGameManager()) return;
    pan_->onComplete.Add([this](engine::PanRecognizer& pan) { OnPan(pan); }, this);
    if (engine::Application::platform == engine::RuntimePlatform::IPhonePlayer) pan_->minTouches = 1;
}

void LerpMoveCamera::OnEnable() { engine::GestureKit::AddRecognizer(pan_); }

void LerpMoveCamera::OnDisable() { engine::GestureKit::RemoveRecognizer(pan_); }

// Reports the whole drag from start to end with z = 0: from (100, 200) to (160, 180) gives (60,
// -20, 0). Pans over the UI are dropped.
void LerpMoveCamera::OnPan(engine::PanRecognizer& pan) {
    if (pan.IsOverUI() || !OnPanFinished) return;
    glm::vec2 d = pan.endPoint - pan.startPoint;
    OnPanFinished(glm::vec3(d.x, d.y, 0.0f));
}

// Also redirects a move under way; resetting the factor discards the speed gained near the
// previous target.
void LerpMoveCamera::MoveTo(const glm::vec3& position, const glm::quat& rotation) {
    factor_ = m_fSpeed;
    moving_ = true;
    targetPos_ = position;
    targetRot_ = rotation;
}

// Takes the pose once, so later motion of the target is not followed.
void LerpMoveCamera::MoveTo(engine::Transform* target) {
    if (target) MoveTo(target->position(), target->rotation());
}

CameraModule* LerpMoveCamera::Module() { return CameraModule::FromGameManager(); }

void LerpMoveCamera::SetTarget(engine::Transform* target) {
    CameraModule* module = Module();
    // Returning here leaves a running move active, since moving_ is cleared only after the pose
    // has been written.
    if (!module || !target) return;
    module->SetPos(target->position());
    module->SetRot(target->rotation());
    moving_ = false;
}

void LerpMoveCamera::SetEnableCameraModule(bool enable) {
    if (CameraModule* module = Module()) module->Enable = enable;
}

bool LerpMoveCamera::EnableCameraModule() const {
    CameraModule* module = Module();
    return module && module->Enable;
}

void LerpMoveCamera::LateUpdate() {
    if (!moving_) return;
    CameraModule* module = Module();
    // The move stays pending and continues once a module is available.
    if (!module) return;
    // The factor applies to what remains of the way, so steps shrink as the target nears, and the
    // pace depends on the frame rate.
    glm::vec3 pos = engine::Mathf::SlerpVector(module->Pos(), targetPos_, factor_);
    module->SetPos(pos);
    module->SetRot(engine::Mathf::QuatSlerp(module->Rot(), targetRot_, factor_));
    glm::vec3 now = module->Pos();
    // Position alone decides arrival; the rotation is not compared.
    if (WithinBox(now, targetPos_, m_fFinishEpsilon)) {
        // Cleared before the callback, so that a MoveTo made inside OnMoveFinished stays in force.
        moving_ = false;
        if (OnMoveFinished) OnMoveFinished();
    } else if (WithinBox(now, targetPos_, m_fSpeedUpEpsilon)) {
        // Offsets the shrinking steps over the last stretch: at 0.02 seconds per frame a factor of
        // 0.01 grows to 0.03, then 0.05.
        factor_ += engine::Time::deltaTime;
    }
}

}  // namespace qv
