// A capture-to-sprite helper: ScreenSwitchBase renders its own camera list into a texture and
// shows a rectangle of it as a sprite in front of a watch camera; ScreenSwitchModule owns one
// and points it at the UI camera (and the main camera). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class SpriteRenderer;
class Texture2D;
}  // namespace engine

namespace qv {

class ScreenSwitchBase {
public:
    ScreenSwitchBase();
    virtual ~ScreenSwitchBase() = default;

    // Takes the screen size again.
    void Setup();
    // Stores the camera and derives the sprite scale from its width at its near plane + 1.
    void SetWatchCamera(engine::Camera* camera);
    void AddCamera(engine::Camera* camera);
    // A new texture (owned by the caller) holding `rect` of what the listed cameras show when
    // rendered first to last into a width x height target; none for a size below 1.
    virtual std::shared_ptr<engine::Texture2D> CaptureScreenshot(const engine::Rect& rect, int width, int height);
    // Captures and shows the picture as a sprite in front of the watch camera.
    virtual engine::SpriteRenderer* CreateSprite(const engine::Rect& rect, int width, int height);

    float spriteScale() const { return m_fSpriteScale; }
    const std::vector<engine::Ref<engine::Camera>>& cameras() const { return m_CamToRenderList; }
    const std::vector<engine::Ref<engine::SpriteRenderer>>& sprites() const { return m_SpriteList; }

private:
    engine::Ref<engine::Camera> m_WatchCamera;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_SpriteList;
    std::vector<engine::Ref<engine::Camera>> m_CamToRenderList;
    float m_fSpriteScale = 1.0f;
};

class ScreenSwitchModule : public engine::Component {
public:
    ScreenSwitchModule();
    std::string TypeName() const override { return "ScreenSwitchModule"; }

    engine::Rect m_TestRect;
    int m_Width = 0;
    int m_Height = 0;

    ScreenSwitchBase* screenSwitchBase() const { return m_ScreenSwitchBase.get(); }

protected:
    void Start() override;

private:
    std::unique_ptr<ScreenSwitchBase> m_ScreenSwitchBase;
};

}  // namespace qv
