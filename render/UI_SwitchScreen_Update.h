// The screen-switch display: one component on an object of its own ("UI_SwitchScreen_Update"),
// reached through Instance and released as a whole by ReleaseAll, which the game manager's
// tear-down calls after resetting the camera module. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace qv {

class UI_SwitchScreen_Update : public engine::Component {
public:
    std::string TypeName() const override { return "UI_SwitchScreen_Update"; }

    // The display, created with its object on first use and again after ReleaseAll.
    static UI_SwitchScreen_Update* Instance();
    // The display while it exists, else null; never creates it.
    static UI_SwitchScreen_Update* Current();
    // Closes the display: its object is destroyed at once and forgotten, so the next Instance
    // starts afresh. Nothing happens while no display exists.
    static void ReleaseAll();

    // ---- the capture side used by the scene controllers ----
    void ClearCamera() { m_Cameras.clear(); }
    // Once per camera; null is ignored.
    void AddCamera(engine::Camera* camera);
    // Depth-buffer bits and height in pixels of the capture texture.
    void SetSwitchScreenParam(int depthBits, int height);
    static void SetPrefabName(const std::string& first, const std::string& second);
    // Shows or hides the black background object, when there is one.
    void SetBlackBGShow(bool show);
    // Captures the listed cameras after the start delay (0 counts as 0.01 s) and plays the
    // switch; `finished` runs once the delay, the effect's length and the extra time are over.
    void DoCaptureAndPlay(float startDelay, float extraTime, bool autoCloseBlackBG, std::function<void()> finished);

    const std::vector<engine::Ref<engine::Camera>>& Cameras() const { return m_Cameras; }
    int DepthBits() const { return m_DepthBits; }
    int CaptureHeight() const { return m_Height; }
    static const std::string& PrefabName(int index);
    // Cameras captured by the last capture (what it recorded).
    const std::vector<engine::Ref<engine::Camera>>& Captured() const { return m_Captured; }
    float EffectLength = 0;
    engine::Ref<engine::GameObject> m_BlackBG;

private:
    std::vector<engine::Ref<engine::Camera>> m_Cameras;
    std::vector<engine::Ref<engine::Camera>> m_Captured;
    int m_DepthBits = 24;
    int m_Height = 0;
};

}  // namespace qv
