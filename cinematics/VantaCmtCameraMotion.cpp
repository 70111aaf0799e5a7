/*
 * Implements the camera commands that move, turn, follow, zoom and shake without an authored clip.
 * The move and rotate commands store the camera state in Play, blend to a goal and back in Update,
 * and write the stored state back in Stop; m_Saved tells whether there is anything to give back.
 * The battle camera is switched off meanwhile so that it doesn't compete for the same camera. Zoom
 * and shake instead put timers into a list that Update advances, and the follow command passes its
 * work to the battle engine.
 */
#include "cinematics/VantaCmtCameraMotion.h"

#include "cinematics/BattleLinks.h"
#include "cinematics/CommandSettings.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaBattleFormation.h"
#include "cinematics/VantaCmtActorCommands.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "render/BattleCamera.h"
#include "render/CameraModule.h"

namespace qv {

namespace {

engine::Transform* ObjectOf(PoolCtrl* actor) { return actor ? actor->transform() : nullptr; }

}  // namespace

// ---- shared ramp ----

void VantaCmtCameraRamp::ReadRamp(const nlohmann::json& in) {
    // Zero is a valid length and means that phase is left out; RampAt tests for it before
    // dividing.
    FirstTime = settings::Float(in, "FirstTime", FirstTime, 0.0f, settings::kMaxMagnitude);
    ThirdTime = settings::Float(in, "ThirdTime", ThirdTime, 0.0f, settings::kMaxMagnitude);
}

CameraModule* VantaCmtCameraRamp::Module() { return CameraModule::FromGameManager(); }

// Looked up afresh on each call, and null when the module, the camera or the component is missing.
BattleCamera* VantaCmtCameraRamp::BattleCam() {
    CameraModule* module = Module();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    return camera ? camera->gameObject()->GetComponent<BattleCamera>() : nullptr;
}

void VantaCmtCameraRamp::EnableBattleCam(bool enabled) {
    if (BattleCamera* cam = BattleCam()) cam->SetEnabled(enabled);
}

bool VantaCmtCameraRamp::CheckRig() {
    CameraModule* module = Module();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    if (camera && camera->transform()->parent()) return true;
    engine::Debug::LogError("[VantaCmtCameraAnim]no camera parent node");
    return false;
}

void VantaCmtCameraRamp::Init(VantaCmtTimeLineCtrl* timeline) {
    VantaCmtBase::Init(timeline);
    m_Elapsed = 0;
    // Until Play sets this again, Update and Stop of the move and rotate commands write nothing to
    // the camera.
    m_Saved = false;
}

void VantaCmtCameraRamp::OnPause(bool pause) {
    if (pause == Paused) return;
    VantaCmtBase::OnPause(pause);
    // The battle camera works while the battle is paused; a camera without one is left alone.
    EnableBattleCam(pause);
}

// Gives the blended position at e seconds, or false when nothing should be written. With a 10 s
// window, FirstTime 2 and ThirdTime 3, t is 7: e = 1 is halfway to the goal, e = 5 is the goal,
// and e = 8.5 is halfway back. Exactly at e = 7 no branch applies and the last written position
// stands. If the phases overlap, the way in is tested first and wins.
bool VantaCmtCameraRamp::RampAt(float e, const glm::vec3& saved, const glm::vec3& goal, glm::vec3& out) const {
    const float t = (End - Start) - ThirdTime;
    if (FirstTime != 0 && e <= FirstTime) {
        out = engine::Mathf::Lerp(saved, goal, e / FirstTime);
    } else if (FirstTime < e && e < t) {
        out = goal;
    } else if (ThirdTime != 0 && e > t) {
        out = engine::Mathf::Lerp(goal, saved, (e - t) / ThirdTime);
    } else {
        return false;
    }
    return true;
}

// ---- Move (Focus, NearFar) ----

void VantaCmtCameraMove::Update() {
    if (!Playing || Paused || !m_Saved) return;
    glm::vec3 at;
    CameraModule* module = Module();
    if (module && RampAt(m_Elapsed, m_SavedPos, m_Goal, at)) Write(*module, at);
    // Advanced after use, so the first update works with 0.
    m_Elapsed += engine::Time::deltaTime;
}

void VantaCmtCameraMove::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    if (!m_Saved) return;
    // Cleared here so that a second Stop can't write an outdated position over whatever moved the
    // camera since.
    m_Saved = false;
    if (CameraModule* module = Module()) Write(*module, m_SavedPos);
    EnableBattleCam(true);
}

// ---- Focus ----

void VantaCmtCameraFocus::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    ReadRamp(in);
    TargetPos = settings::Enum(in, "TargetPos", TargetPos, 4);
}

