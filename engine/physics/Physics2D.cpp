/*
 * Tests 2-D colliders against points and segments, and reads and writes their scene data. A query
 * walks the colliders GameObject finds, drops those that TakesPart refuses, and asks each
 * remaining shape through its virtual OverlapPoint or SegmentEnter. Segments travel as a start and
 * a delta, and a hit is a share t of that delta, so results from different shapes compare
 * directly. Boxes bring the query into their local frame, while circles and edges move themselves
 * into world space. Deserializing keeps the present value wherever the data is absent or
 * malformed.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// How far off an edge a point may lie and still touch it, in world units: float rounding of
// a point computed on the line must not make it miss.
constexpr float kEdgeTolerance = 1e-4f;

// The z part of the 3-D cross product: zero for parallel vectors, positive when b lies
// counter-clockwise of a.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A number that a float holds as a finite value (scene data is outside input).
bool ReadFloat(const nlohmann::json& value, float& out) {
    if (!value.is_number()) return false;
    const double d = value.get<double>();
    // The range is checked while the value is still a double, because converting one beyond
    // float's range is undefined. 1e39 is refused here.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// [x, y] of such numbers, else false.
bool ReadPair(const nlohmann::json& value, glm::vec2& out) {
    // Reads into a local first, so out stays untouched when the second number is bad.
    glm::vec2 v;
    if (!value.is_array() || value.size() != 2 || !ReadFloat(value[0], v.x) || !ReadFloat(value[1], v.y)) return false;
    out = v;
    return true;
}

glm::vec2 ReadVec2(const nlohmann::json& in, const char* key, glm::vec2 fallback) {
    if (!in.is_object()) return fallback;
    auto it = in.find(key);
    glm::vec2 v;
    return it != in.end() && ReadPair(*it, v) ? v : fallback;
}

// Slab test of the segment start + t * delta, t in [0, 1], against an axis-aligned box.
bool SegmentEntersBox(glm::vec2 start, glm::vec2 delta, glm::vec2 min, glm::vec2 max, float& tEnter) {
    // t0 and t1 bound the part of the segment inside every slab seen so far. From x = -2 with
    // delta 4 against a box from -0.5 to 0.5, the x slab gives 0.375 to 0.625, so the entry is
    // 0.375. A start inside the box leaves t0 at 0.
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        // Without movement on this axis the division below would fail; the start is either within
        // the slab for the whole segment or outside it for good.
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

// The first share t in [0, 1] of start + t * delta on the segment a-b.
bool SegmentMeetsSegment(glm::vec2 start, glm::vec2 delta, glm::vec2 a, glm::vec2 b, float& t) {
    // Solves start + s * delta = a + u * e with cross products. For start (0, 0), delta (4, 0), a
    // (1, -1) and b (1, 1), denom is 8, s = 2 / 8 = 0.25 and u = 4 / 8 = 0.5.
    const glm::vec2 e = b - a;
    const glm::vec2 w = a - start;
    const float denom = Cross(delta, e);
    // denom equals both lengths times the sine of the angle between them, so scaling by the
    // lengths makes the parallel test depend on the angle alone. The floor keeps the threshold
    // above zero when either length is zero.
    const float scale = std::max({glm::length(delta) * glm::length(e), 1e-30f});
    if (std::abs(denom) > 1e-7f * scale) {
        const float s = Cross(w, e) / denom;
        const float u = Cross(w, delta) / denom;
        if (s < 0 || s > 1 || u < 0 || u > 1) return false;
        t = s;
        return true;
    }
    // Parallel: only a segment on the same line meets it, first where the overlap begins.
    const float len2 = glm::dot(delta, delta);
    // A delta of no length is reported as a miss; EdgeCollider2D::SegmentEnter handles that case
    // before calling here.
    if (len2 == 0) return false;
    // The cross product divided by delta's length is the distance of a from the line, so this
    // compares world units with the tolerance. The length is moved to the other side to avoid
    // dividing.
    if (std::abs(Cross(w, delta)) > kEdgeTolerance * std::sqrt(len2)) return false;
    float ta = glm::dot(a - start, delta) / len2;
    float tb = glm::dot(b - start, delta) / len2;
    if (ta > tb) std::swap(ta, tb);
    if (tb < 0 || ta > 1) return false;
    // An overlap that began before the start counts from the start: ta = -0.5 and tb = 0.5 give 0.
    // Two equal edge points also arrive here, as an overlap of a single point.
    t = std::max(0.0f, ta);
    return true;
}

float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 e = b - a;
    const float len2 = glm::dot(e, e);
    // The projection is clamped so that points beyond an end measure to that end. A segment of no
    // length is treated as the point a.
    const float u = len2 > 0 ? std::clamp(glm::dot(p - a, e) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + e * u));
}

bool TakesPart(const Collider2D* c, uint32_t layerMask) {
    return c->isActiveAndEnabled() && (layerMask & LayerMask::Bit(c->gameObject()->layer()));
}

}  // namespace

// ---- the shared placement ----

glm::vec2 Collider2D::ToWorld(glm::vec2 local) const {
    // The w of 1 makes the matrix's translation apply.
    const glm::vec4 p = transform()->localToWorldMatrix() * glm::vec4(local, 0.0f, 1.0f);
    return {p.x, p.y};
}

glm::mat2 Collider2D::PlaneAxes() const {
    const glm::mat4 m = transform()->localToWorldMatrix();
    // Cutting the columns to x and y drops what a tilt out of the plane adds to z, so a tilted
    // shape is seen as its projection.
    return glm::mat2(glm::vec2(m[0]), glm::vec2(m[1]));
}

void Collider2D::Serialize(nlohmann::json& out, SerializeWriter&) const { out["offset"] = {offset.x, offset.y}; }

void Collider2D::Deserialize(const nlohmann::json& in, SerializeReader&) { offset = ReadVec2(in, "offset", offset); }

// ---- box ----

bool BoxCollider2D::ToLocal(glm::vec2 world, glm::vec2& local) const {
    const glm::mat2 axes = PlaneAxes();
    const float det = glm::determinant(axes);
    // A frame with almost no area has no usable inverse. Both box queries then report a miss.
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    // Undoes the placement in reverse: first the translation, which is where the local origin
    // lands, then the turn and scale.
    local = glm::inverse(axes) * (world - ToWorld(glm::vec2(0.0f)));
    return Finite(local);
}

bool BoxCollider2D::OverlapPoint(glm::vec2 point) const {
    glm::vec2 local;
    if (!ToLocal(point, local)) return false;
    const glm::vec2 d = glm::abs(local - offset);
    // A negative size describes the same box as its positive counterpart.
    const glm::vec2 half = glm::abs(size) * 0.5f;
    return d.x <= half.x && d.y <= half.y;
}

bool BoxCollider2D::SegmentEnter(glm::vec2 start, glm::vec2 delta, float& t) const {
    // The placement is affine, so the segment's share at the entry is the same in both frames.
    glm::vec2 a, b;
    // Both ends are converted rather than the delta, so that b - a below is the delta in the local
    // frame.
    if (!ToLocal(start, a) || !ToLocal(start + delta, b)) return false;
    const glm::vec2 half = glm::abs(size) * 0.5f;
    return SegmentEntersBox(a, b - a, offset - half, offset + half, t);
}

void BoxCollider2D::Serialize(nlohmann::json& out, SerializeWriter& writer) const {
    Collider2D::Serialize(out, writer);
    out["size"] = {size.x, size.y};
}

void BoxCollider2D::Deserialize(const nlohmann::json& in, SerializeReader& reader) {
    Collider2D::Deserialize(in, reader);
    size = ReadVec2(in, "size", size);
}

// ---- circle ----

glm::vec2 CircleCollider2D::WorldCentre() const { return ToWorld(offset); }

float CircleCollider2D::WorldRadius() const {
    const glm::mat2 axes = PlaneAxes();
    // Column lengths are the scales along the local axes and are positive even when mirrored. A
    // radius of 0.5 under scales 2 and 3 becomes 1.5.
    return std::abs(radius) * std::max(glm::length(axes[0]), glm::length(axes[1]));
}

bool CircleCollider2D::OverlapPoint(glm::vec2 point) const {
    const float r = WorldRadius();
    const glm::vec2 d = point - WorldCentre();
    return glm::dot(d, d) <= r * r;
}

bool CircleCollider2D::SegmentEnter(glm::vec2 start, glm::vec2 delta, float& t) const {
    const float r = WorldRadius();
    const glm::vec2 d = start - WorldCentre();
    // Squared distance from the centre less the squared radius: zero or less means the start is
    // already inside or on the outline.
    const float c = glm::dot(d, d) - r * r;
    if (c <= 0) {
        t = 0;
        return true;
    }
    const float a = glm::dot(delta, delta);
    if (a == 0) return false;
    const float b = glm::dot(d, delta);
    // Solves a * t² + 2 * b * t + c = 0 in its halved form. For start (-3, 0), delta (6, 0) and a
    // unit circle at the origin, a = 36, b = -18 and c = 8, so disc = 36 and the entry is (18 - 6)
    // / 36 = 1/3, at x = -1.
    const float disc = b * b - a * c;
    if (disc < 0) return false;
    // The smaller root is the entry. As c is positive here, both roots have the same sign, so a
    // negative one means the circle lies behind the start.
    const float enter = (-b - std::sqrt(disc)) / a;
    if (enter < 0 || enter > 1) return false;
    t = enter;
    return true;
}

void CircleCollider2D::Serialize(nlohmann::json& out, SerializeWriter& writer) const {
    Collider2D::Serialize(out, writer);
    out["radius"] = radius;
}

void CircleCollider2D::Deserialize(const nlohmann::json& in, SerializeReader& reader) {
    Collider2D::Deserialize(in, reader);
    if (!in.is_object()) return;
    auto it = in.find("radius");
    float r = 0;
    if (it != in.end() && ReadFloat(*it, r) && r >= 0) radius = r;
}

// ---- edge ----

bool EdgeCollider2D::OverlapPoint(glm::vec2 point) const {
    if (points.size() < 2) return false;
    glm::vec2 a = ToWorld(offset + points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
        const glm::vec2 b = ToWorld(offset + points[i]);
        if (DistanceToSegment(point, a, b) <= kEdgeTolerance) return true;
        a = b;
    }
    return false;
}

bool EdgeCollider2D::SegmentEnter(glm::vec2 start, glm::vec2 delta, float& t) const {
    if (points.size() < 2) return false;
    // The segment test rejects a zero delta, so a segment of no length is answered as a point
    // overlap.
    if (delta == glm::vec2(0.0f)) {
        if (!OverlapPoint(start)) return false;
        t = 0;
        return true;
    }
    bool hit = false;
    // Lies above any share a segment can return, so the first hit replaces it.
    float best = 2;
    glm::vec2 a = ToWorld(offset + points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
        const glm::vec2 b = ToWorld(offset + points[i]);
        float s = 0;
        if (SegmentMeetsSegment(start, delta, a, b, s) && s < best) {
            best = s;
            hit = true;
        }
        a = b;
    }
    if (hit) t = best;
    return hit;
}

void EdgeCollider2D::Serialize(nlohmann::json& out, SerializeWriter& writer) const {
    Collider2D::Serialize(out, writer);
    nlohmann::json list = nlohmann::json::array();
    for (const glm::vec2& p : points) list.push_back({p.x, p.y});
    out["points"] = std::move(list);
}

void EdgeCollider2D::Deserialize(const nlohmann::json& in, SerializeReader& reader) {
    Collider2D::Deserialize(in, reader);
    if (!in.is_object()) return;
    auto it = in.find("points");
    if (it == in.end()) return;
    if (!it->is_array()) {
        Debug::LogError("[EdgeCollider2D] points is not a list");
        return;
    }
    // Only reports; the loop below does the cutting, and entries past the limit are not checked at
    // all.
    if (it->size() > kMaxPoints) Debug::LogError("[EdgeCollider2D] too many points, the rest are dropped");
    // Points gather in a separate list and replace the old ones only after all have been read, so
    // a bad entry cannot leave a half-filled line. A list of fewer than two points is accepted,
    // and such a collider meets nothing.
    std::vector<glm::vec2> read;
    read.reserve(std::min(it->size(), kMaxPoints));
    for (const auto& value : *it) {
        if (read.size() == kMaxPoints) break;
        glm::vec2 p;
        if (!ReadPair(value, p)) {
            Debug::LogError("[EdgeCollider2D] a point is not two finite numbers; the points are kept as they were");
            return;
        }
        read.push_back(p);
    }
    points = std::move(read);
}

// ---- queries ----

RaycastHit2D Physics2D::Linecast(glm::vec2 start, glm::vec2 end, uint32_t layerMask) {
    RaycastHit2D best;
    if (!Finite(start) || !Finite(end)) return best;
    const glm::vec2 delta = end - start;
    float bestT = 2;
    for (Collider2D* c : GameObject::FindObjectsOfType<Collider2D>()) {
        if (!TakesPart(c, layerMask)) continue;
        float t = 0;
        // The strict comparison lets the collider found earlier keep a tie, for example when the
        // segment starts inside two shapes.
        if (c->SegmentEnter(start, delta, t) && t < bestT) {
            bestT = t;
            best.collider = c;
            best.fraction = t;
            best.point = start + delta * t;
            best.distance = glm::length(delta) * t;
        }
    }
    return best;
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, uint32_t layerMask) {
    if (!Finite(point)) return nullptr;
    Collider2D* first = nullptr;
    for (Collider2D* c : GameObject::FindObjectsOfType<Collider2D>()) {
        // Nothing says the search returns colliders by instance ID, so the lowest ID is tracked
        // here. A collider that could not win is skipped before its shape test.
        if (first && c->GetInstanceID() > first->GetInstanceID()) continue;
        if (TakesPart(c, layerMask) && c->OverlapPoint(point)) first = c;
    }
    return first;
}

// Each name equals the one its class returns from TypeName. Collider2D is abstract and is not
// registered.
void Physics2D::RegisterComponents() {
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D");
    ComponentRegistry::Register<EdgeCollider2D>("EdgeCollider2D");
}

}  // namespace engine
