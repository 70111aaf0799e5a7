/*
 * Holds the geometry behind 3-D collision queries: boxes, spheres and capsules in world space,
 * with containment, ray, overlap and bounds tests. The Box, Sphere and Capsule builders apply a
 * WorldPose once, so the tests work on world values alone. They also set valid, and a shape
 * without finite, positive extents contains nothing, is hit by nothing and overlaps nothing.
 * Distances are mostly compared squared, and capsules are treated as a segment with a radius,
 * which reduces most pairs to a point or segment distance.
 */
#include "engine/physics/Shape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {
namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 ClosestOnSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Both ends coincide, as in a capsule no longer than its diameter; dividing by len2 would
    // fail.
    if (len2 <= 0) return a;
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Squared distance between two segments (closest points by the clamped parameter method).
float SegmentSegmentDist2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    // Segments of almost no length count as points, which keeps a and e out of the divisions
    // below. Overlaps relies on this when it passes a sphere as a segment with equal ends.
    if (a <= 1e-12f && e <= 1e-12f) return glm::dot(r, r);
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2), denom = a * e - b * b;
            // The closest parameter on the two endless lines, clamped to the first segment.
            // Parallel lines have no single answer, so s = 0 is taken and t follows from it.
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped, the s found before no longer belongs to it and is solved again
            // for that end. From (0, 0, 0)-(2, 0, 0) to (3, 1, 0)-(3, 5, 0), s is clamped from 1.5
            // to 1 and t from -0.25 to 0, giving a squared distance of 2.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    glm::vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(d, d);
}

float PointBoxDist2(glm::vec3 p, const Shape& box) {
    // The axes are perpendicular unit vectors, so the transpose is the inverse and distances are
    // unchanged.
    glm::vec3 local = glm::transpose(box.axes) * (p - box.center);
    // Only the part beyond each face counts, so a point inside gives 0. Half sizes of 1 and a
    // local point (3, 0.5, 2) give excess (2, 0, 1) and a result of 5.
    glm::vec3 excess = glm::max(glm::abs(local) - box.half, glm::vec3(0.0f));
    return glm::dot(excess, excess);
}

// The distance from a point moving along a segment to a box is convex in the parameter, so a
// golden-section search finds its minimum.
float SegmentBoxDist2(glm::vec3 a, glm::vec3 b, const Shape& box) {
    float lo = 0, hi = 1;
    const float g = 0.618034f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = PointBoxDist2(a + (b - a) * x1, box), f2 = PointBoxDist2(a + (b - a) * x2, box);
    // Each round keeps one probe and computes one new one, shrinking the interval to 0.618 of its
    // width; 28 rounds leave about 1.4e-6 of the segment. A probe at 0 already touches the box, so
    // the search can stop.
    for (int i = 0; i < 28 && f1 > 0 && f2 > 0; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = PointBoxDist2(a + (b - a) * x1, box);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = PointBoxDist2(a + (b - a) * x2, box);
        }
    }
    // The search probes only between the ends, so the ends are measured separately.
    return std::min({f1, f2, PointBoxDist2(a, box), PointBoxDist2(b, box)});
}

