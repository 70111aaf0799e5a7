// VantaCmtHideScene: the timeline command that fades the camera's black plane in and hides the
// battle scene behind it. Play shows the black camera; the plane's tint alpha follows the
// elapsed time over FadeTime (and keeps its last fade value); on the first frame at or after
// FadeTime the active scene's roots are deactivated, last to first, except those hidden and
// not saved (hide flags 61) and those already inactive. Stop (or a pause) gives them back and
// hides the black camera. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "cinematics/VantaCmtBase.h"
#include "engine/assets/MaterialProperties.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace qv {

class CameraModule;

class VantaCmtHideScene : public VantaCmtBase {
public:
    static constexpr const char* kPlanePath = "BlackCamera/Screen_Black/Plane001";
    static constexpr int kHideAndDontSave = 61;

    std::string TypeName() const override { return "VantaCmtHideScene"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    void Init(VantaCmtTimeLineCtrl* timeline) override;
    void Play() override;
    void Stop(bool immediate) override;
    void OnPause(bool pause) override;
    // One frame of the fade and the hiding; called every frame while playing and not paused.
    void Step(float dt);

    float FadeTime = 0;

    float Elapsed() const { return m_Elapsed; }
    size_t HiddenCount() const { return m_HiddenObjects.size(); }
    bool HasPlane() const { return m_Renderer.get() != nullptr; }

protected:
    void Update() override;

private:
    void SetBlackAlpha(float alpha);
    void HideSceneOn();
    void HideSceneOff();

    float m_Elapsed = 0;
    engine::Ref<engine::MeshRenderer> m_Renderer;
    engine::MaterialPropertyBlock m_Block;
    std::vector<engine::Ref<engine::GameObject>> m_HiddenObjects;
    bool m_SceneHidden = false;
};

}  // namespace qv
