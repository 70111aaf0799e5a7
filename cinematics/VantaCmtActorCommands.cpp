/*
 * Drives an actor's animation, position and rotation for the length of a timeline command.
 * Overrides other than Update run the base's version first. The motion commands capture their
 * reference pose in Init or Play, advance m_Elapsed in Update and settle the owner in Stop, so the
 * final pose does not depend on which frame came last. Actors are fetched again in each call, and
 * a missing owner makes the motion code skip its transform work.
 */
#include "cinematics/VantaCmtActorCommands.h"

#include <algorithm>
#include <cmath>

#include "cinematics/CommandSettings.h"
#include "cinematics/VantaBattleFormation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace qv {

namespace {

engine::Transform* ObjectOf(PoolCtrl* actor) { return actor ? actor->transform() : nullptr; }

constexpr int kAnimKinds = 39;  // AnimType IDLE .. NONE

}  // namespace

// Written as a negated comparison so that 0, negative and NaN lengths all count as complete and
// never reach the division. At 0.5 seconds into a phase of 2 the factor is 0.25.
float PhaseFactor(float elapsed, float phase) {
    if (!(phase > 0)) return 1.0f;
    return std::clamp(elapsed / phase, 0.0f, 1.0f);
}

// ---- Animation ----

void VantaCmtAnimation::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    m_Anim = settings::Int(in, "m_Anim", m_Anim, 0, kAnimKinds - 1);
    FadeToNone = settings::Bool(in, "FadeToNone", FadeToNone);
    PlayForTarget = settings::Bool(in, "PlayForTarget", PlayForTarget);
}

void VantaCmtAnimation::Play() {
    VantaCmtBase::Play();
    PoolCtrl* actor = Acting();
    if (!actor) return;
    // A HURT animation still playing is ended before the new kind is started.
    if (BattleLinks::IsPlayingAnim(actor, BattleAnim::HURT)) BattleLinks::StopAnim(actor, BattleAnim::HURT);
    BattleLinks::PlayAnim(actor, m_Anim);
}

void VantaCmtAnimation::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    PoolCtrl* actor = Acting();
    if (!actor) return;
    // Only the three SHOW kinds are stopped explicitly; another kind is left as it is unless
    // FadeToNone replaces it with NONE.
    if (m_Anim == BattleAnim::SHOW1 || m_Anim == BattleAnim::SHOW2 || m_Anim == BattleAnim::SHOW3)
        BattleLinks::StopAnim(actor, m_Anim);
    if (FadeToNone) BattleLinks::PlayAnim(actor, BattleAnim::NONE);
}

// ---- Move ----

void VantaCmtMove::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    PosType = settings::Enum(in, "PosType", PosType, 4);
    OffsetPos = settings::Vec3(in, "OffsetPos", OffsetPos);
    Acceleration = settings::Float(in, "Acceleration", Acceleration, -100.0f, 100.0f);
}

// Acceleration is an exponent on the time fraction, not a rate. Halfway through, 0 (linear) gives
// 0.5, 2 gives 0.25 and a slow start, and 0.5 gives about 0.71 and a fast start.
glm::vec3 VantaCmtMove::PositionAt(const glm::vec3& from, const glm::vec3& to, float t, float length, float accel) {
    // Also covers a length of 0, which would otherwise divide by zero.
    if (t >= length) return to;
    float u = t / length;
    // The base is kept at 0 or above because a negative one with a fractional exponent gives NaN.
    if (accel != 0) u = std::pow(std::max(u, 0.0f), accel);
    return engine::Mathf::Lerp(from, to, u);
}

// Both ends of the path are fixed here, so a target that moves later does not shift the
// destination unless GetEndPos is called again.
void VantaCmtMove::Init(VantaCmtTimeLineCtrl* timeline) {
    VantaCmtBase::Init(timeline);
    m_Elapsed = 0;
    engine::Transform* owner = ObjectOf(OwnerActorCtrl());
    if (!owner) return;
    m_StartPos = owner->position();
    GetEndPos();
}

