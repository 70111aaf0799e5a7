/*
 * Takes effects from a pool, places them in the battle scene or the interface, and gives them
 * back. PreloadSync creates the pool and keeps only its name in m_PoolName, so it has to run
 * before Play, which asks for an effect by that name. The effect then sits in m_Effect, the state
 * that OnPause, Show and Stop work on. Stop empties m_Effect before the release, so a later call
 * on the command cannot touch an effect that is on its way back to the pool.
 */
#include "cinematics/VantaCmtEffects.h"

#include "cinematics/EffectLinks.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaBattleFormation.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"

namespace qv {
namespace {

// A negative delay would keep the effect out of its pool for good (a timed release below 0
// never fires), so a template's negative value means at once.
float ReleaseDelay(float delay) { return delay > 0 ? delay : 0.0f; }

// A forward direction as a rotation (world up), as setting an object's forward does.
void FaceAlong(engine::Transform* t, const glm::vec3& forward) {
    // A zero vector gives no direction to look along, so the object keeps the rotation it has.
    if (engine::Mathf::VectorEquals(forward, glm::vec3(0.0f))) return;
    t->SetRotation(engine::Mathf::LookRotation(forward));
}

void ReadTiming(VantaCmtBase& command, const nlohmann::json& in, engine::SerializeReader& reader) {
    command.Start = reader.Read<float>(in, "Start", command.Start);
    command.End = reader.Read<float>(in, "End", command.End);
}

}  // namespace

// ---- shared

void VantaCmtEffectBase::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    ReadTiming(*this, in, reader);
    // Prefab is replaced only when the reader returns a template; otherwise the one already set
    // stays.
    if (auto tmpl = reader.ReadAsset<engine::Template>(in, "Prefab")) Prefab = std::move(tmpl);
}

void VantaCmtEffectBase::PreloadSync() {
    VantaCmtBase::PreloadSync();
    if (!Prefab) {
        engine::Debug::LogError("[" + TypeName() + "]no Prefab on " + gameObject()->name());
        return;
    }
    // The name stays empty when no pool comes back, and OnDestroy takes an empty name to mean
    // there is nothing to release.
    if (GameObjectPool* pool = CreateCommandPool(Prefab->name(), PoolRootType::SKILL, Prefab))
        m_PoolName = pool->Name();
}

std::optional<std::string> VantaCmtEffectBase::GetPrefabName() {
    if (!Prefab) return std::nullopt;
    return Prefab->name();
}

// Acts only on a change of state. It reaches just the effect held now: one that Stop has already
// sent to a delayed release is no longer in m_Effect.
void VantaCmtEffectBase::OnPause(bool pause) {
    if (pause == Paused) return;
    Paused = pause;
    if (PoolCtrl* effect = m_Effect.get()) SetObjectPaused(effect->gameObject(), pause);
}

void VantaCmtEffectBase::OnDestroy() {
    if (!m_PoolName.empty()) ReleaseCommandPool(PoolModule::Get()->GetPool(m_PoolName));
}

void VantaCmtEffectBase::StopParticles(engine::GameObject* object) {
    if (!object) return;
    for (auto* system : object->GetComponentsInChildren<engine::ParticleSystem>(true)) system->Stop(false);
}

// ---- on a node

void VantaCmtEffectOnNode::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtEffectBase::Deserialize(in, reader);
    EffectTarget = static_cast<eEffectTarget>(reader.Read(in, "EffectTarget", static_cast<int>(EffectTarget)));
    EffectNode = reader.Read(in, "EffectNode", EffectNode);
    IsFollow = reader.Read(in, "IsFollow", IsFollow);
    IsResetRot = reader.Read(in, "IsResetRot", IsResetRot);
    DelayReleaseTime = reader.Read(in, "DelayReleaseTime", DelayReleaseTime);
}

