// The battle scene's two camera controllers on "BattleCamera/CameraNode/Camera", both writing
// the camera module. BattleCamera keeps the camera behind one target (a creature or a
// formation node) at an offset chosen for that target, eased each late frame or placed at
// once. TouchCamera orbits the own side's tactics node with one finger and zooms with two,
// keeping the camera in front of "SceneObstacle" walls. Also the offset records they read.
// Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace qv {

class CameraModule;

// Offsets of a battle camera target, edited in the scene.
struct offset_cfg {
    glm::vec3 vectorOffset{0.0f};    // behind the look point, in the turned frame
    glm::vec3 rotationOffset{0.0f};  // Euler degrees added to the target's angles
    float vectorSmooth = 0;          // position smoothing time, seconds
    float rotationSmooth = 0;        // rotation blend divisor, seconds
};

// Camera settings a creature model may carry.
class CamCfg : public engine::Component {
public:
    std::string TypeName() const override { return "CamCfg"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
    glm::vec3 offset_config{0.0f};
    float vectorSmooth = 0;
    float rotationSmooth = 0;
};

class BattleCamera : public engine::Component {
public:
    std::string TypeName() const override { return "BattleCamera"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    offset_cfg QuorvelDefaultOffset_;
    offset_cfg QuorvelEvolutionOffset_;
    glm::vec3 PlayerTargetOffset{0.0f};
    bool m_Debug = false;
    std::vector<std::string> cam_path_array;

    void CameraLook(engine::Transform* target, bool evolution, bool snap);
    void SnapToTarget();
    // The place behind the target and the point looked at.
    void Goal(glm::vec3& goal, glm::vec3& look) const;

    float PositionSmoothing() const { return positionSmoothing_; }
    float RotationSmoothing() const { return rotationSmoothing_; }
    const glm::vec3& PositionOffset() const { return positionOffset_; }
    const glm::vec3& RotationOffset() const { return rotationOffset_; }
    const glm::vec3& LookOffset() const { return lookOffset_; }
    const glm::vec3& Velocity() const { return velocity_; }

protected:
    void LateUpdate() override;

private:
    // Looked up on each use: the game manager's modules can end before this camera, and a kept
    // pointer would outlive them.
    static CameraModule* Module();

    float positionSmoothing_ = 0.6f;
    float rotationSmoothing_ = 8.0f;
    engine::Ref<engine::Transform> target_;
    glm::vec3 positionOffset_{0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 rotationOffset_{0.0f};
    glm::vec3 lookOffset_{0.0f};
};

enum class TouchCameraState : int32_t { None = 0, Rotate = 1 };

class TouchCamera : public engine::Component {
public:
    std::string TypeName() const override { return "TouchCamera"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    float RotateSpeed = 0.1f;
    float ZoomSpeed = 5.0f;
    float MobileZoomSeepd = 1.0f;
    float RotateYMin = 15.0f;
    float RotateYMax = 65.0f;
    float DistanceMin = 8.0f;
    float DistanceMax = 20.0f;
    float MaxOffset = 10.0f;

    // Switching on reads the camera's current place as the orbit; without the tactics node or
    // the camera module it logs and stays off.
    void Active(bool active);
    bool IsActive() const { return active_; }
    // One frame of touches (screen positions, first two count).
    void ProcessTouches(const std::vector<glm::vec2>& touches);
    // The mouse form: left button drags, the wheel zooms. Not run by the per-frame update.
    void ProcessMouse();
    void RotateBy(float dx, float dy);
    void Zoom(float delta);
    void ApplyOrbit();
    void ResyncDistance(const glm::vec3& pivot);
    int32_t ObstacleMask();

    float Distance() const { return distance_; }
    float Yaw() const { return yaw_; }
    float Pitch() const { return pitch_; }
    TouchCameraState State() const { return state_; }

protected:
    void Update() override;

private:
    std::optional<glm::vec2> touch0_;
    std::optional<glm::vec2> touch1_;
    glm::vec2 pinchVector_{0.0f};
    float pinchDistance_ = 0;
    std::optional<glm::vec3> mouse_;
    std::optional<glm::vec3> spare_;
    bool active_ = false;
    float distance_ = 10;
    float yaw_ = 0;
    float pitch_ = 0;
    engine::Ref<engine::Transform> pivot_;
    TouchCameraState state_ = TouchCameraState::None;
    bool zoomed_ = false;
    int32_t obstacleMask_ = -1;
};

}  // namespace qv
