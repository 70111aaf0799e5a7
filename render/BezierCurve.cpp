/*
 * Samples a path through an ordered list of points, with each neighbouring pair forming a linear,
 * quadratic or cubic segment depending on its handles. Points register themselves with their curve
 * and mark it dirty when their handles or direction change; length() recomputes the total only
 * while that flag is set. GetPointAt maps a fraction of the total length to a segment and samples
 * it, keeping a cached length per segment. The list order is the path order, and a closed curve
 * adds one segment from the last point back to the first.
 */
#include "render/BezierCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"

namespace qv {

using engine::Mathf;

namespace {

bool IsZero(const glm::vec3& v) { return Mathf::VectorEquals(v, glm::vec3(0.0f)); }

}  // namespace

// ---- BezierPoint ----

void BezierPoint::SetCurve(BezierCurve* curve) {
    // Leaving the old curve first keeps the point from being listed twice. Setting the same curve
    // again therefore moves the point to the end of the path.
    if (BezierCurve* old = curve_.get()) old->RemovePoint(this);
    curve_ = curve;
    if (curve) curve->AddPoint(this);
}

// The link to the curve is not written; Awake restores it from the parent object.
void BezierPoint::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["direction"] = w.Vec(direction_);
    out["handle1"] = w.Vec(handle1_);
    out["handle2"] = w.Vec(handle2_);
    out["handleStyle"] = static_cast<int32_t>(handleStyle);
}

// The handles are stored directly and not through the setters, so mirroring cannot overwrite one
// loaded handle with the other, and the style stays as saved.
void BezierPoint::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    direction_ = reader.ReadVec3(in, "direction", direction_);
    handle1_ = reader.ReadVec3(in, "handle1", handle1_);
    handle2_ = reader.ReadVec3(in, "handle2", handle2_);
    const int32_t style = reader.Read(in, "handleStyle", static_cast<int32_t>(handleStyle));
    if (style >= static_cast<int32_t>(HandleStyle::Connected) && style <= static_cast<int32_t>(HandleStyle::None))
        handleStyle = static_cast<HandleStyle>(style);
    else
        engine::Debug::LogWarning("[BezierPoint]unknown handleStyle " + std::to_string(style) + ": ignored");
}

// Points under a curve join it in the order in which their Awake runs, unless a curve was already
// assigned.
void BezierPoint::Awake() {
    if (curve_) return;
    engine::Transform* parent = transform()->parent();
    if (auto* curve = parent ? parent->gameObject()->GetComponent<BezierCurve>() : nullptr) SetCurve(curve);
}

void BezierPoint::MarkCurveDirty() {
    if (BezierCurve* c = curve_.get()) c->dirty = true;
}

void BezierPoint::SetDirection(const glm::vec3& euler) {
    if (Mathf::VectorEquals(euler, direction_)) return;
    direction_ = euler;
    MarkCurveDirty();
}

// A Connected point mirrors the other handle: (1, 0, 0) here makes handle2 (-1, 0, 0). A point of
// style None becomes Broken, since it now has a handle of its own. An unchanged value returns
// early and leaves the style alone, so writing zero over zero keeps None.
void BezierPoint::SetHandle1(const glm::vec3& h) {
    if (Mathf::VectorEquals(h, handle1_)) return;
    handle1_ = h;
    if (handleStyle == HandleStyle::Connected)
        handle2_ = -h;
    else if (handleStyle == HandleStyle::None)
        handleStyle = HandleStyle::Broken;
    MarkCurveDirty();
}

void BezierPoint::SetHandle2(const glm::vec3& h) {
    if (Mathf::VectorEquals(h, handle2_)) return;
    handle2_ = h;
    if (handleStyle == HandleStyle::Connected)
        handle1_ = -h;
    else if (handleStyle == HandleStyle::None)
        handleStyle = HandleStyle::Broken;
    MarkCurveDirty();
}

