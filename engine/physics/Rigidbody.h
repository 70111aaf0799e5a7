// Rigidbody: marks the object (and the colliders below it) as a body for trigger contacts, and
// moves it by the forces and impulses added to it: on every fixed step (FixedUpdate.h) the
// pending forces change the velocity (force / mass × step, impulse / mass) and the velocity moves
// the object. Gravity, collisions and rotation are not simulated; a kinematic body or a frozen
// axis does not move. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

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

// How AddForce's vector is applied: Force (mass × distance / s², over the step) and
// Acceleration (distance / s², over the step) are continuous; Impulse (mass × distance / s) and
// VelocityChange (distance / s) act at once on the next step.
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    std::string TypeName() const override { return "Rigidbody"; }

    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;
    glm::vec3 velocity{0.0f};

    float mass() const { return mass_; }
    // Non-finite or non-positive masses are refused (logged "[Rigidbody]"): the body keeps its mass.
    void SetMass(float value);

    // A non-finite vector is refused (logged "[Rigidbody]"), so one bad input cannot poison the body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // What the next step will apply, as added: continuous forces and impulses.
    const glm::vec3& pendingForce() const { return force_; }
    const glm::vec3& pendingImpulse() const { return impulse_; }

    // One step of `dt` for every enabled body in an active object, in the order they were enabled.
    static void StepAll(float dt);

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Step(float dt);

    float mass_ = 1.0f;
    glm::vec3 force_{0.0f};    // mass × acceleration, summed until the step
    glm::vec3 impulse_{0.0f};  // mass × velocity change, summed until the step
};

}  // namespace engine
