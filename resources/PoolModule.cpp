/*
 * Objects are handed out from named pools, each built on a template that may come from an asset
 * bundle. CreateObject goes through CreatePool, spawns from the pool and gives the object a
 * PoolCtrl whose delegate brings it back. Pools and UseCounts gain and lose a name together, and a
 * template hold is given back only after the pool was cleared. OnUpdate sweeps idle pools, while
 * the pending-callback pair lets several requests for one name share one answer.
 */
#include "resources/PoolModule.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleTypes.h"
#include "resources/PoolCtrl.h"

namespace qv {

PoolModule* PoolModule::Get() {
    if (auto* game = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game)) {
        if (game->HasGameModule("PoolModule")) return dynamic_cast<PoolModule*>(&game->GetGameModule("PoolModule"));
    }
    auto& own = engine::SessionSlot<std::unique_ptr<PoolModule>>();
    if (!own) own = std::make_unique<PoolModule>();
    return own.get();
}

GameObjectPool* PoolModule::GetPool(const std::string& name) const {
    auto it = Pools.find(name);
    return it == Pools.end() ? nullptr : it->second.get();
}

GameObjectPool* PoolModule::CreatePool(const std::string& name, std::shared_ptr<engine::Template> prefab, int count,
                                       bool activateChildren, engine::GameObject* root,
                                       GameObjectPool::InitializeFunc initFunc) {
    auto loadTemplate = [&name]() -> std::shared_ptr<engine::Template> {
        AssetBundleModule* bundles = AssetBundleModule::GetInst();
        auto loaded = bundles ? bundles->LoadPrefabSync(name, PoolReferrer) : nullptr;
        if (!loaded) engine::Debug::LogError("ResourceManager.Load:null == kPrefab : " + name);
        return loaded;
    };
    GameObjectPool* pool = GetPool(name);
    if (pool) {
        // An existing pool ignores count, activateChildren, root and initFunc; the given prefab is
        // used only when the pool's own template is gone.
        if (!pool->Prefab() || !pool->Prefab()->IsValid()) pool->SetPrefab(prefab ? prefab : loadTemplate());
        ++UseCounts[name];
    } else {
        bool fromBundle = false;
        if (!prefab) {
            prefab = loadTemplate();
            if (!prefab) return nullptr;
            // Records that this load took a bundle hold under PoolReferrer; a template passed in
            // by the caller takes none here.
            fromBundle = true;
        }
        auto made = std::make_unique<GameObjectPool>(name, prefab, count, std::move(initFunc), activateChildren, root,
                                                     fromBundle);
        pool = made.get();
        Pools[name] = std::move(made);
        UseCounts[name] = 1;
    }
    pool->LastUseTime = engine::Time::time;
    return pool;
}

engine::GameObject* PoolModule::CreateObject(const std::string& name, std::shared_ptr<engine::Template> prefab,
                                             bool activateChildren, const glm::vec3& position,
                                             const glm::quat& rotation, engine::GameObject* root) {
    if (!root) {
        if (!PoolRootObject) {
            engine::GameObject* found = engine::GameObject::Find("PoolRoot");
            PoolRootObject = found ? found : engine::GameObject::Create("PoolRoot");
        }
        root = PoolRootObject.get();
    }
    // Counts a use per call: three calls on a new name leave UseCount at 3.
    GameObjectPool* pool = CreatePool(name, std::move(prefab), 0, activateChildren, root, nullptr);
    if (!pool) {
        engine::Debug::LogError("CreatePool null : " + name);
        return nullptr;
    }
    engine::GameObject* object = pool->Spawn(position, rotation);
    if (!object) {
        engine::Debug::LogError("CreateObject null : " + name);
        return nullptr;
    }
    PoolCtrl* ctrl = object->GetComponent<PoolCtrl>();
    if (!ctrl) ctrl = object->AddComponent<PoolCtrl>();
    // A pool that went first (at shut-down) takes nothing back.
    ctrl->SetReleaseFunc([pool, live = pool->scriptHandle()](engine::GameObject* o) {
        return live->alive && pool->UnSpawn(o);
    });
    ctrl->Initialize(false);
    return object;
}

