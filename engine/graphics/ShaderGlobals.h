// Global shader values set by code (matrices, floats, float arrays, vectors), kept as state so
// tests can read what was published. Reset with the runtime. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ShaderGlobals {
public:
    static void SetGlobalMatrix(const std::string& name, const glm::mat4& m);
    static void SetGlobalFloat(const std::string& name, float v);
    static void SetGlobalFloatArray(const std::string& name, std::vector<float> values);
    static void SetGlobalVector(const std::string& name, const glm::vec4& v);

    static std::optional<glm::mat4> GetGlobalMatrix(const std::string& name);
    static std::optional<float> GetGlobalFloat(const std::string& name);
    static std::vector<float> GetGlobalFloatArray(const std::string& name);
    static std::optional<glm::vec4> GetGlobalVector(const std::string& name);

    static void Reset();
};

}  // namespace engine
