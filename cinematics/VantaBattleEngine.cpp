/*
 * Holds the battle's shared state in statics: root objects, camera references, the pause flag and
 * the pause and stop handlers. CreateEffect and PlayTimeLine follow one path: get a pool from the
 * PoolModule, spawn an instance, give its controller a function that returns it to that pool, then
 * initialize it. The camera calls work on references that GetBattleCameraRoot or FindBattleCamera
 * must have filled first; until then they do nothing. Clear and Release call the stop handlers
 * before they touch the pools.
 */
#include "cinematics/VantaBattleEngine.h"

#include <algorithm>

#include "cinematics/VantaBattleFormation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "render/BattleCamera.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "resources/ResourcesLinks.h"

namespace qv {

namespace {

// Tries the cached reference, then a scene search by name, and creates the object last. Only a
// root created here is marked to survive scene loads; one found in the scene keeps the lifetime it
// had.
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
engine::Ref<engine::GameObject> s_BattleCameraRootObj;
engine::Ref<BattleCamera> s_BattleCam;
engine::Ref<TouchCamera> s_TouchCam;

template <class List>
void RemoveToken(List& list, int token) {
    // Tokens are unique, so the search ends at the first match. Returning right after erase also
    // matters because erase invalidates the iterator. An unknown token changes nothing.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == token) {
            list.erase(it);
            return;
        }
    }
}

// The game manager's pool module; none (logged) while the game manager holds none.
PoolModule* Pools(const char* where) {
    PoolModule* pools = PoolModule::Get();
    if (!pools) engine::Debug::LogError(std::string(where) + "no PoolModule");
    return pools;
}

}  // namespace

engine::GameObject* VantaBattleEngine::GetActorRoot() { return FindOrCreateRoot(s_ActorRootObj, "ActorRoot"); }
engine::GameObject* VantaBattleEngine::GetSkillRoot() { return FindOrCreateRoot(s_SkillRootObj, "SkillRoot"); }
engine::GameObject* VantaBattleEngine::GetPSRoot() { return FindOrCreateRoot(s_PSRootObj, "ParticleSystemRoot"); }

void VantaBattleEngine::Pause(bool pause) {
    s_IsPause = pause;
    // The loop runs over a copy, so a handler may add or remove handlers without breaking the
    // iteration. One removed during the round is still called in it, and one added waits for the
    // next. The flag is set first, so handlers already see the new state.
    const auto snapshot = s_OnPause;
    for (const auto& [token, handler] : snapshot) handler(pause);
}

void VantaBattleEngine::StopAllTimeLine() {
    const auto snapshot = s_OnStop;
    for (const auto& [token, handler] : snapshot) handler();
}

// Returns the token that RemovePauseHandler needs, or 0 for an empty handler, which is not stored.
// Pause and stop handlers draw on the same counter, so a token is never shared between the two
// lists.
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

// Leaves s_NextToken running: a token handed out before the reset then cannot match, and remove, a
// handler added after it.
void VantaBattleEngine::ResetEvents() {
    s_IsPause = false;
    s_OnPause.clear();
    s_OnStop.clear();
}

engine::GameObject* VantaBattleEngine::GetBattleCameraRoot() {
    if (engine::GameObject* cached = s_BattleCameraRootObj.get()) {
        // The root may have been cached while the camera lookup failed, so the lookup is repeated
        // here; it returns at once when s_BattleCam is already held.
        FindBattleCamera();
        return cached;
    }
    engine::GameObject* root = engine::GameObject::Find("BattleCamera");
    if (!root) {
        engine::Debug::LogError("[GetBattleCameraRoot]no BattleCamera node in this scene");
        return nullptr;
    }
    s_BattleCameraRootObj = root;
    FindBattleCamera();
    return root;
}

