/*
 * Renders a list of cameras into one off-screen texture, copies a rectangle of it into a plain
 * texture, and can hang that picture as a sprite under a watch camera. The screen size read at
 * construction feeds the sprite scale, so SetWatchCamera has to run before CreateSprite, which
 * returns null without a watch camera. The module's Start gives the UI camera both roles and lists
 * the main camera after it.
 */
#include "render/ScreenSwitchBase.h"

#include <algorithm>

#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/SpriteRenderer.h"
#include "ui/UIManager.h"

namespace qv {

namespace {
// A capture no larger than a screen of today's phones.
constexpr int kMaxCaptureSide = 8192;
}  // namespace

ScreenSwitchBase::ScreenSwitchBase() { Setup(); }

void ScreenSwitchBase::Setup() {
    m_ScreenWidth = engine::Screen::width;
    m_ScreenHeight = engine::Screen::height;
}

// The scale is worked out only here, from the stored screen width, so after a size change call
// Setup and then this again. A view 2 units wide on a 1000 pixel screen gives 2 / 1000 * 100 * 100
// = 20. A null camera or a zero width leaves the previous scale in place.
void ScreenSwitchBase::SetWatchCamera(engine::Camera* camera) {
    m_WatchCamera = camera;
    if (!camera || m_ScreenWidth <= 0) return;
    const float z = camera->nearClipPlane + 1.0f;
    const glm::vec3 right = camera->ViewportToWorldPoint({1, 0, z});
    const glm::vec3 left = camera->ViewportToWorldPoint({0, 0, z});
    m_fSpriteScale = (right.x - left.x) / static_cast<float>(m_ScreenWidth) * 100.0f * 100.0f;
}

void ScreenSwitchBase::AddCamera(engine::Camera* camera) {
    if (!camera) return;
    // List order is render order, and a camera listed twice would render twice per capture. The
    // check also covers a UI camera that is the main camera as well.
    if (std::find(m_CamToRenderList.begin(), m_CamToRenderList.end(), camera) == m_CamToRenderList.end())
        m_CamToRenderList.emplace_back(camera);
}

std::shared_ptr<engine::Texture2D> ScreenSwitchBase::CaptureScreenshot(const engine::Rect& rect, int width,
                                                                      int height) {
    if (width < 1 || height < 1 || width > kMaxCaptureSide || height > kMaxCaptureSide) {
        engine::Debug::LogError("[ScreenSwitchBase] refused a capture of " + std::to_string(width) + "x" +
                                std::to_string(height));
        return nullptr;
    }
    auto target = std::make_shared<engine::RenderTexture>(width, height, 0, "ScreenSwitchShot");
    auto picture =
        std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::ARGB32, false, "ScreenSwitchShot");
    for (auto& camera : m_CamToRenderList) {
        if (!camera) continue;
        camera->targetTexture = target;
        camera->Render();
    }
    // The target must be the active render texture before ReadPixels, which copies from whichever
    // one is active.
    engine::RenderTexture::SetActive(target);
    picture->ReadPixels(rect, 0, 0);
    picture->Apply();
    // The cameras let go of the target before it is released, so none of them goes on drawing into
    // it.
    for (auto& camera : m_CamToRenderList) {
        if (camera) camera->targetTexture.reset();
    }
    engine::RenderTexture::SetActive(nullptr);
    target->Release();
    return picture;
}

engine::SpriteRenderer* ScreenSwitchBase::CreateSprite(const engine::Rect& rect, int width, int height) {
    std::shared_ptr<engine::Texture2D> picture = CaptureScreenshot(rect, width, height);
    engine::Camera* watch = m_WatchCamera.get();
    if (!picture || !watch) return nullptr;
    engine::GameObject* object = engine::GameObject::Create("Sprite_");
    object->transform()->SetParent(watch->transform(), false);
    object->transform()->SetLocalPosition({0, 0, 100});
    object->transform()->SetLocalScale({m_fSpriteScale, m_fSpriteScale, 1});
    // An unknown layer name gives a negative index, which is raised to layer 0.
    object->SetLayer(std::max(engine::LayerMask::NameToLayer("UI"), 0));
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sortingOrder = 100;
    renderer->sprite = engine::Sprite::Create(picture, engine::Rect(0, 0, static_cast<float>(width),
                                                                   static_cast<float>(height)),
                                              {0.5f, 0.5f});
    m_SpriteList.emplace_back(renderer);
    return renderer;
}

ScreenSwitchModule::ScreenSwitchModule() : m_ScreenSwitchBase(std::make_unique<ScreenSwitchBase>()) {}

void ScreenSwitchModule::Start() {
    UIManager* ui = UIManager::GetInst();
    engine::Camera* uiCamera = ui ? ui->UICamera() : nullptr;
    if (!m_ScreenSwitchBase || !uiCamera) return;
    m_ScreenSwitchBase->SetWatchCamera(uiCamera);
    m_ScreenSwitchBase->AddCamera(uiCamera);
    m_ScreenSwitchBase->AddCamera(engine::Camera::main());
}

}  // namespace qv
