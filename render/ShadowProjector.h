// Projected character shadows: the component on the scene object "ShadowProjector" (beside the
// engine's projector) keeps the registered shadow casters, fits an orthographic camera around
// them in each late-frame pass, renders them into a small texture and hands the projector the
// camera's frustum so the texture lands on the receiving layer. The statics reach the scene's
// instance; scene controllers and scripts register and clear casters through them.
// ShadowUtils fits a light camera around a box. Main thread only.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class GameObject;
class Projector;
class Renderer;
class RenderTexture;
class Shader;
}  // namespace engine

namespace qv {

enum class TextureWidthEnum { _16 = 16, _32 = 32, _64 = 64, _128 = 128, _256 = 256, _512 = 512 };

class ShadowUtils {
public:
    // The bounds' corners, shared by every fit.
    static std::array<glm::vec3, 8> s_Corners;
    // Puts the camera at the bounds' centre (keeping its rotation), backs it off until every
    // corner lies in front, and sizes its orthographic frustum around the corners with a margin
    // of 2 on the half-height. Nothing for a null camera.
    static void SetLightCamera(const engine::Bounds& bounds, engine::Camera* camera);
};

class ShadowProjector : public engine::Component {
public:
    std::string TypeName() const override { return "ShadowProjector"; }

    static constexpr const char* kObjectName = "ShadowProjector";
    static constexpr const char* kLightName = "Parkour_light_Cha";

    // The component of the scene object "ShadowProjector", looked up again when there is none
    // cached or refresh is set (a failed lookup keeps the old one).
    static ShadowProjector* GetInstance(bool refresh);
    // Registers the root's renderers as casters of the scene's projector; false (nothing
    // registered) without a projector, for a null root, or when the caster layer is unknown.
    static bool AddShadowCasterList(engine::GameObject* root, bool hideShadowObject, bool refresh);
    // Clears every registration: textures destroyed, layers and hidden "Shadow" objects restored.
    static void RemoveAllShadowCasterList();
    static void SetLightObject(engine::GameObject* light);

    // Settings (scene data).
    engine::Ref<engine::GameObject> m_LightObject;
    std::shared_ptr<engine::Shader> shadowReplaceShader;
    TextureWidthEnum m_TextureWidth = TextureWidthEnum::_256;
    TextureWidthEnum m_TextureHeight = TextureWidthEnum::_256;
    float m_ShadowFactor = 0.338f;
    float boundsOffset = 0;

    // False (logged) for a null root or an unknown caster layer.
    bool SetShadowCasterList(engine::GameObject* root, bool hideShadowObject);
    void RemoveShadowCasterList();
    void _SetLightObject(engine::GameObject* light);

    int TextureWidth() const { return static_cast<int>(m_TextureWidth); }
    void SetTextureWidth(int width);
    int TextureHeight() const { return static_cast<int>(m_TextureHeight); }
    void SetTextureHeight(int height);
    float ShadowFactor() const { return m_ShadowFactor; }
    void SetShadowFactor(float factor);
    float BulerWidth() const { return m_BulerWidth; }
    void SetBulerWidth(float width);

    engine::Camera* shadowCamera() const { return m_ShadowCamera.get(); }
    const std::shared_ptr<engine::RenderTexture>& shadowTexture() const { return m_ShadowTexture; }
    bool textureDirty() const { return m_TextureDirty; }
    size_t casterCount() const { return m_shadowCasterList.size(); }
    // How many times the texture was (re)built.
    int textureBuilds() const { return m_TextureBuilds; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CreateShadowTexture();
    void DestroyTexture();

    engine::Ref<engine::Projector> m_Projector;
    engine::Ref<engine::Camera> m_ShadowCamera;
    std::shared_ptr<engine::RenderTexture> m_ShadowTexture;
    bool m_TextureDirty = false;
    float m_BulerWidth = 1.0f;
    std::string m_CasterLayerName = "ShadowCaster";
    std::vector<engine::Ref<engine::Renderer>> m_shadowCasterList;
    std::vector<engine::Ref<engine::GameObject>> m_CasterRoots;
    std::vector<engine::Ref<engine::GameObject>> m_ShadowObjList;
    std::vector<engine::Ref<ShadowProjector>> m_ShadowProjectorList;
    int m_TextureBuilds = 0;
};

}  // namespace qv
