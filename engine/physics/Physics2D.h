// The 2-D physics queries the interface and map scenes need: box, circle and edge colliders
// lying in their transform's x-y plane, a point overlap and a line cast. A shape's local points
// (x, y, 0) are placed by the object's world matrix and read in world x and y, so the object's
// position, its turn about z and its lossy scale apply (a circle keeps its roundness and takes
// the larger of the two scales). Colliders on inactive objects, disabled ones and those outside
// the layer mask take no part. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"

namespace engine {

class Collider2D : public Component {
public:
    glm::vec2 offset{0.0f};

    // true when the world point lies inside the shape or on its outline.
    virtual bool OverlapPoint(glm::vec2 point) const = 0;
    // The share t in [0, 1] of the segment start + t * delta at which it first meets the shape
    // (0 when it starts inside); false when it misses.
    virtual bool SegmentEnter(glm::vec2 start, glm::vec2 delta, float& t) const = 0;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    // The world x and y of the local point (x, y, 0).
    glm::vec2 ToWorld(glm::vec2 local) const;
    // The 2-by-2 part of the world matrix in the x-y plane (columns: local x and y axes).
    glm::mat2 PlaneAxes() const;
};

class BoxCollider2D : public Collider2D {
public:
    std::string TypeName() const override { return "BoxCollider2D"; }

    glm::vec2 size{1.0f};

    bool OverlapPoint(glm::vec2 point) const override;
    bool SegmentEnter(glm::vec2 start, glm::vec2 delta, float& t) const override;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

private:
    // The point in the box's local frame; false when the frame is flat (a zero scale).
    bool ToLocal(glm::vec2 world, glm::vec2& local) const;
};

class CircleCollider2D : public Collider2D {
public:
    std::string TypeName() const override { return "CircleCollider2D"; }

    float radius = 0.5f;

    bool OverlapPoint(glm::vec2 point) const override;
    bool SegmentEnter(glm::vec2 start, glm::vec2 delta, float& t) const override;
    // The world centre and radius.
    glm::vec2 WorldCentre() const;
    float WorldRadius() const;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

// A line through its points, one segment after another; a point overlaps it when it lies on a
// segment (within a small tolerance).
class EdgeCollider2D : public Collider2D {
public:
    std::string TypeName() const override { return "EdgeCollider2D"; }
    // Scene data names at most this many points; more are dropped with a logged error.
    static constexpr size_t kMaxPoints = 4096;

    std::vector<glm::vec2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};

    bool OverlapPoint(glm::vec2 point) const override;
    bool SegmentEnter(glm::vec2 start, glm::vec2 delta, float& t) const override;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    glm::vec2 point{0.0f};
    // Share of the segment before the hit (0 at the start, 1 at the end) and its length.
    float fraction = 0;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr uint32_t DefaultRaycastLayers = ~LayerMask::Bit(2);
    static constexpr uint32_t AllLayers = LayerMask::kAllLayers;

    // The collider met first on the segment from start to end (a segment starting inside one
    // hits it at the start); an empty hit (point (0, 0)) when none is.
    static RaycastHit2D Linecast(glm::vec2 start, glm::vec2 end, uint32_t layerMask = DefaultRaycastLayers);
    // The first collider, in creation order, that contains the point; null when none does.
    static Collider2D* OverlapPoint(glm::vec2 point, uint32_t layerMask = DefaultRaycastLayers);

    static void RegisterComponents();
};

}  // namespace engine
