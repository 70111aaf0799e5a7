/*
 * Captures the cameras into a reduced render texture, blurs it through temporary textures and
 * shows it on a UI image. Snapshot checks the options, retires the previous picture, then runs
 * TakePicture and Blur; Mount does nothing until a capture exists. m_ShotTexture is the current
 * picture, while m_ShownTexture holds an older one that the mounted image still displays. A new
 * snapshot therefore doesn't alter an image that is already mounted.
 */
#include "render/BlurShotManager.h"

#include <algorithm>
#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "render/BlurShader.h"
#include "ui/UIManager.h"

namespace qv {
namespace {

// The template sits beside the manager rather than in it, so Remove leaves it loaded for the next
// Mount.
struct Holder {
    std::unique_ptr<BlurShotManager> manager;
    std::shared_ptr<engine::Template> imageTemplate;
    void reset() {
        manager.reset();
        imageTemplate.reset();
    }
};

Holder& H() { return engine::SessionSlot<Holder>(); }

// The camera ends with no target texture, so its later renders don't go into the picture. A null
// camera is skipped, which lets a capture go on without a UI.
void RenderInto(engine::Camera* camera, const std::shared_ptr<engine::RenderTexture>& target) {
    if (!camera) return;
    camera->targetTexture = target;
    camera->Render();
    camera->targetTexture.reset();
}

}  // namespace

BlurShotManager& BlurShotManager::Instance() {
    auto& slot = H().manager;
    if (!slot) slot = std::make_unique<BlurShotManager>();
    return *slot;
}

void BlurShotManager::Snapshot() { Snapshot(Default); }

void BlurShotManager::Lua_Snapshot(int downSampleNum, float blurSpreadSize, int blurIterations) {
    Instance().Snapshot(BlurOptions{downSampleNum, blurSpreadSize, blurIterations});
}

void BlurShotManager::Snapshot(BlurOptions options) {
    // Script input: a shift past the screen's size or a huge pass count would make an empty
    // texture or stall the frame.
    if (options.DownSampleNum < 0 || options.DownSampleNum > kMaxDownSample || options.BlurIterations < 0 ||
        options.BlurIterations > kMaxIterations) {
        // Refusal comes before anything is changed, so the earlier options and picture stay in
        // use.
        engine::Debug::LogError("[BlurShotManager] refused options: down-sample " +
                                std::to_string(options.DownSampleNum) + ", iterations " +
                                std::to_string(options.BlurIterations));
        return;
    }
    m_Options = options;
    if (m_ShotTexture) {
        // The mounted image may still show the earlier picture: it then goes with that image.
        const auto* image = m_ShotImage ? m_ShotImage->GetComponent<engine::RawImage>() : nullptr;
        if (image && image->texture() == m_ShotTexture) {
            if (m_ShownTexture && m_ShownTexture != m_ShotTexture) ReleaseTexture(m_ShownTexture);
            m_ShownTexture = m_ShotTexture;
        } else {
            // Reached, for example, on a second snapshot in a row: with A mounted, snapshot B
            // parks A in m_ShownTexture, and snapshot C releases B here.
            ReleaseTexture(m_ShotTexture);
        }
        // Cleared before the capture because TakePicture leaves it unset when the texture can't be
        // created; the blur is then skipped.
        m_ShotTexture.reset();
    }
    TakePicture();
    if (m_ShotTexture) Blur();
}

void BlurShotManager::TakePicture() {
    const int n = m_Options.DownSampleNum;
    // Each shift step halves both sides: 1920 by 1080 with n = 2 gives 480 by 270.
    auto texture = std::make_shared<engine::RenderTexture>(engine::Screen::width >> n, engine::Screen::height >> n, 16,
                                                           engine::RenderTextureFormat::ARGB32,
                                                           engine::RenderTextureReadWrite::Default, "BlurShot");
    texture->filterMode = engine::FilterMode::Bilinear;
    texture->autoGenerateMips = false;
    if (!texture->Create()) return;
    m_ShotTexture = texture;
    engine::RenderTexture::SetActive(texture);
    if (engine::Camera* main = engine::Camera::main()) {
        // Both cameras render into the same texture, the UI second so that it lands over the
        // scene.
        RenderInto(main, texture);
        UIManager* ui = UIManager::GetInst();
        RenderInto(ui ? ui->UICamera() : nullptr, texture);
    }
    engine::RenderTexture::SetActive(nullptr);
}

void BlurShotManager::Blur() {
    // Built once and kept for later snapshots. If the shader isn't found, the material is made
    // from the bare name, the same one Install registers the passes under.
    if (!m_BlurMaterial) {
        BlurShader::Install();
        if (!m_BlurShader) m_BlurShader = engine::Shader::Find(kShaderName);
        if (!m_BlurShader) engine::Debug::LogWarning(std::string("[BlurShotManager] no shader ") + kShaderName);
        m_BlurMaterial = m_BlurShader ? std::make_shared<engine::Material>(m_BlurShader)
                                      : std::make_shared<engine::Material>(kShaderName, kShaderName);
    }
    const auto& target = m_ShotTexture;
    const int w = target->width, h = target->height;
    // The spread shrinks with the picture to cover the same width on screen: with DownSampleNum 2,
    // s is 1/4 and a spread of 8 becomes 2 pixels of the small texture.
    const float s = 1.0f / static_cast<float>(1 << m_Options.DownSampleNum);
    engine::Material& material = *m_BlurMaterial;
    material.SetFloat(kDownSampleValue, m_Options.BlurSpreadSize * s);
    auto a = engine::RenderTexture::GetTemporary(w, h, 0, target->format);
    if (!a) return;
    a->filterMode = engine::FilterMode::Bilinear;
    engine::Graphics::Blit(target, a, &material, 0);
    for (int i = 0; i < m_Options.BlurIterations; ++i) {
        // Each round spreads its taps one pixel further. With the default spread of 0, round 0
        // only copies and round 1 blurs with taps 1 apart.
        material.SetFloat(kDownSampleValue, s * m_Options.BlurSpreadSize + static_cast<float>(i));
        auto b = engine::RenderTexture::GetTemporary(w, h, 0, target->format);
        // Here a still holds the last finished round, and that is what gets copied to the target.
        if (!b) break;
        engine::Graphics::Blit(a, b, &material, 1);
        // Released before the next request, so at most two temporaries are held at once however
        // many rounds run.
        engine::RenderTexture::ReleaseTemporary(a);
        a = engine::RenderTexture::GetTemporary(w, h, 0, target->format);
        if (!a) {
            // With a already given back there is no result to copy. The target is written only
            // after the loop, so it keeps the unblurred capture.
            engine::RenderTexture::ReleaseTemporary(b);
            return;
        }
        engine::Graphics::Blit(b, a, &material, 2);
        engine::RenderTexture::ReleaseTemporary(b);
    }
    target->DiscardContents();
    engine::Graphics::Blit(a, target);
    engine::RenderTexture::ReleaseTemporary(a);
}

void BlurShotManager::Mount(engine::GameObject* parent, float posZ) {
    if (!parent || !m_ShotTexture) return;
    engine::Transform* node = parent->transform();
    for (int i = 0; i < node->childCount(); ++i) {
        // The name is what marks a parent as holding a backdrop, hence the SetName below for
        // template and fallback alike. Such a parent keeps its image and the picture on it, even
        // after a newer snapshot.
        if (node->GetChild(i)->gameObject()->name() == kImageName) return;
    }
    // One image at a time: the one mounted elsewhere goes (and the older picture it showed).
    DestroyImage();
    auto& imageTemplate = H().imageTemplate;
    if (!imageTemplate) imageTemplate = engine::Resources::LoadTemplate(kImageTemplatePath);
    engine::GameObject* image = imageTemplate ? imageTemplate->Instantiate() : nullptr;
    if (!image) {
        // Without the built-in template the same image is made here: a full-size raw image.
        engine::Debug::LogWarning(std::string("[BlurShotManager] no template ") + kImageTemplatePath);
        image = engine::GameObject::Create(kImageName);
        auto* rect = image->EnsureTransform<engine::RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        image->AddComponent<engine::RawImage>();
    }
    image->SetName(kImageName);
    m_ShotImage = image;
    image->transform()->SetParent(node, false);
    image->transform()->SetAsFirstSibling();
    image->transform()->SetLocalPosition({0.0f, 0.0f, posZ});
    if (auto* rect = dynamic_cast<engine::RectTransform*>(image->transform())) {
        // With the anchors stretched to the parent's corners, a zero size delta makes the image
        // exactly as large as the parent.
        rect->SetSizeDelta({0, 0});
        const int sw = engine::Screen::width, sh = engine::Screen::height;
        if (sh > 0 && static_cast<float>(sw) / static_cast<float>(sh) > 2.0f) {
            // Screens wider than 2:1 get extra width on both sides. At 2400 by 1000, d = (2400 -
            // 2000) * 0.5 * 750 / 1000 = 150, so each side moves out by 150.
            const float d = static_cast<float>(sw - 2 * sh) * 0.5f * 750.0f / static_cast<float>(sh);
            rect->SetOffsetMin(rect->offsetMin() - glm::vec2(d, 0));
            rect->SetOffsetMax(rect->offsetMax() + glm::vec2(d, 0));
        }
    }
    if (auto* raw = image->GetComponent<engine::RawImage>()) raw->SetTexture(m_ShotTexture);
}

// Unbinds the texture first if it is the active target. The caller's own pointer isn't cleared, so
// callers reset or reassign it themselves.
void BlurShotManager::ReleaseTexture(std::shared_ptr<engine::RenderTexture> texture) {
    if (!texture) return;
    if (engine::RenderTexture::active() == texture) engine::RenderTexture::SetActive(nullptr);
    texture->Release();
}

// Frees only the older picture kept for this image. m_ShotTexture is left alone, so Mount can call
// this and then show the current picture on a new image.
void BlurShotManager::DestroyImage() {
    if (engine::GameObject* image = m_ShotImage.get()) engine::Object::Destroy(image);
    m_ShotImage = nullptr;
    if (m_ShownTexture) {
        ReleaseTexture(m_ShownTexture);
        m_ShownTexture.reset();
    }
}

// The shader and material are kept, so a later Snapshot doesn't build them again.
void BlurShotManager::Remove(int) {
    if (m_ShotTexture) {
        engine::RenderTexture::SetActive(nullptr);
        ReleaseTexture(m_ShotTexture);
        m_ShotTexture.reset();
    }
    DestroyImage();
}

}  // namespace qv
