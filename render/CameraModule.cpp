/*
 * Holds the main camera's pose and field of view as stored values that callers change through
 * accessors, and writes them to the engine in one late pass. The pose accessors first call
 * RefreshMainCamera, which on a camera change puts the old camera back, hands the new one to the
 * tilt and widening helpers and rereads the stored values through OnStart. Offsets and tilt are
 * combined with the stored values only at write time and are not stored back by the late pass.
 */
#include "render/CameraModule.h"

#include <cmath>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "render/RenderLinks.h"
#include "render/SubCamera.h"

namespace qv {

using engine::Mathf;

// ---- scene settings ----

void GravityCameraCfg::Serialize(nlohmann::json& out, engine::SerializeWriter&) const {
    out["XSpeed"] = XSpeed;
    out["YSpeed"] = YSpeed;
    out["SmoothRotateSpeed"] = SmoothRotateSpeed;
}

void GravityCameraCfg::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    Component::Deserialize(in, r);
    XSpeed = r.Read(in, "XSpeed", XSpeed);
    YSpeed = r.Read(in, "YSpeed", YSpeed);
    SmoothRotateSpeed = r.Read(in, "SmoothRotateSpeed", SmoothRotateSpeed);
}

// The adjusted flag is not written, so it is not part of the saved settings.
void AdjustCamFovCfg::Serialize(nlohmann::json& out, engine::SerializeWriter&) const {
    out["DefaultWidth"] = DefaultWidth;
    out["DefaultHeight"] = DefaultHeight;
}

void AdjustCamFovCfg::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    Component::Deserialize(in, r);
    DefaultWidth = r.Read(in, "DefaultWidth", DefaultWidth);
    DefaultHeight = r.Read(in, "DefaultHeight", DefaultHeight);
}

// ---- GravityTilt ----

void GravityTilt::OnCameraChange(engine::Camera* camera) {
    cfg_ = camera ? camera->GetComponent<GravityCameraCfg>() : nullptr;
    // Starting from the current reading makes the first deviation on a new camera small, instead
    // of a jump from the previous camera's smoothed value.
    glm::vec3 a = engine::Input::acceleration();
    smoothX_ = a.x;
    smoothY_ = a.y;
}

void GravityTilt::OnLateUpdate() {
    GravityCameraCfg* cfg = cfg_.get();
    if (!cfg) return;
    glm::vec3 a = engine::Input::acceleration();
    // The blend factor grows with frame time: 0.02 s at a SmoothRotateSpeed of 5 gives 0.1, a
    // tenth of the way to the reading in this update.
    float k = engine::Time::deltaTime * cfg->SmoothRotateSpeed;
    // The old smoothed values are kept because the deviation below is measured against them, not
    // against the values just blended.
    float sx = smoothX_;
    float sy = smoothY_;
    smoothX_ = Mathf::Lerp(sx, a.x, k);
    smoothY_ = Mathf::Lerp(sy, a.y, k);
    // The deviation from the reading before this update: a device held still settles back.
    glm::quat target = engine::Transform::FromEuler({(a.y - sy) * cfg->XSpeed, -(a.x - sx) * cfg->YSpeed, 0.0f});
    tilt_ = Mathf::QuatLerp(tilt_, target, k);
}

// Without settings on the bound camera the identity is returned, so a tilt left from an earlier
// camera has no effect.
glm::quat GravityTilt::GetGravityRotate() const { return cfg_ ? tilt_ : glm::quat(1, 0, 0, 0); }

// ---- AspectFovAdjuster ----

void AspectFovAdjuster::OnCameraChange(engine::Camera* camera) {
    if (!camera) {
        engine::Debug::LogError("_kCamera == null");
        return;
    }
    auto* cfg = camera->GetComponent<AdjustCamFovCfg>();
    // The flag lives on the camera's settings, so binding the same camera again does not widen an
    // already widened angle.
    if (!cfg || cfg->IsAdjust()) return;
    float k = GetAspectScale(cfg->DefaultWidth, cfg->DefaultHeight);
    camera->fieldOfView = WidenedFov(camera->fieldOfView, k);
    cfg->SetAdjust(true);
}

float AspectFovAdjuster::ScreenAspect() {
    float screen = static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height);
    // A 750 x 1334 portrait screen gives 0.562, inverted to about 1.779, so it compares with a
    // landscape design size.
    return screen < 1.0f ? 1.0f / screen : screen;
}