// Positions live in the transform, so moving a point does not mark the curve by itself; CheckMoved
// finds the move by comparison.
glm::vec3 BezierPoint::position() const { return transform()->position(); }
void BezierPoint::SetPosition(const glm::vec3& world) { transform()->SetPosition(world); }
glm::vec3 BezierPoint::localPosition() const { return transform()->localPosition(); }
void BezierPoint::SetLocalPosition(const glm::vec3& local) { transform()->SetLocalPosition(local); }
// Handles are stored in the point's own space, so they turn and scale with its transform; the
// global forms convert on each call.
glm::vec3 BezierPoint::globalHandle1() const { return transform()->TransformPoint(handle1_); }
void BezierPoint::SetGlobalHandle1(const glm::vec3& world) { SetHandle1(transform()->InverseTransformPoint(world)); }
glm::vec3 BezierPoint::globalHandle2() const { return transform()->TransformPoint(handle2_); }
void BezierPoint::SetGlobalHandle2(const glm::vec3& world) { SetHandle2(transform()->InverseTransformPoint(world)); }

void BezierPoint::CheckMoved() {
    BezierCurve* c = curve_.get();
    // While the curve is already dirty, lastPosition is not updated. The same move is then seen
    // again after length() has cleared the flag, which costs one more recomputation.
    if (!c || c->dirty) return;
    glm::vec3 now = position();
    if (Mathf::VectorEquals(now, lastPosition)) return;
    c->dirty = true;
    lastPosition = now;
}

void BezierPoint::OnDestroy() {
    // A point destroyed on its own leaves its curve's list at once.
    if (BezierCurve* c = curve_.get()) c->RemovePoint(this);
    curve_.Reset();
}

// ---- BezierCurve ----

void BezierCurve::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["resolution"] = resolution;
    out["_close"] = close_;
    out["drawColor"] = w.Vec(drawColor);
    out["EnableFieldOfViewFlag"] = EnableFieldOfViewFlag;
    out["FrustrumSizeSlider"] = FrustrumSizeSlider;
}

void BezierCurve::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    const int32_t steps = r.Read(in, "resolution", resolution);
    // The resolution is the number of chords walked per segment, so below 1 no length would be
    // measured and a huge value would make each walk expensive.
    if (steps >= 1 && steps <= kMaxResolution)
        resolution = steps;
    else
        engine::Debug::LogWarning("[BezierCurve]resolution " + std::to_string(steps) + " is outside 1.." +
                                  std::to_string(kMaxResolution) + ": kept " + std::to_string(resolution));
    SetClose(r.Read(in, "_close", close_));
    drawColor = r.ReadVec4(in, "drawColor", drawColor);
    EnableFieldOfViewFlag = r.Read(in, "EnableFieldOfViewFlag", EnableFieldOfViewFlag);
    FrustrumSizeSlider = r.Read(in, "FrustrumSizeSlider", FrustrumSizeSlider);
}

void BezierCurve::SetClose(bool value) {
    if (value == close_) return;
    close_ = value;
    dirty = true;
}

// Null means either an index out of range or an entry whose point is gone, so callers have to
// check even within pointCount().
BezierPoint* BezierCurve::operator[](int index) const {
    if (index < 0 || index >= pointCount()) return nullptr;
    return points_[static_cast<size_t>(index)].get();
}

BezierPoint* BezierCurve::lastPt() const { return points_.empty() ? nullptr : points_.back().get(); }

bool BezierCurve::TryGetPointByIndex(int index, BezierPoint*& point) const {
    point = (*this)[index];
    return point != nullptr;
}

int BezierCurve::GetPointIndex(const BezierPoint* point) const {
    for (size_t i = 0; i < points_.size(); ++i) {
        if (points_[i].get() == point) return static_cast<int>(i);
    }
    return -1;
}

