/*
 * Runs a screen switch from capture to clean-up. Instance makes the panel, and Start builds its
 * show camera and asks for two templates, whose callbacks create the hidden door and cut-screen
 * copies. DoCaptureAndPlay renders the listed cameras into a texture, blanks them and sets two
 * timers, one to play the animation and one to finish. The timers move only in Update. Templates,
 * copies, texture and timers sit in one Shared object reached through S(), while the camera lists
 * and animation belong to the panel. Saved masks must go back through ResetCamera before the lists
 * or panel are dropped.
 */
#include "render/UI_SwitchScreen_Update.h"

#include <algorithm>
#include <cfloat>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/assets/Material.h"
#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/SystemInfo.h"
#include "engine/ui/RectTransform.h"
#include "foundation/TimerMgr.h"
#include "foundation/Util.h"
#include "resources/ResourceManager.h"
#include "ui/UIManager.h"

namespace qv {
namespace {

// State that outlives a single panel. The Ref members point at scene objects and are tested on
// use, since the object may have been destroyed; the shared_ptr members hold the templates and the
// capture texture themselves.
struct Shared {
    engine::Ref<UI_SwitchScreen_Update> panel;
    std::shared_ptr<engine::Template> cutScreenTemplate;
    std::shared_ptr<engine::Template> doorTemplate;
    bool cutScreenLoading = false;
    bool doorLoading = false;
    engine::Ref<engine::GameObject> blackBG;
    engine::Ref<engine::GameObject> cutScreenObj;
    engine::Ref<engine::GameObject> doorObj;
    engine::Ref<engine::GameObject> switchScreenObj;
    std::shared_ptr<engine::RenderTexture> captureTexture;
    engine::Ref<engine::SkinnedMeshRenderer> captureRenderer;
    engine::Ref<engine::Camera> showCamera;
    std::string cutScreenTemplateName = "Cut_Screen";
    std::string doorTemplateName = "Door_201";
    TimerMgr timers;
    // The switch that has been started and not finished: its finish, and its two timers.
    std::function<void()> pendingFinish;
    TimerMgr::TimerPtr playTimer, finishTimer;
    // Loads still on their way belong to this panel generation; a release starts a new one.
    int generation = 0;
    void reset() { *this = Shared(); }
};

Shared& S() { return engine::SessionSlot<Shared>(); }

int UiLayer() { return engine::LayerMask::NameToLayer("UI"); }

engine::Camera* UiCamera() {
    UIManager* ui = UIManager::GetInst();
    return ui ? ui->UICamera() : nullptr;
}

// Drops the finish without calling it, so the saved masks are the caller's concern: ReleaseUI
// restores them first, and RunPendingFinish has already moved the finish out.
void DropPending() {
    Shared& s = S();
    if (s.playTimer) s.timers.Clear(s.playTimer);
    if (s.finishTimer) s.timers.Clear(s.finishTimer);
    s.playTimer.reset();
    s.finishTimer.reset();
    s.pendingFinish = nullptr;
}

}  // namespace

UI_SwitchScreen_Update::UI_SwitchScreen_Update() {
    const int h = engine::Screen::height;
    // A height of zero gives an aspect of 1 instead of a division by zero. The aspect is taken
    // once here and Capture keeps using it.
    m_fScreenAspect = h > 0 ? static_cast<float>(engine::Screen::width) / static_cast<float>(h) : 1.0f;
    m_TextureWidth = engine::Screen::width;
}

UI_SwitchScreen_Update* UI_SwitchScreen_Update::Instance() {
    Shared& s = S();
    if (s.panel) return s.panel.get();
    engine::GameObject* host = engine::GameObject::Find(kObjectName);
    if (!host) host = engine::GameObject::Create();
    s.switchScreenObj = host;
    auto* panel = host->GetComponent<UI_SwitchScreen_Update>();
    // Parent, name, layer and position are set only when the component is new; a found object that
    // already has it keeps its own. An unknown UI layer reads as -1, which the max turns into
    // layer 0.
    if (!panel) {
        panel = host->AddComponent<UI_SwitchScreen_Update>();
        if (engine::Camera* ui = UiCamera(); ui && ui->transform()->parent())
            host->transform()->SetParent(ui->transform()->parent(), false);
        host->SetName(kObjectName);
        host->SetLayer(std::max(UiLayer(), 0));
        host->transform()->SetLocalPosition({0, 0, 60});
    }
    s.panel = panel;
    return panel;
}

UI_SwitchScreen_Update* UI_SwitchScreen_Update::Current() { return S().panel.get(); }

void UI_SwitchScreen_Update::SetPrefabName(const std::string& cutScreenName, const std::string& doorName) {
    S().cutScreenTemplateName = cutScreenName;
    S().doorTemplateName = doorName;
}

void UI_SwitchScreen_Update::Start() {
    SetupShowCamera();
    Shared& s = S();
    // Both callbacks compare this number with the current one, which tells a load asked for before
    // a release from one asked for after it.
    const int generation = s.generation;
    if (!s.doorTemplate && !s.doorLoading) {
        // Raised before the request, so a callback that runs at once still finds it set and can
        // lower it. A failed load lowers it too and leaves the template null, so a later Start may
        // ask again.
        s.doorLoading = true;
        ResourceManager::LoadPrefabAsync(s.doorTemplateName, [generation, name = s.doorTemplateName](std::shared_ptr<engine::Template> t) {
            Shared& now = S();
            if (now.generation != generation) {
                // Released while on its way: give back the use this load counted.
                if (t) ResourceManager::ReleaseResource(name);
                return;
            }
            now.doorLoading = false;
            if (!t) return;
            now.doorTemplate = std::move(t);
            // The panel is looked up now, not captured: it may have gone, or been replaced, while
            // the load ran. The template is kept either way.
            if (UI_SwitchScreen_Update* panel = now.panel.get()) panel->CreateDoor();
        });
    }
    if (!s.cutScreenTemplate && !s.cutScreenLoading) {
        s.cutScreenLoading = true;
        ResourceManager::LoadPrefabAsync(s.cutScreenTemplateName, [generation, name = s.cutScreenTemplateName](std::shared_ptr<engine::Template> t) {
            Shared& now = S();
            if (now.generation != generation) {
                // Released while on its way: give back the use this load counted.
                if (t) ResourceManager::ReleaseResource(name);
                return;
            }
            now.cutScreenLoading = false;
            if (!t) return;
            now.cutScreenTemplate = std::move(t);
            if (UI_SwitchScreen_Update* panel = now.panel.get()) panel->CreateCutScreen();
        });
    }
    transform()->SetLocalScale({1, 1, 1});
}

void UI_SwitchScreen_Update::SetupShowCamera() {
    auto* camera = gameObject()->GetComponent<engine::Camera>();
    if (!camera) camera = gameObject()->AddComponent<engine::Camera>();
    S().showCamera = camera;
    camera->orthographic = true;
    camera->nearClipPlane = -1;
    camera->farClipPlane = 50;
    // The largest depth: it draws after every other camera.
    camera->depth = FLT_MAX;
    const int ui = UiLayer();
    // Bit(-1) would select bit 31, so an unknown UI layer gets an empty mask instead. Layer 5
    // would give 1 << 5 = 32.
    camera->cullingMask = ui >= 0 ? static_cast<int>(engine::LayerMask::Bit(ui)) : 0;
    camera->clearFlags = engine::CameraClearFlags::Depth;
    if (engine::Camera* uiCamera = UiCamera()) camera->orthographicSize = uiCamera->orthographicSize;
    camera->allowHDR = false;
    camera->allowMSAA = false;
    camera->SetEnabled(false);
}

void UI_SwitchScreen_Update::CreateDoor() {
    Shared& s = S();
    if (s.doorObj || !s.doorTemplate) return;
    engine::GameObject* door = s.doorTemplate->Instantiate(transform(), false);
    if (!door) return;
    Util::SetLayer(door, std::max(UiLayer(), 0));
    door->transform()->SetLocalScale({1.1f, 1.1f, 1.1f});
    door->transform()->SetLocalPosition({1, 0, 0});
    door->SetActive(false);
    s.doorObj = door;
}

void UI_SwitchScreen_Update::CreateCutScreen() {
    Shared& s = S();
    if (!s.cutScreenTemplate) return;
    // The old copy is destroyed at once, so it is gone before the new one is made under the same
    // parent.
    if (engine::GameObject* old = s.cutScreenObj.get()) engine::Object::DestroyImmediate(old);
    engine::GameObject* cut = s.cutScreenTemplate->Instantiate(transform(), false);
    if (!cut) return;
    Util::SetLayer(cut, std::max(UiLayer(), 0));
    cut->SetActive(false);
    cut->transform()->SetLocalScale({1, 1, 1});
    cut->transform()->SetLocalPosition({0, 0, 0});
    s.cutScreenObj = cut;
    // Both are looked up inside the new copy, because the earlier ones belonged to the copy just
    // destroyed. A missing renderer means no capture, a missing animation makes DoCaptureAndPlay
    // refuse, and a missing state leaves the length at 0.
    s.captureRenderer = cut->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    m_Animation = cut->GetComponentInChildren<engine::Animation>(true);
    m_fAnimLength = 0;
    if (engine::Animation* animation = m_Animation.get()) {
        if (engine::AnimationState* state = animation->GetState(kAnimState)) m_fAnimLength = state->length();
    }
    if (engine::GameObject* canvas = UIManager::UICanvasObj()) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(canvas->transform())) {
            const engine::Rect r = rect->rect();
            // The scale of 1 set above stays when there is no canvas rectangle. A canvas of 1280 x
            // 720 with the margin of 1 gives 1281 / 100 = 12.81 across and 721 / 100 = 7.21 up.
            cut->transform()->SetLocalScale(
                {(r.width + m_fCanvasMargin) / 100.0f, (r.height + m_fCanvasMargin) / 100.0f, 1.0f});
        }
    }
}

