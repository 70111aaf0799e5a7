#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/SessionSlot.h"

namespace engine {
namespace {

struct ColliderList {
    std::vector<Collider*> active;
    void reset() { active.clear(); }
};

ColliderList& List() { return SessionSlot<ColliderList>(); }

}  // namespace

Collider::~Collider() { Unlist(); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject() ? GetComponentInParent<Rigidbody>() : nullptr; }

Bounds Collider::bounds() const {
    Shape s = WorldShape();
    if (!s.valid) return Bounds(transform() ? transform()->position() : glm::vec3(0.0f), glm::vec3(0.0f));
    return s.bounds();
}

const std::vector<Collider*>& Collider::ActiveColliders() { return List().active; }

void Collider::OnEnable() {
    if (listIndex_ >= 0) return;
    auto& active = List().active;
    listIndex_ = static_cast<int>(active.size());
    active.push_back(this);
}

void Collider::OnDisable() { Unlist(); }

void Collider::Unlist() {
    if (listIndex_ < 0) return;
    auto& active = List().active;
    // Keep enabling order: queries report in a stable order from frame to frame.
    if (listIndex_ < static_cast<int>(active.size()) && active[listIndex_] == this) {
        active.erase(active.begin() + listIndex_);
        for (size_t i = listIndex_; i < active.size(); ++i) active[i]->listIndex_ = static_cast<int>(i);
    }
    listIndex_ = -1;
}

void Collider::Serialize(nlohmann::json& out, SerializeWriter&) const { out["isTrigger"] = isTrigger; }

void Collider::Deserialize(const nlohmann::json& in, SerializeReader& r) { isTrigger = r.Read(in, "isTrigger", isTrigger); }

}  // namespace engine
