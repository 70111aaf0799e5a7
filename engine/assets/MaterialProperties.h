// MaterialProperties: named shader inputs (floats, vectors, matrices, textures) as a material
// or a renderer's property block keeps them. Integers are kept as floats and colours as
// vectors, as the device sees them. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"

namespace engine {

class RenderTexture;

class MaterialProperties {
public:
    bool HasProperty(const std::string& property) const;
    // 0 / transparent black / identity / null for a property never set.
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    int GetInt(const std::string& property) const { return static_cast<int>(GetFloat(property)); }
    void SetInt(const std::string& property, int value) { SetFloat(property, static_cast<float>(value)); }
    glm::vec4 GetVector(const std::string& property) const;
    void SetVector(const std::string& property, const glm::vec4& value) { vectors_[property] = value; }
    glm::vec4 GetColor(const std::string& property) const { return GetVector(property); }
    void SetColor(const std::string& property, const glm::vec4& value) { SetVector(property, value); }
    glm::mat4 GetMatrix(const std::string& property) const;
    void SetMatrix(const std::string& property, const glm::mat4& value) { matrices_[property] = value; }
    std::shared_ptr<Texture2D> GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture) {
        textures_[property] = std::move(texture);
    }

    // A render texture bound to a texture property (kept apart from the decoded textures).
    std::shared_ptr<RenderTexture> GetRenderTexture(const std::string& property) const;
    void SetRenderTexture(const std::string& property, std::shared_ptr<RenderTexture> texture) {
        renderTextures_[property] = std::move(texture);
    }

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, glm::vec4>& colors() const { return vectors_; }
    const std::map<std::string, glm::vec4>& vectors() const { return vectors_; }
    const std::map<std::string, glm::mat4>& matrices() const { return matrices_; }
    const std::map<std::string, std::shared_ptr<Texture2D>>& textures() const { return textures_; }

    bool isEmpty() const {
        return floats_.empty() && vectors_.empty() && matrices_.empty() && textures_.empty() &&
               renderTextures_.empty();
    }
    void Clear();
    // Sets every property the other one has, keeping the others.
    void CopyPropertiesFrom(const MaterialProperties& other);

private:
    std::map<std::string, float> floats_;
    std::map<std::string, glm::vec4> vectors_;
    std::map<std::string, glm::mat4> matrices_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::map<std::string, std::shared_ptr<RenderTexture>> renderTextures_;
};

// The per-renderer overrides of its materials' properties.
class MaterialPropertyBlock : public MaterialProperties {};

}  // namespace engine
