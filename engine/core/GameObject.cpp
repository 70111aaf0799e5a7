#include "engine/core/GameObject.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneMembership.h"
#include "engine/core/TaskHost.h"

namespace engine {
namespace {

// The object store: every live game object in creation order.
std::vector<std::unique_ptr<GameObject>>& Store() {
    static auto* store = new std::vector<std::unique_ptr<GameObject>>();
    return *store;
}

// Visits `root` and its subtree, parents first and siblings in order, on a stack of its own:
// hierarchies built from outside data may nest deeper than the C stack allows. `visit` answers
// whether to go on below the object; the children are read after their parent's visit, as hooks
// run there may change them. Objects destroyed on the way are skipped.
template <class Visit>
void WalkTree(GameObject* root, Visit visit) {
    std::vector<Ref<GameObject>> stack{Ref<GameObject>(root)};
    while (!stack.empty()) {
        GameObject* go = stack.back().get();
        stack.pop_back();
        if (!go || !visit(go)) continue;
        const auto children = go->ChildObjects();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it);
    }
}

}  // namespace

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
    componentView_.push_back(transform_);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), SceneMembership::ActiveScene()); }

GameObject* GameObject::Create(std::string name, Scene scene) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    Store().push_back(std::move(go));
    if (!scene.IsValid()) scene = SceneMembership::ActiveScene();
    raw->sceneHandle_ = scene.handle();
    SceneMembership::AddRoot(raw);
    return raw;
}

std::vector<GameObject*> GameObject::AllObjects() {
    std::vector<GameObject*> out;
    out.reserve(Store().size());
    for (auto& go : Store()) {
        if (!go->destroying_) out.push_back(go.get());
    }
    return out;
}

size_t GameObject::ObjectCount() { return Store().size(); }

Component* GameObject::AddComponent(const std::string& typeName) {
    auto component = ComponentRegistry::Create(typeName);
    if (!component) {
        Debug::LogError("[GameObject] unknown component type '" + typeName + "' on '" + name() + "'");
        return nullptr;
    }
    return AddComponentInstance(std::move(component));
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component) {
    if (!component || destroying_) return nullptr;
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    componentView_.push_back(c);
    if (!c->IsStructural()) Lifecycle::Register(c);
    c->RefreshActiveState();
    return c;
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    if (!replacement) return transform_;
    Transform* old = transform_;
    Transform* t = replacement.get();
    t->gameObject_ = this;
    t->CopyPoseFrom(*old);
    t->parent_ = old->parent_;
    t->children_ = old->children_;
    for (Transform* child : t->children_) child->parent_ = t;
    if (t->parent_) {
        auto& siblings = t->parent_->children_;
        std::replace(siblings.begin(), siblings.end(), old, t);
    }
    old->parent_ = nullptr;
    old->children_.clear();
    transform_ = t;
    for (auto& slot : components_) {
        if (slot.get() == old) slot = std::move(replacement);
    }
    std::replace(componentView_.begin(), componentView_.end(), static_cast<Component*>(old),
                 static_cast<Component*>(t));
    t->awoken_ = true;
    return t;
}

