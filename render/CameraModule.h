// The camera game module, registered by the game manager as "CameraModule": the one writer of
// the main camera and of its parent node (the rig). Callers read and write world-space pose
// properties; the module keeps the camera's pose in its parent's frame and the parent's
// position in the grandparent's frame, so moving the rig carries the camera along, and writes
// the engine once per frame in the game manager's late pass, adding the device tilt. It
// rebinds itself when the engine's main camera changes, blanks and restores the culling mask,
// widens the field of view once on narrow screens, keeps the single running camera animation
// and owns the battle scene's black sub-camera. Also the two camera components it reads
// (GravityCameraCfg, AdjustCamFovCfg) and its private tilt and aspect helpers.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "frame/GameModule.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace qv {

class SubCamera;

// Device-tilt settings of a scene camera; a camera without it gets no tilt.
class GravityCameraCfg : public engine::Component {
public:
    std::string TypeName() const override { return "GravityCameraCfg"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
    float XSpeed = 5.0f;
    float YSpeed = 7.5f;
    float SmoothRotateSpeed = 5.0f;
};

// Design resolution of a scene camera whose field of view widens once on narrower screens.
class AdjustCamFovCfg : public engine::Component {
public:
    std::string TypeName() const override { return "AdjustCamFovCfg"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
    float DefaultWidth = 1334.0f;
    float DefaultHeight = 750.0f;
    bool IsAdjust() const { return isAdjust_; }
    void SetAdjust(bool value) { isAdjust_ = value; }

private:
    bool isAdjust_ = false;
};

// Rotation that follows the accelerometer's deviation from its smoothed reading.
class GravityTilt {
public:
    void OnCameraChange(engine::Camera* camera);
    void OnLateUpdate();
    glm::quat GetGravityRotate() const;

private:
    engine::Ref<GravityCameraCfg> cfg_;
    glm::quat tilt_{1, 0, 0, 0};
    float smoothX_ = 0;
    float smoothY_ = 0;
};

// Widens a camera's vertical field of view once so a narrower screen shows the design width.
class AspectFovAdjuster {
public:
    void OnCameraChange(engine::Camera* camera);
    // design / screen when the screen is narrower than the design (remembered), else the
    // remembered scale (1 until a narrower screen was met). Portrait screens are inverted.
    float GetAspectScale(float w, float h);

    // The screen's width over its height in pixels, inverted when below 1 (portrait).
    static float ScreenAspect();
    // The vertical field of view that shows k times the width: 2 atan(tan(fov / 2) k).
    static float WidenedFov(float fovDegrees, float k);

private:
    float lastScale_ = 1.0f;
};

class CameraModule : public GameModule {
public:
    CameraModule() = default;

    // The module registered as "CameraModule" with the game manager, or null (no game manager,
    // no module, or one of another type, which is logged).
    static CameraModule* FromGameManager();

    // ---- world-space pose properties (each refreshes the binding first) ----
    glm::vec3 Pos();
    void SetPos(const glm::vec3& world);
    glm::quat Rot();
    void SetRot(const glm::quat& world);
    // Zero without a parent; written values are ignored then.
    glm::vec3 ParentPos();
    void SetParentPos(const glm::vec3& world);
    // The parent's local rotation, no conversion; identity without a parent.
    glm::quat ParentRot();
    void SetParentRot(const glm::quat& local);
    // The parent node's local scale in the engine, not stored; one without a parent.
    glm::vec3 ParentScale();
    void SetParentScale(const glm::vec3& scale);

    // ---- plain stored values ----
    bool Enable = true;
    glm::vec3 ParentPosOffset{0.0f};
    glm::quat RotOffset{1, 0, 0, 0};
    float Fov = 0;
    float FovOffset = 0;
    // Culling mask saved while the camera is blanked; 0 means nothing saved.
    int32_t MaskCache = 0;

    // ---- operations ----
    engine::Camera* GetCamera();
    // false blanks the culling mask (saving it), true puts the saved one back.
    void ActiveCamera(bool active);
    // The local rotation the late pass would write now: Rot × RotOffset × tilt.
    glm::quat GetFinalRot() const;
    void SaveFov();
    float LoadFov() const { return SavedFov; }
    void CreateBlackCamera();
    void ShowBlackCamera(bool show);
    SubCamera* BlackCamera() const { return blackCamera_.get(); }
    // The single camera-animation slot: a start ends the running one first.
    void StartCameraAnim(int32_t id, std::function<void()> endAction);
    void StopCameraAnim(int32_t id);
    int32_t AnimId() const { return animId_; }
    // Forgets the saved mask without putting it back on any camera.
    void ResetModule() { MaskCache = 0; }

    void OnStart() override;
    void OnLateUpdate() override;
    // true when it rebound the module in this call.
    bool RefreshMainCamera();

    // Stored local values, for tests and the camera commands.
    const glm::vec3& StoredPos() const { return pos_; }
    const glm::quat& StoredRot() const { return rot_; }
    const glm::vec3& StoredParentPos() const { return parentPos_; }
    float SavedFov = 0;

private:
    engine::Transform* Parent();
    engine::Transform* GrandParent();

    engine::Ref<engine::Camera> mainCamera_;
    engine::Ref<SubCamera> blackCamera_;
    GravityTilt tilt_;
    AspectFovAdjuster aspectFov_;
    int32_t animId_ = 0;
    std::function<void()> animEndAction_;
    glm::vec3 parentPos_{0.0f};
    glm::quat parentRot_{1, 0, 0, 0};
    glm::vec3 pos_{0.0f};
    glm::quat rot_{1, 0, 0, 0};
};

}  // namespace qv