bool BoxBox(const Shape& A, const Shape& B) {
    // Separating axes: the 3 + 3 face normals and the 9 edge cross products.
    glm::mat3 R, absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // glm indexes columns first, so R[j] is B's axis j expressed in A's frame.
            R[j][i] = glm::dot(A.axes[i], B.axes[j]);
            // When two edges are nearly parallel their cross product almost vanishes, and rounding
            // could then show a gap that is not there. The small addition tips such cases towards
            // overlap.
            absR[j][i] = std::fabs(R[j][i]) + 1e-6f;
        }
    glm::vec3 tw = B.center - A.center;
    glm::vec3 t(glm::dot(tw, A.axes[0]), glm::dot(tw, A.axes[1]), glm::dot(tw, A.axes[2]));
    const glm::vec3& a = A.half;
    const glm::vec3& b = B.half;
    for (int i = 0; i < 3; ++i) {
        // B's half extent projected on A's face normal i. The boxes are apart on this axis when
        // the centre distance exceeds both extents, for example 2.5 against 1 + 1.
        float rb = b.x * absR[0][i] + b.y * absR[1][i] + b.z * absR[2][i];
        if (std::fabs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a.x * absR[j][0] + a.y * absR[j][1] + a.z * absR[j][2];
        float tj = t.x * R[j][0] + t.y * R[j][1] + t.z * R[j][2];
        if (std::fabs(tj) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * absR[j][i2] + a[i2] * absR[j][i1];
            float rb = b[j1] * absR[j2][i] + b[j2] * absR[j1][i];
            // The centre offset projected on the cross product of A's edge i and B's edge j. That
            // axis is not normalised, but ra and rb carry the same factor, so the comparison
            // holds.
            float tt = t[i2] * R[j][i1] - t[i1] * R[j][i2];
            if (std::fabs(tt) > ra + rb) return false;
        }
    }
    return true;
}

// Needs a unit direction, since the quadratic's leading factor is taken as 1. From (0, 0, -5)
// along +z to a unit sphere at the origin, b = -5, cc = 24 and h = 1, so t = 4.
bool RaySphere(glm::vec3 o, glm::vec3 d, glm::vec3 c, float r, float& t) {
    glm::vec3 oc = o - c;
    float b = glm::dot(oc, d);
    float cc = glm::dot(oc, oc) - r * r;
    float h = b * b - cc;
    if (h < 0) return false;
    t = -b - std::sqrt(h);
    // A negative entry means the sphere is behind the origin or already around it; neither counts
    // as a hit.
    return t >= 0;
}

}  // namespace

WorldPose WorldPose::Of(const Transform* t) {
    WorldPose pose;
    // A null transform leaves the pose's default matrix in place.
    if (t) pose.matrix = t->localToWorldMatrix();
    return pose;
}

Shape Shape::Box(const WorldPose& pose, glm::vec3 localCenter, glm::vec3 size) {
    Shape s;
    s.kind = Kind::Box;
    s.center = pose.Point(localCenter);
    // The box's edges are the matrix's columns times the local size. A turn by a right angle
    // under a stretched parent keeps them square; a sheared frame (a turn by another angle
    // under such a parent) makes a parallelepiped, taken here as the box with the same edge
    // lengths along its edges squared up in order.
    glm::vec3 edge[3];
    for (int i = 0; i < 3; ++i) edge[i] = pose.Axis(i) * std::fabs(size[i]);
    glm::vec3 length(glm::length(edge[0]), glm::length(edge[1]), glm::length(edge[2]));
    s.half = length * 0.5f;
    // A box with a flat side is invalid. Returning here also keeps the divisions by length below
    // away from zero.
    s.valid = Finite(s.center) && Finite(s.half) && s.half.x > 0 && s.half.y > 0 && s.half.z > 0;
    if (!s.valid) return s;
    glm::vec3 x = edge[0] / length.x;
    // Removes the part of the second edge that runs along x, leaving a perpendicular direction.
    glm::vec3 y = edge[1] - x * glm::dot(edge[1], x);
    float ly = glm::length(y);
    y = ly > 1e-6f * length.y ? y / ly : glm::vec3(0.0f);
    glm::vec3 z = glm::cross(x, y);
    // The cross product has length 1 for a proper y and 0 when y was zeroed above, so 0.5
    // separates the two cases.
    if (glm::length(z) < 0.5f) {
        // The second edge lies along the first (a degenerate frame): any square frame with x.
        y = std::fabs(x.x) < 0.9f ? glm::normalize(glm::cross(x, glm::vec3(1, 0, 0)))
                                  : glm::normalize(glm::cross(x, glm::vec3(0, 1, 0)));
        z = glm::cross(x, y);
    }
    // Keep the third edge's side: a mirrored frame flips it.
    if (glm::dot(z, edge[2]) < 0) z = -z;
    s.axes = glm::mat3(x, y, z);
    return s;
}