Component* GameObject::GetComponent(const std::string& typeName) const {
    for (Component* c : componentView_) {
        if (c->TypeName() == typeName) return c;
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::ChildObjects() const {
    std::vector<GameObject*> out;
    out.reserve(transform_->children().size());
    for (Transform* t : transform_->children()) out.push_back(t->gameObject());
    return out;
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroying_) return;
    activeSelf_ = value;
    GameObject* parent = ParentObject();
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    WalkTree(this, [&](GameObject* go) {
        GameObject* parent = go->ParentObject();
        const bool now = go->activeSelf_ && (go == this ? parentActive : parent && parent->activeInHierarchy_);
        if (now == go->activeInHierarchy_) return false;
        go->activeInHierarchy_ = now;
        // Copies: hooks may add components or reparent children.
        auto comps = go->componentView_;
        for (Component* c : comps) {
            Ref<Component> alive(c);
            if (!alive) continue;
            c->RefreshActiveState();
            if (!now) TaskHost::StopAll(c);
        }
        return true;
    });
}

void GameObject::SetSceneRecursive(int handle) {
    WalkTree(this, [handle](GameObject* go) {
        go->sceneHandle_ = handle;
        return true;
    });
}

void GameObject::RemoveComponent(Component* component) {
    if (component->IsStructural()) {
        Debug::LogError("[GameObject] can't remove " + component->TypeName() + " from '" + name() +
                        "'; destroy the game object instead");
        return;
    }
    component->RunDestroyHooks();
    std::erase(componentView_, component);
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const std::unique_ptr<Component>& p) { return p.get() == component; });
    if (it != components_.end()) {
        auto owned = std::move(*it);
        components_.erase(it);
    }
}

void GameObject::DisableTree() {
    WalkTree(this, [](GameObject* go) {
        for (Component* c : std::vector<Component*>(go->componentView_)) {
            if (c->enabledState_) {
                c->enabledState_ = false;
                Lifecycle::Invoke(
                    c, [c] { c->OnDisable(); }, "OnDisable");
            }
        }
        return true;
    });
}

void GameObject::DestroyTree() {
    WalkTree(this, [](GameObject* go) {
        go->destroying_ = true;
        for (Component* c : std::vector<Component*>(go->componentView_)) c->RunDestroyHooks();
        return true;
    });
}

void GameObject::DestroySelf() {
    if (destroying_) return;
    // OnDisable over the whole tree first, then OnDestroy.
    DisableTree();
    DestroyTree();
    transform_->SetParent(nullptr, false);
    SceneMembership::RemoveRoot(this);
    // Collect the subtree, then free it children first.
    std::vector<GameObject*> doomed;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        doomed.push_back(go);
        for (GameObject* child : go->ChildObjects()) stack.push_back(child);
    }
    for (GameObject* go : doomed) go->Invalidate();
    const std::unordered_set<GameObject*> doomedSet(doomed.begin(), doomed.end());
    auto& store = Store();
    std::vector<std::unique_ptr<GameObject>> owned;
    std::erase_if(store, [&](std::unique_ptr<GameObject>& p) {
        if (!doomedSet.contains(p.get())) return false;
        owned.push_back(std::move(p));
        return true;
    });
    // Break the hierarchy links before freeing so no destructor walks freed nodes.
    for (auto& go : owned) {
        go->transform_->parent_ = nullptr;
        go->transform_->children_.clear();
        for (Component* c : go->componentView_) c->Invalidate();
    }
    owned.clear();
}

void GameObject::DestroyAll() {
    auto& store = Store();
    while (!store.empty()) {
        // Roots only; children go with them.
        GameObject* root = store.front()->transform()->root()->gameObject();
        DestroyImmediate(root);
    }
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        bool fromRoot = path.front() == '/';
        if (fromRoot) path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (GameObject* go : AllObjects()) {
            if (go->transform()->parent() || go->name() != rootName || !go->activeInHierarchy()) continue;
            Transform* t = rest.empty() ? go->transform() : go->transform()->Find(rest);
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        if (!fromRoot) {
            // A relative path may start below a root.
            for (GameObject* go : AllObjects()) {
                if (go->name() != rootName || !go->activeInHierarchy()) continue;
                Transform* t = rest.empty() ? go->transform() : go->transform()->Find(rest);
                if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
            }
        }
        return nullptr;
    }
    for (GameObject* go : AllObjects()) {
        if (go->activeInHierarchy() && go->name() == nameOrPath) return go;
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (GameObject* go : AllObjects()) {
        if (go->activeInHierarchy() && go->tag_ == tag) return go;
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : AllObjects()) {
        if (go->activeInHierarchy() && go->tag_ == tag) out.push_back(go);
    }
    return out;
}

}  // namespace engine
