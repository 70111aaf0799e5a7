// Fog and lighting components that scenes put on their cameras and objects: UnderWaterFog, an
// image effect drawing height fog over the camera's frame with the fog shader (frustum corners,
// height, distance and scene-fog parameters); FogControl, which fades that fog in below its
// height and out above; EnvLightingUpdater, which holds the ambient light while enabled; and
// SerializedLightmapSetting, lightmap data carried with a scene. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/ImageEffect.h"

namespace engine {
class Camera;
class Material;
class Shader;
class Texture2D;
}  // namespace engine

namespace qv {

class UnderWaterFog : public engine::Component, public engine::ImageEffect {
public:
    std::string TypeName() const override { return "UnderWaterFog"; }
    static constexpr const char* kShaderName = "Hidden/UnderWaterFog";

    engine::Color fogColor{1, 1, 1, 1};
    float height = 1.0f;
    float heightDensity = 2.0f;
    float startDistance = 0.0f;
    std::shared_ptr<engine::Shader> fogShader;

    // Finds the shader and makes the material; false when the device cannot draw the effect.
    // Turns on the camera's depth texture.
    bool CheckResources();
    void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                       const std::shared_ptr<engine::RenderTexture>& destination) override;
    // The frustum's far corners in world space relative to the camera, rows top-left,
    // top-right, bottom-right, bottom-left.
    static glm::mat4 FrustumCorners(const engine::Camera& camera);
    static void FrustumCornersBlit(const std::shared_ptr<engine::RenderTexture>& source,
                                   const std::shared_ptr<engine::RenderTexture>& destination,
                                   engine::Material& material, int pass);

    const std::shared_ptr<engine::Material>& fogMaterial() const { return m_FogMaterial; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;

private:
    std::shared_ptr<engine::Material> m_FogMaterial;
};

class FogControl : public engine::Component {
public:
    std::string TypeName() const override { return "FogControl"; }

    float FadeSpeed = 10.0f;
    float fadeFactor() const { return m_FadeFactor; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Take();

    float m_FadeFactor = 1.0f;
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<UnderWaterFog> m_Fog;
};

class EnvLightingUpdater : public engine::Component {
public:
    std::string TypeName() const override { return "EnvLightingUpdater"; }

    engine::Color AmbientColor{0, 0, 0, 0};
    bool ResetWhenDisable = false;

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Color m_SavedAmbient{0, 0, 0, 0};
};

class SerializedLightmapSetting : public engine::Component {
public:
    std::string TypeName() const override { return "SerializedLightmapSetting"; }

    std::vector<std::shared_ptr<engine::Texture2D>> lightmapFar;
    std::vector<std::shared_ptr<engine::Texture2D>> lightmapNear;
    int mode = 0;
    std::vector<engine::Ref<engine::GameObject>> m_ModifyObjs;

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
};

}  // namespace qv
