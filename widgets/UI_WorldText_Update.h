// UI_WorldText_Update: keeps a UI element over a scene object. Each frame, in LateUpdate after
// the frame's updates moved things, the target's world position goes to a screen point through
// the main camera and back to a world point through the camera of the object "UICamera", and
// the element is put there plus `offset`. A target behind the main camera projects with a
// negative depth and is placed by the same rule. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "glm/glm.hpp"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace qv {

class UI_WorldText_Update : public engine::Component {
public:
    std::string TypeName() const override { return "UI_WorldText_Update"; }

    engine::Ref<engine::GameObject> target;
    glm::vec3 offset{0.0f};

    engine::Camera* uiCamera() const { return uiCamera_.get(); }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> uiCamera_;
};

}  // namespace qv
