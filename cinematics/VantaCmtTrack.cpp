/*
 * Runs one pooled effect through the life of a timeline command. PreloadSync makes the pool and
 * keeps its name, Play takes an effect by that name and places it, Update advances the flight,
 * Stop hands the effect back, and OnDestroy gives up the pool. The effect reference and the timer
 * list are the state these steps share: Play fills them and Stop empties both. The beam modes add
 * no timer, so their direction and length are worked out once in Play and do not follow a target
 * that moves later.
 */
#include "cinematics/VantaCmtTrack.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "cinematics/EffectLinks.h"
#include "cinematics/LinearMoveTimer.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaBattleFormation.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/TrailRenderer.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"

namespace qv {
namespace {

// Guards the LookRotation calls: a zero vector has no direction to face.
bool IsZero(const glm::vec3& v) { return engine::Mathf::VectorEquals(v, glm::vec3(0.0f)); }

}  // namespace

void VantaCmtTrack::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    Start = reader.Read<float>(in, "Start", Start);
    End = reader.Read<float>(in, "End", End);
    // Saved as the enum's integer, so renumbering TrackMode would change the meaning of existing
    // data.
    Mode = static_cast<TrackMode>(reader.Read(in, "Mode", static_cast<int>(Mode)));
    // Replaced only when an asset was read; otherwise the Prefab already set stays.
    if (auto tmpl = reader.ReadAsset<engine::Template>(in, "Prefab")) Prefab = std::move(tmpl);
    SelfNode = reader.Read(in, "SelfNode", SelfNode);
    TargetNode = reader.Read(in, "TargetNode", TargetNode);
    DelayReleaseTime = reader.Read(in, "DelayReleaseTime", DelayReleaseTime);
    Acceleration = reader.Read(in, "Acceleration", Acceleration);
}

void VantaCmtTrack::SetVisuals(engine::GameObject* object, bool on) {
    if (!object) return;
    for (auto* system : object->GetComponentsInChildren<engine::ParticleSystem>()) {
        if (on)
            system->Play(false);
        else
            system->Stop(false);
    }
    for (auto* renderer : object->GetComponentsInChildren<engine::MeshRenderer>()) renderer->SetEnabled(on);
    // A trail keeps its past points, so without this a reused effect could draw a streak from its
    // old place to its new one.
    if (!on) {
        for (auto* trail : object->GetComponentsInChildren<engine::TrailRenderer>()) trail->Clear();
    }
}

void VantaCmtTrack::PreloadSync() {
    VantaCmtBase::PreloadSync();
    if (!Prefab) {
        engine::Debug::LogError("[VantaCmtTrack]no Prefab on " + gameObject()->name());
        return;
    }
    // The name stays empty when no pool was made, which is how OnDestroy knows that there is
    // nothing to release.
    if (GameObjectPool* pool = CreateCommandPool(Prefab->name(), PoolRootType::SKILL, Prefab))
        m_PoolName = pool->Name();
}

std::optional<std::string> VantaCmtTrack::GetPrefabName() {
    if (!Prefab) return std::nullopt;
    return Prefab->name();
}