BezierPoint* BezierCurve::AddPointAt(const glm::vec3& position, bool isLocal) {
    char name[32];
    std::snprintf(name, sizeof name, "Point_%02d", pointCount());
    engine::GameObject* object = engine::GameObject::Create(name);
    engine::Transform* t = object->transform();
    // The parent is set before the component is added, so that an Awake looking for its curve
    // finds this one.
    t->SetParent(transform(), false);
    if (isLocal)
        t->SetLocalPosition(position);
    else
        t->SetPosition(position);
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    t->SetLocalScale(glm::vec3(1.0f));
    auto* point = object->AddComponent<BezierPoint>();
    // If Awake has already joined the curve, this removes the point and adds it again, leaving a
    // single entry at the end.
    point->SetCurve(this);
    return point;
}

void BezierCurve::AddPoint(BezierPoint* point) {
    points_.push_back(point);
    dirty = true;
}

void BezierCurve::RemovePoint(BezierPoint* point) {
    auto it = std::find_if(points_.begin(), points_.end(), [point](const auto& p) { return p.get() == point; });
    if (it != points_.end()) points_.erase(it);
    dirty = true;
}

void BezierCurve::ModifyPoint(int index, const glm::vec3& position, const glm::vec3& handle1, const glm::vec3& handle2,
                              bool isLocal) {
    BezierPoint* point = (*this)[index];
    if (!point) return;
    if (isLocal)
        point->SetLocalPosition(position);
    else
        point->SetPosition(position);
    point->SetHandle1(handle1);
    // On a Connected point this second call mirrors back over handle1, so handle2 decides both
    // when the two arguments are not opposites.
    point->SetHandle2(handle2);
}

void BezierCurve::ClearPoint() {
    for (auto& ref : points_) {
        if (BezierPoint* point = ref.get()) {
            point->curve_.Reset();  // the list is emptied below; no call back into it
            // Destroys the point's whole object, not just the component.
            engine::Object::Destroy(point->gameObject());
        }
    }
    points_.clear();
}

// Returns the stored total until something marks the curve dirty. The closing segment counts only
// for a closed curve, and a pair with a missing point logs and adds nothing.
float BezierCurve::length() {
    if (!dirty) return length_;
    float total = 0;
    for (int i = 0; i + 1 < pointCount(); ++i) total += ApproximateLength((*this)[i], (*this)[i + 1], resolution);
    if (close_ && pointCount() > 0) total += ApproximateLength(lastPt(), (*this)[0], resolution);
    length_ = total;
    dirty = false;
    return length_;
}

// Finds the point at fraction t of the whole length. Each segment takes a share of 0..1 equal to
// its part of the total, and t is rescaled inside the segment it falls in. With lengths 3 and 1
// the shares are 0.75 and 0.25, so t = 0.9 lies in the second segment at (0.9 - 0.75) / 0.25 =
// 0.6. Within a segment the curve parameter is used as it is, so speed may vary along a bent one.
glm::vec3 BezierCurve::GetPointAt(float t, glm::vec3& direction) {
    direction = glm::vec3(0.0f);
    if (points_.empty()) {
        engine::Debug::LogError("[BezierCurve.GetPointAt]the curve has no points");
        return glm::vec3(0.0f);
    }
    auto endPoint = [&direction](const BezierPoint* p) {
        if (!p) {
            engine::Debug::LogError("[BezierCurve.GetPointAt]a point was destroyed");
            return glm::vec3(0.0f);
        }
        direction = p->direction();
        return p->position();
    };
    if (t <= 0.0f) return endPoint((*this)[0]);
    if (t >= 1.0f) return endPoint(lastPt());
    float total = length();
    // A curve of coincident points has no length to share out: 0/0 would give no segment.
    if (total <= 1e-6f) return endPoint(lastPt());
    // Four points make three segments, or four when closed; the closing one uses the last slot. A
    // changed count discards the whole cache, as the slots go by position in the list.
    const int segments = pointCount() - 1 + (close_ ? 1 : 0);
    if (segmentLengths_.size() != static_cast<size_t>(std::max(segments, 0)))
        segmentLengths_.assign(static_cast<size_t>(std::max(segments, 0)), SegmentLength{});
    float start = 0;
    for (int i = 0; i + 1 < pointCount(); ++i) {
        const BezierPoint* p1 = (*this)[i];
        const BezierPoint* p2 = (*this)[i + 1];
        if (auto point = SampleSegment(p1, p2, segmentLengths_[static_cast<size_t>(i)], total, t, start, direction))
            return *point;
    }
    if (close_) {
        const BezierPoint* p1 = lastPt();
        const BezierPoint* p2 = (*this)[0];
        float share = CachedLength(p1, p2, segmentLengths_.back()) / total;
        if (share > 0.0f) return GetPoint(p1, p2, (t - start) / share, direction);
    }
    // Reached when rounding leaves the sum of the shares just below t, or when the closing segment
    // has no length.
    return endPoint(lastPt());
}

