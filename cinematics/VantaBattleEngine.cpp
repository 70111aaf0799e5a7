#include "cinematics/VantaBattleEngine.h"

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "resources/ResourcesLinks.h"

namespace qv {

namespace {

engine::GameObject* FindOrCreateRoot(engine::Ref<engine::GameObject>& cache, const char* name) {
    if (engine::GameObject* cached = cache.get()) return cached;
    engine::GameObject* root = engine::GameObject::Find(name);
    if (!root) {
        root = engine::GameObject::Create(name);
        engine::Object::DontDestroyOnLoad(root);
    }
    cache = root;
    return root;
}

engine::Ref<engine::GameObject> s_ActorRootObj;
engine::Ref<engine::GameObject> s_SkillRootObj;
engine::Ref<engine::GameObject> s_PSRootObj;

template <class List>
void RemoveToken(List& list, int token) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == token) {
            list.erase(it);
            return;
        }
    }
}

}  // namespace

engine::GameObject* VantaBattleEngine::GetActorRoot() { return FindOrCreateRoot(s_ActorRootObj, "ActorRoot"); }
engine::GameObject* VantaBattleEngine::GetSkillRoot() { return FindOrCreateRoot(s_SkillRootObj, "SkillRoot"); }
engine::GameObject* VantaBattleEngine::GetPSRoot() { return FindOrCreateRoot(s_PSRootObj, "ParticleSystemRoot"); }

void VantaBattleEngine::Pause(bool pause) {
    s_IsPause = pause;
    const auto snapshot = s_OnPause;
    for (const auto& [token, handler] : snapshot) handler(pause);
}

void VantaBattleEngine::StopAllTimeLine() {
    const auto snapshot = s_OnStop;
    for (const auto& [token, handler] : snapshot) handler();
}

int VantaBattleEngine::AddPauseHandler(PauseEvent handler) {
    if (!handler) return 0;
    s_OnPause.emplace_back(++s_NextToken, std::move(handler));
    return s_NextToken;
}

void VantaBattleEngine::RemovePauseHandler(int token) { RemoveToken(s_OnPause, token); }

int VantaBattleEngine::AddStopHandler(StopEvent handler) {
    if (!handler) return 0;
    s_OnStop.emplace_back(++s_NextToken, std::move(handler));
    return s_NextToken;
}

void VantaBattleEngine::RemoveStopHandler(int token) { RemoveToken(s_OnStop, token); }

void VantaBattleEngine::ResetEvents() {
    s_IsPause = false;
    s_OnPause.clear();
    s_OnStop.clear();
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
    // A pool that went first (at shut-down) takes nothing back.
    ctrl->SetReleaseFunc([pool, live = pool->scriptHandle()](engine::GameObject* o) {
        return live->alive && pool->UnSpawn(o);
    });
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
    object->transform()->SetParent(GetSkillRoot()->transform(), true);
    auto* ctrl = object->GetComponent<VantaCmtTimeLineCtrl>();
    // A template without a player gets an empty one, which ends at its length and so still
    // goes back to its pool.
    if (!ctrl) ctrl = object->AddComponent<VantaCmtTimeLineCtrl>();
    // A pool that went first (at shut-down) takes nothing back.
    ctrl->SetReleaseFunc([pool, live = pool->scriptHandle()](engine::GameObject* o) {
        return live->alive && pool->UnSpawn(o);
    });
    ctrl->Initialize(caster, target, mode, startFlag != 0, cameraMode);
    if (!ctrl->IsPlaying()) engine::Debug::Log("[PlayTimeLine]run already over:" + name);
    return ctrl;
}

}  // namespace qv