void VantaBattleEngine::FindBattleCamera() {
    if (s_BattleCam.get()) return;
    engine::GameObject* node = engine::GameObject::Find("BattleCamera/CameraNode/Camera");
    if (!node) {
        engine::Debug::LogError("[GetBattleCamera]no BattleCamera/CameraNode/Camera node in this scene");
        return;
    }
    auto* battle = node->GetComponent<BattleCamera>();
    if (!battle) {
        engine::Debug::LogError("[GetBattleCamera]no BattleCamera component on camera node");
        return;
    }
    // Stored before the TouchCamera is looked up, which makes that component optional: without it
    // the error is logged, s_TouchCam is empty and the battle camera still works.
    s_BattleCam = battle;
    auto* touch = node->GetComponent<TouchCamera>();
    if (!touch) engine::Debug::LogError("[GetBattleCamera]no TouchCamera component on camera node");
    s_TouchCam = touch;
}

// Returns just the cached reference and does not search, so it is null until FindBattleCamera has
// succeeded.
BattleCamera* VantaBattleEngine::BattleCam() { return s_BattleCam.get(); }
TouchCamera* VantaBattleEngine::TouchCam() { return s_TouchCam.get(); }

void VantaBattleEngine::ActiveBattleCamera(bool enabled) {
    if (BattleCamera* cam = s_BattleCam.get()) cam->SetEnabled(enabled);
}

void VantaBattleEngine::ActiveTouchCamera(bool enabled) {
    if (TouchCamera* cam = s_TouchCam.get()) cam->Active(enabled);
}

// Positions count from 1, the node table from 0. With pos 2 and a player force of 0, the force is
// raised to 1 and the camera looks at Node2_Default under BattleCamera/Force1. A missing force
// object ends the call silently, while a bad position or a missing node is logged.
void VantaBattleEngine::CameraLookAtPos(int pos, bool snap) {
    static const char* const kNodes[] = {"Node1_EnemyFront", "Node2_Default", "Node3_SelfRangeAttack",
                                         "Node4_WinSelfFront", "Node5_BattleTactics"};
    BattleCamera* cam = s_BattleCam.get();
    if (!cam) return;
    if (pos < 1 || pos > 5) {
        engine::Debug::LogError("[CameraLookAtPos]pos is out of range");
        return;
    }
    const int force = std::max(1, VantaBattleFormation::PlayerForce());
    engine::GameObject* side = engine::GameObject::Find("BattleCamera/Force" + std::to_string(force));
    if (!side) return;
    engine::Transform* child = side->transform()->Find(kNodes[pos - 1]);
    if (!child) {
        engine::Debug::LogError("[GetBattleCamera]no target pos:" + std::to_string(pos));
        return;
    }
    cam->CameraLook(child, false, snap);
}

void VantaBattleEngine::CameraLookAtActor(engine::GameObject* actor, bool evolution) {
    BattleCamera* cam = s_BattleCam.get();
    // Unlike CameraLookAtPos, this ignores the request while the camera is disabled.
    if (!cam || !cam->enabled() || !actor) return;
    cam->CameraLook(actor->transform(), evolution, false);
}

PoolCtrl* VantaBattleEngine::CreateEffect(const std::string& name, engine::GameObject* parent, bool attach,
                                          float releaseTime, bool pausable, std::shared_ptr<engine::Template> tmpl) {
    // `attach` decides only which root is handed to the pool. The spawn position comes from the
    // parent whenever there is one, so an unattached effect with a parent starts at the parent's
    // place under the particle root. Without a parent, both fall back to that root.
    engine::GameObject* root = attach && parent ? parent : GetPSRoot();
    PoolModule* pools = Pools("[CreateEffect]");
    GameObjectPool* pool = pools ? pools->CreatePool(name, std::move(tmpl), 1, false, root, nullptr) : nullptr;
    if (!pool) {
        engine::Debug::LogError("CreateEffect:kPool == null");
        return nullptr;
    }
    engine::GameObject* at = parent ? parent : GetPSRoot();
    engine::GameObject* object = pool->Spawn(at->transform()->position(), glm::quat(1, 0, 0, 0));
    if (!object) {
        engine::Debug::LogError("Create ParticleSystem Spawn failed:" + name);
        return nullptr;
    }
    auto* ctrl = object->GetComponent<PoolCtrl>();
    if (!ctrl) ctrl = object->AddComponent<PoolCtrl>();
    // A pool that went first (at shut-down) takes nothing back.
    ctrl->SetReleaseFunc([pool, live = pool->scriptHandle()](engine::GameObject* o) {
        return live->alive && pool->UnSpawn(o);
    });
    ctrl->Initialize(pausable);
    for (auto* system : object->GetComponentsInChildren<engine::ParticleSystem>()) system->Play(false);
    // A release time of 0 schedules nothing here, and the effect then stays out until something
    // else releases it.
    if (releaseTime != 0) ctrl->Release(releaseTime);
    return ctrl;
}