void VantaCmtCameraFocus::Play() {
    VantaCmtBase::Play();
    CameraModule* module = Module();
    if (!module) return;
    CheckRig();
    EnableBattleCam(false);
    engine::Transform* owner = ObjectOf(OwnerActorCtrl());
    engine::Transform* target = ObjectOf(TargetActorCtrl());
    m_SavedPos = module->ParentPos();
    // The saved position is the default goal, so a missing owner or target leaves the rig where it
    // is instead of sending it to the origin.
    m_Goal = m_SavedPos;
    switch (TargetPos) {
        case CameraTargetPos::SELF:
            if (owner) m_Goal = owner->position();
            break;
        case CameraTargetPos::TARGET:
            if (target) m_Goal = target->position();
            break;
        case CameraTargetPos::SELF_CENTER:
            m_Goal = VantaBattleFormation::GetFormationCenterPos(BattleLinks::ForceID(OwnerActorCtrl()));
            break;
        case CameraTargetPos::TARGET_CENTER:
            m_Goal = VantaBattleFormation::GetFormationCenterPos(BattleLinks::ForceID(TargetActorCtrl()));
            break;
    }
    m_Saved = true;
}

// Focus moves the rig, so the camera keeps its place relative to it. NearFar below moves the
// camera itself, which is why each one saves the matching position.
void VantaCmtCameraFocus::Write(CameraModule& module, const glm::vec3& pos) const { module.SetParentPos(pos); }

// ---- NearFar ----

void VantaCmtCameraNearFar::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    ReadRamp(in);
    OffsetY = settings::Float(in, "OffsetY", OffsetY);
    Distance = settings::Float(in, "Distance", Distance);
}

void VantaCmtCameraNearFar::Play() {
    VantaCmtBase::Play();
    CameraModule* module = Module();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    if (!camera) return;
    CheckRig();
    engine::Transform* owner = ObjectOf(OwnerActorCtrl());
    engine::Transform* target = ObjectOf(TargetActorCtrl());
    float x = 0;
    // x centres the view between the two actors, measured sideways in the camera's own frame: at
    // -1 and 3 the camera shifts by 1. With one actor missing it stays 0.
    if (owner && target) {
        const glm::vec3 a = camera->transform()->InverseTransformPoint(owner->position());
        const glm::vec3 b = camera->transform()->InverseTransformPoint(target->position());
        x = (a.x + b.x) * 0.5f;
    }
    m_SavedPos = module->Pos();
    // Rotating the offset by the camera's rotation makes OffsetY and Distance act along the
    // camera's own up and forward axes, not the world's.
    m_Goal = m_SavedPos + module->Rot() * glm::vec3(x, OffsetY, Distance);
    m_Saved = true;
    EnableBattleCam(false);
}

void VantaCmtCameraNearFar::Write(CameraModule& module, const glm::vec3& pos) const { module.SetPos(pos); }

// ---- Rotate ----

void VantaCmtCameraRotate::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    ReadRamp(in);
    RotateType = settings::Enum(in, "RotateType", RotateType, 3);
    m_kRotate = settings::Vec3(in, "m_kRotate", m_kRotate);
    m_eRotationAxis = settings::Enum(in, "m_eRotationAxis", m_eRotationAxis, 3);
    m_eEffectNode = settings::Int(in, "m_eEffectNode", m_eEffectNode, 0, 29);
}

void VantaCmtCameraRotate::Play() {
    VantaCmtBase::Play();
    CameraModule* module = Module();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    if (!camera) return;
    CheckRig();
    EnableBattleCam(false);
    const glm::quat current = module->Rot();
    const glm::quat euler = engine::Transform::FromEuler(m_kRotate);
    switch (RotateType) {
        case CameraRotateType::ROTATE_TO:
            // ROTATE_TO ignores the present rotation; ROTATE_BY puts the turn in front of it, so
            // that turn is about the world axes.
            m_Goal = euler;
            break;
        case CameraRotateType::ROTATE_BY:
            m_Goal = euler * current;
            break;
        case CameraRotateType::ROTATE_TO_TARGET: {
            m_Goal = current;
            if (engine::Transform* target = ObjectOf(TargetActorCtrl())) {
                const glm::quat f =
                    engine::Mathf::FromToRotation(current * glm::vec3(0, 0, 1), target->position() - module->Pos());
                // Only the turn about the vertical axis is kept from the rotation towards the
                // target, so the camera swings round without taking on the pitch or roll part of
                // it.
                const float yaw = engine::Transform::ToEuler(f).y;
                m_Goal = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) * current;
            }
            break;
        }
    }
    m_SavedRot = current;
    m_SavedPos = module->Pos();
    m_Saved = true;
    // A null pivot means the camera turns on the spot. That is the case for the Camera axis and
    // also when no root is found for the chosen actor.
    m_Pivot = nullptr;
    if (m_eRotationAxis != RotationAxisType::Camera) {
        PoolCtrl* actor = m_eRotationAxis == RotationAxisType::Self ? OwnerActorCtrl() : TargetActorCtrl();
        m_Pivot = BattleLinks::GetRoot(actor, m_eEffectNode);
        // The radius is the camera's distance from the pivot at the start and stays fixed for the
        // run.
        if (engine::GameObject* pivot = m_Pivot.get())
            m_Radius = glm::length(m_SavedPos - pivot->transform()->position());
    }
}

