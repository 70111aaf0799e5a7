// Rigidbody: marks the object (and the colliders below it) as a body for trigger contacts.
// It is state only: nothing falls or moves by itself. Main thread only.
#pragma once

#include "engine/core/Component.h"

namespace engine {

// Bits of Rigidbody::constraints.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = 14;
    static constexpr int FreezeRotation = 112;
    static constexpr int FreezeAll = 126;
};

class Rigidbody : public Component {
public:
    std::string TypeName() const override { return "Rigidbody"; }

    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

}  // namespace engine
