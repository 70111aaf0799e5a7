// The blurred backdrop behind full-screen views: a down-sampled picture of what the main camera
// and the UI camera show, blurred in place by the three-pass blur shader, and mounted as a
// full-screen raw image behind the children of a UI object. One snapshot and one mounted image
// at a time, both owned by the manager. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class RenderTexture;
class Shader;
class Template;
}  // namespace engine

namespace qv {

class BlurShotManager {
public:
    struct BlurOptions {
        int DownSampleNum = 2;
        float BlurSpreadSize = 0.0f;
        int BlurIterations = 2;
    };
    static constexpr BlurOptions Default{2, 0.0f, 2};
    static constexpr const char* kShaderName = "PelkGame/Efx/RapidBlurEffect";
    static constexpr const char* kDownSampleValue = "_DownSampleValue";
    static constexpr const char* kImageTemplatePath = "UIPrefab/UI_BlurBackgroundShot";
    static constexpr const char* kImageName = "UI_BlurBackgroundShot(Clone)";
    // Limits on what a script may ask: a picture of at least one pixel, a bounded pass count.
    static constexpr int kMaxDownSample = 10;
    static constexpr int kMaxIterations = 16;

    // Made on first use; dropped by the runtime reset.
    static BlurShotManager& Instance();

    void Snapshot();
    // Takes and blurs a new picture. An earlier picture is released, unless the mounted image
    // shows it: then it goes with that image.
    void Snapshot(BlurOptions options);
    // Shows the picture as the parent's first child at that depth, unless there is no picture,
    // no parent, or the parent already holds one. A mounted image elsewhere is destroyed first.
    void Mount(engine::GameObject* parent, float posZ);
    // Releases the picture and destroys the mounted image.
    void Remove(int unused = 0);

    static void Lua_Snapshot() { Instance().Snapshot(); }
    static void Lua_Snapshot(int downSampleNum, float blurSpreadSize, int blurIterations);
    static void Lua_Mount(engine::GameObject* parent, float posZ) { Instance().Mount(parent, posZ); }
    static void Lua_Remove() { Instance().Remove(0); }

    const BlurOptions& options() const { return m_Options; }
    const std::shared_ptr<engine::RenderTexture>& shotTexture() const { return m_ShotTexture; }
    engine::GameObject* shotImage() const { return m_ShotImage.get(); }
    bool hasCapture() const { return m_ShotTexture != nullptr; }
    engine::GameObject* backdrop() const { return shotImage(); }
    const std::shared_ptr<engine::Material>& blurMaterial() const { return m_BlurMaterial; }

private:
    void TakePicture();
    void Blur();
    void ReleaseTexture(std::shared_ptr<engine::RenderTexture> texture);
    void DestroyImage();

    BlurOptions m_Options;
    std::shared_ptr<engine::Shader> m_BlurShader;
    std::shared_ptr<engine::Material> m_BlurMaterial;
    std::shared_ptr<engine::RenderTexture> m_ShotTexture;
    engine::Ref<engine::GameObject> m_ShotImage;
    // The texture the mounted image shows, when a newer snapshot replaced it.
    std::shared_ptr<engine::RenderTexture> m_ShownTexture;
};

}  // namespace qv
