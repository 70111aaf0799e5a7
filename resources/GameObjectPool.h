// One named pool of objects made from one template: idle objects wait inactive under the pool's
// root in first-in-first-out order and are handed out again by Spawn. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaObjects.h"

namespace qv {

// Scripts receive pools by reference (in load callbacks); a cleared pool reads nil-like to them.
class GameObjectPool : public engine::lua::Referenced {
public:
    using InitializeFunc = std::function<void(engine::GameObject*)>;
    using Excute = std::function<void(engine::GameObject*)>;

    GameObjectPool(std::string name, std::shared_ptr<engine::Template> prefab, int count, InitializeFunc initFunc,
                   bool activateChildren, engine::GameObject* root, bool createdFromBundle);

    // A live object at the pose, or null. Idle objects destroyed from outside are skipped.
    engine::GameObject* Spawn(const glm::vec3& position, const glm::quat& rotation);
    // False (logged) for an object already idle or not made by this pool.
    bool UnSpawn(engine::GameObject* object);
    void UnSpawnAll();
    void PrePopulate(int count);
    void ClearAll(bool destroyImmediately);
    void ForEach(const Excute& callback, bool onlyActive);

    int GetAllCount() const { return static_cast<int>(AllObjects.size()); }
    int GetAvailableCount() const { return static_cast<int>(AvailableObjects.size()); }
    int GetActiveCount() const { return GetAllCount() - GetAvailableCount(); }

    std::vector<engine::GameObject*> GetAllObjects() const;
    std::vector<engine::GameObject*> GetUnspawnObjects() const;
    const std::string& Name() const { return m_Name; }
    const std::shared_ptr<engine::Template>& Prefab() const { return m_Prefab; }
    void SetPrefab(std::shared_ptr<engine::Template> prefab) { m_Prefab = std::move(prefab); }
    bool IsCreateFromAB() const { return m_IsCreateFromAB; }
    float LastUseTime = 0;

    std::vector<engine::Ref<engine::GameObject>> AllObjects;
    std::deque<engine::Ref<engine::GameObject>> AvailableObjects;

private:
    engine::GameObject* Instantiate(const glm::vec3& position, const glm::quat& rotation, bool underRoot);
    void SetPooledActive(engine::GameObject* object, bool active);
    bool IsAvailable(engine::GameObject* object) const;

    std::string m_Name;
    std::shared_ptr<engine::Template> m_Prefab;
    InitializeFunc m_InitFunc;
    bool m_ActivateChildren;
    engine::Ref<engine::Transform> m_Root;
    bool m_IsCreateFromAB;
};

}  // namespace qv
