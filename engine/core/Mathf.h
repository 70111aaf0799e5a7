// Mathf: the engine's float helpers with its exact formulas: SmoothDamp
// (critically damped spring toward a target, 1/(1+x+0.48x²+0.235x³) approximation, no
// overshoot), Approximately, Repeat, MoveTowards, Normalize. Value functions: any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float Epsilon = 1.401298e-45f;

    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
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