// With a 10 s window, FirstTime 2 and ThirdTime 3, t is 7: e = 1 blends towards the goal with
// phase 1 of 2, e = 5 holds it, and e = 8 blends back with phase 1 of 3. The way back is tested
// first, so it wins if the phases overlap, unlike in RampAt.
glm::quat VantaCmtCameraRotate::RotationAt(float e) const {
    const float t = (End - Start) - ThirdTime;
    if (e >= t) return engine::Mathf::QuatLerp(m_Goal, m_SavedRot, PhaseFactor(e - t, ThirdTime));
    if (e >= FirstTime) return m_Goal;
    return engine::Mathf::QuatLerp(m_SavedRot, m_Goal, PhaseFactor(e, FirstTime));
}

void VantaCmtCameraRotate::Update() {
    if (!Playing || Paused || !m_Saved) return;
    CameraModule* module = Module();
    if (!module) return;
    glm::quat q = RotationAt(m_Elapsed);
    if (m_eRotationAxis != RotationAxisType::Camera) {
        if (engine::GameObject* pivot = m_Pivot.get()) {
            // Read on every update, so the orbit moves along with a moving pivot.
            const glm::vec3 center = pivot->transform()->position();
            // The camera sits behind the centre as seen along q. With no rotation, a centre at the
            // origin and a radius of 5 it stands at (0, 0, -5). q is then replaced by the rotation
            // that looks at the centre.
            const glm::vec3 at = center + (q * glm::vec3(0, 0, -1)) * m_Radius;
            module->SetPos(at);
            q = engine::Mathf::LookRotation(center - at);
        }
    }
    module->SetRot(q);
    m_Elapsed += engine::Time::deltaTime;
}

void VantaCmtCameraRotate::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    // Released even when nothing was saved, so a stopped command doesn't hold on to an effect
    // node.
    m_Pivot = nullptr;
    if (!m_Saved) return;
    m_Saved = false;
    if (CameraModule* module = Module()) {
        module->SetPos(m_SavedPos);
        module->SetRot(m_SavedRot);
    }
    EnableBattleCam(true);
}

// ---- Follow ----

void VantaCmtCameraFollow::Play() {
    VantaCmtBase::Play();
    VantaBattleEngine::CameraLookAtActor(OwnerActorCtrl() ? OwnerActorCtrl()->gameObject() : nullptr, false);
}

void VantaCmtCameraFollow::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    // Runs on every Stop, whether or not Play came before.
    VantaBattleEngine::CameraLookAtPos(3, false);
}

void VantaCmtCameraFollow::OnPause(bool pause) {
    if (pause == Paused) return;
    VantaCmtBase::OnPause(pause);
    // Resuming points the camera at the owner again, since it may have been aimed elsewhere during
    // the pause; pausing itself moves nothing.
    if (!pause)
        VantaBattleEngine::CameraLookAtActor(OwnerActorCtrl() ? OwnerActorCtrl()->gameObject() : nullptr, false);
}

// ---- scale timer ----

CameraScaleTimer::CameraScaleTimer(float triggerTime, float targetFov, float duration)
    : Timer(triggerTime, -1.0f), m_Target(targetFov), m_Duration(duration) {
    // This form, for the way in, stores the field of view and takes its start value right at
    // construction. It must be built before the timer for the way back, whose constructor loads
    // the stored value as its target.
    if (CameraModule* module = CameraModule::FromGameManager()) {
        module->SaveFov();
        m_StartFov = module->Fov;
    }
}

CameraScaleTimer::CameraScaleTimer(float triggerTime, float duration)
    : Timer(triggerTime, -1.0f), m_Duration(duration), m_StartAtFirstTick(true) {
    if (CameraModule* module = CameraModule::FromGameManager()) m_Target = module->LoadFov();
}

