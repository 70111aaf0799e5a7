// Reading timeline settings from template data, which arrives in downloaded bundles: numbers
// must be finite and inside their range, enumeration values inside their enumeration, else the
// default stays. Main thread only.
#pragma once

#include <cmath>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace qv::settings {

// Seconds, lengths and rates of the commands stay within a day either way.
constexpr float kMaxMagnitude = 86400.0f;

inline float Float(const nlohmann::json& in, const char* key, float fallback, float lo = -kMaxMagnitude,
                   float hi = kMaxMagnitude) {
    auto it = in.find(key);
    if (it == in.end() || !it->is_number()) return fallback;
    const double value = it->get<double>();
    if (!std::isfinite(value) || value < lo || value > hi) return fallback;
    return static_cast<float>(value);
}

inline int Int(const nlohmann::json& in, const char* key, int fallback, int lo, int hi) {
    auto it = in.find(key);
    if (it == in.end() || !it->is_number_integer()) return fallback;
    const auto value = it->get<int64_t>();
    if (value < lo || value > hi) return fallback;
    return static_cast<int>(value);
}

inline bool Bool(const nlohmann::json& in, const char* key, bool fallback) {
    auto it = in.find(key);
    return it != in.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// An enumeration stored as its integer value, 0 to count - 1.
template <class E>
E Enum(const nlohmann::json& in, const char* key, E fallback, int count) {
    return static_cast<E>(Int(in, key, static_cast<int>(fallback), 0, count - 1));
}

inline glm::vec3 Vec3(const nlohmann::json& in, const char* key, glm::vec3 fallback) {
    auto it = in.find(key);
    if (it == in.end() || !it->is_array() || it->size() != 3) return fallback;
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) {
        const auto& c = (*it)[static_cast<size_t>(i)];
        if (!c.is_number()) return fallback;
        const double value = c.get<double>();
        if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) return fallback;
        v[i] = static_cast<float>(value);
    }
    return v;
}

}  // namespace qv::settings
