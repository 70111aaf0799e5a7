/*
 * Works out where the battle camera stands and looks, and writes that to the CameraModule. For a
 * followed target, CameraLook picks the offsets, Goal turns them into a place and a look point,
 * and SnapToTarget or LateUpdate applies them. The touch orbit is held as yaw, pitch and distance
 * around a pivot: Active reads them from the current pose, gestures change them through RotateBy
 * and Zoom, and ApplyOrbit turns them back into a pose. Both controllers fetch the module at each
 * use and write nothing while it is missing.
 */
#include "render/BattleCamera.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "frame/LuaHelper.h"
#include "render/CameraModule.h"
#include "render/RenderLinks.h"

namespace qv {

using engine::Mathf;

// ---- scene settings ----

namespace {

// The passed value doubles as the default: a missing or non-object entry returns it whole, and
// each missing field keeps its own part of it.
offset_cfg ReadOffsets(const nlohmann::json& in, const char* key, engine::SerializeReader& r, offset_cfg value) {
    auto it = in.find(key);
    if (it == in.end() || !it->is_object()) return value;
    value.vectorOffset = r.ReadVec3(*it, "vectorOffset", value.vectorOffset);
    value.rotationOffset = r.ReadVec3(*it, "rotationOffset", value.rotationOffset);
    value.vectorSmooth = r.Read(*it, "vectorSmooth", value.vectorSmooth);
    value.rotationSmooth = r.Read(*it, "rotationSmooth", value.rotationSmooth);
    return value;
}

nlohmann::json WriteOffsets(const offset_cfg& value) {
    return {{"vectorOffset", engine::SerializeWriter::Vec(value.vectorOffset)},
            {"rotationOffset", engine::SerializeWriter::Vec(value.rotationOffset)},
            {"vectorSmooth", value.vectorSmooth},
            {"rotationSmooth", value.rotationSmooth}};
}

// The touch camera clamps into [min, max]; a pair written the wrong way round is read in order.
void ReadOrderedPair(const nlohmann::json& in, engine::SerializeReader& r, const char* minKey, const char* maxKey,
                     float& min, float& max) {
    min = r.Read(in, minKey, min);
    max = r.Read(in, maxKey, max);
    // std::clamp is undefined when the lower bound is above the upper, so the order has to hold
    // before any clamp runs. One key alone can break it: with the defaults 8 and 20, a file giving
    // only DistanceMin 30 ends up as 20..30.
    if (min <= max) return;
    engine::Debug::LogWarning(std::string("[TouchCamera]") + minKey + " " + std::to_string(min) + " is above " +
                              maxKey + " " + std::to_string(max) + ": the two are swapped");
    std::swap(min, max);
}

}  // namespace

void CamCfg::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["offset_config"] = w.Vec(offset_config);
    out["vectorSmooth"] = vectorSmooth;
    out["rotationSmooth"] = rotationSmooth;
}

void CamCfg::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    Component::Deserialize(in, r);
    offset_config = r.ReadVec3(in, "offset_config", offset_config);
    vectorSmooth = r.Read(in, "vectorSmooth", vectorSmooth);
    rotationSmooth = r.Read(in, "rotationSmooth", rotationSmooth);
}

void BattleCamera::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["QuorvelDefaultOffset_"] = WriteOffsets(QuorvelDefaultOffset_);
    out["QuorvelEvolutionOffset_"] = WriteOffsets(QuorvelEvolutionOffset_);
    out["PlayerTargetOffset"] = w.Vec(PlayerTargetOffset);
    out["m_Debug"] = m_Debug;
    out["cam_path_array"] = cam_path_array;
}

// CameraLook copies from these records, so values read later take effect only at its next call.
void BattleCamera::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    Component::Deserialize(in, r);
    QuorvelDefaultOffset_ = ReadOffsets(in, "QuorvelDefaultOffset_", r, QuorvelDefaultOffset_);
    QuorvelEvolutionOffset_ = ReadOffsets(in, "QuorvelEvolutionOffset_", r, QuorvelEvolutionOffset_);
    PlayerTargetOffset = r.ReadVec3(in, "PlayerTargetOffset", PlayerTargetOffset);
    m_Debug = r.Read(in, "m_Debug", m_Debug);
    cam_path_array = r.Read(in, "cam_path_array", cam_path_array);
}

