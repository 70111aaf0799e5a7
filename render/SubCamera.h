// SubCamera: a second camera under the main camera that copies its settings and, while shown,
// takes some layers out of the main camera's culling mask and draws them over it (the battle
// black camera, the adventure level's player camera). ResetCameraTransform: saves and puts
// back a camera node's and its parent's local pose and scale, so the camera module can give a
// camera back as it found it. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"

namespace qv {

class CameraModule;

class SubCamera : public engine::Component {
public:
    std::string TypeName() const override { return "SubCamera"; }

    // Finds the active object by name or path, else creates one with that name, and sets up
    // its SubCamera. An empty layer list keeps the default layers.
    static SubCamera* CreateSubCamera(const std::string& name, const std::vector<std::string>& layerNames);
    void InitSubCamera(engine::GameObject* object, const std::string& name, const std::vector<std::string>& layerNames);

    // The main camera this sub camera belongs to (cached): the module's camera, else the
    // engine's main camera.
    engine::Camera* LastMainCamera();
    engine::Camera* Sub_Camera() const { return subCamera_.get(); }

    // Moves the layer bits from the engine's main camera to the sub camera (show) or gives
    // them back to the main camera (hide). An unknown layer name moves bit 31.
    void ShowSubCamera(bool show);
    void SetSubCameraClearFlags(engine::CameraClearFlags flags);
    // Write the module's pose and move the camera at once, so this frame shows it.
    void SetMainCameraPos(const glm::vec3& position);
    void SetMainCameraRot(const glm::vec3& eulerDegrees);

    const std::vector<std::string>& LayerNames() const { return layerNames_; }

private:
    // Looked up on each use: the game manager's modules can end before this camera, and a kept
    // pointer would outlive them.
    static CameraModule* Module();

    engine::Ref<engine::Camera> lastMainCamera_;
    engine::Ref<engine::Camera> subCamera_;
    engine::Ref<engine::GameObject> node_;
    std::vector<std::string> layerNames_{"Character", "EffectSkill", "Bubble3DUI", "ShadowCaster"};
};

class ResetCameraTransform : public engine::Component {
public:
    std::string TypeName() const override { return "ResetCameraTransform"; }
    void Save();
    void Reset();

private:
    glm::vec3 pos_{0.0f};
    glm::quat rot_{0, 0, 0, 0};
    glm::vec3 scale_{0.0f};
    glm::vec3 parentPos_{0.0f};
    glm::quat parentRot_{0, 0, 0, 0};
    glm::vec3 parentScale_{0.0f};
};

}  // namespace qv
