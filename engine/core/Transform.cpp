/*
 * Stores a local pose and a parent link, and derives world values by walking up the parent chain
 * on each call, so no world value is cached here. The pose setters write local fields and then
 * call MarkChanged, which gives the whole subtree new versions from one shared counter. SetParent
 * moves a node between parents while keeping child lists, the scene's root list and the active
 * state in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneMembership.h"
#include "engine/core/Serialization.h"

namespace engine {

namespace {
// Incremented before each use, so a transform's version is at least 2 and a cache that starts at 0
// matches none.
uint64_t g_poseVersion = 1;
}  // namespace

Transform::Transform() : poseVersion_(++g_poseVersion) {}
Transform::~Transform() = default;

uint64_t Transform::PoseVersion() { return g_poseVersion; }

// Descendants are marked too, because their world poses are derived from this one.
void Transform::MarkChanged() {
    // Its own stack: a hierarchy from outside data may nest deeper than the C stack allows.
    std::vector<Transform*> todo{this};
    while (!todo.empty()) {
        Transform* t = todo.back();
        todo.pop_back();
        t->poseVersion_ = ++g_poseVersion;
        t->hasChanged = true;
        todo.insert(todo.end(), t->children_.begin(), t->children_.end());
    }
}

// Copies local values only: no version moves here, and parent and children stay as they are.
void Transform::CopyPoseFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
}

// Leaves the child's own parent_ untouched; SetParent overwrites it right afterwards.
void Transform::RemoveChild(Transform* child) { std::erase(children_, child); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Setting the same parent again keeps the sibling position and runs no callback.
    if (parent == parent_) return;
    // No cycles. A transform without children is no ancestor of anything, which spares the walk
    // up a deep parent chain for every node added to a tree.
    if (parent && (parent == this || (!children_.empty() && parent->IsChildOf(this)))) {
        Debug::LogError("[Transform] SetParent refused: a node cannot go under itself or its descendants (" +
                        (gameObject() ? gameObject()->name() : std::string()) + ")");
        return;
    }
    glm::vec3 worldPos{};
    glm::quat worldRot{};
    glm::vec3 worldScale{};
    // Read before parent_ changes, since these values come from the old parent chain.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    bool wasRoot = parent_ == nullptr;
    // A node is listed either in its parent's children or among the scene roots, so it leaves the
    // old list before joining the new one.
    if (parent_)
        parent_->RemoveChild(this);
    else if (gameObject())
        SceneMembership::RemoveRoot(gameObject());
    parent_ = parent;
    GameObject* go = gameObject();
    if (parent_) {
        parent_->children_.push_back(this);
        // The subtree is walked for a new scene handle only when the two handles differ.
        if (go && go->sceneHandle_ != parent_->gameObject()->sceneHandle_)
            go->SetSceneRecursive(parent_->gameObject()->sceneHandle_);
    } else if (go && !go->destroying_) {
        // An object being destroyed is not listed as a root again.
        SceneMembership::AddRoot(go);
    }
    (void)wasRoot;
    if (worldPositionStays) {
        // parent_ is already the new one, so these setters convert the saved world pose into its
        // space.
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // A zero parent axis gives a local scale of zero instead of a division by zero. Without
        // rotations, a world scale of 6 under a parent scale of 2 becomes 3.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
    }
    // Needed in both modes: localScale_ was written directly above, and with unchanged local
    // values the world pose follows the new parent.
    MarkChanged();
    if (go && !go->destroying_)
        go->UpdateActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
    // Comes last, so an override sees the new parent, pose and active state.
    OnParentChanged();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

// A transform counts as a child of itself, and a null argument gives false.
bool Transform::IsChildOf(const Transform* parent) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == parent) return true;
    }
    return false;
}

// An empty path returns this transform, and empty parts are skipped, so "a//b" equals "a/b". Each
// level takes the first child with the name and never backtracks: if two children are named "a"
// and only the second holds "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// A match anywhere below the first child wins over a second child that matches directly. The
// recursion goes as deep as the hierarchy.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject()->name() == name) return c;
        if (Transform* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = gameObject()->scene().GetRootGameObjects();
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        // A root missing from the scene's list reports 0.
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        SceneMembership::SetRootIndex(gameObject(), index);
        return;
    }
    auto& s = parent_->children_;
    // The index counts positions after removal: moving a to 1 in [a, b, c] gives [b, a, c].
    // Nothing is marked changed, as sibling order does not affect poses.
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// For a child, childCount() is one too many once the node is taken out, and the clamp in
// SetSiblingIndex brings it back to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() : 1 << 30); }

void Transform::DetachChildren() {
    // Iterates over a copy because SetParent erases each child from children_.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

glm::mat4 Transform::localMatrix() const {
    // Builds translation * rotation * scale, so a point is scaled first and moved last.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    // A node's own rotation and scale do not move its origin, so the parent's matrix is enough.
    return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p;
    MarkChanged();
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const glm::quat& q) {
    // Solves parent rotation * local = q for local; normalising keeps rounding errors from
    // building up.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkChanged();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    // What remains of the world matrix once the world rotation is taken out: exact while no
    // child is turned against a non-uniformly scaled ancestor, the diagonal of the sheared rest
    // otherwise.
    glm::mat3 rest = glm::mat3_cast(glm::inverse(rotation())) * glm::mat3(localToWorldMatrix());
    return {rest[0][0], rest[1][1], rest[2][2]};
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
// Rotates only, so length is kept. Under a world scale of 2, a unit direction stays 1 long here
// but becomes 2 long in TransformVector.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    // The zero w leaves out the translation.
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    // The sum is made in world space, so a delta of 1 moves one world unit whatever the scale.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat q = FromEuler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own
    // axes.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    // Written as a negated test so that a NaN axis is rejected too. Normalising a zero axis would
    // give NaNs.
    if (!(glm::dot(axis, axis) >= 1e-12f)) return;
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::World)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (!(glm::dot(axis, axis) >= 1e-12f)) return;
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Both arguments are computed from the old pose before either is set. A position of (1, 0, 0)
    // turned 90 degrees about Y through the origin moves to (0, 0, -1).
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) { SetForward(target - position(), worldUp); }

void Transform::SetForward(const glm::vec3& direction, const glm::vec3& worldUp) {
    // A zero direction has no rotation: keep the current one rather than produce NaNs.
    if (!(glm::length(direction) >= 1e-6f)) return;
    SetRotation(Mathf::LookRotation(direction, worldUp));
}

glm::quat Transform::FromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
    // Inverse of FromEuler: R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin returns NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about a degree of X = ±90, Y and Z turn about the same axis and cannot be told
        // apart, so Z is set to 0 and Y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // Brings angles into 0 to 360, with 360 excluded: -90 becomes 270, and -0.00001 becomes 0
    // rather than nearly 360.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        if (deg >= 359.9999f) deg = 0;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

void Transform::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["position"] = {localPosition_.x, localPosition_.y, localPosition_.z};
    // Written with w last, while glm's constructor takes w first.
    out["rotation"] = {localRotation_.x, localRotation_.y, localRotation_.z, localRotation_.w};
    out["scale"] = {localScale_.x, localScale_.y, localScale_.z};
}

void Transform::Deserialize(const nlohmann::json& in, SerializeReader& reader) {
    // The current values are passed as fallbacks. "euler" wins over "rotation" when both are
    // present, though Serialize writes only the latter.
    localPosition_ = reader.ReadVec3(in, "position", localPosition_);
    if (in.contains("euler"))
        localRotation_ = FromEuler(reader.ReadVec3(in, "euler", glm::vec3(0)));
    else
        localRotation_ = reader.ReadQuat(in, "rotation", localRotation_);
    localScale_ = reader.ReadVec3(in, "scale", localScale_);
    // Data is read only while a tree is built, when this transform and everything below it are
    // new and already marked changed; walking the subtree again from every node of a deep tree
    // would cost the square of its depth.
    poseVersion_ = ++g_poseVersion;
    hasChanged = true;
}

}  // namespace engine