namespace {

// A segment's form and control points, read once from the two points' transforms.
struct Segment {
    enum Form { Linear, Quadratic, Cubic } form = Linear;
    glm::vec3 c[4];
    glm::vec3 At(float t) const {
        switch (form) {
            case Cubic:
                return BezierCurve::GetCubicCurvePoint(c[0], c[1], c[2], c[3], t);
            case Quadratic:
                return BezierCurve::GetQuadraticCurvePoint(c[0], c[1], c[2], t);
            default:
                return BezierCurve::GetLinearPoint(c[0], c[1], t);
        }
    }
};

Segment MakeSegment(const BezierPoint& p1, const BezierPoint& p2) {
    Segment s;
    // Linear and quadratic forms leave slots unused; zeroing them gives SameSegment defined values
    // to compare.
    for (auto& c : s.c) c = glm::vec3(0.0f);
    // A segment is shaped by the handle leaving its first point and the one entering its second.
    // Both set give a cubic, one gives a quadratic with that handle as the middle control point,
    // and none gives a straight line.
    bool out = !IsZero(p1.handle2());
    bool in = !IsZero(p2.handle1());
    s.c[0] = p1.position();
    if (out && in) {
        s.form = Segment::Cubic;
        s.c[1] = p1.globalHandle2();
        s.c[2] = p2.globalHandle1();
        s.c[3] = p2.position();
    } else if (out || in) {
        s.form = Segment::Quadratic;
        s.c[1] = out ? p1.globalHandle2() : p2.globalHandle1();
        s.c[2] = p2.position();
    } else {
        s.c[1] = p2.position();
    }
    return s;
}

// The walk of ApproximateLength over a segment already read.
float WalkLength(const Segment& segment, int resolution) {
    // Adds up straight chords between evenly spaced parameter values, so a bent segment measures
    // slightly short, and less so at a higher resolution. The first sample lies on the start point
    // and adds nothing; a resolution of 0 takes only that sample and returns 0.
    if (resolution < 0) return 0.0f;
    float total = 0;
    glm::vec3 previous = segment.c[0];
    for (int i = 0; i <= resolution; ++i) {
        float t = resolution > 0 ? static_cast<float>(i) / static_cast<float>(resolution) : 0.0f;
        glm::vec3 point = segment.At(t);
        total += glm::distance(previous, point);
        previous = point;
    }
    return total;
}

// Compares exactly, without tolerance, so even the smallest move counts as a change.
bool SameSegment(const Segment& s, int form, const glm::vec3 (&c)[4]) {
    if (static_cast<int>(s.form) != form) return false;
    for (int i = 0; i < 4; ++i)
        if (s.c[i] != c[i]) return false;
    return true;
}

}  // namespace

// The control points are read afresh on each call and only the chord walk is saved. A moved point,
// a changed handle or another resolution is therefore noticed here without the dirty flag.
float BezierCurve::CachedLength(const BezierPoint* p1, const BezierPoint* p2, SegmentLength& cache) const {
    // A missing end logs as the plain approximation does.
    if (!p1 || !p2) return ApproximateLength(p1, p2, resolution);
    Segment segment = MakeSegment(*p1, *p2);
    if (!cache.known || cache.resolution != resolution || !SameSegment(segment, cache.form, cache.c)) {
        cache.length = WalkLength(segment, resolution);
        cache.form = static_cast<int>(segment.form);
        for (int i = 0; i < 4; ++i) cache.c[i] = segment.c[i];
        cache.resolution = resolution;
        cache.known = true;
    }
    return cache.length;
}