glm::vec3 VantaCmtMove::GetEndPos() {
    engine::Transform* owner = ObjectOf(OwnerActorCtrl());
    engine::Transform* target = ObjectOf(TargetActorCtrl());
    if (!owner) return m_EndPos;
    if (static_cast<int>(PosType) < 0 || static_cast<int>(PosType) > 3) return glm::vec3(0.0f);
    const glm::vec3 self = owner->position();
    // FORMATION needs the target too, since its force id selects which formation is used.
    if (PosType != MovePosType::SELF && !target) {
        engine::Debug::LogError("[VantaCmtMove]no target: the owner stays where it stands");
        m_EndPos = self;
        return m_EndPos;
    }
    switch (PosType) {
        case MovePosType::SELF:
            // The offset is in the owner's own axes, so it turns with the way the owner faces.
            m_EndPos = self + owner->rotation() * OffsetPos;
            break;
        case MovePosType::TARGET: {
            const glm::vec3 at = target->position();
            // The offset is read in a frame looking from the target toward the owner, so the end
            // point depends on the side the owner comes from, not on the target's facing.
            m_EndPos = at + engine::Mathf::LookRotation(self - at) * OffsetPos;
            break;
        }
        case MovePosType::FORMATION: {
            const glm::vec3 c = VantaBattleFormation::GetFormationCenterPos(BattleLinks::ForceID(TargetActorCtrl()));
            // X and Z are mirrored for an owner whose force is not 1, while Y is kept. With centre
            // (5, 0, 0) and offset (2, 1, 3), force 1 ends at (7, 1, 3) and another force at (3,
            // 1, -3).
            const float s = BattleLinks::ForceID(OwnerActorCtrl()) == 1 ? 1.0f : -1.0f;
            m_EndPos = glm::vec3(c.x + s * OffsetPos.x, c.y + OffsetPos.y, c.z + s * OffsetPos.z);
            break;
        }
        case MovePosType::TARGET_FRONT:
            // Unlike TARGET, this uses the target's own rotation, wherever the owner stands.
            m_EndPos = target->position() + target->rotation() * OffsetPos;
            break;
        default:
            return glm::vec3(0.0f);
    }
    return m_EndPos;
}

void VantaCmtMove::Update() {
    if (!Playing || Paused) return;
    engine::Transform* owner = ObjectOf(OwnerActorCtrl());
    if (!owner) return;
    // The position is taken before the time is added, so the first update places the owner exactly
    // at the start; Stop supplies the exact end.
    const glm::vec3 at = PositionAt(m_StartPos, m_EndPos, m_Elapsed, End - Start, Acceleration);
    m_Elapsed += engine::Time::deltaTime;
    owner->SetPosition(at);
}

void VantaCmtMove::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    if (engine::Transform* owner = ObjectOf(OwnerActorCtrl())) owner->SetPosition(m_EndPos);
}

// ---- Return ----

void VantaCmtReturn::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    Acceleration = settings::Float(in, "Acceleration", Acceleration, -100.0f, 100.0f);
}

void VantaCmtReturn::Init(VantaCmtTimeLineCtrl* timeline) {
    VantaCmtBase::Init(timeline);
    m_Elapsed = 0;
    // The place the owner holds now becomes the destination, so Init has to run before anything
    // moves it away.
    if (engine::Transform* owner = ObjectOf(OwnerActorCtrl())) m_StartPos = m_EndPos = owner->position();
}

void VantaCmtReturn::Play() {
    VantaCmtBase::Play();
    // Only the start is taken again: the owner returns from wherever it stands now to the place
    // saved in Init.
    if (engine::Transform* owner = ObjectOf(OwnerActorCtrl())) m_StartPos = owner->position();
}

void VantaCmtReturn::Update() {
    if (!Playing || Paused) return;
    engine::Transform* owner = ObjectOf(OwnerActorCtrl());
    if (!owner) return;
    const glm::vec3 at = VantaCmtMove::PositionAt(m_StartPos, m_EndPos, m_Elapsed, End - Start, Acceleration);
    m_Elapsed += engine::Time::deltaTime;
    owner->SetPosition(at);
}

void VantaCmtReturn::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    if (engine::Transform* owner = ObjectOf(OwnerActorCtrl())) owner->SetPosition(m_EndPos);
}

// ---- Rotate ----

void VantaCmtRotate::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    RotateSpeed = settings::Float(in, "RotateSpeed", RotateSpeed);
    Acceleration = settings::Float(in, "Acceleration", Acceleration);
}

void VantaCmtRotate::Init(VantaCmtTimeLineCtrl* timeline) {
    VantaCmtBase::Init(timeline);
    m_Elapsed = 0;
    if (engine::Transform* owner = ObjectOf(OwnerActorCtrl())) m_SavedRot = owner->rotation();
}

