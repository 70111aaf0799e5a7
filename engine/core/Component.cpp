/*
 * Turns changes of activity, enabling and destruction into lifecycle hooks. RefreshActiveState
 * compares the wanted state with enabledState_ and raises Awake, OnEnable or OnDisable as needed;
 * RunDestroyHooks ends the sequence. Hooks go through Lifecycle::Invoke, while coroutines and
 * delayed calls are passed to TaskHost and Invoker with this component as the owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Invoker.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/TaskHost.h"

namespace engine {

namespace {
// objectName returns a reference, so a component without a game object needs a string that
// outlives the call.
const std::string kNoName;
}

Component::Component() = default;

Component::~Component() {
    if (lifecycleSlot_ >= 0) Lifecycle::Unregister(this);
    Invoker::Cancel(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::objectName() const { return gameObject_ ? gameObject_->name() : kNoName; }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    RefreshActiveState();
}

bool Component::isActiveAndEnabled() const { return enabledState_; }

bool Component::CompareTag(const std::string& tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

void Component::RunAwake() {
    if (awoken_) return;
    // Set before the hook, so a refresh triggered from inside Awake doesn't run it again.
    awoken_ = true;
    Lifecycle::Invoke(
        this, [this] { Awake(); }, "Awake");
}

void Component::RefreshActiveState() {
    if (destroyed_ || !gameObject_) return;
    bool active = gameObject_->activeInHierarchy();
    if (active && !awoken_) {
        RunAwake();
        // Awake may destroy this component, and OnEnable must not follow that.
        if (destroyed_) return;
    }
    // enabled_ is read after Awake, so a component that disables itself there gets no OnEnable.
    bool should = active && enabled_;
    if (should && !enabledState_) {
        // Changed before the hook, so a nested refresh sees the new state and doesn't repeat
        // OnEnable.
        enabledState_ = true;
        Lifecycle::Invoke(
            this, [this] { OnEnable(); }, "OnEnable");
    } else if (!should && enabledState_) {
        enabledState_ = false;
        Lifecycle::Invoke(
            this, [this] { OnDisable(); }, "OnDisable");
    }
}

void Component::RunDestroyHooks() {
    if (destroyed_) return;
    if (enabledState_) {
        enabledState_ = false;
        Lifecycle::Invoke(
            this, [this] { OnDisable(); }, "OnDisable");
    }
    // From here Invoke and RefreshActiveState do nothing, so OnDestroy can't schedule a delayed
    // call or enable the component again. OnDisable has already run by now, which keeps it paired
    // with OnEnable.
    destroyed_ = true;
    TaskHost::StopAll(this);
    Invoker::Cancel(this);
    if (awoken_)
        Lifecycle::Invoke(
            this, [this] { OnDestroy(); }, "OnDestroy");
    if (lifecycleSlot_ >= 0) Lifecycle::Unregister(this);
}

void Component::DestroySelf() {
    // Without a game object the component deletes itself, so it must have been created with new.
    if (!gameObject_) {
        delete this;
        return;
    }
    gameObject_->RemoveComponent(this);
}

Coroutine Component::StartCoroutine(Task task) { return TaskHost::Start(this, std::move(task)); }
void Component::StopCoroutine(Coroutine c) { TaskHost::Stop(c); }
void Component::StopAllCoroutines() { TaskHost::StopAll(this); }

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    if (destroyed_) return;
    Invoker::Schedule(this, std::move(name), delay, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) { Invoker::Cancel(this, name); }
bool Component::IsInvoking(const std::string& name) const { return Invoker::IsPending(this, name); }

void Component::Serialize(nlohmann::json&, SerializeWriter&) const {}
void Component::Deserialize(const nlohmann::json&, SerializeReader&) {}

}  // namespace engine
