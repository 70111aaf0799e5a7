#include "engine/physics/Collider.h"

#include "engine/core/ActiveList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerContacts.h"

namespace engine {

Collider::~Collider() { ActiveList<Collider>::Remove(this, activeListIndex_); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject() ? GetComponentInParent<Rigidbody>() : nullptr; }

Bounds Collider::bounds() const {
    const Shape& s = WorldShape();
    if (!s.valid) return Bounds(transform() ? transform()->position() : glm::vec3(0.0f), glm::vec3(0.0f));
    return s.bounds();
}

const Shape& Collider::WorldShape() const {
    const Transform* t = gameObject()->transform();
    ShapeParams params = Params();
    // The object's own pose version: a move elsewhere in the world keeps this shape.
    uint64_t version = t->poseVersion();
    if (version != cachedVersion_ || t != cachedTransform_ || params != cachedParams_) {
        cached_ = BuildShape(WorldPose::Of(t));
        cachedVersion_ = version;
        cachedTransform_ = t;
        cachedParams_ = params;
    }
    return cached_;
}

void Collider::PrefetchOwners() const {
    gameObject()->PrefetchQueryState();
    if (cachedTransform_) cachedTransform_->PrefetchPoseVersion();
}

const std::vector<Collider*>& Collider::ActiveColliders() { return ActiveList<Collider>::Items(); }

void Collider::OnEnable() { ActiveList<Collider>::Add(this, activeListIndex_); }

void Collider::OnDisable() { ActiveList<Collider>::Remove(this, activeListIndex_); }

// Still whole here (the tree is taken apart after every OnDestroy), so the other sides of its
// contacts hear of the end with this collider in hand.
void Collider::OnDestroy() { TriggerContacts::EndContactsOf(this); }

void Collider::Serialize(nlohmann::json& out, SerializeWriter&) const { out["isTrigger"] = isTrigger; }

void Collider::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    isTrigger = r.Read(in, "isTrigger", isTrigger);
}

}  // namespace engine
