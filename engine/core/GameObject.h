// A game object: a named node of the scene graph with a transform, a layer, a tag, an active
// flag and components. All game objects are owned by the engine's object store and belong to
// one scene; destroying one destroys its children. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class Transform;

class GameObject : public Object {
public:
    // A new active root object in the active scene.
    static GameObject* Create(std::string name = "New Game Object");
    static GameObject* Create(std::string name, Scene scene);
    ~GameObject() override;

    Transform* transform() const { return transform_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponentInstance(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Creates a component by its registered type name; null (logged) when unknown.
    Component* AddComponent(const std::string& typeName);
    Component* AddComponentInstance(std::unique_ptr<Component> component);
    // Replaces the plain transform by a subclass (a RectTransform), keeping the hierarchy and pose.
    Transform* ReplaceTransform(std::unique_ptr<Transform> replacement);
    template <class T>
    T* EnsureTransform() {
        if (auto* t = dynamic_cast<T*>(transform_)) return t;
        return static_cast<T*>(ReplaceTransform(std::make_unique<T>()));
    }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponent(const std::string& typeName) const;
    // The objects of the child transforms, in sibling order; the parent's object or null.
    std::vector<GameObject*> ChildObjects() const;
    GameObject* ParentObject() const;
    const std::vector<Component*>& components() const { return componentView_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    int layer() const { return layer_; }
    // Hints what a world query checks first (layer, pending destruction, transform) to the cache.
    void PrefetchQueryState() const {
        __builtin_prefetch(&transform_);
        __builtin_prefetch(&layer_);
    }
    void SetLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    Scene scene() const { return Scene(sceneHandle_); }

    // First active object with the name; a name with "/" is a path from a root ("/A/B" or "A/B").
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T> static T* FindObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    // Every live game object in creation order (loaded scenes and the kept-across-loads scene).
    static std::vector<GameObject*> AllObjects();
    static size_t ObjectCount();
    // Destroys every object at once (runtime reset).
    static void DestroyAll();

protected:
    void DestroySelf() override;

private:
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend class Object;
    explicit GameObject(std::string name);

    void RemoveComponent(Component* component);
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(int handle);
    void DisableTree();
    void DestroyTree();

    // Kept beside the object's pending-destruction mark: a world query reads the three together.
    Transform* transform_ = nullptr;
    int layer_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Component*> componentView_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    std::string tag_ = "Untagged";
    int sceneHandle_ = 0;
};

template <class T>
T* GameObject::GetComponent() const {
    for (Component* c : componentView_) {
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : componentView_) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (GameObject* child : ChildObjects()) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* c : GetComponents<T>()) out.push_back(c);
    for (GameObject* child : ChildObjects()) {
        for (T* c : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->ParentObject()) {
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    for (GameObject* go : AllObjects()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (Component* c : go->components()) {
            if (auto* t = dynamic_cast<T*>(c)) {
                if (includeInactive || c->enabled()) return t;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : AllObjects()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (Component* c : go->components()) {
            if (auto* t = dynamic_cast<T*>(c)) {
                if (includeInactive || c->enabled()) out.push_back(t);
            }
        }
    }
    return out;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine

#include "engine/core/Transform.h"
