/*
 * Keeps one trigger collider in step with a range's type and lengths, moves background planes
 * ahead of the player, and loads an area value. Deserialize only fills fields; the collider is set
 * up when a setter or ReCreateCollider reaches BuildRangeVolume. That build reuses the held
 * collider, adopts one found on the object, or swaps it for the other shape. The setters store
 * their values first because the build reads the fields.
 */
#include "scenes/controllers/NodeRange.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"

namespace qv {

namespace {

float ReadFloat(const nlohmann::json& in, const char* key, float fallback) {
    if (!in.is_object()) return fallback;
    auto it = in.find(key);
    if (it == in.end() || !it->is_number()) return fallback;
    const float v = it->get<float>();
    // A number beyond float range, such as 1e300, turns into infinity on conversion and must not
    // reach the collider sizes.
    return std::isfinite(v) ? v : fallback;
}

// The collider of the wanted kind on the object: `current` when it is one, else `current`
// removed and a new one added.
template <class T>
T* EnsureKind(engine::GameObject* go, engine::Collider* current) {
    if (auto* same = dynamic_cast<T*>(current)) return same;
    // The old collider goes before the new one is added, so the object does not carry both shapes.
    if (current) engine::Object::DestroyImmediate(current);
    return go->AddComponent<T>();
}

}  // namespace

void NodeRange::Deserialize(const nlohmann::json& in, engine::SerializeReader&) {
    m_RangeLength = ReadFloat(in, "m_RangeLength", m_RangeLength);
    m_RangeLengthY = ReadFloat(in, "m_RangeLengthY", m_RangeLengthY);
    m_RangeLengthZ = ReadFloat(in, "m_RangeLengthZ", m_RangeLengthZ);
    // A missing type means Circle, while a missing length keeps its current value; 2 or 1.5 also
    // gives Circle.
    m_RangeType = ReadFloat(in, "m_RangeType", 0) == 1 ? eNodeRangeType::Box : eNodeRangeType::Circle;
}

void NodeRange::SetRangeType(eNodeRangeType type) {
    if (type == m_RangeType) return;
    m_RangeType = type;
    BuildRangeVolume();
}

void NodeRange::SetRangeLength(float length, float lengthY, float lengthZ) {
    m_RangeLength = length;
    m_RangeLengthY = lengthY;
    m_RangeLengthZ = lengthZ;
    if (length > 0)
        BuildRangeVolume();
    else
        RemoveCollider();
}

void NodeRange::RemoveCollider() {
    if (engine::Collider* volume = m_RangeVolume.get()) engine::Object::DestroyImmediate(volume);
    m_RangeVolume = nullptr;
}

// Once the reference is cleared, the build searches the object again and may adopt another
// collider there.
void NodeRange::ReCreateCollider() {
    RemoveCollider();
    BuildRangeVolume();
}

void NodeRange::BuildRangeVolume() {
    engine::GameObject* go = gameObject();
    if (!m_RangeVolume) m_RangeVolume = go->GetComponent<engine::Collider>();
    const float s = transform()->lossyScale().x;
    if (s == 0 || !std::isfinite(s)) {
        if (!m_ZeroScaleLogged)
            engine::Debug::LogError("[NodeRange] the object's world x scale is 0; the range volume stays as it is");
        m_ZeroScaleLogged = true;
        return;
    }
    // The length is the sphere's diameter: 10 at scale 2 gives a local radius of 10 * 0.5 / 2 =
    // 2.5. For the box, Y 4, Z 6 and length 10 become the local size (2, 3, 5), so the length runs
    // along z.
    const float radius = m_RangeLength * 0.5f / s;
    const glm::vec3 size = glm::vec3(m_RangeLengthY, m_RangeLengthZ, m_RangeLength) / s;
    const bool sphere = m_RangeType == eNodeRangeType::Circle && m_RangeLength > 0;
    const bool box = !sphere && m_RangeLengthY > 0;
    if (sphere) {
        auto* c = EnsureKind<engine::SphereCollider>(go, m_RangeVolume.get());
        c->radius = radius;
        m_RangeVolume = c;
    } else if (box) {
        auto* c = EnsureKind<engine::BoxCollider>(go, m_RangeVolume.get());
        c->size = size;
        m_RangeVolume = c;
    }
    // Reached even when neither shape applies, so a collider already held still becomes a trigger.
    if (engine::Collider* volume = m_RangeVolume.get()) volume->isTrigger = true;
}

void BgTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    engine::Transform* parent = transform()->parent();
    if (!parent) return;
    const bool onSecond = parent->gameObject()->CompareTag("Plane_2");
    engine::GameObject* plane = engine::GameObject::FindWithTag(onSecond ? "Plane_1" : "Plane_2");
    m_OtherPlane = plane;
    if (!plane) {
        if (!m_MissingLogged)
            engine::Debug::LogError(std::string("[BgTrigger] no plane tagged ") + (onSecond ? "Plane_1" : "Plane_2"));
        m_MissingLogged = true;
        return;
    }
    // With the player on Plane_2 at local z 100, Plane_1 goes to z 200. Both positions are local,
    // so the planes need parents with the same frame.
    plane->transform()->SetLocalPosition(parent->localPosition() + glm::vec3(0, 0, kPlaneLength));
}

void DungeonMapPect::Deserialize(const nlohmann::json& in, engine::SerializeReader&) {
    m_AreaPect = ReadFloat(in, "m_AreaPect", m_AreaPect);
}

}  // namespace qv
