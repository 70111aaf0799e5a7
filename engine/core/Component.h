// Base of the behaviours attached to game objects, with the engine's lifecycle hooks:
//   Awake      inside AddComponent when the object is active in the hierarchy, else on its
//              first activation; once.
//   OnEnable   after Awake, and whenever the component becomes active and enabled again.
//   Start      before the component's first Update; once.
//   Update, LateUpdate   every frame while active and enabled; LateUpdate after all Updates.
//   OnDisable  when the component or its object stops being active and enabled.
//   OnDestroy  when destroyed, if Awake ran.
//   OnApplicationPause(bool), OnApplicationFocus(bool), OnApplicationQuit.
// Main thread only.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace engine {

class GameObject;
class Transform;
class SerializeWriter;
class SerializeReader;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // The name of the object the component is on.
    const std::string& objectName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    bool CompareTag(const std::string& tag) const;

    // Cooperative tasks hosted by this component.
    Coroutine StartCoroutine(Task task);
    void StopCoroutine(Coroutine c);
    void StopAllCoroutines();

    // Calls fn after delay seconds of scaled time, counted from the next frame (a delay of 0
    // runs on the next frame); the wait is held while the object is inactive, and the call is
    // dropped with the component.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    // Drops the pending calls of that name; every pending call when the name is empty.
    void CancelInvoke(const std::string& name = {});
    bool IsInvoking(const std::string& name = {}) const;

    // The registered type name, used by templates and scenes.
    virtual std::string TypeName() const { return "Component"; }
    // Component data for templates, scenes and Instantiate. Default: none.
    virtual void Serialize(nlohmann::json& out, SerializeWriter& writer) const;
    virtual void Deserialize(const nlohmann::json& in, SerializeReader& reader);
    // Transforms and other structural components cannot be removed on their own.
    virtual bool IsStructural() const { return false; }

    // Lifecycle state, read by the player loop.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    void DestroySelf() override;

private:
    friend class GameObject;
    friend class Lifecycle;

    // Brings the hook state in line with isActiveAndEnabled.
    void RefreshActiveState();
    void RunAwake();
    void RunDestroyHooks();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    int lifecycleSlot_ = -1;
};

}  // namespace engine

#include "engine/core/GameObject.h"
