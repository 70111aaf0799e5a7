// The screen-switch panel: it freezes what a list of cameras shows into a small texture, puts
// that picture on the animated cut-screen mesh drawn above everything by its show camera,
// blanks the listed cameras while the animation plays, and after the animation and a hold time
// calls the caller back and gives the cameras their culling masks again. One component on an
// object of its own ("UI_SwitchScreen_Update") under the UI camera's parent, reached through
// Instance; the rest of its state (templates, copies, capture texture, timers) is class-wide.
// ReleaseAll, called by the game manager's tear-down, releases it. Headless nothing 3-D is
// drawn, so the show camera draws the one mesh it exists for itself: while the cut-screen object
// is shown, its quad covers the view with the material's "_MainTex", the frozen picture.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/RenderTextureFormat.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/ImageEffect.h"

namespace engine {
class Animation;
class Camera;
class GameObject;
class RenderTexture;
class SkinnedMeshRenderer;
class Template;
}  // namespace engine

namespace qv {

class UI_SwitchScreen_Update : public engine::Component, public engine::ImageEffect {
public:
    UI_SwitchScreen_Update();
    std::string TypeName() const override { return "UI_SwitchScreen_Update"; }

    static constexpr const char* kObjectName = "UI_SwitchScreen_Update";
    static constexpr const char* kAnimState = "Cut_Screen";

    // The panel, found or created with its object on first use and again after ReleaseAll.
    static UI_SwitchScreen_Update* Instance();
    // The panel while it exists, else null; never creates it.
    static UI_SwitchScreen_Update* Current();
    // Replaces both template names; used when a panel next loads its templates.
    static void SetPrefabName(const std::string& cutScreenName, const std::string& doorName);
    // Drops the cut-screen copy, the black background, the pending calls (uncalled) and the
    // capture; blanked cameras get their masks back.
    static void ReleaseUI();
    // ReleaseUI, then the door template; once the cut-screen template is loaded, the panel's
    // object (destroyed at once) and that template too.
    static void ReleaseAll();

    // Appends the camera (once) to the capture list, with no mask saved.
    void AddCamera(engine::Camera* camera);
    // Gives blanked cameras their masks back, then empties the lists.
    void ClearCamera();
    void SetSwitchScreenParam(int nDepthBuffer, int nTextureHeight);
    void SetBlackBGShow(bool show);
    // Captures, shows the picture and the door, plays the cut-screen animation after the delay
    // and finishes (kAction, masks back) after delay + animation + hold. A switch that cannot
    // play is refused before any capture and calls kAction on the next timer tick. A switch
    // still pending is finished first.
    void DoCaptureAndPlay(float fDelayTime, float fHoldTime, bool bIsAutoCloseBlackBG, std::function<void()> kAction);
    void ResetCamera();
    void DelayCallLuaFunction(float fDelay, std::function<void()> kCallback);
    static engine::RenderTextureFormat m_RenderTextureFormat();

    // State for callers and tests.
    const std::vector<engine::Ref<engine::Camera>>& cameras() const { return m_CamToRenderList; }
    const std::vector<int>& savedMasks() const { return m_CamCullingMaskList; }
    int textureWidth() const { return m_TextureWidth; }
    int textureHeight() const { return m_TextureHeight; }
    int depthBuffer() const { return m_DepthBuffer; }
    float animLength() const { return m_fAnimLength; }
    static engine::Camera* ShowCamera();
    static engine::GameObject* CutScreenObj();
    static engine::GameObject* DoorObj();
    static const std::shared_ptr<engine::RenderTexture>& CaptureTexture();
    static bool TemplatesLoaded();
    // Which object serves as the black background (the system makes none).
    static void SetBlackBG(engine::GameObject* background);
    static engine::GameObject* BlackBG();
    // The texture the cut-screen quad shows while it is on screen, else null.
    static std::shared_ptr<engine::RenderTexture> ShownPicture();

    // The show camera's drawing: the cut-screen quad, a screen-covering picture.
    void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                       const std::shared_ptr<engine::RenderTexture>& destination) override;

protected:
    void Start() override;
    void Update() override;

private:
    void SetupShowCamera();
    void CreateDoor();
    void CreateCutScreen();
    void Capture();
    void RunPendingFinish();

    std::vector<engine::Ref<engine::Camera>> m_CamToRenderList;
    std::vector<int> m_CamCullingMaskList;
    engine::Ref<engine::Animation> m_Animation;
    float m_fScreenAspect = 1;
    int m_TextureHeight = 320;
    int m_TextureWidth = 0;
    int m_DepthBuffer = 24;
    float m_fCanvasMargin = 1.0f;
    float m_fAnimLength = 0;
};

}  // namespace qv
