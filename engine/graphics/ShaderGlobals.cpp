/*
 * Keeps global shader values in four maps keyed by name, one for each value type, so one name may
 * hold a float and a vector at once. Setters insert or overwrite, and getters return copies.
 */
#include "engine/graphics/ShaderGlobals.h"

#include <map>

namespace engine {
namespace {
struct State {
    std::map<std::string, glm::mat4> matrices;
    std::map<std::string, float> floats;
    std::map<std::string, std::vector<float>> arrays;
    std::map<std::string, glm::vec4> vectors;
};
// Made on first use and never deleted, so it can be used during static start-up and shutdown.
State& S() {
    static auto* s = new State();
    return *s;
}
// Looks a name up without inserting it, which operator[] would do.
template <class M>
auto Find(const M& m, const std::string& k) -> std::optional<typename M::mapped_type> {
    auto it = m.find(k);
    if (it == m.end()) return std::nullopt;
    return it->second;
}
}  // namespace

void ShaderGlobals::SetGlobalMatrix(const std::string& n, const glm::mat4& m) { S().matrices[n] = m; }
void ShaderGlobals::SetGlobalFloat(const std::string& n, float v) { S().floats[n] = v; }
void ShaderGlobals::SetGlobalFloatArray(const std::string& n, std::vector<float> v) { S().arrays[n] = std::move(v); }
void ShaderGlobals::SetGlobalVector(const std::string& n, const glm::vec4& v) { S().vectors[n] = v; }
std::optional<glm::mat4> ShaderGlobals::GetGlobalMatrix(const std::string& n) { return Find(S().matrices, n); }
std::optional<float> ShaderGlobals::GetGlobalFloat(const std::string& n) { return Find(S().floats, n); }
// An unknown name and a stored empty array both read as empty.
std::vector<float> ShaderGlobals::GetGlobalFloatArray(const std::string& n) {
    return Find(S().arrays, n).value_or(std::vector<float>{});
}
std::optional<glm::vec4> ShaderGlobals::GetGlobalVector(const std::string& n) { return Find(S().vectors, n); }
void ShaderGlobals::Reset() { S() = State(); }

}  // namespace engine