// The two lists run in step: entry i of the masks belongs to camera i, and 0 means nothing is
// saved. A camera listed twice would be rendered again after its mask had been set to 0.
void UI_SwitchScreen_Update::AddCamera(engine::Camera* camera) {
    if (!camera) return;
    if (std::find(m_CamToRenderList.begin(), m_CamToRenderList.end(), camera) != m_CamToRenderList.end()) return;
    m_CamToRenderList.emplace_back(camera);
    m_CamCullingMaskList.push_back(0);
}

void UI_SwitchScreen_Update::ClearCamera() {
    // Forgetting a saved mask would leave its camera blank for good.
    ResetCamera();
    m_CamToRenderList.clear();
    m_CamCullingMaskList.clear();
}

void UI_SwitchScreen_Update::SetSwitchScreenParam(int nDepthBuffer, int nTextureHeight) {
    m_DepthBuffer = nDepthBuffer;
    m_TextureHeight = nTextureHeight;
}

void UI_SwitchScreen_Update::SetBlackBGShow(bool show) {
    if (engine::GameObject* bg = S().blackBG.get()) bg->SetActive(show);
}

void UI_SwitchScreen_Update::SetBlackBG(engine::GameObject* background) { S().blackBG = background; }
engine::GameObject* UI_SwitchScreen_Update::BlackBG() { return S().blackBG.get(); }