// The way back can't know its start value at construction, because the first timer has yet to
// change the field of view, so it is read when the timer begins.
void CameraScaleTimer::OnTimerInit() {
    if (!m_StartAtFirstTick) return;
    if (CameraModule* module = CameraModule::FromGameManager()) m_StartFov = module->Fov;
}

void CameraScaleTimer::OnTimerUpdate(float dt) {
    CameraModule* module = CameraModule::FromGameManager();
    // Testing the end first lets a duration of 0 jump to the target without reaching the division
    // below, and makes the last write exactly the target. From 60 to 30 over 2 s, 0.5 s elapsed
    // gives 60 - 30 * 0.5 / 2 = 52.5.
    if (m_Duration <= m_Elapsed) {
        if (module) module->Fov = m_Target;
        Stop();
    } else if (module) {
        module->Fov = m_StartFov + (m_Target - m_StartFov) * m_Elapsed / m_Duration;
    }
    m_Elapsed += dt;
}

// ---- timed commands ----

void VantaCmtCameraTimed::Init(VantaCmtTimeLineCtrl* timeline) {
    VantaCmtBase::Init(timeline);
    // Leftovers of an earlier run must not resume in this one.
    m_Timers.Clear();
}

// Playing isn't checked on purpose of the timers: after a Stop that isn't immediate they keep
// running to their own end.
void VantaCmtCameraTimed::Update() {
    if (Paused) return;
    m_Timers.OnUpdate(engine::Time::deltaTime);
}

void VantaCmtCameraTimed::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    if (immediate) FinishTimers();
}

// Disabling ends the timers just as an immediate Stop does.
void VantaCmtCameraTimed::OnDisable() {
    VantaCmtBase::OnDisable();
    FinishTimers();
}

void VantaCmtCameraScale::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    Fov = settings::Float(in, "Fov", Fov, 0.0f, 180.0f);
    FirstMotionDuration =
        settings::Float(in, "FirstMotionDuration", FirstMotionDuration, 0.0f, settings::kMaxMagnitude);
    LastMotionDuration = settings::Float(in, "LastMotionDuration", LastMotionDuration, 0.0f, settings::kMaxMagnitude);
}

void VantaCmtCameraScale::Play() {
    VantaCmtBase::Play();
    const float length = End - Start;
    // One non-zero duration is enough for this branch. In a 5 s window with LastMotionDuration 1
    // the way back triggers at 4 s, and a zero duration on either side becomes a jump. With both
    // at zero, the window is split into two halves of 2.5 s.
    if (FirstMotionDuration != 0 || LastMotionDuration != 0) {
        auto a = std::make_shared<CameraScaleTimer>(0.0f, Fov, FirstMotionDuration);
        auto b = std::make_shared<CameraScaleTimer>(length - LastMotionDuration, LastMotionDuration);
        m_Timers.AddTimer(a);
        m_Timers.AddTimer(b);
    } else {
        const float half = length / 2;
        // The order of construction matters here, not the order of adding: a stores the field of
        // view that b then loads.
        auto a = std::make_shared<CameraScaleTimer>(0.0f, Fov, half);
        auto b = std::make_shared<CameraScaleTimer>(half, half);
        m_Timers.AddTimer(b);
        m_Timers.AddTimer(a);
    }
}

void VantaCmtCameraScale::FinishTimers() {
    // An empty list means nothing is left to undo, so Stop followed by a disable doesn't write the
    // field of view twice.
    if (m_Timers.TimerList.empty()) return;
    m_Timers.Clear();
    if (CameraModule* module = CameraModule::FromGameManager()) module->Fov = module->LoadFov();
}

void VantaCmtCameraShake::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    ShakeType = settings::Enum(in, "ShakeType", ShakeType, 3);
    Amplitude = settings::Float(in, "Amplitude", Amplitude);
    Frequency = settings::Float(in, "Frequency", Frequency);
    Acceleration = settings::Float(in, "Acceleration", Acceleration);
}

void VantaCmtCameraShake::Play() {
    VantaCmtBase::Play();
    // A single timer covers the whole window, so the shake has no phases in or out of its own
    // here.
    m_Timers.AddTimer(
        std::make_shared<CameraShakeTimer>(0.0f, End - Start, ShakeType, Amplitude, Frequency, Acceleration));
}

void VantaCmtCameraShake::FinishTimers() {
    if (m_Timers.TimerList.empty()) return;
    // A shake timer's Stop puts its offset back at rest.
    const auto timers = m_Timers.TimerList;
    // The list is emptied before any timer is stopped, so a repeated call finds nothing to do. The
    // copy taken above keeps the timers alive for the loop.
    m_Timers.Clear();
    for (const auto& timer : timers) {
        if (timer && CameraModule::FromGameManager()) timer->Stop();
    }
}

}  // namespace qv
