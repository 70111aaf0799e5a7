#include "cinematics/VantaBattleEngine.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "resources/ResourcesLinks.h"

namespace qv {

engine::GameObject* VantaBattleEngine::GetEffectRoot() {
    if (engine::GameObject* root = engine::GameObject::Find("EffectRoot")) return root;
    engine::GameObject* root = engine::GameObject::Create("EffectRoot");
    engine::Object::DontDestroyOnLoad(root);
    return root;
}

PoolCtrl* VantaBattleEngine::CreateEffect(const std::string& name, engine::GameObject* parent, bool follow, float life,
                                          int /*releaseMode*/, std::shared_ptr<engine::Template> /*tmpl*/) {
    GameObjectPool* pool = PoolModule::Get()->GetPool(name);
    if (!pool) {
        engine::Debug::LogError("CreateEffect:kPool == null");
        return nullptr;
    }
    engine::GameObject* root = GetEffectRoot();
    engine::GameObject* object = pool->Spawn(root->transform()->position(), glm::quat(1, 0, 0, 0));
    if (!object) {
        engine::Debug::LogError("Create ParticleSystem Spawn failed:" + name);
        return nullptr;
    }
    engine::GameObject* host = follow && parent ? parent : root;
    object->transform()->SetParent(host->transform(), true);
    auto* ctrl = object->GetComponent<PoolCtrl>();
    if (!ctrl) ctrl = object->AddComponent<PoolCtrl>();
    ctrl->SetReleaseFunc([pool](engine::GameObject* o) { return pool->UnSpawn(o); });
    ctrl->Initialize(true);
    for (auto* system : object->GetComponentsInChildren<engine::ParticleSystem>()) system->Play(false);
    if (life != 0) ctrl->Release(life);
    return ctrl;
}

PoolCtrl* VantaBattleEngine::PlayEffectOnPosition(const std::string& name, float x, float y, float z, float life) {
    PoolCtrl* effect = CreateEffect(name, nullptr, false, life, 0, nullptr);
    if (effect) effect->transform()->SetPosition(glm::vec3(x, y, z));
    return effect;
}

VantaCmtTimeLineCtrl* VantaBattleEngine::PlayTimeLine(const std::string& name, engine::GameObject* caster,
                                                      engine::GameObject* target, PlayTimeLineMode mode,
                                                      int startFlag, CameraAnimMode cameraMode) {
    GameObjectPool* pool = PoolModule::Get()->GetPool(name);
    if (!pool) {
        engine::Debug::LogError("[PlayTimeLine]no pool:" + name);
        return nullptr;
    }
    engine::GameObject* object = pool->Spawn(glm::vec3(0), glm::quat(1, 0, 0, 0));
    if (!object) {
        engine::Debug::LogError("[PlayTimeLine]spawn failed:" + name);
        return nullptr;
    }
    object->transform()->SetParent(ResourcesLinks::SkillRoot()->transform(), true);
    auto* ctrl = object->GetComponent<VantaCmtTimeLineCtrl>();
    if (!ctrl) ctrl = object->AddComponent<VantaCmtTimeLineCtrl>();
    ctrl->SetReleaseFunc([pool](engine::GameObject* o) { return pool->UnSpawn(o); });
    ctrl->Initialize(true);
    ctrl->Init(caster, target, mode, startFlag, cameraMode);
    return ctrl;
}

}  // namespace qv