void TouchCamera::Serialize(nlohmann::json& out, engine::SerializeWriter&) const {
    out["RotateSpeed"] = RotateSpeed;
    out["ZoomSpeed"] = ZoomSpeed;
    out["MobileZoomSeepd"] = MobileZoomSeepd;
    out["RotateYMin"] = RotateYMin;
    out["RotateYMax"] = RotateYMax;
    out["DistanceMin"] = DistanceMin;
    out["DistanceMax"] = DistanceMax;
    out["MaxOffset"] = MaxOffset;
}

void TouchCamera::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    Component::Deserialize(in, r);
    RotateSpeed = r.Read(in, "RotateSpeed", RotateSpeed);
    ZoomSpeed = r.Read(in, "ZoomSpeed", ZoomSpeed);
    MobileZoomSeepd = r.Read(in, "MobileZoomSeepd", MobileZoomSeepd);
    ReadOrderedPair(in, r, "RotateYMin", "RotateYMax", RotateYMin, RotateYMax);
    ReadOrderedPair(in, r, "DistanceMin", "DistanceMax", DistanceMin, DistanceMax);
    MaxOffset = r.Read(in, "MaxOffset", MaxOffset);
}

// ---- BattleCamera ----

CameraModule* BattleCamera::Module() { return CameraModule::FromGameManager(); }

// Chooses the offsets for a new target and starts following it. A CamCfg on the target wins for
// the normal view; the evolution view, or a target without one, uses this component's records
// together with PlayerTargetOffset. A null target is allowed: the default or evolution record is
// loaded, but LateUpdate then stays idle.
void BattleCamera::CameraLook(engine::Transform* target, bool evolution, bool snap) {
    target_ = target;
    CamCfg* cfg = target ? target->gameObject()->GetComponent<CamCfg>() : nullptr;
    // Cleared first because the CamCfg branch sets neither, and the previous target's values would
    // otherwise remain.
    rotationOffset_ = glm::vec3(0.0f);
    lookOffset_ = glm::vec3(0.0f);
    if (!evolution && cfg) {
        positionOffset_ = cfg->offset_config;
        positionSmoothing_ = cfg->vectorSmooth;
        rotationSmoothing_ = cfg->rotationSmooth;
    } else {
        const offset_cfg& record = evolution ? QuorvelEvolutionOffset_ : QuorvelDefaultOffset_;
        positionOffset_ = record.vectorOffset;
        rotationOffset_ = record.rotationOffset;
        positionSmoothing_ = record.vectorSmooth;
        rotationSmoothing_ = record.rotationSmooth;
        lookOffset_ = PlayerTargetOffset;
    }
    // LateUpdate divides the frame time by this value, so zero must not get through.
    if (rotationSmoothing_ == 0.0f) rotationSmoothing_ = 0.01f;
    if (snap) SnapToTarget();
}

// The offset is subtracted after being turned with the target. With no turn, a look point at (10,
// 0, 0) and an offset of (0, -3, 6) put the camera at (10, 3, -6): above the point and behind it.
// Without a target both results are zero.
void BattleCamera::Goal(glm::vec3& goal, glm::vec3& look) const {
    engine::Transform* target = target_.get();
    if (!target) {
        goal = look = glm::vec3(0.0f);
        return;
    }
    glm::quat turn = engine::Transform::FromEuler(target->localEulerAngles() + rotationOffset_);
    look = target->position() + target->TransformDirection(lookOffset_);
    goal = look - turn * positionOffset_;
}

void BattleCamera::SnapToTarget() {
    CameraModule* module = Module();
    if (!module || !target_) return;
    glm::vec3 goal, look;
    Goal(goal, look);
    module->SetPos(goal);
    // Uses the place the module reports after SetPos, so the position has to be written first.
    module->SetRot(Mathf::LookRotation(look - module->Pos()));
    // The eased follow would otherwise carry on with the speed it had before the jump.
    velocity_ = glm::vec3(0.0f);
    // Shown in this frame, not after the next late pass.
    module->OnLateUpdate();
}