PoolCtrl* VantaBattleEngine::PlayEffectOnPosition(const std::string& name, float x, float y, float z,
                                                  float releaseTime) {
    PoolCtrl* effect = CreateEffect(name, nullptr, false, releaseTime, false, nullptr);
    // CreateEffect spawns at the particle root when it has no parent, so the instance is moved to
    // the requested point afterwards. The result is null when creation failed.
    if (effect) effect->transform()->SetPosition(glm::vec3(x, y, z));
    return effect;
}

VantaCmtTimeLineCtrl* VantaBattleEngine::PlayTimeLine(const std::string& name, engine::GameObject* owner,
                                                      engine::GameObject* target, PlayTimeLineMode mode, bool quiet,
                                                      CameraAnimMode cameraMode) {
    engine::GameObject* root = GetSkillRoot();
    PoolModule* pools = Pools("[PlayTimeLine]");
    GameObjectPool* pool = pools ? pools->CreatePool(name, nullptr, 1, false, root, nullptr) : nullptr;
    if (!pool) {
        engine::Debug::LogError("[PlayTimeLine]PlayTimeLine:kPool == null");
        return nullptr;
    }
    engine::GameObject* object = pool->Spawn(root->transform()->position(), glm::quat(1, 0, 0, 0));
    if (!object) {
        engine::Debug::LogError("[PlayTimeLine]Create TimeLine Spawn failed:" + name);
        return nullptr;
    }
    auto* ctrl = object->GetComponent<VantaCmtTimeLineCtrl>();
    if (!ctrl) {
        // Back to its pool, or the object would stay out of it for good.
        engine::Debug::LogError("[PlayTimeLine]no VantaCmtTimeLineCtrl:" + name);
        pool->UnSpawn(object);
        return nullptr;
    }
    // A pool that went first (at shut-down) takes nothing back.
    ctrl->SetReleaseFunc([pool, live = pool->scriptHandle()](engine::GameObject* o) {
        return live->alive && pool->UnSpawn(o);
    });
    ctrl->Initialize(owner, target, mode, quiet, cameraMode);
    // A run of length 0 in the default mode ends inside Initialize: the instance is back in
    // its pool already and a callback set now is only called by its next run.
    if (!ctrl->IsPlaying()) engine::Debug::LogWarning("[PlayTimeLine]run already over:" + name);
    // Returned even when the run is already over, so a non-null result does not prove that the
    // timeline is playing; IsPlaying() tells.
    return ctrl;
}

void VantaBattleEngine::Clear() {
    if (s_IsPause) engine::Debug::LogWarning("[VantaBattleEngine.Clear]the battle is still paused");
    // Stop handlers run first, while the pools have not yet been cleared. The pause flag and the
    // handler lists stay as they are; ResetEvents is what empties them.
    StopAllTimeLine();
    if (PoolModule* pools = Pools("[VantaBattleEngine.Clear]")) pools->Clear(true);
}

void VantaBattleEngine::Release() {
    if (s_IsPause) engine::Debug::LogWarning("[VantaBattleEngine.Release]the battle is still paused");
    StopAllTimeLine();
    // Same order as in Clear, but the module is released instead of cleared. Without a module the
    // handlers have still been called, and only the pool step is skipped.
    if (PoolModule* pools = Pools("[VantaBattleEngine.Release]")) pools->Release();
}

}  // namespace qv
