#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"

namespace engine {

void BoxCollider2D::WorldBounds(glm::vec2& min, glm::vec2& max) const {
    const glm::vec3 scale = transform()->lossyScale();
    const glm::vec3 pos = transform()->position();
    const glm::vec2 centre = glm::vec2(pos.x, pos.y) + offset * glm::vec2(scale.x, scale.y);
    const glm::vec2 half = glm::abs(size * glm::vec2(scale.x, scale.y)) * 0.5f;
    min = centre - half;
    max = centre + half;
}

void BoxCollider2D::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["offset"] = {offset.x, offset.y};
    out["size"] = {size.x, size.y};
}

namespace {
// [x, y] of finite numbers, else the fallback (scene data is outside input).
glm::vec2 ReadVec2(const nlohmann::json& in, const char* key, glm::vec2 fallback) {
    if (!in.is_object()) return fallback;
    auto it = in.find(key);
    if (it == in.end() || !it->is_array() || it->size() != 2) return fallback;
    if (!(*it)[0].is_number() || !(*it)[1].is_number()) return fallback;
    const glm::vec2 v((*it)[0].get<float>(), (*it)[1].get<float>());
    return std::isfinite(v.x) && std::isfinite(v.y) ? v : fallback;
}
}  // namespace

void BoxCollider2D::Deserialize(const nlohmann::json& in, SerializeReader&) {
    offset = ReadVec2(in, "offset", offset);
    size = ReadVec2(in, "size", size);
}

namespace {

// Slab test of the segment start + t * delta, t in [0, 1]; false when it misses.
bool SegmentEntersBox(glm::vec2 start, glm::vec2 delta, glm::vec2 min, glm::vec2 max, float& tEnter) {
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        if (delta[axis] == 0) {
            if (start[axis] < min[axis] || start[axis] > max[axis]) return false;
            continue;
        }
        float a = (min[axis] - start[axis]) / delta[axis];
        float b = (max[axis] - start[axis]) / delta[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    tEnter = t0;
    return true;
}

}  // namespace

RaycastHit2D Physics2D::Linecast(glm::vec2 start, glm::vec2 end, uint32_t layerMask) {
    RaycastHit2D best;
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
        return best;
    const glm::vec2 delta = end - start;
    float bestT = 2;
    for (BoxCollider2D* box : GameObject::FindObjectsOfType<BoxCollider2D>()) {
        if (!box->isActiveAndEnabled()) continue;
        if (!(layerMask & LayerMask::Bit(box->gameObject()->layer()))) continue;
        glm::vec2 min, max;
        box->WorldBounds(min, max);
        float t = 0;
        if (SegmentEntersBox(start, delta, min, max, t) && t < bestT) {
            bestT = t;
            best.collider = box;
            best.fraction = t;
            best.point = start + delta * t;
            best.distance = glm::length(delta) * t;
        }
    }
    return best;
}

void Physics2D::RegisterComponents() { ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D"); }

}  // namespace engine