void PoolModule::ReleaseTemplate(const std::string& name, const GameObjectPool& pool) {
    if (!pool.IsCreateFromAB()) return;
    if (AssetBundleModule* bundles = AssetBundleModule::GetInst()) bundles->ReleaseResource(name, PoolReferrer, false);
}

void PoolModule::Clear(bool destroyImmediately) {
    std::vector<std::string> names;
    for (const auto& [name, pool] : Pools) names.push_back(name);
    // Works from a copy of the names and looks each one up again, so a pool removed while another
    // is being cleared is skipped.
    for (const auto& name : names) {
        auto it = Pools.find(name);
        if (it == Pools.end()) continue;
        it->second->ClearAll(destroyImmediately);
        ReleaseTemplate(name, *it->second);
    }
    Pools.clear();
    UseCounts.clear();
}

void PoolModule::Clear(bool destroyImmediately, const std::string& name) {
    auto it = Pools.find(name);
    if (it == Pools.end()) return;
    // The pool leaves both maps before ClearAll, so a lookup made during the clearing finds no
    // half-cleared pool. The local pointer keeps it alive until its template has been released.
    std::unique_ptr<GameObjectPool> pool = std::move(it->second);
    Pools.erase(it);
    UseCounts.erase(name);
    pool->ClearAll(destroyImmediately);
    ReleaseTemplate(name, *pool);
}

void PoolModule::ReleasePool(bool destroyImmediately, const std::string& name) {
    auto it = UseCounts.find(name);
    if (it == UseCounts.end()) return;
    // With two holders the first call lowers 2 to 1 and stops; the second reaches 0 and clears the
    // pool.
    if (--it->second > 0) return;
    Clear(destroyImmediately, name);
}

int PoolModule::UseCount(const std::string& name) const {
    auto it = UseCounts.find(name);
    return it == UseCounts.end() ? 0 : it->second;
}

void PoolModule::Release() {
    for (auto& [name, pool] : Pools) pool->UnSpawnAll();
}

void PoolModule::OnUpdate() {
    if (!GCPoolActive) return;
    if (static_cast<int>(Pools.size()) <= GCAbove) return;
    if (engine::Time::time - LastGCTime >= GCInterval) {
        // Set even if the sweep finds nothing, so timed sweeps are at least GCInterval apart.
        LastGCTime = engine::Time::time;
        CollectIdlePools(GCTime);
    }
}

void PoolModule::CollectIdlePools(float idleSeconds) {
    CollectList.clear();
    for (auto& [name, pool] : Pools) {
        // Pools already picked count as gone: with 8 pools and a GCAbove of 5, at most three are
        // collected.
        if (static_cast<int>(Pools.size() - CollectList.size()) <= GCAbove) break;
        // The comparison is strict, so even with the 0 seconds of GCNow a pool last used at the
        // current time value stays.
        if (pool->GetActiveCount() == 0 && engine::Time::time - pool->LastUseTime > idleSeconds) {
            CollectList.push_back(name);
            pool->ClearAll(GCImmediately);
        }
    }
    // Erasing waits until the scan is over, because erasing the current map entry would break the
    // loop above.
    for (const auto& name : CollectList) {
        auto it = Pools.find(name);
        if (it == Pools.end()) continue;
        std::unique_ptr<GameObjectPool> pool = std::move(it->second);
        Pools.erase(it);
        UseCounts.erase(name);
        ReleaseTemplate(name, *pool);
    }
}

bool PoolModule::AddPendingCallback(const std::string& name, PoolCallback callback) {
    auto it = PendingCallbacks.find(name);
    if (it == PendingCallbacks.end()) {
        // The first request gets an entry even without a callback, since the entry itself marks
        // the name as waited for. True tells that caller it is the first.
        PendingCallbacks[name].push_back(callback ? std::move(callback) : PoolCallback([](GameObjectPool*) {}));
        return true;
    }
    if (!callback) return false;
    it->second.push_back(std::move(callback));
    return false;
}

void PoolModule::InvokePendingCallback(const std::string& name, GameObjectPool* pool) {
    auto it = PendingCallbacks.find(name);
    if (it == PendingCallbacks.end()) return;
    auto callbacks = std::move(it->second);
    // The entry goes before the calls, so a callback that asks for the same name again starts a
    // new list.
    PendingCallbacks.erase(it);
    CallAll(callbacks, pool);
}

}  // namespace qv
