// A material as state: the shader's name, named textures, float and colour properties. Nothing
// is drawn headless; panels and effects read and set the properties. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/Texture2D.h"

namespace engine {

class Material : public Asset {
public:
    explicit Material(std::string name, std::string shaderName = {})
        : Asset(std::move(name)), shaderName_(std::move(shaderName)) {}
    std::string AssetType() const override { return "Material"; }

    const std::string& shaderName() const { return shaderName_; }
    void SetShaderName(std::string name) { shaderName_ = std::move(name); }

    // The main texture is the property "_MainTex".
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
    std::shared_ptr<Texture2D> GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture);

    bool HasProperty(const std::string& property) const;
    // 0 / transparent black for a property never set.
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    glm::vec4 GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const glm::vec4& value) { colors_[property] = value; }

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, glm::vec4>& colors() const { return colors_; }
    const std::map<std::string, std::shared_ptr<Texture2D>>& textures() const { return textures_; }

private:
    std::string shaderName_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::map<std::string, float> floats_;
    std::map<std::string, glm::vec4> colors_;
};

}  // namespace engine
