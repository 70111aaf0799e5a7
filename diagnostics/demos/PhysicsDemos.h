// The physics demonstration components: mutual gravity between bodies (Body), a spawner that
// throws copies of a template (Spawner), a one-time push (StartForce), a time-scale control
// (World) and an on-screen clock (Clock). None of the game's own scenes uses them.
// Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/ui/GUI.h"

namespace engine {
class Rigidbody;
}

namespace qv {

// On every fixed step, pulls its rigid body towards every other started body with
// m1 × m2 / d² × 600 × the step length. A pair at distance 0 (or without a direction) is
// skipped, where the pull has no direction.
class Body : public engine::Component {
public:
    static constexpr float kStrength = 600.0f;

    std::string TypeName() const override { return "Body"; }

    // Every started body that still lives, in the order they started.
    static const std::vector<Body*>& Bodies();
    // The pull on a body at `from` of mass `m` by a body at `to` of mass `other` over one step;
    // zero at distance 0 or for a non-finite result.
    static glm::vec3 Pull(const glm::vec3& from, float m, const glm::vec3& to, float other, float step);

    engine::Rigidbody* rb() const;
    // One fixed step's pulls, added to the rigid body as a continuous force.
    void FixedUpdate();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Rigidbody> rb_;
    int hook_ = 0;
};

// Copies `obj` at its own position and rotation every 1 / spawnRate seconds from its start,
// pushing each copy that has a rigid body with a random unit vector × a random value in
// [forceMultiplier / 3, forceMultiplier] as an impulse. A rate that is not positive and finite
// makes the first copy only (logged).
class Spawner : public engine::Component {
public:
    std::string TypeName() const override { return "Spawner"; }

    engine::Ref<engine::GameObject> obj;
    float spawnRate = 2.0f;
    float forceMultiplier = 1.0f;

    // The copies made so far (destroyed ones read null).
    const std::vector<engine::Ref<engine::GameObject>>& copies() const { return copies_; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;

private:
    engine::Task Spawn();
    void SpawnOne();

    std::vector<engine::Ref<engine::GameObject>> copies_;
};

// Adds `force` once as an impulse to its own rigid body when it starts.
class StartForce : public engine::Component {
public:
    std::string TypeName() const override { return "StartForce"; }

    glm::vec3 force{0.0f};

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
};

// The time-scale control of a scene's slider or buttons.
class World : public engine::Component {
public:
    std::string TypeName() const override { return "World"; }

    // Sets the game's time scale; a negative or non-finite scale is refused (logged).
    void ChangeTime(float scale);
};

// Draws the scaled game time since start, two decimals, in a label at (10, 10, 300, 50) in font
// size 30 and cyan on every GUI pass.
class Clock : public engine::Component {
public:
    std::string TypeName() const override { return "Clock"; }

    engine::Rect rect{10, 10, 300, 50};
    engine::GUIStyle style;

    // The label's text for a time: fixed-point with two decimals.
    static std::string Text(float seconds);
    void OnGUI();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int pass_ = 0;
};

}  // namespace qv
