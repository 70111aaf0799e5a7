/*
 * Attach runs Place, adds the component if it is missing, then runs Finish. The steps here share
 * one registry kept per session, whose references can read as null once an object is gone.
 */
#include "resources/MyComponentCtrl.h"

#include "engine/core/SessionSlot.h"

namespace qv {

namespace {
struct Registry {
    std::map<std::string, engine::Ref<engine::GameObject>> objects;
    void reset() { objects.clear(); }
};
}  // namespace

std::map<std::string, engine::Ref<engine::GameObject>>& MyComponentCtrl::ObjectRegistry() {
    return engine::SessionSlot<Registry>().objects;
}

// A found object keeps its parent; parentSwitch matters only for a new object made after a failed
// search. Without findByName the host itself is used, and a new object appears only when host is
// null.
engine::GameObject* MyComponentCtrl::Place(const std::string& name, bool findByName, engine::GameObject* host,
                                           bool parentSwitch) {
    if (findByName) {
        if (engine::GameObject* found = engine::GameObject::Find(name)) return found;
        engine::GameObject* created = engine::GameObject::Create(name);
        if (host && parentSwitch) created->transform()->SetParent(host->transform());
        return created;
    }
    return host ? host : engine::GameObject::Create(name);
}

void MyComponentCtrl::Finish(const std::string& name, engine::GameObject* object, bool keep) {
    if (keep) engine::Object::DontDestroyOnLoad(object);
    // emplace leaves an existing entry alone, so a second Attach under the same name doesn't
    // change what DestoryObj destroys.
    ObjectRegistry().emplace(name, object);
}

void MyComponentCtrl::DestoryObj(const std::string& name) {
    auto& registry = ObjectRegistry();
    auto it = registry.find(name);
    if (it == registry.end()) return;
    if (engine::GameObject* object = it->second.get()) engine::Object::Destroy(object);
    // The entry goes even when its object is already gone, which frees the name for a later
    // Attach.
    registry.erase(it);
}

void MyComponentCtrl::DestoryAllObj() {
    for (auto& [name, ref] : ObjectRegistry()) {
        if (engine::GameObject* object = ref.get()) engine::Object::Destroy(object);
    }
    ObjectRegistry().clear();
}

engine::GameObject* MyComponentCtrl::Registered(const std::string& name) {
    auto it = ObjectRegistry().find(name);
    return it == ObjectRegistry().end() ? nullptr : it->second.get();
}

}  // namespace qv
