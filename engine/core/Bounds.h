// Bounds: an axis-aligned box by centre and half extents, for renderer and collider volumes.
// Value type: any thread.
#pragma once

#include <array>
#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void SetMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }

    void Encapsulate(const glm::vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }
    void Encapsulate(const Bounds& other) { SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max())); }
    // Grows the size by amount on every axis (the extents by half of it).
    void Expand(float amount) { extents += glm::vec3(amount * 0.5f); }
    void Expand(const glm::vec3& amount) { extents += amount * 0.5f; }

    bool Intersects(const Bounds& o) const {
        glm::vec3 d = glm::abs(center - o.center);
        glm::vec3 e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }

    bool Contains(const glm::vec3& p) const {
        glm::vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }

    // The eight corners, x changing fastest, then y, then z.
    std::array<glm::vec3, 8> Corners() const {
        std::array<glm::vec3, 8> out;
        for (int i = 0; i < 8; ++i) {
            glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
            out[i] = center + extents * sign;
        }
        return out;
    }

    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
