/*
 * Turns taps and pans into scene picks and camera movement for a map. Begin puts both recognisers
 * into the gesture kit and takes over the zoom percentage shared through HeadLookCamera; End
 * undoes both, so the two calls must come in pairs. InitSceneBound sets the rectangle that OnPan
 * clamps against, and should run before the first pan. CameraFollowTarget, MoveCameraOffset and
 * OnPan all write the look offset of the same configuration object, reached through _headLookObj.
 */
#include "render/MapCameraCtrl.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "render/CameraModule.h"
#include "render/HeadLookCamera.h"
#include "render/HeadLookCameraConfig.h"

namespace qv {

MapCameraCtrl::MapCameraCtrl()
    : _tapRecognizer(std::make_shared<engine::TapRecognizer>()),
      _panRecognizer(std::make_shared<engine::PanRecognizer>(0.5f)) {
    // Both handlers capture a bare this, which is why the class cannot be copied and the
    // destructor takes the recognisers out of the kit.
    _tapRecognizer->onRecognized += [this](engine::TapRecognizer& tap) { OnTap(tap); };
    _panRecognizer->onRecognized += [this](engine::PanRecognizer& pan) { OnPan(pan); };
}

MapCameraCtrl::~MapCameraCtrl() {
    // The recognisers are shared pointers, so one still held elsewhere could outlive this object
    // and call into it. The destructor leaves the zoom percentage alone: only End puts that back.
    engine::GestureKit::RemoveRecognizer(_tapRecognizer);
    engine::GestureKit::RemoveRecognizer(_panRecognizer);
}

void MapCameraCtrl::ReadSettings(const nlohmann::json& in, engine::SerializeReader& r) {
    if (!in.is_object()) return;
    // A mask is 32 bits; written signed (-1 for every layer) or unsigned.
    const int64_t mask = r.Read<int64_t>(in, "EventLayer", EventLayer);
    // The value is read as 64 bits so that both spellings fit: -1 and 4294967295 both end as all
    // 32 bits set, while 4294967296 is refused and the old mask stays.
    if (mask >= std::numeric_limits<int32_t>::min() && mask <= std::numeric_limits<uint32_t>::max())
        EventLayer = static_cast<uint32_t>(mask);
    else
        engine::Debug::LogWarning("[MapCameraCtrl]EventLayer " + std::to_string(mask) + " is not a layer mask: kept");
    DragSpeed = r.Read(in, "DragSpeed", DragSpeed);
    _playerLookPoint = r.ReadVec3(in, "_playerLookPoint", _playerLookPoint);
    // A reference that does not resolve leaves the present one in place, so settings can replace a
    // link but not clear it.
    if (auto* holder = r.ReadRef<HeadLookCameraConfigObj>(in, "_headLookObj")) _headLookObj = holder;
    if (auto* follow = r.ReadRef<HeadLookCamera>(in, "_camFollow")) _camFollow = follow;
    BoundsOffset = r.ReadVec3(in, "BoundsOffset", BoundsOffset);
}

void MapCameraCtrl::WriteSettings(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["EventLayer"] = EventLayer;
    out["DragSpeed"] = DragSpeed;
    out["_playerLookPoint"] = w.Vec(_playerLookPoint);
    out["_headLookObj"] = w.WriteRef(_headLookObj.get());
    out["_camFollow"] = w.WriteRef(_camFollow.get());
    out["BoundsOffset"] = w.Vec(BoundsOffset);
}

HeadLookCameraConfig* MapCameraCtrl::HeadLook() const {
    HeadLookCameraConfigObj* holder = _headLookObj.get();
    return holder ? holder->m_Config.get() : nullptr;
}

void MapCameraCtrl::Begin() {
    // The old percentage must be saved before it is zeroed. A second Begin without an End would
    // save the 0 and lose the real value.
    _pathDistance = HeadLookCamera::Patch_DistancePect;
    HeadLookCamera::Patch_DistancePect = 0;
    engine::GestureKit::AddRecognizer(_tapRecognizer);
    engine::GestureKit::AddRecognizer(_panRecognizer);
    // The yaw is sampled once here; a camera turned later keeps the old drag direction until the
    // next Begin.
    float yaw = HeadLook() ? HeadLook()->m_YawAngle : 0.0f;
    _dragRot = engine::Transform::FromEuler({0.0f, yaw, 0.0f});
}

void MapCameraCtrl::End() {
    engine::GestureKit::RemoveRecognizer(_tapRecognizer);
    engine::GestureKit::RemoveRecognizer(_panRecognizer);
    HeadLookCamera::Patch_DistancePect = _pathDistance;
}

void MapCameraCtrl::InitSceneBound(const std::vector<float>& points) {
    if (points.size() < 2) {
        engine::Debug::LogError("[MapCameraCtrl.InitSceneBound]fewer than two numbers: the map rectangle is kept");
        return;
    }
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
    // An odd last number has no partner and is skipped. With BoundsOffset (1, 0, -2), the list 0,
    // 0, 50, 30, 7 gives corners (1, -2) and (51, 28) in x and z.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        minX = std::min(minX, points[i]);
        maxX = std::max(maxX, points[i]);
        minZ = std::min(minZ, points[i + 1]);
        maxZ = std::max(maxZ, points[i + 1]);
    }
    _minCorner = {minX + BoundsOffset.x, 0.0f, minZ + BoundsOffset.z};
    _maxCorner = {maxX + BoundsOffset.x, 0.0f, maxZ + BoundsOffset.z};
}

