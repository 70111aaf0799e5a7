// RectTransform: a transform with a rectangle placed relative to its parent's rectangle by
// anchors (fractions of the parent's rectangle), a pivot (fraction of its own rectangle), an
// anchored position (pivot relative to the anchor reference point) and a size delta (size
// beyond the anchors' span). The local position is driven from these: when a parent's
// rectangle changes, the children keep their anchored positions and move. A local position
// written through the plain Transform API is taken as a new anchored position. A parent that is
// not a RectTransform counts as a zero-size rectangle at its origin. Main thread only.
#pragma once

#include <array>
#include <glm/glm.hpp>

#include "engine/core/Rect.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject;

class RectTransform : public Transform {
public:
    enum class Edge { Left, Right, Top, Bottom };
    enum class Axis { Horizontal, Vertical };

    RectTransform();
    std::string TypeName() const override { return "RectTransform"; }

    // The rectangle in local space (pivot at the origin).
    Rect rect() const;
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    glm::vec2 anchoredPosition() const;
    glm::vec3 anchoredPosition3D() const;
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetAnchoredPosition3D(glm::vec3 v);
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);

    // Makes the size along the axis `size`, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge and places the rectangle `inset` from it with `size`.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners counter-clockwise from bottom-left: local (relative to the pivot) or world.
    std::array<glm::vec3, 4> GetLocalCorners() const;
    std::array<glm::vec3, 4> GetWorldCorners() const;

    // Re-applies anchors after a parent's rectangle changed (called through the tree).
    void ApplyLayout();
    // Called whenever this rectangle's size or placement changed (layout, graphics).
    void MarkDirty();
    // A counter that changes whenever the rectangle changes; readers compare it.
    unsigned version() const { return version_; }

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

    // Adds a RectTransform to an object that has a plain transform, and returns it.
    static RectTransform* Ensure(GameObject* go);

protected:
    void CopyPoseFrom(const Transform& other) override;
    void OnParentChanged() override;

private:
    glm::vec2 ParentSize() const;
    Rect ParentRect() const;
    glm::vec2 ComputeReference() const;
    // Absorbs a local position written through the plain Transform API.
    void Sync() const;
    // Writes the local position from the anchored position, then lays out the children.
    void Apply();
    void PropagateToChildren();
    // Whether the local position already follows the anchors (a setter with the same value is a no-op).
    bool UpToDate() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    mutable glm::vec2 anchored_{0.0f};
    mutable glm::vec2 lastRef_{0.0f};
    mutable glm::vec3 written_{0.0f};
    mutable bool refValid_ = false;
    unsigned version_ = 1;
};

}  // namespace engine