// ARGB1555 takes two bytes a pixel and ARGB32 four: a 568 x 320 picture needs 363,520 bytes
// against 727,040.
engine::RenderTextureFormat UI_SwitchScreen_Update::m_RenderTextureFormat() {
    return engine::SystemInfo::isOpenGLES3() ? engine::RenderTextureFormat::ARGB1555
                                              : engine::RenderTextureFormat::ARGB32;
}

void UI_SwitchScreen_Update::ResetCamera() {
    for (size_t i = m_CamToRenderList.size(); i-- > 0;) {
        engine::Camera* camera = m_CamToRenderList[i].get();
        if (camera && m_CamCullingMaskList[i] != 0) camera->cullingMask = m_CamCullingMaskList[i];
        // Given back: a later reset must not restore a mask the camera has since changed.
        m_CamCullingMaskList[i] = 0;
    }
}

void UI_SwitchScreen_Update::DelayCallLuaFunction(float fDelay, std::function<void()> kCallback) {
    if (!kCallback) return;
    S().timers.Wait(fDelay, std::move(kCallback));
}

void UI_SwitchScreen_Update::Capture() {
    Shared& s = S();
    // The width follows the screen's aspect and is cut to a whole number: 1920 x 1080 at a height
    // of 320 gives 568.9, so 568.
    m_TextureWidth = static_cast<int>(m_fScreenAspect * static_cast<float>(m_TextureHeight));
    const auto format = m_RenderTextureFormat();
    auto capture = std::make_shared<engine::RenderTexture>(m_TextureWidth, m_TextureHeight, m_DepthBuffer, format,
                                                           engine::RenderTextureReadWrite::Default,
                                                           "SwitchScreenCapture");
    // Both textures are made before any camera is touched, so a failure here leaves the masks as
    // they were and no camera blank.
    if (!capture->Create()) return;
    auto temporary = engine::RenderTexture::GetTemporary(m_TextureWidth, m_TextureHeight, m_DepthBuffer, format);
    if (!temporary) {
        capture->Release();
        return;
    }
    s.captureTexture = capture;
    engine::RenderTexture::SetActive(temporary);
    // Last to first: the camera added first draws last, on top.
    for (size_t i = m_CamToRenderList.size(); i-- > 0;) {
        engine::Camera* camera = m_CamToRenderList[i].get();
        if (!camera) continue;
        camera->targetTexture = temporary;
        camera->Render();
        camera->targetTexture.reset();
        // The order matters: render with the real mask, save it, then blank the camera. Saving
        // after the 0 was written would lose the mask for good.
        m_CamCullingMaskList[i] = camera->cullingMask;
        camera->cullingMask = 0;
    }
    engine::RenderTexture::SetActive(nullptr);
    // The picture must be copied out before the temporary is handed back, as the pool may then
    // give that texture to another user.
    engine::Graphics::Blit(temporary, capture);
    engine::RenderTexture::ReleaseTemporary(temporary);
    if (engine::SkinnedMeshRenderer* renderer = s.captureRenderer.get()) {
        if (auto material = renderer->material()) material->SetRenderTexture("_MainTex", capture);
    }
}