Shape Shape::Sphere(const WorldPose& pose, glm::vec3 localCenter, float radius) {
    Shape s;
    s.kind = Kind::Sphere;
    s.center = pose.Point(localCenter);
    // A sphere stays round under uneven scale and takes the largest of the three.
    float scale = std::max({glm::length(pose.Axis(0)), glm::length(pose.Axis(1)), glm::length(pose.Axis(2))});
    s.radius = std::fabs(radius) * scale;
    s.valid = Finite(s.center) && std::isfinite(s.radius) && s.radius > 0;
    return s;
}

Shape Shape::Capsule(const WorldPose& pose, glm::vec3 localCenter, float radius, float height, int direction) {
    Shape s;
    s.kind = Kind::Capsule;
    int axis = std::clamp(direction, 0, 2);
    // The world images of the capsule's own axes: the one along it scales the height, the
    // larger of the two across it the radius.
    glm::vec3 along = pose.Axis(axis);
    float alongScale = glm::length(along);
    float radial = std::max(glm::length(pose.Axis((axis + 1) % 3)), glm::length(pose.Axis((axis + 2) % 3)));
    s.radius = std::fabs(radius) * radial;
    // The height includes both round ends and cannot be less than the diameter. Unscaled, radius
    // 0.5 and height 2 put a and b 0.5 from the centre; a height of 1 or less makes them coincide,
    // leaving a sphere.
    float length = std::max(std::fabs(height) * alongScale, 2 * s.radius);
    glm::vec3 dir = alongScale > 0 ? along / alongScale : glm::vec3(0.0f);
    s.center = pose.Point(localCenter);
    float halfSegment = length * 0.5f - s.radius;
    s.a = s.center - dir * halfSegment;
    s.b = s.center + dir * halfSegment;
    s.valid = Finite(s.a) && Finite(s.b) && std::isfinite(s.radius) && s.radius > 0;
    return s;
}

bool Shape::Contains(glm::vec3 p) const {
    if (!valid) return false;
    switch (kind) {
        case Kind::Box:
            return PointBoxDist2(p, *this) <= 0;
        case Kind::Sphere: {
            glm::vec3 d = p - center;
            return glm::dot(d, d) <= radius * radius;
        }
        case Kind::Capsule: {
            glm::vec3 d = p - ClosestOnSegment(p, a, b);
            return glm::dot(d, d) <= radius * radius;
        }
    }
    return false;
}

