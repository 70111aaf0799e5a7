// Camera: the projection state the UI and the scene controllers need, with exact math.
// View space follows the engine's convention: the camera looks along its +z (forward) axis and
// view matrices flip z, so eye-space depth is negative in front of the camera. Screen points are
// pixels from the bottom-left of the camera's pixel rectangle; their z is the depth in world
// units along the camera's forward axis. Viewport points are 0..1 over the pixel rectangle.
// The pixel size comes from the target texture when set, else from Screen. Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Ray.h"

namespace engine {

class PixelBuffer;
class RenderTexture;
class Shader;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Color = 2, Depth = 3, Nothing = 4 };

// Bits of Camera::depthTextureMode.
struct DepthTextureMode {
    enum : int { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;
    std::string TypeName() const override { return "Camera"; }

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras, lowest depth first (ties in enabling order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0;
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    Rect rect{0, 0, 1, 1};  // normalized viewport rectangle
    std::shared_ptr<RenderTexture> targetTexture;
    bool allowHDR = true;
    bool allowMSAA = true;
    bool useOcclusionCulling = true;
    int depthTextureMode = DepthTextureMode::None;

    // Takes the other camera's settings, pose (local position, rotation, scale) and layer.
    void CopyFrom(const Camera* other);

    // Renders every object with that shader instead of its own; tag "" for all of them, else
    // only objects whose shader has the tag, by its value.
    void SetReplacementShader(std::shared_ptr<Shader> shader, std::string tag);
    void ResetReplacementShader();
    const std::shared_ptr<Shader>& replacementShader() const { return replacementShader_; }
    const std::string& replacementTag() const { return replacementTag_; }

    // Renders now: records the render in the RenderLog, clears its viewport of the target (the
    // target texture, else the screen's frame buffer) by its clear flags (a sky clears to the
    // background colour: nothing 3-D is drawn), draws the canvases it renders, then runs the
    // object's image effects, the first reading what the camera drew.
    void Render();
    // The frame's render phase: the screen's frame buffer cleared to black, every enabled camera
    // once, lowest depth first, then the overlay canvases onto the screen.
    static void RenderAll();

    // What draws the UI into pixels (installed by the UI layer, which the graphics layer does
    // not know): the canvases of one camera, and the overlay canvases.
    struct CanvasDrawers {
        std::function<void(const Camera&, PixelBuffer&)> camera;
        std::function<void(PixelBuffer&)> overlay;
    };
    static void SetCanvasDrawers(CanvasDrawers drawers);

    // Aspect ratio: pixel width / pixel height unless set explicitly.
    float aspect() const;
    void SetAspect(float a) {
        aspect_ = a;
        aspectSet_ = true;
    }
    void ResetAspect() { aspectSet_ = false; }

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;
    glm::mat4 projectionMatrix() const;
    // A projection set by code replaces the computed one until ResetProjectionMatrix.
    void SetProjectionMatrix(const glm::mat4& m) {
        projection_ = m;
        projectionSet_ = true;
    }
    void ResetProjectionMatrix() { projectionSet_ = false; }
    // The projection for the graphics device: the engine's headless device uses the GL
    // convention, so this is the matrix unchanged.
    static glm::mat4 GetGPUProjectionMatrix(const glm::mat4& proj, bool renderIntoTexture);

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The camera pose without scale.
    glm::mat4 PoseMatrix() const;
    // Half the width and height (x, y) of the view at `distance` along the forward axis.
    glm::vec2 HalfExtentsAt(float distance) const;

    float aspect_ = 1;
    bool aspectSet_ = false;
    glm::mat4 projection_{1.0f};
    bool projectionSet_ = false;
    int enableOrder_ = 0;
    std::shared_ptr<Shader> replacementShader_;
    std::string replacementTag_;
};

}  // namespace engine
