/*
 * Gives each object an id and a shared handle, keeps a map of objects by id, and runs the queue of
 * delayed destructions. Destroy only queues; ProcessPendingDestroys passes what is due to
 * DestroyImmediate, which calls the object's own DestroySelf. Clearing the handle's pointer is
 * what makes an object count as destroyed, and it can happen before its memory goes. Instantiate
 * copies by writing a tree to JSON and building it again.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneMembership.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

int g_nextInstanceId = 1;

struct PendingDestroy {
    Ref<Object> object;
    double dueTime;
};

// Allocated once and not freed, so objects destroyed during static teardown can still erase
// themselves from it.
std::unordered_map<int, Object*>& Live() {
    static auto* live = new std::unordered_map<int, Object*>();
    return *live;
}

std::vector<PendingDestroy>& Pending() {
    static auto* pending = new std::vector<PendingDestroy>();
    return *pending;
}

}  // namespace

Object::Object(std::string name)
    : instanceId_(g_nextInstanceId++), name_(std::move(name)), handle_(std::make_shared<ObjectHandle>()) {
    handle_->object = this;
    Live()[instanceId_] = this;
}

Object::~Object() {
    Invalidate();
    Live().erase(instanceId_);
}

Object* Object::FindByInstanceId(int id) {
    auto it = Live().find(id);
    // An invalidated object stays in the map until its destructor runs, so its handle is checked
    // as well.
    return it == Live().end() || !it->second->handle_->object ? nullptr : it->second;
}

void Object::Invalidate() {
    if (handle_) handle_->object = nullptr;
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj || !obj->handle_->object) return;
    if (delay <= 0) obj->destroyPending_ = true;
    // With the clock at 10, a delay of 2 is due at 12, and a negative delay counts as 0. A
    // positive delay leaves destroyPending_ false while the object waits.
    Pending().push_back({Ref<Object>(obj), Time::timeAsDouble + std::max(0.0f, delay)});
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || !obj->handle_ || !obj->handle_->object) return;
    obj->destroyPending_ = true;
    obj->DestroySelf();
}

void Object::ProcessPendingDestroys() {
    auto& pending = Pending();
    // Destructions can schedule further ones; take the due ones first.
    std::vector<Ref<Object>> due;
    for (auto& p : pending) {
        if (p.object && p.dueTime <= Time::timeAsDouble) due.push_back(p.object);
    }
    std::erase_if(pending, [](const PendingDestroy& p) { return !p.object || p.dueTime <= Time::timeAsDouble; });
    // A reference reads null here if an earlier destruction in the loop took its object along, or
    // if the object was queued twice; DestroyImmediate ignores null.
    for (auto& ref : due) DestroyImmediate(ref.get());
}

void Object::ClearPendingDestroys() { Pending().clear(); }

void Object::DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    }
    if (!go) return;
    Transform* root = go->transform()->root();
    SceneMembership::KeepAcrossLoads(root->gameObject());
}

}  // namespace engine

#include "engine/core/ObjectTree.h"

namespace engine {

GameObject* Object::Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || !original->handle()->object) return nullptr;
    nlohmann::json data = ObjectTree::Write(original);
    data["name"] = original->name() + "(Clone)";
    Transform* src = original->transform();
    glm::vec3 pos = src->position();
    glm::quat rot = src->rotation();
    Scene scene = parent ? parent->gameObject()->scene() : SceneMembership::ActiveScene();
    // Build attaches the copy with its local pose kept, then runs this callback before activation,
    // so the copy's hooks already see the final pose.
    return ObjectTree::Build(data, parent, scene, [&](GameObject* root) {
        // Without a parent, or when asked, the copy keeps the original's world pose.
        if (!parent || worldPositionStays) root->transform()->SetPositionAndRotation(pos, rot);
    });
}

}  // namespace engine
