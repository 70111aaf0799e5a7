/*
 * Bodies find each other through one shared list: Start enters a body, OnDestroy takes it out, and
 * the fixed-step hook held between OnEnable and OnDisable reads the list to sum the pulls. The
 * spawner instead runs as a coroutine begun in its Start, and the clock draws through a GUI pass
 * held while it is enabled. Missing rigid bodies and unusable rates or time scales are logged and
 * lead to no action.
 */
#include "diagnostics/demos/PhysicsDemos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/FixedUpdate.h"
#include "engine/physics/Rigidbody.h"

namespace qv {
namespace {

// The list is allocated once and not freed, so a body destroyed late in shutdown can still take
// itself out of it.
std::vector<Body*>& BodyList() {
    static auto* bodies = new std::vector<Body*>();
    return *bodies;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- Body

const std::vector<Body*>& Body::Bodies() { return BodyList(); }

// Masses 2 and 3 at distance 2 with a step of 0.02 give 2 × 3 / 4 = 1.5, times 600 = 900, times
// 0.02 = 18, directed at the other body.
glm::vec3 Body::Pull(const glm::vec3& from, float m, const glm::vec3& to, float other, float step) {
    const glm::vec3 delta = to - from;
    const float d = glm::length(delta);
    // Written as a negation so that a NaN distance is caught as well as 0.
    if (!(d > 0)) return glm::vec3(0.0f);
    glm::vec3 force = delta / d * (m * other / (d * d)) * kStrength * step;
    // Very close or very heavy bodies can overflow a float; one infinite pull would spoil the
    // whole sum.
    return Finite(force) ? force : glm::vec3(0.0f);
}

engine::Rigidbody* Body::rb() const { return rb_.get(); }

void Body::Start() {
    auto& list = BodyList();
    // A second entry of the same body would double its pull on the others.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    rb_ = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!rb_) engine::Debug::LogWarning("[Body] '" + objectName() + "' has no rigid body to pull");
}

void Body::OnEnable() { hook_ = engine::FixedUpdate::Add([this] { FixedUpdate(); }); }

// Stops this body from being pulled. It stays in the list, so it goes on pulling the others until
// it is destroyed.
void Body::OnDisable() {
    engine::FixedUpdate::Remove(hook_);
    hook_ = 0;
}

void Body::OnDestroy() {
    auto& list = BodyList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Body::FixedUpdate() {
    engine::Rigidbody* own = rb_.get();
    // The hook is added in OnEnable, so this guards a step that comes before Start has looked up
    // the rigid body.
    if (!started() || !own) return;
    const glm::vec3 at = transform()->position();
    glm::vec3 total(0.0f);
    for (Body* other : BodyList()) {
        if (other == this) continue;
        engine::Rigidbody* body = other->rb_.get();
        if (!body) continue;
        total += Pull(at, own->mass(), other->transform()->position(), body->mass(), engine::Time::fixedDeltaTime);
    }
    own->AddForce(total, engine::ForceMode::Force);
}

// ---- Spawner

void Spawner::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    out["obj"] = writer.WriteRef(obj.get());
    out["spawnRate"] = spawnRate;
    out["forceMultiplier"] = forceMultiplier;
}

void Spawner::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    if (in.contains("obj")) obj = engine::Ref<engine::GameObject>(reader.ReadRef<engine::GameObject>(in, "obj"));
    spawnRate = reader.Read(in, "spawnRate", spawnRate);
    forceMultiplier = reader.Read(in, "forceMultiplier", forceMultiplier);
}

void Spawner::Start() { StartCoroutine(Spawn()); }

void Spawner::SpawnOne() {
    engine::GameObject* original = obj.get();
    if (!original) {
        engine::Debug::LogWarning("[Spawner] '" + objectName() + "' has nothing to copy");
        return;
    }
    engine::GameObject* copy = engine::Object::Instantiate(original);
    if (!copy) return;
    // Placed before the push, so the copy starts its flight from the spawner.
    copy->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    copies_.emplace_back(copy);
    if (auto* rb = copy->GetComponent<engine::Rigidbody>()) {
        // A multiplier of 3 gives a strength between 1 and 3.
        const float strength = engine::Random::Range(forceMultiplier / 3.0f, forceMultiplier);
        rb->AddForce(engine::Random::onUnitSphere() * strength, engine::ForceMode::Impulse);
    }
}

engine::Task Spawner::Spawn() {
    for (;;) {
        SpawnOne();
        // Tested after the first copy and again in each round, so a rate changed at run time
        // counts from the next round on. A rate of 2 waits 0.5 seconds; 0 would divide by zero.
        if (!std::isfinite(spawnRate) || spawnRate <= 0) {
            engine::Debug::LogWarning("[Spawner] spawn rate " + std::to_string(spawnRate) + " on '" + objectName() +
                                      "': no further copies");
            co_return;
        }
        co_await engine::WaitForSeconds{1.0f / spawnRate};
    }
}

// ---- StartForce

void StartForce::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    out["force"] = writer.Vec(force);
}

void StartForce::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    force = reader.ReadVec3(in, "force", force);
}

void StartForce::Start() {
    auto* rb = GetComponent<engine::Rigidbody>();
    if (!rb) {
        engine::Debug::LogWarning("[StartForce] '" + objectName() + "' has no rigid body to push");
        return;
    }
    rb->AddForce(force, engine::ForceMode::Impulse);
}

// ---- World

void World::ChangeTime(float scale) {
    // Zero is accepted and stops scaled time.
    if (!std::isfinite(scale) || scale < 0) {
        engine::Debug::LogError("[World] time scale " + std::to_string(scale) + " refused");
        return;
    }
    engine::Time::timeScale = scale;
}

// ---- Clock

std::string Clock::Text(float seconds) {
    // The longest finite float needs 39 digits, a sign, the point, two decimals and the
    // terminator, 44 characters in all, so 64 hold any value.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(seconds));
    return buffer;
}

void Clock::Awake() {
    style.fontSize = 30;
    style.normal.textColor = engine::Color(0.0f, 1.0f, 1.0f, 1.0f);
}

void Clock::OnEnable() { pass_ = engine::GUI::AddPass([this] { OnGUI(); }); }

void Clock::OnDisable() {
    engine::GUI::RemovePass(pass_);
    pass_ = 0;
}

void Clock::OnGUI() { engine::GUI::Label(rect, Text(engine::Time::time), style); }

}  // namespace qv