std::shared_ptr<engine::RenderTexture> UI_SwitchScreen_Update::ShownPicture() {
    Shared& s = S();
    engine::GameObject* cut = s.cutScreenObj.get();
    engine::SkinnedMeshRenderer* renderer = s.captureRenderer.get();
    if (!cut || !renderer || !cut->activeInHierarchy() || !renderer->isActiveAndEnabled()) return nullptr;
    auto material = renderer->material();
    return material ? material->GetRenderTexture("_MainTex") : nullptr;
}

void UI_SwitchScreen_Update::OnRenderImage(const std::shared_ptr<engine::RenderTexture>&,
                                           const std::shared_ptr<engine::RenderTexture>& destination) {
    // Nothing else on the show camera's layer is drawn by it (canvases have cameras of their own),
    // so without the quad the screen stays as the other cameras left it.
    std::shared_ptr<engine::RenderTexture> picture = ShownPicture();
    if (picture && !picture->released()) engine::Graphics::Blit(picture, destination);
}

void UI_SwitchScreen_Update::RunPendingFinish() {
    Shared& s = S();
    if (!s.pendingFinish) return;
    // Moved out before DropPending, which empties the slot. Both timers are cleared before the
    // call, so the finish cannot run a second time from its timer.
    std::function<void()> finish = std::move(s.pendingFinish);
    DropPending();
    finish();
}

