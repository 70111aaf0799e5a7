// Particle effects and overlay graphics inside the interface. EffectMask clips the particles of
// a UI element to the nearest scrolling area above it and, for icons, scales them to the icon,
// once the holding panel's opening animation has finished. AddGUIOverlayShader gives every text
// and image under it the shared overlay material. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace qv {

enum class MaskMode { ICON = 0, OTHER = 1 };

class EffectMask : public engine::Component {
public:
    std::string TypeName() const override { return "EffectMask"; }

    static constexpr float kIconWidth = 130.0f;
    static constexpr const char* kMaskMaterial = "Material/UI_PSMask";

    MaskMode maskMode = MaskMode::ICON;

    bool applied() const { return m_Applied; }
    float scaleFactor() const { return m_ScaleFactor; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    bool m_Applied = false;
    bool m_Ready = false;
    float m_ScaleFactor = 1.0f;
    // Only a factor applied is undone (a zero-wide icon is not scaled at all).
    bool m_Scaled = false;
    std::vector<engine::Ref<engine::GameObject>> m_ScaledObjects;
    bool m_MaskMaterialSet = false;
};

class AddGUIOverlayShader : public engine::Component {
public:
    std::string TypeName() const override { return "AddGUIOverlayShader"; }

    static constexpr const char* kMaterialPath = "Material/MatOverlay";
    static const std::shared_ptr<engine::Material>& OverlayMaterial();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace qv