void VantaCmtTrack::Play() {
    VantaCmtBase::Play();
    // A template with End before Start would make an endless flight.
    const float length = std::max(0.0f, End - Start);
    PoolCtrl* owner = OwnerActorCtrl();
    PoolCtrl* target = TargetActorCtrl();
    engine::GameObject* self = EffectLinks::GetRoot(owner, SelfNode);
    if (!self) {
        engine::Debug::LogError("[VantaCmtTrack]no start node on the performer");
        return;
    }
    PoolCtrl* effect = VantaBattleEngine::CreateEffect(m_PoolName, nullptr, false, 0, 0, Prefab);
    if (!effect) {
        engine::Debug::LogError("[VantaCmtTrack]no effect from " + m_PoolName);
        return;
    }
    // Stored before the mode is handled, so Stop can return the effect even when a flight is
    // refused for lack of a target node.
    m_Effect = effect;
    engine::Transform* fx = effect->transform();
    const glm::vec3 from = self->transform()->position();
    fx->SetPosition(from);
    // The beam modes below overwrite only z, so a beam keeps the performer's x and y scale.
    fx->SetLocalScale(owner->transform()->localScale());

    engine::GameObject* node = EffectLinks::GetRoot(target, TargetNode);
    // Without a target node the distance becomes zero: the rotation is left alone and a
    // POINT_TO_POINT beam gets a z scale of 0.
    const glm::vec3 to = node ? node->transform()->position() : from;
    const glm::vec3 d = to - from;
    if (!IsZero(d)) fx->SetRotation(engine::Mathf::LookRotation(d));
    SetVisuals(effect->gameObject(), true);

    switch (Mode) {
        case TrackMode::FLY_TO_TARGET:
            if (!node) {
                engine::Debug::LogError("[VantaCmtTrack]no target node for the flight");
                break;
            }
            // Passes the target node itself with a zero vector, while the centre modes pass the
            // effect with a displacement. With Start 1.5 and End 2, length is 0.5.
            m_TimerMgr.AddTimer(std::make_shared<LinearMoveTimer>(0.0f, length, length, effect->gameObject(),
                                                                  node, glm::vec3(0.0f), Acceleration, false,
                                                                  false, false));
            break;
        case TrackMode::FLY_TO_TARGET_ROW_CENTER:
        case TrackMode::FLY_TO_TARGET_FORMATION_CENTER: {
            // The centre comes from the target's side, and for a row also its formation, not from
            // TargetNode, so this flight starts even when that node is not found.
            const int force = EffectLinks::ForceID(target);
            const glm::vec3 centre = Mode == TrackMode::FLY_TO_TARGET_ROW_CENTER
                                         ? VantaBattleFormation::GetRowCenter(force, EffectLinks::FormationID(target))
                                         : VantaBattleFormation::GetFormationCenterPos(force);
            // The displacement is measured from where the effect stands now: from (1, 0, 2) to a
            // centre at (4, 0, 6) it is (3, 0, 4).
            m_TimerMgr.AddTimer(std::make_shared<LinearMoveTimer>(0.0f, length, length, effect->gameObject(),
                                                                  effect->gameObject(), centre - fx->position(),
                                                                  Acceleration, false, false, false));
            break;
        }
        case TrackMode::POINT_TO_POINT: {
            glm::vec3 scale = fx->localScale();
            // A distance of 25 gives a z scale of 2.5, so a prefab 10 units long at scale 1 just
            // spans the gap.
            scale.z = glm::length(d) / 10.0f;
            fx->SetLocalScale(scale);
            break;
        }
        case TrackMode::POINT_TO_TARGET_FORMATION_CENTER: {
            const glm::vec3 aim = VantaBattleFormation::GetFormationCenterPos(EffectLinks::ForceID(target)) - from;
            // Replaces the rotation towards the target node set above, since this beam points at
            // the centre of the side.
            if (!IsZero(aim)) fx->SetRotation(engine::Mathf::LookRotation(aim));
            glm::vec3 scale = fx->localScale();
            scale.z = glm::length(aim) / 10.0f;
            fx->SetLocalScale(scale);
            break;
        }
    }
}

void VantaCmtTrack::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    // A flight still running would go on moving the object after it is back in its pool (or
    // out again for someone else).
    m_TimerMgr.Clear();
    PoolCtrl* effect = m_Effect.get();
    // Forgotten before the release, so a second Stop returns early and cannot release an object
    // that may already serve another command.
    m_Effect = nullptr;
    if (!effect) return;
    SetVisuals(effect->gameObject(), false);
    // A delayed release still ends this command's hold on the effect here; a negative delay counts
    // as 0.
    if (immediate)
        effect->Release();
    else
        effect->Release(std::max(0.0f, DelayReleaseTime));
}

void VantaCmtTrack::OnPause(bool pause) {
    // Repeating the current state does nothing, so the effect is paused or resumed once per
    // change.
    if (pause == Paused) return;
    VantaCmtBase::OnPause(pause);
    if (PoolCtrl* effect = m_Effect.get()) SetObjectPaused(effect->gameObject(), pause);
}

void VantaCmtTrack::Update() {
    // The timers get no time while paused, so a flight goes on from where it stood.
    if (!Paused) m_TimerMgr.OnUpdate(engine::Time::deltaTime);
}

void VantaCmtTrack::OnDestroy() {
    m_TimerMgr.Clear();
    if (!m_PoolName.empty()) ReleaseCommandPool(PoolModule::Get()->GetPool(m_PoolName));
}

}  // namespace qv
