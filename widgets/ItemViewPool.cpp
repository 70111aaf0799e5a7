/*
 * The holder keeps only two names and asks the pool module for the live pool on each use, so its
 * methods must cope with the pool being gone. Open has to succeed before Take can return a view.
 * Take ties each view's control to the pool by name, and Give returns the view through that
 * control instead of calling the pool itself.
 */
#include "widgets/ItemViewPool.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolCtrl.h"
#include "resources/PoolModule.h"

namespace qv {

std::string ItemViewPool::Describe(const engine::Object* object) {
    if (!object) return "null";
    if (const auto* component = dynamic_cast<const engine::Component*>(object))
        return component->objectName() + " (" + component->TypeName() + ")";
    return object->name() + " (GameObject)";
}

GameObjectPool* ItemViewPool::Pool() const { return IsOpen() ? PoolModule::Get()->GetPool(name_) : nullptr; }

bool ItemViewPool::Open(const std::string& name, engine::GameObject* prefab, engine::GameObject* root, int preload) {
    // While the pool is live, the arguments are ignored. If it was cleared elsewhere, Pool() is
    // null and a new one is created.
    if (GameObjectPool* pool = Pool()) {
        pool->UnSpawnAll();
        return true;
    }
    if (!prefab || !root) return false;
    auto tree = std::make_shared<engine::Template>(prefab->name(), engine::ObjectTree::Write(prefab));
    if (!PoolModule::Get()->CreatePool(name, tree, preload, false, root, nullptr)) return false;
    // Set only after creation succeeded, so a failed first Open leaves the holder closed.
    name_ = name;
    templateName_ = prefab->name();
    return true;
}

engine::GameObject* ItemViewPool::Take(int index, engine::Ref<PoolCtrl>& ctrl) const {
    GameObjectPool* pool = Pool();
    if (!pool) return nullptr;
    engine::GameObject* view = pool->Spawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    if (!view) return nullptr;
    view->transform()->SetLocalScale(glm::vec3(1.0f));
    view->transform()->SetLocalPosition(glm::vec3(0.0f));
    view->SetName(templateName_ + std::to_string(index));
    PoolCtrl* control = view->GetComponent<PoolCtrl>();
    if (!control) control = view->AddComponent<PoolCtrl>();
    // Captures the name, not this holder or the pool, so a control that outlives either can still
    // run it and gets false.
    control->SetReleaseFunc([name = name_](engine::GameObject* object) {
        GameObjectPool* owner = PoolModule::Get()->GetPool(name);
        return owner && owner->UnSpawn(object);
    });
    control->Initialize(false);
    ctrl = control;
    return view;
}

void ItemViewPool::Give(engine::Ref<PoolCtrl>& ctrl) const {
    if (!ctrl) return;
    // The caller's reference is emptied before the release runs. The held one is tested again
    // because releasing may destroy the view.
    engine::Ref<PoolCtrl> held = ctrl;
    ctrl = nullptr;
    held->Release();
    if (held) held->gameObject()->SetName(templateName_);
}

void ItemViewPool::GiveAll() const {
    if (GameObjectPool* pool = Pool()) pool->UnSpawnAll();
}

void ItemViewPool::Close() {
    if (!IsOpen()) return;
    PoolModule::Get()->ReleasePool(false, name_);
    name_.clear();
}

}  // namespace qv
