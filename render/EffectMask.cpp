/*
 * Fits the particle systems and maskable graphics below a component to the nearest RectMask2D
 * above it, and hands one shared material to text and image graphics. EffectMask polls in Update
 * until the nearest Animator above is absent, disabled or through its first full pass, then
 * applies everything once. OnDisable divides the icon scale back out and OnEnable clears the
 * flags, so a re-enabled object is measured and fitted again. AddGUIOverlayShader obtains its
 * material in Awake, which has to come before Start hands it out.
 */
#include "render/EffectMask.h"

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace qv {
namespace {

// Below this an icon has no width to scale by (and dividing the scale back would divide by 0).
constexpr float kMinScale = 1e-6f;

struct Overlay {
    std::shared_ptr<engine::Material> material;
    void reset() { material.reset(); }
};

}  // namespace

// Makes the next Update run the whole fitting again. m_ScaleFactor needs no reset, since Update
// writes it before anything uses it.
void EffectMask::OnEnable() {
    m_Applied = false;
    m_Ready = false;
    m_Scaled = false;
    m_ScaledObjects.clear();
}

void EffectMask::Update() {
    // The m_Applied test must stay ahead of the factor: once applied, m_ScaleFactor is frozen, so
    // OnDisable divides by the value that was multiplied in even if the icon has been resized
    // since.
    if (m_Applied || !transform()->parent()) return;
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    if (!rect) return;
    // An icon 65 wide gives 65 / 130 = 0.5, one 260 wide gives 2.
    m_ScaleFactor = rect->rect().width / kIconWidth;

    engine::RectMask2D* mask = nullptr;
    engine::Animator* animated = nullptr;
    // The walk goes on to the root because mask and animator may sit at different levels; the null
    // tests keep the nearest of each.
    for (engine::Transform* t = transform()->parent(); t; t = t->parent()) {
        if (!mask) {
            if ((mask = t->gameObject()->GetComponent<engine::RectMask2D>())) m_MaskMaterialSet = false;
        }
        if (!animated) animated = t->gameObject()->GetComponent<engine::Animator>();
    }
    if (!animated || !animated->enabled()) {
        m_Ready = true;
    } else if (animated->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f) {
        m_Ready = true;
    } else if (!m_Ready) {
        // m_Applied is still false here, so the next frame repeats the search and the test.
        return;
    }
    m_Applied = true;

    const bool scale = maskMode == MaskMode::ICON && m_ScaleFactor > kMinScale;
    for (engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        if (engine::ParticleSystemRenderer* renderer = ps->renderer()) {
            if (auto material = renderer->material()) {
                material->SetFloat("_StencilComp", mask ? 4.0f : 8.0f);
                material->SetFloat("_Stencil", mask ? 2.0f : 0.0f);
            }
        }
        if (!scale) continue;
        engine::GameObject* object = ps->gameObject();
        // An object carrying two particle systems turns up twice; scaling it again at a factor of
        // 0.5 would leave it at a quarter of its size.
        if (std::find(m_ScaledObjects.begin(), m_ScaledObjects.end(), object) != m_ScaledObjects.end()) continue;
        object->transform()->SetLocalScale(object->transform()->localScale() * m_ScaleFactor);
        m_ScaledObjects.emplace_back(object);
    }
    m_Scaled = scale;
    for (engine::MaskableGraphic* graphic : gameObject()->GetComponentsInChildren<engine::MaskableGraphic>(true)) {
        if (mask)
            graphic->SetClipRect(mask->canvasRect(), true);
        else
            graphic->DisableRectClipping();
    }
    if (mask) {
        auto* image = mask->gameObject()->GetComponent<engine::Image>();
        // The mask's object needs an Image to carry the mask material. One added here ignores
        // raycasts, so it does not start catching input.
        if (!image) {
            image = mask->gameObject()->AddComponent<engine::Image>();
            image->raycastTarget = false;
            image->material = engine::Resources::LoadMaterial(kMaskMaterial);
        } else if (!m_MaskMaterialSet) {
            image->material = engine::Resources::LoadMaterial(kMaskMaterial);
        }
        m_MaskMaterialSet = true;
    }
}

void EffectMask::OnDisable() {
    if (maskMode != MaskMode::ICON || !m_Scaled) return;
    for (auto& object : m_ScaledObjects) {
        // m_Scaled is set only for a factor above kMinScale, so this never divides by zero.
        // Objects destroyed in the meantime are skipped.
        if (object) object->transform()->SetLocalScale(object->transform()->localScale() / m_ScaleFactor);
    }
    m_ScaledObjects.clear();
    m_Scaled = false;
}

void EffectMask::Serialize(nlohmann::json& out, engine::SerializeWriter&) const {
    out["maskMode"] = static_cast<int>(maskMode);
}

void EffectMask::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    // Only 1 gives OTHER; a missing key or another number falls back to ICON.
    maskMode = r.Read(in, "maskMode", 0) == 1 ? MaskMode::OTHER : MaskMode::ICON;
}

const std::shared_ptr<engine::Material>& AddGUIOverlayShader::OverlayMaterial() {
    return engine::SessionSlot<Overlay>().material;
}

void AddGUIOverlayShader::Awake() {
    auto& material = engine::SessionSlot<Overlay>().material;
    // The first component to wake loads the material for the rest. After a failed load the slot
    // stays empty, so the next Awake tries again.
    if (material) return;
    material = engine::Resources::LoadMaterial(kMaterialPath);
    if (!material) engine::Debug::LogError("!!!AddGUIOverlayShader Error: Shader(UI/Overlay) not find!!!");
}

void AddGUIOverlayShader::Start() {
    const auto& material = OverlayMaterial();
    if (!material) return;
    for (auto* g : gameObject()->GetComponentsInChildren<engine::Text>(true)) g->material = material;
    for (auto* g : gameObject()->GetComponentsInChildren<engine::Image>(true)) g->material = material;
    for (auto* g : gameObject()->GetComponentsInChildren<engine::RawImage>(true)) g->material = material;
}

}  // namespace qv