float AspectFovAdjuster::WidenedFov(float fovDegrees, float k) {
    // The visible width grows with the tangent of the half angle, so that is what gets scaled, not
    // the angle: 60 degrees with k = 1.334 gives about 75.2, not 80.
    return glm::degrees(2.0f * std::atan(std::tan(glm::radians(fovDegrees) * 0.5f) * k));
}

// A design that is not wider than the screen gets the remembered scale, which can exceed 1 if an
// earlier call met a narrower screen.
float AspectFovAdjuster::GetAspectScale(float w, float h) {
    float design = w / h;
    float screen = ScreenAspect();
    if (design > screen) lastScale_ = design / screen;
    return lastScale_;
}

// ---- CameraModule ----

CameraModule* CameraModule::FromGameManager() {
    GameManager* manager = LuaHelper::GetGameManager();
    // The presence check comes first because GetGameModule hands back a reference, which leaves no
    // null to test for.
    if (!manager || !manager->HasGameModule("CameraModule")) return nullptr;
    auto* module = dynamic_cast<CameraModule*>(&manager->GetGameModule("CameraModule"));
    if (!module) engine::Debug::LogError("[CameraModule]the game module \"CameraModule\" is not a CameraModule");
    return module;
}

engine::Transform* CameraModule::Parent() {
    engine::Camera* camera = mainCamera_.get();
    return camera ? camera->transform()->parent() : nullptr;
}

engine::Transform* CameraModule::GrandParent() {
    engine::Transform* parent = Parent();
    return parent ? parent->parent() : nullptr;
}

glm::vec3 CameraModule::Pos() {
    RefreshMainCamera();
    engine::Transform* parent = Parent();
    return parent ? parent->TransformPoint(pos_) : pos_;
}

// Refreshing before storing matters: a rebind that came later would reread the pose from the new
// camera and discard this write.
void CameraModule::SetPos(const glm::vec3& world) {
    RefreshMainCamera();
    engine::Transform* parent = Parent();
    pos_ = parent ? parent->InverseTransformPoint(world) : world;
}

glm::quat CameraModule::Rot() {
    RefreshMainCamera();
    engine::Transform* parent = Parent();
    return parent ? parent->rotation() * rot_ : rot_;
}

void CameraModule::SetRot(const glm::quat& world) {
    RefreshMainCamera();
    engine::Transform* parent = Parent();
    // World rotation is parent * local, so the local part is inverse(parent) * world; the order of
    // the factors cannot be swapped.
    rot_ = parent ? glm::inverse(parent->rotation()) * world : world;
}

glm::vec3 CameraModule::ParentPos() {
    RefreshMainCamera();
    if (!Parent()) return glm::vec3(0.0f);
    engine::Transform* grand = GrandParent();
    // The rig's position is stored in the grandparent's frame, hence one level further up than the
    // camera's own.
    return grand ? grand->TransformPoint(parentPos_) : parentPos_;
}

void CameraModule::SetParentPos(const glm::vec3& world) {
    RefreshMainCamera();
    if (!Parent()) return;
    engine::Transform* grand = GrandParent();
    parentPos_ = grand ? grand->InverseTransformPoint(world) : world;
}

glm::quat CameraModule::ParentRot() {
    RefreshMainCamera();
    return Parent() ? parentRot_ : glm::quat(1, 0, 0, 0);
}

void CameraModule::SetParentRot(const glm::quat& local) {
    RefreshMainCamera();
    if (Parent()) parentRot_ = local;
}

glm::vec3 CameraModule::ParentScale() {
    RefreshMainCamera();
    engine::Transform* parent = Parent();
    return parent ? parent->localScale() : glm::vec3(1.0f);
}

void CameraModule::SetParentScale(const glm::vec3& scale) {
    RefreshMainCamera();
    // Goes to the engine at once, unlike position and rotation, which wait for the late pass.
    if (engine::Transform* parent = Parent()) parent->SetLocalScale(scale);
}

engine::Camera* CameraModule::GetCamera() {
    RefreshMainCamera();
    return mainCamera_.get();
}

// Does not refresh the binding itself: RefreshMainCamera calls it while the old camera is still
// bound, and refreshing here would recurse. Since 0 marks an empty cache, restoring when nothing
// was saved leaves the mask as it is.
void CameraModule::ActiveCamera(bool active) {
    engine::Camera* camera = mainCamera_.get();
    if (!camera) return;
    if (!active) {
        // A second blank must not overwrite the saved mask with the blank one, or the next
        // restore would find nothing to put back.
        if (MaskCache != 0) {
            engine::Debug::LogError("[ActiveCamera]MaskCache not zero");
        } else {
            MaskCache = camera->cullingMask;
        }
        camera->cullingMask = 0;
        return;
    }
    if (MaskCache != 0) {
        camera->cullingMask = MaskCache;
        MaskCache = 0;
    }
}