void VantaCmtEffectOnNode::Play() {
    VantaCmtBase::Play();
    PoolCtrl* owner = OwnerActorCtrl();
    // Any EffectTarget value other than TARGET falls back to the performer. The carrier supplies
    // the node, the facing and the visibility, while the scale below comes from the performer in
    // both cases.
    PoolCtrl* carrier = EffectTarget == eEffectTarget::TARGET ? TargetActorCtrl() : owner;
    engine::GameObject* node = EffectLinks::GetRoot(carrier, EffectNode);
    if (!owner || !carrier || !node) {
        engine::Debug::LogError("[VantaCmtEffectOnNode]no node " + std::to_string(EffectNode) + " to carry the effect");
        return;
    }
    const bool shown = EffectLinks::IsShow(carrier);
    PoolCtrl* effect = VantaBattleEngine::CreateEffect(m_PoolName, nullptr, false, 0, 0, Prefab);
    if (!effect) {
        engine::Debug::LogError("[VantaCmtEffectOnNode]no effect from " + m_PoolName);
        return;
    }
    // A delayed release of the effect stands still during a battle pause when the timeline may
    // pause.
    VantaCmtTimeLineCtrl* timeline = TimeLineCtrl();
    effect->Initialize(timeline ? timeline->IsCanPause : true);
    m_Effect = effect;
    engine::Transform* fx = effect->transform();
    // The world position, facing and scale are set before the effect is parented, so a following
    // effect starts from the same pose as a free one.
    fx->SetPosition(node->transform()->position());
    FaceAlong(fx, carrier->transform()->forward());
    fx->SetLocalScale(owner->transform()->localScale());
    if (IsFollow) {
        fx->SetParent(node->transform(), true);
        // Identity under the new parent lines the effect up with the node's own axes, replacing
        // the carrier's facing set above.
        if (IsResetRot) fx->SetLocalRotation(glm::quat(1, 0, 0, 0));
    } else if (!shown) {
        // A hidden carrier stands 1000 below its place; the effect shows where it stands when shown.
        fx->SetPosition(fx->position() + glm::vec3(0, 1000, 0));
    }
}

// A second Stop finds m_Effect empty and returns after the base call, so an effect is released
// once per Play.
void VantaCmtEffectOnNode::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    PoolCtrl* effect = m_Effect.get();
    m_Effect = nullptr;
    if (!effect) return;
    StopParticles(effect->gameObject());
    // Show(false) may have switched the object off; it is made active again before it goes back.
    if (!effect->gameObject()->activeSelf()) effect->gameObject()->SetActive(true);
    // For a stop that is not immediate, a DelayReleaseTime of 1.5 is passed on as it is, while -2
    // becomes 0.
    if (immediate)
        effect->Release();
    else
        effect->Release(ReleaseDelay(DelayReleaseTime));
}

// Works between a successful Play and the next Stop; outside that span there is no effect to
// switch.
void VantaCmtEffectOnNode::Show(bool visible) {
    if (PoolCtrl* effect = m_Effect.get()) effect->gameObject()->SetActive(visible);
}

// ---- at a formation position

void VantaCmtEffectOnPos::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtEffectBase::Deserialize(in, reader);
    PosType = static_cast<EffectPosType>(reader.Read(in, "PosType", static_cast<int>(PosType)));
    DelayReleaseTime = reader.Read(in, "DelayReleaseTime", DelayReleaseTime);
    IsScale = reader.Read(in, "IsScale", IsScale);
}

