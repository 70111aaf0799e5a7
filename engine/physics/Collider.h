// Collider: the base of the shapes the physics queries and trigger notices work on. A collider
// takes part while it is active and enabled; its shape follows its object's rotation and lossy
// scale. The rigid body it belongs to is the first Rigidbody on its object or a parent.
// Main thread only.
#pragma once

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
    // The shape placed in world space now.
    virtual Shape WorldShape() const = 0;

    // Every collider that is active and enabled, in the order they were enabled.
    static const std::vector<Collider*>& ActiveColliders();

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class T>
    friend class ActiveList;
    int activeListIndex_ = -1;
};

}  // namespace engine
