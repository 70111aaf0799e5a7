// The pose of a game object and its place in the hierarchy: local position, rotation and
// scale relative to the parent, world values derived from the parent chain, and ordered
// children. Euler angles are degrees applied Z, then X, then Y. Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// The space a rotation axis or a translation is given in.
enum class Space { World, Self };

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    std::string TypeName() const override { return "Transform"; }
    bool IsStructural() const override { return true; }

    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays, else the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    bool IsChildOf(const Transform* parent) const;
    // A child by slash-separated path of names, including inactive children; null when absent.
    Transform* Find(std::string_view path) const;
    // The first descendant with the name, depth first, including inactive ones.
    Transform* FindDeep(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        MarkChanged();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        MarkChanged();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        MarkChanged();
    }
    glm::vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    // Turns by degrees about the axis, given in the object's own axes (Self) or the world's;
    // a zero axis changes nothing.
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    // Turns position and rotation by degrees about the world axis through point.
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    // Turns +Z toward the direction, keeping worldUp up; a zero direction changes nothing.
    void SetForward(const glm::vec3& direction, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    bool hasChanged = true;
    // Moves whenever any transform's pose or parent changes: caches of world-space data
    // compare it to know they are still current.
    static uint64_t PoseVersion();
    // Moves whenever this transform's world pose may have changed (its own pose, its parent, or
    // any ancestor's pose): a cache of one object's world-space data compares it, so a move
    // elsewhere leaves that cache current. Never repeats across transforms.
    uint64_t poseVersion() const { return poseVersion_; }
    void PrefetchPoseVersion() const { __builtin_prefetch(&poseVersion_); }

    // Euler conversions used throughout: degrees, rotation applied Z, then X, then Y.
    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    // Subclasses (RectTransform) copy their own state when they replace a plain transform.
    virtual void CopyPoseFrom(const Transform& other);
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    void MarkChanged();
    void RemoveChild(Transform* child);

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t poseVersion_ = 0;
};

}  // namespace engine
