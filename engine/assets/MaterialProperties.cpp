/*
 * Reads, clears and merges five maps, one for each kind of value. Each kind is looked up apart, so
 * one name can hold a float and a vector at once, and setting one leaves the other.
 */
#include "engine/assets/MaterialProperties.h"

namespace engine {
namespace {

template <class Map, class Value>
Value Find(const Map& map, const std::string& key, Value fallback) {
    // find(), not operator[], so reading an unset name adds no entry and HasProperty() stays false
    // for it.
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

}  // namespace

// True once a name is in one of the maps, even if the texture stored under it is null.
bool MaterialProperties::HasProperty(const std::string& p) const {
    return floats_.count(p) || vectors_.count(p) || matrices_.count(p) || textures_.count(p) ||
           renderTextures_.count(p);
}

float MaterialProperties::GetFloat(const std::string& p) const { return Find(floats_, p, 0.0f); }
glm::vec4 MaterialProperties::GetVector(const std::string& p) const { return Find(vectors_, p, glm::vec4(0)); }
glm::mat4 MaterialProperties::GetMatrix(const std::string& p) const { return Find(matrices_, p, glm::mat4(1)); }
std::shared_ptr<Texture2D> MaterialProperties::GetTexture(const std::string& p) const {
    return Find(textures_, p, std::shared_ptr<Texture2D>());
}
std::shared_ptr<RenderTexture> MaterialProperties::GetRenderTexture(const std::string& p) const {
    return Find(renderTextures_, p, std::shared_ptr<RenderTexture>());
}

void MaterialProperties::Clear() {
    floats_.clear();
    vectors_.clear();
    matrices_.clear();
    textures_.clear();
    renderTextures_.clear();
}

// Same-named entries take the other's value, kind by kind; textures are shared, not duplicated.
void MaterialProperties::CopyPropertiesFrom(const MaterialProperties& o) {
    for (auto& [k, v] : o.floats_) floats_[k] = v;
    for (auto& [k, v] : o.vectors_) vectors_[k] = v;
    for (auto& [k, v] : o.matrices_) matrices_[k] = v;
    for (auto& [k, v] : o.textures_) textures_[k] = v;
    for (auto& [k, v] : o.renderTextures_) renderTextures_[k] = v;
}

}  // namespace engine
