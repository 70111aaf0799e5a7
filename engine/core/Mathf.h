// Mathf: the engine's float, vector and rotation helpers with its exact formulas. Value
// functions: any thread.
//
// The frame every engine and game computation shares: world y up, z forward, x right,
// left-handed, angles in degrees. A quaternion product A × B applied to a vector turns it by B
// first, then A. Euler angles (x, y, z) turn z first, then x, then y (yaw × pitch × roll), and
// are read back in [0, 360). So +90° of yaw takes +x to −z, and the backward unit (0, 0, −1)
// turned by pitch p and yaw w is (−cos p sin w, sin p, −cos p cos w).
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float Epsilon = 1.401298e-45f;

    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
    }

    // Linear interpolation with t clamped to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
    static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
        return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
    }

    // Equal when the squared difference is below 1e-10: the test of change-tracking setters.
    static bool VectorEquals(const glm::vec3& a, const glm::vec3& b) {
        glm::vec3 d = a - b;
        return glm::dot(d, d) < 1e-10f;
    }

    // Rounds half to even on the float itself. Frame numbers from seconds (t × 30f) must be
    // rounded as floats: 0.15f × 30f is 4.5 and goes to 4, where the double product
    // 4.500000000000001 would give 5. rint rounds like nearbyint in the default mode (nearest,
    // halves to even) but skips saving the floating-point environment, which the timeline
    // clock pays for several times per command on every pass.
    static float RoundHalfEven(float value) { return std::rint(value); }

    // The rotation whose +z points along forward and whose +y lies in the plane of forward and
    // up; a zero forward gives identity, an up parallel to forward picks another.
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0)) {
        if (!(glm::dot(forward, forward) >= 1e-12f)) return glm::quat(1, 0, 0, 0);
        glm::vec3 dir = glm::normalize(forward);
        glm::vec3 right = glm::cross(up, dir);
        if (glm::dot(right, right) < 1e-12f) right = glm::cross(glm::vec3(0, 0, 1), dir);
        if (glm::dot(right, right) < 1e-12f) right = glm::cross(glm::vec3(0, 1, 0), dir);
        right = glm::normalize(right);
        return glm::normalize(glm::quat_cast(glm::mat3(right, glm::cross(dir, right), dir)));
    }

    // The shortest-arc rotation taking the direction of from to that of to; opposite vectors
    // turn 180° about an axis perpendicular to from; a zero vector gives identity.
    static glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
        if (!(glm::dot(from, from) >= 1e-12f) || !(glm::dot(to, to) >= 1e-12f)) return glm::quat(1, 0, 0, 0);
        glm::vec3 a = glm::normalize(from), b = glm::normalize(to);
        float cosine = glm::dot(a, b);
        if (cosine < -0.999999f) return glm::angleAxis(glm::pi<float>(), Perpendicular(a));
        glm::vec3 axis = glm::cross(a, b);
        return glm::normalize(glm::quat(1.0f + cosine, axis.x, axis.y, axis.z));
    }

    // Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
    static glm::quat QuatLerp(const glm::quat& a, glm::quat b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        if (glm::dot(a, b) < 0) b = -b;
        glm::quat q = a * (1.0f - t) + b * t;
        float len = glm::length(q);
        return len > 1e-12f ? q / len : glm::quat(1, 0, 0, 0);
    }

    // Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static glm::quat QuatSlerp(const glm::quat& a, const glm::quat& b, float t) {
        return glm::normalize(glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)));
    }

    // Turns a toward b along the great arc while the length moves linearly, t clamped. Parallel
    // or zero vectors fall back to the lerp; opposite ones turn about a perpendicular axis.
    static glm::vec3 SlerpVector(const glm::vec3& a, const glm::vec3& b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        float la = glm::length(a), lb = glm::length(b);
        if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
        glm::vec3 ua = a / la, ub = b / lb;
        float cosine = std::clamp(glm::dot(ua, ub), -1.0f, 1.0f);
        float length = la + (lb - la) * t;
        if (cosine > 0.999999f) return Lerp(a, b, t);
        float angle = std::acos(cosine);
        glm::vec3 axis = cosine < -0.999999f ? Perpendicular(ua) : glm::normalize(glm::cross(ua, ub));
        return glm::angleAxis(angle * t, axis) * ua * length;
    }

    // A unit vector perpendicular to the unit vector v.
    static glm::vec3 Perpendicular(const glm::vec3& v) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), v);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), v);
        return glm::normalize(axis);
    }

    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
        smoothTime = std::max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        float originalTo = target;
        float maxChange = maxSpeed * smoothTime;
        change = std::clamp(change, -maxChange, maxChange);
        target = current - change;
        float temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * exp;
        float output = target + (change + temp) * exp;
        // Never pass the target.
        if ((originalTo - current > 0.0f) == (output > originalTo)) {
            output = originalTo;
            currentVelocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
        }
        return output;
    }

    // The shortest signed turn from `current` to `target` in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = std::fmod(target - current, 360.0f);
        if (delta < 0) delta += 360.0f;
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }

    // SmoothDamp of an angle in degrees that goes the shortest way round.
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime) {
        return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed,
                          deltaTime);
    }

    // The unit vector along v; a vector of length 1e-5 or less gives the zero vector, not NaN.
    static glm::vec3 Normalize(glm::vec3 v) {
        float length = glm::length(v);
        return length > 1e-5f ? v / length : glm::vec3(0.0f);
    }

    static glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& currentVelocity, float smoothTime,
                                float maxSpeed, float deltaTime) {
        smoothTime = std::max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        glm::vec3 change = current - target;
        glm::vec3 originalTo = target;
        float maxChange = maxSpeed * smoothTime;
        float sqrLen = glm::dot(change, change);
        if (sqrLen > maxChange * maxChange) change = change / std::sqrt(sqrLen) * maxChange;
        target = current - change;
        glm::vec3 temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * exp;
        glm::vec3 output = target + (change + temp) * exp;
        if (glm::dot(originalTo - current, output - originalTo) > 0) {
            output = originalTo;
            currentVelocity = deltaTime > 0 ? (output - originalTo) / deltaTime : glm::vec3(0.0f);
        }
        return output;
    }
};

}  // namespace engine
