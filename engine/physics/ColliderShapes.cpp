// Component data of the concrete colliders and the rigid body.
#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// The base writes its isTrigger key into the same JSON object, so the keys added here must differ
// from it.
void BoxCollider::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    Collider::Serialize(out, w);
    out["center"] = SerializeWriter::Vec(center);
    out["size"] = SerializeWriter::Vec(size);
}

// Assigning the fields is enough: WorldShape compares Params with its cached settings on the next
// call and rebuilds the shape if they differ.
void BoxCollider::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    Collider::Deserialize(in, r);
    center = r.ReadVec3(in, "center", center);
    size = r.ReadVec3(in, "size", size);
}

void SphereCollider::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    Collider::Serialize(out, w);
    out["center"] = SerializeWriter::Vec(center);
    out["radius"] = radius;
}

void SphereCollider::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    Collider::Deserialize(in, r);
    center = r.ReadVec3(in, "center", center);
    radius = r.Read(in, "radius", radius);
}

void CapsuleCollider::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    Collider::Serialize(out, w);
    out["center"] = SerializeWriter::Vec(center);
    out["radius"] = radius;
    out["height"] = height;
    out["direction"] = direction;
}

void CapsuleCollider::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    Collider::Deserialize(in, r);
    center = r.ReadVec3(in, "center", center);
    radius = r.Read(in, "radius", radius);
    height = r.Read(in, "height", height);
    // Params carries the direction as a float beside radius and height, so a new axis alone also
    // renews the cached shape.
    direction = r.Read(in, "direction", direction);
}

void Rigidbody::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["useGravity"] = useGravity;
    out["isKinematic"] = isKinematic;
    out["constraints"] = constraints;
    out["mass"] = mass_;
    // Velocity is stored with the settings, so a body saved while moving is read back with its
    // motion.
    out["velocity"] = w.Vec(velocity);
}

void Rigidbody::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    useGravity = r.Read(in, "useGravity", useGravity);
    isKinematic = r.Read(in, "isKinematic", isKinematic);
    constraints = r.Read(in, "constraints", constraints);
    // Goes through SetMass instead of writing mass_, so a loaded mass takes the same route as one
    // set by code. Without the key the setter is not called at all.
    if (in.contains("mass")) SetMass(r.Read(in, "mass", mass_));
    glm::vec3 v = r.ReadVec3(in, "velocity", velocity);
    // One NaN or infinite component rejects the whole vector: reading (1, NaN, 0) keeps the old
    // velocity, x included.
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) velocity = v;
}

}  // namespace engine