void UI_SwitchScreen_Update::DoCaptureAndPlay(float fDelayTime, float fHoldTime, bool bIsAutoCloseBlackBG,
                                              std::function<void()> kAction) {
    Shared& s = S();
    // A switch still running is finished first, so its saved masks are given back before this
    // capture saves the current (blank) ones.
    RunPendingFinish();
    engine::Camera* show = s.showCamera.get();
    // Tested before the capture, so a refused switch blanks no camera. The door is not required.
    if (!show || !s.cutScreenObj || !m_Animation) {
        engine::Debug::LogError(std::string("[UI_SwitchScreen_Update] switch refused: ") +
                                (!show ? "the panel has not started" : !s.cutScreenObj ? "no cut-screen object"
                                                                                         : "no cut-screen animation"));
        // The caller still hears back, once, as after a switch.
        DelayCallLuaFunction(0, std::move(kAction));
        return;
    }
    if (engine::Camera* ui = UiCamera(); ui && show->orthographicSize != ui->orthographicSize)
        show->orthographicSize = ui->orthographicSize;
    s.cutScreenObj->SetActive(false);
    // The last picture is released before a new one is made. If the new capture fails, the
    // released() test in OnRenderImage keeps the old one off the screen.
    if (s.captureTexture) {
        s.captureTexture->Release();
        s.captureTexture.reset();
    }
    // Without a renderer nothing is captured and no camera is blanked, but the animation and the
    // finish still run.
    if (s.captureRenderer) Capture();
    m_Animation->Stop();
    show->SetEnabled(true);
    SetBlackBGShow(true);
    if (engine::GameObject* door = s.doorObj.get()) door->SetActive(true);
    s.cutScreenObj->SetActive(true);
    // Only an exact 0 is replaced, and the delay counts in both timers below. A delay of 0, an
    // animation of 1.5 and a hold of 0.5 finish after 0.01 + 1.5 + 0.5 = 2.01 seconds.
    const float d = fDelayTime == 0 ? 0.01f : fDelayTime;
    // A Ref, not this: the panel can be destroyed before the timers fire, and then only the steps
    // that need it are skipped.
    engine::Ref<UI_SwitchScreen_Update> self(this);
    s.pendingFinish = [self, bIsAutoCloseBlackBG, kAction = std::move(kAction)] {
        Shared& now = S();
        if (engine::GameObject* cut = now.cutScreenObj.get()) cut->SetActive(false);
        if (bIsAutoCloseBlackBG) {
            if (engine::GameObject* bg = now.blackBG.get()) bg->SetActive(false);
        }
        if (engine::GameObject* door = now.doorObj.get()) door->SetActive(false);
        if (kAction) kAction();
        if (engine::Camera* camera = now.showCamera.get()) camera->SetEnabled(false);
        if (UI_SwitchScreen_Update* panel = self.get()) panel->ResetCamera();
    };
    s.finishTimer = s.timers.Wait(d + m_fAnimLength + fHoldTime, [] {
        Shared& now = S();
        std::function<void()> finish = std::move(now.pendingFinish);
        now.pendingFinish = nullptr;
        now.playTimer.reset();
        now.finishTimer.reset();
        if (finish) finish();
    });
    s.playTimer = s.timers.Wait(d, [self] {
        S().playTimer.reset();
        UI_SwitchScreen_Update* panel = self.get();
        engine::Animation* animation = panel ? panel->m_Animation.get() : nullptr;
        if (!animation) return;
        animation->Stop();
        animation->Play();
    });
}

void UI_SwitchScreen_Update::Update() { S().timers.OnUpdate(engine::Time::deltaTime); }

void UI_SwitchScreen_Update::ReleaseUI() {
    Shared& s = S();
    // Masks saved by a capture are given back: nothing else will restore them.
    if (UI_SwitchScreen_Update* panel = s.panel.get()) panel->ResetCamera();
    if (engine::GameObject* cut = s.cutScreenObj.get()) engine::Object::Destroy(cut);
    s.cutScreenObj = nullptr;
    s.captureRenderer = nullptr;
    if (engine::GameObject* bg = s.blackBG.get()) engine::Object::Destroy(bg);
    s.blackBG = nullptr;
    DropPending();
    s.timers.Clear();
    if (s.captureTexture) {
        s.captureTexture->Release();
        s.captureTexture.reset();
    }
}

void UI_SwitchScreen_Update::ReleaseAll() {
    // Comes first, while the panel still exists: the masks go back through it, and the panel's
    // object is destroyed below.
    ReleaseUI();
    Shared& s = S();
    if (s.doorTemplate) {
        ResourceManager::ReleaseResource(s.doorTemplateName);
        s.doorTemplate.reset();
    }
    if (s.cutScreenTemplate) {
        if (engine::GameObject* host = s.switchScreenObj.get()) {
            // At once, not at the end of the frame: the next login may open a new panel in this frame.
            engine::Object::DestroyImmediate(host);
        }
        s.switchScreenObj = nullptr;
        s.panel = nullptr;
        s.doorObj = nullptr;
        s.showCamera = nullptr;
        ResourceManager::ReleaseResource(s.cutScreenTemplateName);
        s.cutScreenTemplate.reset();
        s.doorLoading = s.cutScreenLoading = false;
        // A door load may still be under way when the cut-screen template is in. The new number
        // makes its callback return the resource instead of creating a door.
        ++s.generation;
    }
}

engine::Camera* UI_SwitchScreen_Update::ShowCamera() { return S().showCamera.get(); }
engine::GameObject* UI_SwitchScreen_Update::CutScreenObj() { return S().cutScreenObj.get(); }
engine::GameObject* UI_SwitchScreen_Update::DoorObj() { return S().doorObj.get(); }
const std::shared_ptr<engine::RenderTexture>& UI_SwitchScreen_Update::CaptureTexture() { return S().captureTexture; }
// Looks at the cut-screen template alone; a switch can run without the door.
bool UI_SwitchScreen_Update::TemplatesLoaded() { return S().cutScreenTemplate != nullptr; }

}  // namespace qv
