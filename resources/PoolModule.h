// The game module "PoolModule": every object pool by name. It makes pools (loading the
// template from its bundle, held by the referrer "_Pool", when the caller gives none), clears
// them, and can collect pools idle for a while (switched off by default). Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Ref.h"
#include "frame/GameModule.h"
#include "resources/GameObjectPool.h"

namespace qv {

class PoolModule : public GameModule {
public:
    static constexpr const char* PoolReferrer = "_Pool";
    using PoolCallback = std::function<void(GameObjectPool*)>;

    // The game manager's module "PoolModule"; without a game manager, one module for the session.
    static PoolModule* Get();

    // An existing pool is returned unchanged (its template reloaded when it lost it) with its use
    // count raised by one; a new pool starts with one use. Null (logged) when a new pool's
    // template can't be loaded.
    GameObjectPool* CreatePool(const std::string& name, std::shared_ptr<engine::Template> prefab, int count,
                               bool activateChildren, engine::GameObject* root,
                               GameObjectPool::InitializeFunc initFunc);
    engine::GameObject* CreateObject(const std::string& name, std::shared_ptr<engine::Template> prefab,
                                     bool activateChildren, const glm::vec3& position, const glm::quat& rotation,
                                     engine::GameObject* root);
    void Clear(bool destroyImmediately);
    void Clear(bool destroyImmediately, const std::string& name);
    void Release();
    // One holder gives back the use that CreatePool counted for it; the pool is cleared as by
    // Clear only when no holder is left. Unknown names are ignored.
    void ReleasePool(bool destroyImmediately, const std::string& name);
    int UseCount(const std::string& name) const;
    bool CheckPoolExist(const std::string& name) const { return Pools.count(name) > 0; }
    GameObjectPool* GetPool(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<GameObjectPool>>& GetPools() const { return Pools; }
    void GCNow() { CollectIdlePools(0); }
    void OnUpdate() override;
    bool AddPendingCallback(const std::string& name, PoolCallback callback);
    void InvokePendingCallback(const std::string& name, GameObjectPool* pool);

    bool GCPoolActive = false;
    bool GCImmediately = true;
    int GCAbove = 5;
    float GCInterval = 30;
    float GCTime = 30;
    float LastGCTime = 0;

private:
    void CollectIdlePools(float idleSeconds);
    void ReleaseTemplate(const std::string& name, const GameObjectPool& pool);

    engine::Ref<engine::GameObject> PoolRootObject;
    std::map<std::string, std::unique_ptr<GameObjectPool>> Pools;
    std::map<std::string, int> UseCounts;
    std::map<std::string, std::vector<PoolCallback>> PendingCallbacks;
    std::vector<std::string> CollectList;
};

}  // namespace qv
