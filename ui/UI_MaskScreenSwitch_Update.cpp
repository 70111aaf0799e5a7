/*
 * Freezes the screen's picture on a mask image so the next screen can be built behind it.
 * SwitchTask captures the picture and leaves the material it used in m_Material; Step, SetStep and
 * MakeTextureTransparent then work on that same material.
 */
#include "ui/UI_MaskScreenSwitch_Update.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

namespace qv {

void UI_MaskScreenSwitch_Update::TryPlay(std::function<void()> completion) {
    StartCoroutine(SwitchTask(std::move(completion)));
}

// The completion is taken by value so that the coroutine owns it while suspended; a reference
// would dangle once TryPlay has returned.
engine::Task UI_MaskScreenSwitch_Update::SwitchTask(std::function<void()> completion) {
    // The frame of this step is drawn without the mask, so the grab sees the screen under it.
    if (engine::Image* mask = m_ImageMask.get()) mask->gameObject()->SetActive(false);
    co_await engine::EndOfFrame{};
    // Looked up again after the wait, since the image may have been destroyed in the meantime.
    if (engine::Image* mask = m_ImageMask.get()) {
        // A material of the template or set by script becomes this mask's own copy only when
        // the image has none.
        m_Material = std::dynamic_pointer_cast<engine::Material>(mask->material);
        if (!m_Material) {
            m_Material = std::make_shared<engine::Material>("ScreenSwitchMask");
            mask->material = m_Material;
        }
        m_tex = GrabScreen();
        m_Material->SetTexture("_MainTex", m_tex);
        // The material may be the same object as before with only its texture changed, so the
        // image is told explicitly.
        mask->SetMaterialDirty();
        mask->gameObject()->SetActive(true);
    } else {
        engine::Debug::LogWarning("[UI_MaskScreenSwitch_Update] no mask image: nothing captured");
    }
    // Runs with or without a mask image, so a switch that waits for it still goes on.
    if (completion) completion();
}

void UI_MaskScreenSwitch_Update::MakeTextureTransparent() {
    // The material comes from SwitchTask, from the template or from a script, so there may be none
    // before the first switch.
    if (!m_Material) {
        engine::Debug::LogError("[UI_MaskScreenSwitch_Update] MakeTextureTransparent needs m_Material");
        return;
    }
    auto tex = std::make_shared<engine::Texture2D>(1, 1, engine::TextureFormat::ARGB32, false, "TransparentMask");
    tex->SetPixel(0, 0, glm::vec4(0, 0, 0, 0));
    tex->Apply();
    m_Material->SetTexture("_MainTex", tex);
    // Letting go of the previous grab frees that screen-sized texture once nothing else holds it.
    m_tex = tex;
    SetStep(0);
}

float UI_MaskScreenSwitch_Update::Step() const { return m_Material ? m_Material->GetFloat("_Progress") : 0.0f; }

void UI_MaskScreenSwitch_Update::SetStep(float value) {
    if (m_Material) m_Material->SetFloat("_Progress", value);
}

std::shared_ptr<engine::Texture2D> UI_MaskScreenSwitch_Update::GrabScreen() {
    // The texture grows with the screen: 1920 x 1080 at three bytes per pixel is about 6.2 million
    // bytes for each grab.
    const int w = engine::Screen::width, h = engine::Screen::height;
    auto tex = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::RGB24, false, "ScreenSwitchGrab");
    tex->ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    tex->Apply();
    return tex;
}

void UI_MaskScreenSwitch_Update::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["m_ImageMask"] = w.WriteRef(m_ImageMask.get());
    if (m_Material) out["m_Material"] = w.WriteAsset(m_Material);
}

void UI_MaskScreenSwitch_Update::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    // A key that is absent leaves its member as it was; the material's key is written only when
    // there is a material.
    if (in.contains("m_ImageMask")) m_ImageMask = r.ReadRef<engine::Image>(in, "m_ImageMask");
    if (in.contains("m_Material")) m_Material = r.ReadAsset<engine::Material>(in, "m_Material");
}

}  // namespace qv