// Expects d to have unit length, which the sphere and capsule formulas assume. Writing the range
// check as a negated comparison also refuses a NaN. The normal may be written before the final
// range check fails, so the outputs count only when the result is true.
bool Shape::Raycast(glm::vec3 o, glm::vec3 d, float maxDistance, float& distance, glm::vec3& normal) const {
    if (!valid || !(maxDistance >= 0) || Contains(o)) return false;
    float t = 0;
    switch (kind) {
        case Kind::Box: {
            glm::mat3 inv = glm::transpose(axes);
            // Turning the ray into the box's frame does not stretch it, so t found there is also
            // the world distance.
            glm::vec3 lo = inv * (o - center), ld = inv * d;
            float tNear = -INFINITY, tFar = INFINITY;
            int nearAxis = -1;
            for (int i = 0; i < 3; ++i) {
                // The ray runs parallel to this pair of faces: it misses if it starts outside
                // them, otherwise they set no limit.
                if (std::fabs(ld[i]) < 1e-12f) {
                    if (std::fabs(lo[i]) > half[i]) return false;
                    continue;
                }
                float t1 = (-half[i] - lo[i]) / ld[i], t2 = (half[i] - lo[i]) / ld[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tNear) {
                    tNear = t1;
                    nearAxis = i;
                }
                tFar = std::min(tFar, t2);
                if (tNear > tFar) return false;
            }
            // No axis is recorded when every direction part is near zero, and a negative entry
            // puts the box behind the ray.
            if (nearAxis < 0 || tNear < 0) return false;
            t = tNear;
            // The face entered looks back against the ray: moving towards positive local x meets
            // the -x face.
            normal = axes[nearAxis] * (ld[nearAxis] > 0 ? -1.0f : 1.0f);
            break;
        }
        case Kind::Sphere:
            if (!RaySphere(o, d, center, radius, t)) return false;
            normal = glm::normalize(o + d * t - center);
            break;
        case Kind::Capsule: {
            // The nearest entry into the union of the cylinder body and the two end spheres.
            bool found = false;
            float best = INFINITY;
            glm::vec3 ba = b - a, oa = o - a;
            float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
            // For a unit d this is baba times the squared sine of the angle between ray and axis.
            // Near zero the ray runs along the capsule, where the cylinder's side gives no stable
            // entry and the end spheres decide.
            float A = baba - bard * bard;
            if (baba > 0 && A > 1e-9f * baba) {
                float B = baba * glm::dot(d, oa) - baoa * bard;
                float C = baba * glm::dot(oa, oa) - baoa * baoa - radius * radius * baba;
                float h = B * B - A * C;
                if (h >= 0) {
                    float tc = (-B - std::sqrt(h)) / A;
                    float y = baoa + tc * bard;
                    // y is the position along the axis scaled by baba: 0 at a, baba at b. Hits on
                    // the endless cylinder beyond those ends are left to the spheres.
                    if (tc >= 0 && y > 0 && y < baba) {
                        best = tc;
                        found = true;
                    }
                }
            }
            float ts = 0;
            if (RaySphere(o, d, a, radius, ts) && ts < best) best = ts, found = true;
            if (RaySphere(o, d, b, radius, ts) && ts < best) best = ts, found = true;
            if (!found) return false;
            t = best;
            glm::vec3 p = o + d * t;
            // The nearest axis point is an end for a hit on a cap and lies between the ends for
            // the body, so one formula gives both normals.
            normal = glm::normalize(p - ClosestOnSegment(p, a, b));
            break;
        }
    }
    if (t > maxDistance) return false;
    distance = t;
    return true;
}

bool Shape::Overlaps(const Shape& o) const {
    if (!valid || !o.valid) return false;
    const Shape* p = this;
    const Shape* q = &o;
    // Order the pair so each combination is handled once: box < sphere < capsule.
    if (static_cast<int>(p->kind) > static_cast<int>(q->kind)) std::swap(p, q);
    // Compares squares to avoid a root; shapes that just touch count as overlapping.
    auto within = [](float dist2, float r) { return dist2 <= r * r; };
    switch (p->kind) {
        case Kind::Box:
            switch (q->kind) {
                case Kind::Box:
                    return BoxBox(*p, *q);
                case Kind::Sphere:
                    return within(PointBoxDist2(q->center, *p), q->radius);
                case Kind::Capsule:
                    return within(SegmentBoxDist2(q->a, q->b, *p), q->radius);
            }
            break;
        case Kind::Sphere:
            if (q->kind == Kind::Sphere) {
                glm::vec3 d = p->center - q->center;
                return within(glm::dot(d, d), p->radius + q->radius);
            }
            return within(SegmentSegmentDist2(p->center, p->center, q->a, q->b), p->radius + q->radius);
        case Kind::Capsule:
            return within(SegmentSegmentDist2(p->a, p->b, q->a, q->b), p->radius + q->radius);
    }
    return false;
}

Bounds Shape::bounds() const {
    switch (kind) {
        case Kind::Box: {
            glm::vec3 e(0.0f);
            // Each turned half edge adds its reach on every world axis. Half sizes of 1 turned by
            // 45 degrees about z reach about 0.707 + 0.707 = 1.414 in x.
            for (int i = 0; i < 3; ++i) e += glm::abs(axes[i]) * half[i];
            return Bounds(center, e * 2.0f);
        }
        case Kind::Sphere:
            return Bounds(center, glm::vec3(radius * 2));
        case Kind::Capsule:
            return Bounds::FromMinMax(glm::min(a, b) - glm::vec3(radius), glm::max(a, b) + glm::vec3(radius));
    }
    return {};
}

}  // namespace engine
