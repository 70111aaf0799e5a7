// A material as state: its shader (or only the shader's name when the shader is not known) and
// its properties. Nothing is drawn headless; panels and effects read and set the properties,
// and blits record them. Copying a material copies the shader and every property.
// Main thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/MaterialProperties.h"
#include "engine/assets/Shader.h"
#include "engine/core/Asset.h"

namespace engine {

class Material : public Asset, public MaterialProperties {
public:
    explicit Material(std::string name, std::string shaderName = {})
        : Asset(std::move(name)), shaderName_(std::move(shaderName)) {}
    explicit Material(std::shared_ptr<Shader> shader)
        : Asset(shader ? shader->name() : std::string()),
          shaderName_(shader ? shader->name() : std::string()),
          shader_(std::move(shader)) {}
    Material(const Material& other)
        : Asset(other.name()),
          MaterialProperties(other),
          renderQueue(other.renderQueue),
          shaderKeywords(other.shaderKeywords),
          shaderName_(other.shaderName_),
          shader_(other.shader_) {}
    std::string AssetType() const override { return "Material"; }

    const std::string& shaderName() const { return shaderName_; }
    void SetShaderName(std::string name) {
        shaderName_ = std::move(name);
        shader_ = Shader::Find(shaderName_);
    }
    // The shader object; looked up by name when only the name was given.
    std::shared_ptr<Shader> shader() const { return shader_ ? shader_ : Shader::Find(shaderName_); }
    void SetShader(std::shared_ptr<Shader> shader) {
        shaderName_ = shader ? shader->name() : std::string();
        shader_ = std::move(shader);
    }
    int passCount() const {
        auto s = shader();
        return s ? s->passCount() : 1;
    }

    // Makes the pass current for the immediate-mode drawing that follows (GL); false when the
    // shader has no such pass. Defined with GL (graphics/GL.cpp).
    bool SetPass(int pass) const;

    // The main texture is the property "_MainTex".
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }

    // -1: the shader's queue.
    int renderQueue = -1;

    // Shader variant switches, each named once.
    void EnableKeyword(const std::string& keyword) {
        if (!IsKeywordEnabled(keyword)) shaderKeywords.push_back(keyword);
    }
    void DisableKeyword(const std::string& keyword) { std::erase(shaderKeywords, keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const {
        return std::find(shaderKeywords.begin(), shaderKeywords.end(), keyword) != shaderKeywords.end();
    }
    std::vector<std::string> shaderKeywords;

private:
    std::string shaderName_;
    std::shared_ptr<Shader> shader_;
};

}  // namespace engine
