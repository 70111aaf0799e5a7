/*
 * Collects forces on each body and turns them into motion once per fixed step. AddForce only adds
 * to two sums; Step consumes them, updates the velocity and then moves the transform. Enabling and
 * disabling maintain the shared list that StepAll walks.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The enabled bodies in the order they were enabled; a body leaves the list when disabled.
std::vector<Rigidbody*>& Bodies() {
    // Allocated once and not freed, so a body destroyed during program shutdown can still remove
    // itself.
    static auto* bodies = new std::vector<Rigidbody*>();
    return *bodies;
}

void Remove(Rigidbody* body) {
    auto& list = Bodies();
    list.erase(std::remove(list.begin(), list.end(), body), list.end());
}

}  // namespace

Rigidbody::~Rigidbody() { Remove(this); }

void Rigidbody::OnEnable() {
    if (std::find(Bodies().begin(), Bodies().end(), this) == Bodies().end()) Bodies().push_back(this);
}

void Rigidbody::OnDisable() { Remove(this); }

void Rigidbody::SetMass(float value) {
    // Step divides by the mass, so it must stay above zero.
    if (!std::isfinite(value) || value <= 0) {
        Debug::LogError("[Rigidbody] mass " + std::to_string(value) + " refused on '" + objectName() + "'");
        return;
    }
    mass_ = value;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        Debug::LogError("[Rigidbody] a non-finite force refused on '" + objectName() + "'");
        return;
    }
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        // Step divides by mass, so multiplying here cancels it: acceleration 3 on mass 2 is stored
        // as force 6.
        case ForceMode::Acceleration: force_ += force * mass_; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: impulse_ += force * mass_; break;
    }
}

void Rigidbody::Step(float dt) {
    glm::vec3 force = force_;
    glm::vec3 impulse = impulse_;
    // Cleared before the kinematic check, so forces added to a kinematic body do not pile up and
    // burst out later.
    force_ = glm::vec3(0.0f);
    impulse_ = glm::vec3(0.0f);
    if (isKinematic) return;
    // With mass 2, force 10, impulse 4 and dt 0.02 the velocity gains 0.1 + 2.
    velocity += force / mass_ * dt + impulse / mass_;
    // A frozen axis keeps its place and loses its speed.
    if (constraints & RigidbodyConstraints::FreezePositionX) velocity.x = 0;
    if (constraints & RigidbodyConstraints::FreezePositionY) velocity.y = 0;
    if (constraints & RigidbodyConstraints::FreezePositionZ) velocity.z = 0;
    if (!Finite(velocity)) {
        Debug::LogError("[Rigidbody] velocity overflowed on '" + objectName() + "'; the body stops");
        velocity = glm::vec3(0.0f);
        return;
    }
    if (velocity != glm::vec3(0.0f)) transform()->SetPosition(transform()->position() + velocity * dt);
}

void Rigidbody::StepAll(float dt) {
    // Copy: a step may not change the list, but a hook run between steps may have.
    std::vector<Rigidbody*> bodies = Bodies();
    for (Rigidbody* body : bodies) {
        // Looks up the pointer without dereferencing it, as a body that left the list may be gone.
        if (std::find(Bodies().begin(), Bodies().end(), body) == Bodies().end()) continue;
        if (body->isActiveAndEnabled()) body->Step(dt);
    }
}

}  // namespace engine