void VantaCmtRotate::Update() {
    if (!Playing || Paused) return;
    engine::Transform* owner = ObjectOf(OwnerActorCtrl());
    if (!owner) return;
    const float dt = engine::Time::deltaTime;
    m_Elapsed += dt;
    // Kept to a turn so a long spin never loses precision.
    const float degrees = std::fmod(dt * (RotateSpeed + m_Elapsed * Acceleration), 360.0f);
    owner->Rotate(glm::vec3(0, 1, 0), degrees, engine::Space::Self);
}

void VantaCmtRotate::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    // The whole spin is undone, back to the rotation saved in Init.
    if (engine::Transform* owner = ObjectOf(OwnerActorCtrl())) owner->SetRotation(m_SavedRot);
}

// ---- TurnTo ----

void VantaCmtTurnTo::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    FirstTime = settings::Float(in, "FirstTime", FirstTime, 0.0f, settings::kMaxMagnitude);
    ThirdTime = settings::Float(in, "ThirdTime", ThirdTime, 0.0f, settings::kMaxMagnitude);
}

// Clearing m_Captured keeps Update and Stop from applying rotations left over from an earlier run.
void VantaCmtTurnTo::Init(VantaCmtTimeLineCtrl* timeline) {
    VantaCmtBase::Init(timeline);
    m_Elapsed = 0;
    m_Captured = false;
}

void VantaCmtTurnTo::Play() {
    VantaCmtBase::Play();
    engine::Transform* owner = ObjectOf(OwnerActorCtrl());
    engine::Transform* target = ObjectOf(TargetActorCtrl());
    if (!owner) return;
    m_HomeRot = owner->rotation();
    // Without a target the turn is the identity, so the owner simply holds its home rotation.
    const glm::quat turn = target
                               ? engine::Mathf::FromToRotation(owner->forward(), target->position() - owner->position())
                               : glm::quat(1, 0, 0, 0);
    m_TurnedRot = m_HomeRot * turn;
    m_Captured = true;
}

void VantaCmtTurnTo::Update() {
    if (!Playing || Paused || !m_Captured) return;
    engine::Transform* owner = ObjectOf(OwnerActorCtrl());
    if (!owner) return;
    const float t = m_Elapsed;
    // The way back fills the last ThirdTime seconds. With a length of 3, FirstTime 1 and ThirdTime
    // 0.5, the owner turns until 1, holds until 2.5 and turns back until 3; at 2.75 it is halfway
    // home.
    const float a = (End - Start) - ThirdTime;
    glm::quat q;
    // Tested first, so the way back takes precedence when the two ramps overlap.
    if (t >= a)
        q = engine::Mathf::QuatLerp(m_TurnedRot, m_HomeRot, PhaseFactor(t - a, ThirdTime));
    else if (t >= FirstTime)
        q = m_TurnedRot;
    else
        q = engine::Mathf::QuatLerp(m_HomeRot, m_TurnedRot, PhaseFactor(t, FirstTime));
    owner->SetRotation(q);
    m_Elapsed += engine::Time::deltaTime;
}

void VantaCmtTurnTo::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    if (!m_Captured) return;
    if (engine::Transform* owner = ObjectOf(OwnerActorCtrl())) owner->SetRotation(m_HomeRot);
}

// ---- PauseAnimation ----

void VantaCmtPauseAnimation::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    m_Anim = settings::Int(in, "m_Anim", m_Anim, 0, kAnimKinds - 1);
}

void VantaCmtPauseAnimation::Play() {
    VantaCmtBase::Play();
    // IDLE has to start before the pause, or the owner would freeze in whatever it was playing.
    BattleLinks::PlayAnim(OwnerActorCtrl(), BattleAnim::IDLE);
    BattleLinks::PauseAnime(OwnerActorCtrl(), true);
}

void VantaCmtPauseAnimation::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    BattleLinks::PauseAnime(OwnerActorCtrl(), false);
}

// Visibility drives the freeze as well: showing pauses the owner's animation and hiding lets it
// run again.
void VantaCmtPauseAnimation::Show(bool visible) {
    VantaCmtBase::Show(visible);
    BattleLinks::PauseAnime(OwnerActorCtrl(), visible);
}

}  // namespace qv