glm::vec3 VantaCmtEffectOnPos::Position() const {
    PoolCtrl* owner = OwnerActorCtrl();
    PoolCtrl* target = TargetActorCtrl();
    switch (PosType) {
        case EffectPosType::SELF_COLUMN:
            return VantaBattleFormation::GetColumnFrontPos(EffectLinks::ForceID(owner), EffectLinks::FormationID(owner));
        case EffectPosType::SELF_ROW_CENTER:
            return VantaBattleFormation::GetRowCenter(EffectLinks::ForceID(owner), EffectLinks::FormationID(owner));
        case EffectPosType::SELF_FORMATION_CENTER:
            return VantaBattleFormation::GetFormationCenterPos(EffectLinks::ForceID(owner));
        case EffectPosType::TARGET_COLUMN:
            return VantaBattleFormation::GetColumnFrontPos(EffectLinks::ForceID(target),
                                                           EffectLinks::FormationID(target));
        case EffectPosType::TARGET_ROW_CENTER:
            return VantaBattleFormation::GetRowCenter(EffectLinks::ForceID(target), EffectLinks::FormationID(target));
        case EffectPosType::TARGET_FORMATION_CENTER:
            return VantaBattleFormation::GetFormationCenterPos(EffectLinks::ForceID(target));
        case EffectPosType::SCENE_CENTER:
            return VantaBattleFormation::SceneCenter();
    }
    // Reached when PosType holds a number outside the enum, which the plain cast in Deserialize
    // lets through; the effect then plays at the world origin.
    return glm::vec3(0.0f);
}

void VantaCmtEffectOnPos::Play() {
    VantaCmtBase::Play();
    PoolCtrl* owner = OwnerActorCtrl();
    const glm::vec3 at = Position();
    PoolCtrl* effect = VantaBattleEngine::PlayEffectOnPosition(m_PoolName, at.x, at.y, at.z, 0);
    if (!effect) {
        engine::Debug::LogError("[VantaCmtEffectOnPos]no effect from " + m_PoolName);
        return;
    }
    // This effect's delayed release keeps counting during a battle pause.
    effect->Initialize(false);
    m_Effect = effect;
    engine::Transform* fx = effect->transform();
    fx->SetPosition(at);
    if (owner) FaceAlong(fx, owner->transform()->forward());
    // The scale is written in both cases, so a reused effect does not keep the size of an earlier
    // performer. Without an owner the scale is 1 and the rotation is left as it came.
    fx->SetLocalScale(IsScale && owner ? owner->transform()->localScale() : glm::vec3(1.0f));
}

// Unlike the node command, this class does not override Show, so Stop has no hidden effect to
// switch back on.
void VantaCmtEffectOnPos::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    PoolCtrl* effect = m_Effect.get();
    m_Effect = nullptr;
    if (!effect) return;
    StopParticles(effect->gameObject());
    if (immediate)
        effect->Release();
    else
        effect->Release(ReleaseDelay(DelayReleaseTime));
}

// ---- in the interface

void VantaCmtUIEffect::Play() {
    VantaCmtBase::Play();
    engine::GameObject* node = engine::GameObject::Find(kNodePath);
    if (!node) {
        engine::Debug::LogError(
            "[VantaCmtUIEffect]no UI node:UICanvas//GUIRoot//UI_Battle_Effects_Panel//Node_EffectsParent");
        return;
    }
    PoolCtrl* effect = VantaBattleEngine::CreateEffect(m_PoolName, node, true, 0, 0, Prefab);
    if (!effect) {
        engine::Debug::LogError("[VantaCmtUIEffect]no effect from " + m_PoolName);
        return;
    }
    effect->Initialize(false);
    m_Effect = effect;
    engine::Transform* fx = effect->transform();
    // Read before SetParent below replaces it, because Stop needs the former parent to move the
    // effect out of the panel.
    m_OldParent = fx->parent();
    fx->SetParent(node->transform(), false);
    fx->SetLocalPosition(glm::vec3(0.0f));
}

// Both kinds of stop release at once: this command has no delay setting and does not stop the
// particles first.
void VantaCmtUIEffect::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    PoolCtrl* effect = m_Effect.get();
    m_Effect = nullptr;
    if (!effect) return;
    engine::Transform* fx = effect->transform();
    // The effect leaves the interface node before the release, so it does not go back to the pool
    // still hanging in the panel. If the old parent has been destroyed meanwhile, the reference
    // gives null here.
    fx->SetParent(m_OldParent.get(), false);
    fx->SetLocalPosition(glm::vec3(0.0f));
    m_OldParent = nullptr;
    effect->Release();
}

}  // namespace qv
