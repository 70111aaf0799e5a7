// Collider: the base of the shapes the physics queries and trigger notices work on. A collider
// takes part while it is active and enabled; its shape follows its object's local-to-world
// matrix. The rigid body it belongs to is the first Rigidbody on its object or a parent.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Shape.h"

namespace engine {

class Rigidbody;
template <class T>
class ActiveList;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;

    Rigidbody* attachedRigidbody() const;
    // The world bounds of the shape (empty bounds at the object for a degenerate shape).
    Bounds bounds() const;
    // The shape placed in world space now (kept until a pose or a shape setting changes).
    const Shape& WorldShape() const;

    // Hints the memory a scan reads to the cache, in two steps a few colliders apart: first the
    // collider itself (its settings, cached shape and the pose it was built for), then, once those
    // have arrived, the object and transform they point to.
    void PrefetchSelf() const {
        const char* self = reinterpret_cast<const char*>(this);
        for (int line = 0; line < 5; ++line) __builtin_prefetch(self + 64 * line);
    }
    void PrefetchOwners() const;

    // Every collider that is active and enabled, in the order they were enabled.
    static const std::vector<Collider*>& ActiveColliders();

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    using ShapeParams = std::array<float, 8>;
    // The shape for a world pose, and the settings it is built from.
    virtual Shape BuildShape(const WorldPose& pose) const = 0;
    virtual ShapeParams Params() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    template <class T>
    friend class ActiveList;
    int activeListIndex_ = -1;
    mutable Shape cached_;
    mutable ShapeParams cachedParams_{};
    mutable uint64_t cachedVersion_ = 0;
    mutable const Transform* cachedTransform_ = nullptr;
};

}  // namespace engine
