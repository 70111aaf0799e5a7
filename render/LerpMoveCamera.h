// LerpMoveCamera: glides the camera module's pose toward a target, a fixed fraction per frame
// at first and faster once within reach, and reports arrival; also reports finished pans to
// the scripts. Writes the module in its LateUpdate, before the module's own late pass.
// Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class PanRecognizer;
class Transform;
}  // namespace engine

namespace qv {

class CameraModule;

class LerpMoveCamera : public engine::Component {
public:
    LerpMoveCamera();
    ~LerpMoveCamera() override;
    std::string TypeName() const override { return "LerpMoveCamera"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    float m_fSpeed = 0.01f;
    float m_fFinishEpsilon = 0.005f;
    float m_fSpeedUpEpsilon = 0.1f;
    std::function<void()> OnMoveFinished;
    std::function<void(const glm::vec3&)> OnPanFinished;

    void MoveTo(const glm::vec3& position, const glm::quat& rotation);
    void MoveTo(engine::Transform* target);
    // Places the module at the target at once and drops a move without reporting it.
    void SetTarget(engine::Transform* target);
    void StopMove() { moving_ = false; }
    void SetEnableCameraModule(bool enable);
    // The module's switch as it stands (false without a module).
    bool EnableCameraModule() const;

    bool IsMoving() const { return moving_; }
    float Factor() const { return factor_; }
    engine::PanRecognizer& PanRecognizer() { return *pan_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnPan(engine::PanRecognizer& pan);
    // Looked up on each use: the game manager's modules can end before this camera, and a kept
    // pointer would outlive them.
    static CameraModule* Module();

    std::shared_ptr<engine::PanRecognizer> pan_;
    bool moving_ = false;
    glm::vec3 targetPos_{0.0f};
    glm::quat targetRot_{0, 0, 0, 0};
    float factor_ = 0;
};

}  // namespace qv