// The factors apply in the camera's local frame from left to right: stored rotation, then caller's
// offset, then tilt.
glm::quat CameraModule::GetFinalRot() const { return rot_ * RotOffset * tilt_.GetGravityRotate(); }

// Takes the angle from the engine camera, so a FovOffset written by the last late pass is
// included. LoadFov only returns the value; applying it is up to the caller.
void CameraModule::SaveFov() {
    RefreshMainCamera();
    if (engine::Camera* camera = mainCamera_.get()) SavedFov = camera->fieldOfView;
}

void CameraModule::CreateBlackCamera() {
    RefreshMainCamera();
    if (!mainCamera_) {
        engine::Debug::LogError("[CreateBlackCamera]no main camera");
        return;
    }
    // An existing black camera is kept, so repeated calls do not create a second one.
    if (!blackCamera_) blackCamera_ = SubCamera::CreateSubCamera("BattleCamera/CameraNode/Camera/BlackCamera", {});
}

void CameraModule::ShowBlackCamera(bool show) {
    if (SubCamera* black = blackCamera_.get()) black->ShowSubCamera(show);
}

void CameraModule::StartCameraAnim(int32_t id, std::function<void()> endAction) {
    if (animId_ != 0 && animEndAction_) {
        // The action is moved out of the slot before it is called, so the member is not the
        // function being executed if the callback starts another animation.
        auto previous = std::move(animEndAction_);
        previous();
    }
    animId_ = id;
    animEndAction_ = std::move(endAction);
}

void CameraModule::StopCameraAnim(int32_t id) {
    // A stop for an animation that has since been replaced is ignored, so it cannot end the newer
    // one.
    if (id != animId_) return;
    auto action = std::move(animEndAction_);
    if (action) action();
    animId_ = 0;
    animEndAction_ = nullptr;
}

// The order is fixed: the old camera gets its transform reset and mask back while still bound,
// then the binding changes, then the helpers run, and OnStart comes last so that Fov picks up the
// widened angle. Reading Fov before the widening would make the next late pass undo it.
bool CameraModule::RefreshMainCamera() {
    engine::Camera* current = engine::Camera::main();
    if (mainCamera_.get() == current) return false;
    if (engine::Camera* old = mainCamera_.get()) {
        if (auto* reset = old->GetComponent<ResetCameraTransform>()) reset->Reset();
        ActiveCamera(true);
    } else {
        // No bound camera is left to take the saved mask, and a kept value would later be put on
        // an unrelated camera.
        MaskCache = 0;
    }
    mainCamera_ = current;
    if (current) {
        tilt_.OnCameraChange(current);
        aspectFov_.OnCameraChange(current);
    }
    OnStart();
    return true;
}

void CameraModule::OnStart() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    if (auto* reset = camera->GetComponent<ResetCameraTransform>()) reset->Save();
    engine::Transform* t = camera->transform();
    Fov = camera->fieldOfView;
    pos_ = t->localPosition();
    rot_ = t->localRotation();
    if (engine::Transform* parent = t->parent()) {
        parentPos_ = parent->localPosition();
        parentRot_ = parent->localRotation();
    }
    // Offsets belong to the previous camera's effects, so a rebind starts from none.
    ParentPosOffset = glm::vec3(0.0f);
    RotOffset = glm::quat(1, 0, 0, 0);
    FovOffset = 0;
}

void CameraModule::OnLateUpdate() {
    if (!engine::Camera::main()) return;
    // The frame of a change writes nothing: the refresh has just read the new camera's pose.
    if (RefreshMainCamera()) return;
    engine::Camera* camera = mainCamera_.get();
    engine::Transform* t = camera->transform();
    // The rig is written before the camera and even when Enable is false; Enable holds back only
    // the camera's own pose, the field of view and the listener. The listener comes last because
    // its world position depends on both writes.
    if (engine::Transform* parent = t->parent()) {
        parent->SetLocalPosition(parentPos_ + ParentPosOffset);
        parent->SetLocalRotation(parentRot_);
    }
    tilt_.OnLateUpdate();
    if (!Enable) return;
    t->SetLocalPosition(pos_);
    t->SetLocalRotation(GetFinalRot());
    camera->fieldOfView = Fov + FovOffset;
    // The listener stands where the camera is in the world (its local pose sits in the rig).
    if (auto& listener = RenderLinks::Get().setAudioListenerPos) {
        glm::vec3 world = t->position();
        listener(world.x, world.y, world.z);
    }
}

}  // namespace qv
