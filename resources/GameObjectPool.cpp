/*
 * Creates, hands out and takes back instances of one template. AllObjects lists the instances made
 * here and AvailableObjects queues the idle ones, so an object in use is in the first list only.
 * Spawn takes from the front of the queue or makes a new instance, and UnSpawn puts it at the
 * back. Both lists hold engine references that read null once an object is destroyed elsewhere,
 * which is why loops test each entry.
 */
#include "resources/GameObjectPool.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "resources/ResourcesLinks.h"

namespace qv {

GameObjectPool::GameObjectPool(std::string name, std::shared_ptr<engine::Template> prefab, int count,
                               InitializeFunc initFunc, bool activateChildren, engine::GameObject* root,
                               bool createdFromBundle)
    : m_Name(std::move(name)),
      m_Prefab(std::move(prefab)),
      m_InitFunc(std::move(initFunc)),
      m_ActivateChildren(activateChildren),
      m_Root(root ? root->transform() : nullptr),
      m_IsCreateFromAB(createdFromBundle) {
    for (int i = 0; i < count; ++i) {
        engine::GameObject* object = Instantiate(glm::vec3(0), glm::quat(1, 0, 0, 0), true);
        if (!object) {
            engine::Debug::Log("GameObjectPool null == kObject");
            // A failed instance is skipped, not retried, so the pool can start with fewer than
            // count objects.
            continue;
        }
        AllObjects.emplace_back(object);
        // The init callback runs once per instance, here or in Spawn when it makes a new one, and
        // not again on reuse.
        if (m_InitFunc) m_InitFunc(object);
        AvailableObjects.emplace_back(object);
        SetPooledActive(object, false);
    }
}

engine::GameObject* GameObjectPool::Instantiate(const glm::vec3& position, const glm::quat& rotation, bool underRoot) {
    if (!m_Prefab || !m_Prefab->IsValid()) return nullptr;
    engine::GameObject* object = m_Prefab->Instantiate(underRoot ? m_Root.get() : nullptr);
    if (!object) return nullptr;
    object->transform()->SetPositionAndRotation(position, rotation);
    return object;
}

// Activation reaches all descendants when m_ActivateChildren is set, so a child hidden during use
// is shown again at the next Spawn. Deactivation changes only the object itself and leaves the
// children's own flags as they were.
void GameObjectPool::SetPooledActive(engine::GameObject* object, bool active) {
    if (!object || !engine::Ref<engine::GameObject>(object)) return;
    object->SetActive(active);
    if (active && m_ActivateChildren) {
        for (engine::GameObject* child : object->ChildObjects()) SetPooledActive(child, true);
    }
}

bool GameObjectPool::IsAvailable(engine::GameObject* object) const {
    return std::any_of(AvailableObjects.begin(), AvailableObjects.end(),
                       [object](const engine::Ref<engine::GameObject>& r) { return r.get() == object; });
}

engine::GameObject* GameObjectPool::Spawn(const glm::vec3& position, const glm::quat& rotation) {
    engine::GameObject* object = nullptr;
    // An idle object destroyed from outside is dropped, and the next one (or a new one) serves.
    while (!AvailableObjects.empty() && !object) {
        object = AvailableObjects.front().get();
        AvailableObjects.pop_front();
    }
    if (object) {
        // The pose is set before activation below, so the object does not become active at its old
        // place.
        object->transform()->SetPositionAndRotation(position, rotation);
    } else {
        object = Instantiate(position, rotation, false);
        if (!object) {
            engine::Debug::LogError("Spawnnull == kObject AvailableObjects.Count:" +
                                    std::to_string(AvailableObjects.size()));
            return nullptr;
        }
        object->transform()->SetParent(m_Root.get(), true);
        // Registering the new instance is what lets UnSpawn accept it later. The pool has no upper
        // limit and grows whenever no idle object is left.
        AllObjects.emplace_back(object);
        if (m_InitFunc) m_InitFunc(object);
    }
    SetPooledActive(object, true);
    return object;
}

bool GameObjectPool::UnSpawn(engine::GameObject* object) {
    if (!object) return false;
    // Idle objects are in AllObjects too, so the ownership test below would not catch a second
    // return; the object would be queued twice and given to two callers.
    if (IsAvailable(object)) {
        engine::Debug::LogError("Object has UnSpawn!" + object->name());
        ResourcesLinks::LogScriptStack(true);
        return false;
    }
    // An object of another pool would be handed out from here and cleared twice.
    bool ours = std::any_of(AllObjects.begin(), AllObjects.end(),
                            [object](const engine::Ref<engine::GameObject>& r) { return r.get() == object; });
    if (!ours) {
        engine::Debug::LogError("[UnSpawn]" + object->name() + " is not an object of the pool " + m_Name);
        return false;
    }
    // Queued before the parent and active changes, so a nested UnSpawn of the same object during
    // those steps finds it idle and is refused.
    AvailableObjects.emplace_back(object);
    object->transform()->SetParent(m_Root.get(), true);
    SetPooledActive(object, false);
    return true;
}

void GameObjectPool::UnSpawnAll() {
    for (size_t i = 0; i < AllObjects.size(); ++i) {
        engine::GameObject* object = AllObjects[i].get();
        if (!object) {
            engine::Debug::LogError("[UnSpawnAll]error:" + m_Name);
            continue;
        }
        // Idle objects are inactive and must be passed over, or each would be logged as a double
        // return.
        if (object->activeSelf()) UnSpawn(object);
    }
}

// Ensures at least count idle objects instead of adding count more: with 3 idle and a count of 5,
// Spawn reuses 3 and makes 2. The objects are held in taken until the end, because returning each
// one at once would let Spawn pick it up again.
void GameObjectPool::PrePopulate(int count) {
    if (count < 1) return;
    std::vector<engine::GameObject*> taken;
    for (int i = 0; i < count; ++i) {
        if (engine::GameObject* object = Spawn(glm::vec3(0), glm::quat(1, 0, 0, 0))) {
            object->SetActive(false);
            taken.push_back(object);
        }
    }
    for (engine::GameObject* object : taken) UnSpawn(object);
}

void GameObjectPool::ClearAll(bool destroyImmediately) {
    // Both lists are emptied before anything is destroyed, so code that runs during destruction
    // sees an empty pool. Objects still in use are destroyed as well.
    AvailableObjects.clear();
    auto all = std::move(AllObjects);
    AllObjects.clear();
    for (auto& ref : all) {
        if (engine::GameObject* object = ref.get()) {
            if (destroyImmediately)
                engine::Object::DestroyImmediate(object);
            else
                engine::Object::Destroy(object);
        }
    }
}

std::vector<engine::GameObject*> GameObjectPool::GetAllObjects() const {
    std::vector<engine::GameObject*> out;
    // Entries of destroyed objects come out as null, so callers must test each pointer.
    for (const auto& r : AllObjects) out.push_back(r.get());
    return out;
}

std::vector<engine::GameObject*> GameObjectPool::GetUnspawnObjects() const {
    std::vector<engine::GameObject*> out;
    for (const auto& r : AvailableObjects) out.push_back(r.get());
    return out;
}

void GameObjectPool::ForEach(const Excute& callback, bool onlyActive) {
    // Iterates over a copy, so the callback may spawn or clear. Objects added meanwhile are not
    // visited, and destroyed ones read null and are skipped.
    auto all = AllObjects;
    for (auto& ref : all) {
        engine::GameObject* object = ref.get();
        if (!object || !callback) continue;
        if (onlyActive && !object->activeInHierarchy()) continue;
        callback(object);
    }
}

}  // namespace qv
