/*
 * Holds the shared start-up, freezing and effect-pool code that timeline commands build on. Init
 * ties a command to its timeline and looks up the two actor controls, which the accessors then
 * hand to derived commands. SetObjectPaused has to be called in pairs, because the trail times
 * taken on the pausing call are given back on the resuming one. Pools are made under a name that
 * includes the command's instance id and are cleared by that same name.
 */
#include "cinematics/VantaCmtBase.h"

#include "cinematics/CommandSettings.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/TrailRenderer.h"
#include "resources/PoolModule.h"

namespace qv {

namespace {

// Matches on the exact TypeName string and returns the first hit, so a control that reports
// another name is passed over even if it derives from the wanted type.
PoolCtrl* ActorCtrlOf(engine::GameObject* object) {
    if (!object) return nullptr;
    for (PoolCtrl* ctrl : object->GetComponents<PoolCtrl>()) {
        if (ctrl->TypeName() == "VantaActorCtrl") return ctrl;
    }
    return nullptr;
}

}  // namespace

void VantaCmtBase::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    engine::Component::Deserialize(in, reader);
    Start = settings::Float(in, "Start", Start);
    End = settings::Float(in, "End", End);
}

void VantaCmtBase::Init(VantaCmtTimeLineCtrl* timeline) {
    Playing = false;
    Paused = false;
    m_TrailTimes.clear();
    m_TimeLineCtrl = timeline;
    // Both controls are dropped before the early returns, so a failed Init can't leave the actors
    // of an earlier run behind.
    m_OwnerActorCtrl = nullptr;
    m_TargetActorCtrl = nullptr;
    engine::GameObject* owner = timeline ? timeline->OwnerActor() : nullptr;
    if (!owner) {
        engine::Debug::LogError("[VantaCmtAnimation.Play]no OwnerActor on VantaCmtTimeLineCtrl");
        return;
    }
    m_OwnerActorCtrl = ActorCtrlOf(owner);
    if (!m_OwnerActorCtrl) {
        engine::Debug::LogError("[VantaCmtAnimation.Play]no VantaActorCtrl on OwnerActor");
        return;
    }
    // A missing target is no error: the control stays null and commands have to check for it.
    if (engine::GameObject* target = timeline->TargetActor()) m_TargetActorCtrl = ActorCtrlOf(target);
}

void VantaCmtBase::SetObjectPaused(engine::GameObject* object, bool pause) {
    if (!object) return;
    const float speed = pause ? 0.0f : 1.0f;
    for (auto* animation : object->GetComponentsInChildren<engine::Animation>(true)) {
        for (const auto& state : animation->states()) state->SetSpeed(speed);
    }
    for (auto* animator : object->GetComponentsInChildren<engine::Animator>(true)) animator->speed = speed;
    for (auto* system : object->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        system->main.simulationSpeed = speed;
    }
    for (auto* trail : object->GetComponentsInChildren<engine::TrailRenderer>(true)) {
        if (pause) {
            m_TrailTimes[trail->GetInstanceID()] = trail->time;
            // The very long time keeps trail points from expiring while everything else stands
            // still.
            trail->time = 1000000.0f;
        } else if (auto it = m_TrailTimes.find(trail->GetInstanceID()); it != m_TrailTimes.end()) {
            trail->time = it->second;
        }
    }
    // Trails that had no entry kept their current time. Emptying the map lets the next pause
    // record fresh values.
    if (!pause) m_TrailTimes.clear();
}

GameObjectPool* VantaCmtBase::CreateCommandPool(const std::string& name, PoolRootType rootType,
                                                std::shared_ptr<engine::Template> tmpl) {
    engine::GameObject* root =
        rootType == PoolRootType::ACTOR ? VantaBattleEngine::GetActorRoot() : VantaBattleEngine::GetSkillRoot();
    PoolModule* pools = PoolModule::Get();
    if (!pools) {
        engine::Debug::LogError("[VantaCmtBase.CreateCommandPool]no PoolModule");
        return nullptr;
    }
    // With the name "Fx" and instance id 42 the pool is called "Fx42", so two commands using one
    // template don't share a pool.
    return pools->CreatePool(name + std::to_string(GetInstanceID()), std::move(tmpl), 1, false, root, nullptr);
}

void VantaCmtBase::ReleaseCommandPool(GameObjectPool* pool) {
    PoolModule* pools = PoolModule::Get();
    if (!pool || !pools) return;
    pools->Clear(true, pool->Name());
}

}  // namespace qv