// Runs in the late pass and closes part of the gap to the goal each time. velocity_ is
// SmoothDamp's memory between frames and must be kept from one call to the next. The rotation
// blends by frame time over divisor: 0.02 s over 0.5 covers 0.04 of the remaining turn.
void BattleCamera::LateUpdate() {
    if (!LuaHelper::GetGameManager() || !target_) return;
    CameraModule* module = Module();
    if (!module) return;
    glm::vec3 goal, look;
    Goal(goal, look);
    float dt = engine::Time::deltaTime;
    module->SetPos(Mathf::SmoothDamp(module->Pos(), goal, velocity_, positionSmoothing_, Mathf::Infinity, dt));
    // The direction is taken from the goal, not from the eased place.
    module->SetRot(Mathf::QuatLerp(module->Rot(), Mathf::LookRotation(look - goal), dt / rotationSmoothing_));
}

// ---- TouchCamera ----

void TouchCamera::Active(bool active) {
    active_ = active;
    // The node is searched for only while none is held, even when switching off, and a failed
    // search is repeated on the next call. A force of 0 or no force callback leads to "Force1".
    if (!pivot_) {
        int force = RenderLinks::Get().playerForce ? RenderLinks::Get().playerForce() : 0;
        std::string path = "BattleCamera/Force" + std::to_string(std::max(1, force)) + "/Node5_BattleTactics";
        if (engine::GameObject* node = engine::GameObject::Find(path))
            pivot_ = node->transform();
        else
            engine::Debug::LogError("[TouchCamera]no this node:BattleCamera\\Node5_BattleTactics");
    }
    CameraModule* module = CameraModule::FromGameManager();
    if (!active) return;
    if (!pivot_ || !module) {
        // Orbiting needs both; without them touches would write nothing sensible.
        engine::Debug::LogError("[TouchCamera]Active(true) without the tactics node or the camera module: stays off");
        active_ = false;
        return;
    }
    // Forgetting old fingers makes the first touch after switching on a fresh anchor instead of a
    // jump from a stale position.
    touch0_.reset();
    touch1_.reset();
    mouse_.reset();
    spare_.reset();
    state_ = TouchCameraState::None;
    glm::vec3 pos = module->Pos();
    // Only the orbit numbers are set here and the module is not moved. A camera 25 away with a
    // maximum of 20 therefore stays put until the first drag or pinch applies the clamped
    // distance.
    distance_ = std::clamp(glm::distance(pos, pivot_->position()), DistanceMin, DistanceMax);
    glm::vec3 euler = engine::Transform::ToEuler(module->Rot());
    yaw_ = euler.y;
    pitch_ = std::clamp(euler.x, RotateYMin, RotateYMax);
}

void TouchCamera::Update() {
    if (!active_) return;
    std::vector<glm::vec2> positions;
    for (const engine::Touch& touch : engine::Input::touches()) positions.push_back(touch.position);
    ProcessTouches(positions);
}

// Works on differences between calls, so it must see every frame, including those without touches,
// which end the gesture.
void TouchCamera::ProcessTouches(const std::vector<glm::vec2>& touches) {
    if (touches.empty()) {
        touch0_.reset();
        touch1_.reset();
        state_ = TouchCameraState::None;
        return;
    }
    if (touches.size() == 1) {
        // A first finger, or the one left over after a pinch, only sets the anchor. The remaining
        // finger may be the other one, and measuring from the old anchor would swing the camera.
        if (!touch0_ || touch1_) {
            touch0_ = touches[0];
            state_ = TouchCameraState::Rotate;
            touch1_.reset();
            return;
        }
        if (state_ == TouchCameraState::Rotate) {
            glm::vec2 d = touches[0] - *touch0_;
            RotateBy(d.x, d.y);
        }
        touch0_ = touches[0];
        return;
    }
    if (touch1_) {
        float d = glm::distance(touches[0], touches[1]);
        // Spreading the fingers brings the camera closer: from 200 to 203 pixels apart at speed 1,
        // a distance of 12 becomes 9.
        Zoom((d - pinchDistance_) * MobileZoomSeepd);
        touch0_ = touches[0];
        touch1_ = touches[1];
        pinchVector_ = touches[0] - touches[1];
        pinchDistance_ = d;
        return;
    }
    // The first frame with two fingers only records their spacing, as there is nothing yet to
    // compare it with.
    touch0_ = touches[0];
    touch1_ = touches[1];
    pinchVector_ = touches[0] - touches[1];
    pinchDistance_ = glm::length(pinchVector_);
}

