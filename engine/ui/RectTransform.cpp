/*
 * Turns anchors, pivot, size delta and anchored position into a local position, and turns outside
 * edits of that position back into an anchored one. Sync takes in such edits, and Apply writes the
 * result and passes the change down to child rectangles. Setters therefore call Sync, change their
 * field and then call Apply. The reference point and position last written are kept so that an
 * outside edit can be told apart from the class's own write.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

namespace engine {

RectTransform::RectTransform() = default;

RectTransform* RectTransform::Ensure(GameObject* go) { return go ? go->EnsureTransform<RectTransform>() : nullptr; }

// No parent, or a plain Transform as parent, gives a zero rectangle, so anchors then add neither
// size nor offset. Nothing is cached: rect() climbs the chain of parent rectangles on each call.
Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<RectTransform*>(parent())) return p->rect();
    return Rect(0, 0, 0, 0);
}

glm::vec2 RectTransform::ParentSize() const { return ParentRect().size(); }

Rect RectTransform::rect() const {
    // With a parent 200 wide, anchors 0.25 to 0.75 and a size delta of 20, the width is 200 * 0.5
    // + 20 = 120. A pivot of 0.5 then puts the left edge at -60.
    glm::vec2 size = ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(-pivot_ * size, size);
}

glm::vec2 RectTransform::ComputeReference() const {
    Rect pr = ParentRect();
    // The pivot picks a point between the anchors. For a parent spanning -100 to 100, anchors 0.25
    // to 0.75 and pivot 0, the reference is -100 + 200 * 0.25 = -50.
    glm::vec2 anchorPoint = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.position() + pr.size() * anchorPoint;
}

// Const because getters call it; the fields it updates are mutable. The first call derives the
// anchored position from the current pose, and later calls act only if the local position differs
// from the one last written.
void RectTransform::Sync() const {
    if (!refValid_) {
        lastRef_ = ComputeReference();
        glm::vec3 lp = localPosition();
        anchored_ = glm::vec2(lp) - lastRef_;
        written_ = lp;
        refValid_ = true;
        return;
    }
    glm::vec3 lp = localPosition();
    if (lp != written_) {
        // Measures against the stored reference, not a fresh one, because the parent may have
        // changed since. With reference 10, an outside write of 45 gives an anchored position of
        // 35.
        anchored_ = glm::vec2(lp) - lastRef_;
        written_ = lp;
    }
}

void RectTransform::Apply() {
    Sync();
    // Refreshed only after Sync, which needs the old reference to interpret a pending edit.
    lastRef_ = ComputeReference();
    glm::vec3 lp = localPosition();
    glm::vec3 target(lastRef_ + anchored_, lp.z);
    if (target != lp) SetLocalPosition(target);
    // Records this write so that the next Sync does not take it for an outside edit.
    written_ = target;
    // Runs even when the position did not move, since the size may have changed.
    MarkDirty();
    PropagateToChildren();
}

void RectTransform::PropagateToChildren() {
    for (Transform* c : children()) {
        // Recursion goes through ApplyLayout and stops at a child that is a plain Transform.
        if (auto* rt = dynamic_cast<RectTransform*>(c)) rt->ApplyLayout();
    }
}

void RectTransform::ApplyLayout() {
    // Absorb edits made against the old parent rectangle first, then follow the new one.
    Sync();
    Apply();
}

void RectTransform::MarkDirty() { ++version_; }

bool RectTransform::UpToDate() const {
    return refValid_ && lastRef_ == ComputeReference() && localPosition() == written_;
}

glm::vec2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

glm::vec3 RectTransform::anchoredPosition3D() const {
    Sync();
    return {anchored_, localPosition().z};
}

// With anchored position 10, size delta 100 and pivot 0.5, offsetMin is -40 and offsetMax is 60.
glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

void RectTransform::SetAnchorMin(glm::vec2 v) {
    // Must come before the anchor changes: a first Sync computes the reference from the anchors,
    // and the existing pose belongs to the old ones.
    Sync();
    anchorMin_ = v;
    Apply();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    Sync();
    anchorMax_ = v;
    Apply();
}
void RectTransform::SetAnchors(glm::vec2 mn, glm::vec2 mx) {
    Sync();
    // Skipping an unchanged value avoids laying out the whole subtree again.
    if (mn == anchorMin_ && mx == anchorMax_ && UpToDate()) return;
    anchorMin_ = mn;
    anchorMax_ = mx;
    Apply();
}
void RectTransform::SetPivot(glm::vec2 v) {
    Sync();
    if (v == pivot_ && UpToDate()) return;
    pivot_ = v;
    Apply();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    Sync();
    // The object's own size plays no part in ComputeReference, so comparing the value is enough
    // here.
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    Apply();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    Sync();
    if (v == anchored_ && UpToDate()) return;
    anchored_ = v;
    Apply();
}
void RectTransform::SetAnchoredPosition3D(glm::vec3 v) {
    Sync();
    anchored_ = glm::vec2(v);
    glm::vec3 lp = localPosition();
    if (lp.z != v.z) {
        SetLocalPosition({lp.x, lp.y, v.z});
        // Without this, Sync inside Apply would see the new z as an outside edit and overwrite the
        // anchored position just set with one taken from the old x and y.
        written_ = localPosition();
    }
    Apply();
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    Sync();
    glm::vec2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    // Moves the minimum edge and keeps the maximum edge still. From anchored 0, size delta 100 and
    // pivot 0.5, setting -30 gives an offset of 20, size delta 80 and anchored 10, so offsetMax
    // stays 50.
    anchored_ += offset * (glm::vec2(1.0f) - pivot_);
    Apply();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    Sync();
    glm::vec2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchored_ += offset * pivot_;
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Sync();
    int i = axis == Axis::Horizontal ? 0 : 1;
    glm::vec2 sd = sizeDelta_;
    // Solves the size formula of rect() for the delta: a width of 150 in a parent 200 wide with an
    // anchor span of 0.5 needs 150 - 100 = 50.
    sd[i] = size - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
    sizeDelta_ = sd;
    Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Sync();
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchorValue = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchorValue;
    anchorMax_[axis] = anchorValue;
    sizeDelta_[axis] = size;
    // Gives the pivot's distance from the edge, negative at the top or right. Size 50, inset 10
    // and pivot 0.5 give 35 from the left edge and -35 from the right.
    float pos = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    anchored_[axis] = pos;
    Apply();
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {glm::vec3(r.xMin(), r.yMin(), 0), glm::vec3(r.xMin(), r.yMax(), 0), glm::vec3(r.xMax(), r.yMax(), 0),
            glm::vec3(r.xMax(), r.yMin(), 0)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    glm::mat4 m = localToWorldMatrix();
    for (auto& p : c) p = glm::vec3(m * glm::vec4(p, 1.0f));
    return c;
}

void RectTransform::CopyPoseFrom(const Transform& other) {
    Transform::CopyPoseFrom(other);
    if (auto* rt = dynamic_cast<const RectTransform*>(&other)) {
        anchorMin_ = rt->anchorMin_;
        anchorMax_ = rt->anchorMax_;
        pivot_ = rt->pivot_;
        sizeDelta_ = rt->sizeDelta_;
        anchored_ = rt->anchored_;
        // The bookkeeping is copied with the pose so that the next Sync does not mistake the
        // copied position for an edit.
        lastRef_ = rt->lastRef_;
        written_ = rt->written_;
        refValid_ = rt->refValid_;
    } else {
        refValid_ = false;  // the anchored position is read from the pose once the parent is known
    }
}

void RectTransform::OnParentChanged() {
    glm::vec3 lp = localPosition();
    if (!refValid_ || lp != written_) {
        // The pose was kept in world space (or never anchored): take it as the new anchored position.
        lastRef_ = ComputeReference();
        anchored_ = glm::vec2(lp) - lastRef_;
        written_ = lp;
        refValid_ = true;
        // The position stays, but the size may differ because the anchors now span another parent.
        MarkDirty();
        PropagateToChildren();
        return;
    }
    Apply();  // local values kept: the anchors place the rectangle in the new parent
}

void RectTransform::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    Transform::Serialize(out, w);
    out["anchorMin"] = w.Vec(anchorMin_);
    out["anchorMax"] = w.Vec(anchorMax_);
    out["pivot"] = w.Vec(pivot_);
    out["sizeDelta"] = w.Vec(sizeDelta_);
    // Goes through the getter so that a pending local position edit is saved too.
    out["anchoredPosition"] = w.Vec(anchoredPosition());
}

void RectTransform::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    Transform::Deserialize(in, r);
    refValid_ = false;
    // Settles the loaded local position first. It stands as the anchored position if the key is
    // missing, and Sync inside Apply then finds no edit that would overwrite the values read
    // below.
    Sync();
    anchorMin_ = r.ReadVec2(in, "anchorMin", anchorMin_);
    anchorMax_ = r.ReadVec2(in, "anchorMax", anchorMax_);
    pivot_ = r.ReadVec2(in, "pivot", pivot_);
    sizeDelta_ = r.ReadVec2(in, "sizeDelta", sizeDelta_);
    if (in.contains("anchoredPosition")) anchored_ = r.ReadVec2(in, "anchoredPosition", anchored_);
    Apply();
}

}  // namespace engine