std::optional<glm::vec3> BezierCurve::SampleSegment(const BezierPoint* p1, const BezierPoint* p2, SegmentLength& cache,
                                                    float total, float t, float& start, glm::vec3& direction) const {
    float share = CachedLength(p1, p2, cache) / total;
    // Moves start past this segment when t lies beyond it. A segment without length is always
    // passed over, because t is never below start here, so the division below does not meet a zero
    // share.
    if (!(t < start + share)) {
        start += share;
        return std::nullopt;
    }
    const float u = (t - start) / share;
    if (!p1 || !p2) return GetPoint(p1, p2, u, direction);
    // The cache now holds this segment as just read: GetPoint without reading it again.
    direction = Mathf::Lerp(p1->direction(), p2->direction(), u);
    Segment segment;
    segment.form = static_cast<Segment::Form>(cache.form);
    for (int i = 0; i < 4; ++i) segment.c[i] = cache.c[i];
    return segment.At(u);
}

glm::vec3 BezierCurve::GetPoint(const BezierPoint* p1, const BezierPoint* p2, float t, glm::vec3& direction) {
    if (!p1) engine::Debug::LogError("p1 == null");
    if (!p2) engine::Debug::LogError("p2 == null");
    if (!p1 || !p2) {
        direction = glm::vec3(0.0f);
        return glm::vec3(0.0f);
    }
    // The direction is a plain component-wise blend of the two points' stored directions, not the
    // tangent of the curve.
    direction = Mathf::Lerp(p1->direction(), p2->direction(), t);
    return MakeSegment(*p1, *p2).At(t);
}

// The weights sum to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. Only p0 and p3 are sure to lie
// on the curve.
glm::vec3 BezierCurve::GetCubicCurvePoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                          const glm::vec3& p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 BezierCurve::GetQuadraticCurvePoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

// Unlike the two forms above, t is not clamped, so values outside 0..1 extend the line past its
// ends.
glm::vec3 BezierCurve::GetLinearPoint(const glm::vec3& p0, const glm::vec3& p1, float t) { return p0 + (p1 - p0) * t; }

// Passes through the inner points, p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend.
// Here too t is not clamped.
glm::vec3 BezierCurve::GetCatmullRomCurvePoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                               const glm::vec3& p3, float t) {
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
}

// General form for any number of control points; an empty span gives zero. The sum runs from the
// last point to the first: for three points and t = 0.25, the weights are 0.0625 for the last,
// 0.375 for the middle and 0.5625 for the first.
glm::vec3 BezierCurve::GetPoint(float t, std::span<const glm::vec3> points) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1.0f - t;
    glm::vec3 sum(0.0f);
    if (points.empty()) return sum;
    size_t n = points.size();
    size_t k = n - 1;
    // C(k, i) built up multiplicatively in double: factorials overflow 32 bits past 12!.
    double binomial = 1.0;
    for (size_t i = 0; i < n; ++i) {
        float weight =
            static_cast<float>(binomial) * std::pow(t, static_cast<float>(k - i)) * std::pow(u, static_cast<float>(i));
        sum += points[n - 1 - i] * weight;
        // Steps from C(k, i) to C(k, i + 1). For k = 2 it goes 1, 2, 1 and reaches 0 after the
        // last point.
        binomial = binomial * static_cast<double>(k - i) / static_cast<double>(i + 1);
    }
    return sum;
}

float BezierCurve::ApproximateLength(const BezierPoint* p1, const BezierPoint* p2, int resolution) {
    if (!p1) engine::Debug::LogError("p1 == null");
    if (!p2) engine::Debug::LogError("p2 == null");
    if (resolution < 0 || !p1 || !p2) return 0.0f;
    return WalkLength(MakeSegment(*p1, *p2), resolution);
}

}  // namespace qv