void TouchCamera::ProcessMouse() {
    if (engine::Input::GetMouseButton(0)) {
        glm::vec2 m = engine::Input::mousePosition();
        glm::vec3 now(m.x, m.y, 0.0f);
        if (mouse_) RotateBy(now.x - mouse_->x, now.y - mouse_->y);
        mouse_ = now;
    } else {
        // Releasing the button drops the last position, so the next press starts a new drag
        // without a jump.
        mouse_.reset();
    }
    float wheel = engine::Input::mouseScrollDelta().y;
    if (wheel != 0.0f) Zoom(wheel * ZoomSpeed);
}

// Yaw runs on without a limit while pitch is held in range. At speed 0.1, a dy of 100 lowers the
// pitch by 10 degrees, so 20 would become 10 but stops at a minimum of 15.
void TouchCamera::RotateBy(float dx, float dy) {
    yaw_ += RotateSpeed * dx;
    pitch_ = std::clamp(pitch_ - RotateSpeed * dy, RotateYMin, RotateYMax);
    ApplyOrbit();
}

void TouchCamera::Zoom(float delta) {
    distance_ = std::clamp(distance_ - delta, DistanceMin, DistanceMax);
    ApplyOrbit();
    // Set after ApplyOrbit, so this zoom does not trigger its own resync; the next blocked orbit
    // does.
    zoomed_ = true;
}

void TouchCamera::ApplyOrbit() {
    engine::Transform* pivotNode = pivot_.get();
    CameraModule* module = CameraModule::FromGameManager();
    if (!pivotNode || !module) return;
    glm::quat turn = engine::Transform::FromEuler({pitch_, yaw_, 0.0f});
    glm::vec3 pivot = pivotNode->position();
    // Stepping back along the turned z axis keeps the pivot in the middle of the view, so the
    // rotation needs no separate look-at.
    glm::vec3 place = pivot + turn * glm::vec3(0.0f, 0.0f, -distance_);
    module->SetRot(turn);
    engine::RaycastHit hit;
    // The line runs from the pivot outwards, so the hit is the wall face on the pivot's side. Only
    // the place is shortened; distance_ stays, and the camera moves back out once the wall no
    // longer blocks.
    if (engine::Physics::Linecast(pivot, place, hit, static_cast<uint32_t>(ObstacleMask()))) {
        ResyncDistance(pivot);
        place = hit.point;
    }
    module->SetPos(place);
}

// Once after a zoom, takes over the distance the camera really has, read before ApplyOrbit sets
// the new place. If zooming out raised distance_ to 15 while a wall held the camera at 9, it
// becomes 9, and zooming in reacts at once instead of first using up the hidden 6.
void TouchCamera::ResyncDistance(const glm::vec3& pivot) {
    CameraModule* module = CameraModule::FromGameManager();
    if (!zoomed_ || !module) return;
    distance_ = std::clamp(glm::distance(module->Pos(), pivot), DistanceMin, DistanceMax);
    zoomed_ = false;
}

int32_t TouchCamera::ObstacleMask() {
    // A negative value means not looked up yet; afterwards the layer name is not resolved again.
    if (obstacleMask_ >= 0) return obstacleMask_;
    obstacleMask_ = static_cast<int32_t>(engine::LayerMask::Bit(engine::LayerMask::NameToLayer("SceneObstacle")));
    return obstacleMask_;
}

}  // namespace qv