void MapCameraCtrl::CameraFollowTarget(engine::Transform* target) {
    Target = target;
    HeadLookCamera* follow = _camFollow.get();
    if (follow) {
        // A null target is passed on as no object, and the look offset below is still reset,
        // dropping whatever earlier pans had added.
        follow->SetTarget(target ? target->gameObject() : nullptr, nullptr, false);
        follow->CameraAniState(true, false);
        follow->CameraAniState(false, false);
    }
    if (HeadLookCameraConfig* config = HeadLook()) {
        config->m_CameraLookOffset = _playerLookPoint;
        if (follow) follow->tempCameraChangeSpeed = config->m_CameraSpeed;
    }
}

void MapCameraCtrl::MoveCameraOffset(const glm::vec3& offset, float duration, std::function<void()> onComplete) {
    HeadLookCameraConfigObj* holder = _headLookObj.get();
    // Without a holder there is no tween, and onComplete is not called.
    if (!holder) return;
    std::shared_ptr<HeadLookCameraConfig> config = holder->m_Config;
    // The lambdas share ownership of the configuration, so it stays alive for the tween even if
    // its holder goes away. The end value is fixed now, from the offset at the time of the call.
    auto tween = engine::Tweens::To<glm::vec3>([config] { return config->CameraLookOffset(); },
                                               [config](const glm::vec3& v) { config->SetCameraLookOffset(v); },
                                               config->CameraLookOffset() + offset, duration);
    tween->SetEase(engine::Ease::Linear);
    if (onComplete) tween->OnComplete(std::move(onComplete));
}

engine::Camera* MapCameraCtrl::SceneCamera() {
    // A lookup that finds no camera is not final: the next call tries the module and then the main
    // camera again.
    if (engine::Camera* cached = _sceneCam.get()) return cached;
    CameraModule* module = CameraModule::FromGameManager();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    if (!camera) camera = engine::Camera::main();
    _sceneCam = camera;
    return camera;
}

void MapCameraCtrl::OnTap(engine::TapRecognizer& tap) {
    if (tap.IsOverUI()) return;
    engine::Camera* camera = SceneCamera();
    engine::GameObject* hitObject = nullptr;
    if (camera) {
        engine::RaycastHit hit;
        glm::vec2 at = tap.touchLocation();
        if (engine::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0.0f}), hit, 1000.0f, EventLayer) &&
            hit.transform)
            hitObject = hit.transform->gameObject();
    }
    // The action also runs with null when the ray hits nothing or there is no camera, so the
    // receiver must accept null.
    if (OnTapAction) OnTapAction(hitObject);
}

void MapCameraCtrl::OnPan(engine::PanRecognizer& pan) {
    if (pan.IsOverUI()) return;
    // The signs are flipped so the map follows the finger: a delta of (100, 50) at speed 0.008
    // gives the step (-0.8, 0, -0.4) before the yaw is applied.
    glm::vec3 step = glm::vec3(-pan.delta.x, 0.0f, -pan.delta.y) * DragSpeed;
    step = _dragRot * step;
    engine::Transform* target = Target.get();
    HeadLookCameraConfig* config = HeadLook();
    if (target && config) {
        glm::vec3 base = target->position();
        glm::vec3 moved = base + config->m_CameraLookOffset + step;
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow. Both corners start at 0, so without InitSceneBound the look point is
        // pinned to x 0, z 0.
        moved.x = std::clamp(moved.x, _minCorner.x, std::max(_minCorner.x, _maxCorner.x));
        moved.z = std::clamp(moved.z, _minCorner.z, std::max(_minCorner.z, _maxCorner.z));
        // Clamping is done in world space but the offset is relative to the target: with the
        // target at x 10 and a lower limit of 9.5, a move to 9.2 is stored as -0.5.
        config->m_CameraLookOffset = moved - base;
    }
    // The listener gets the rotated step before clamping, even when there is no target or
    // configuration to move.
    if (OnPanAction) OnPanAction(step.x, step.z);
}

}  // namespace qv
