// Turns a previewed creature or character by a sideways drag. The rotation arms only when the
// touch began on the model: a main-camera ray hitting a direct child of `rotateGameObject`, or,
// when that ray hits nothing and `CanUICamera` is set, an interface-camera ray hitting a direct
// child of `rotateGameObject` or of `RTTextureObj` (the render-texture image). Each pan report
// turns the model by -0.4 degrees per pixel of horizontal movement about its own up axis.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/Gestures.h"

namespace engine {
class Camera;
}

namespace qv {

class QuorvelRotateController : public engine::Component {
public:
    std::string TypeName() const override { return "QuorvelRotateController"; }

    engine::Ref<engine::GameObject> rotateGameObject;
    engine::Ref<engine::GameObject> RTTextureObj;
    bool CanUICamera = false;

    bool IsTouchOnModel() const { return m_IsTouchOnModel; }

    static constexpr float DegreesPerPixel = -0.4f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTouchBegan(engine::AnyTouchRecognizer& gesture);
    void OnPan(engine::PanRecognizer& gesture);
    // The object owning the nearest collider on the camera's ray, or null.
    static engine::GameObject* HitObject(engine::Camera* camera, glm::vec2 screen);
    static bool IsChildOf(engine::GameObject* hit, const engine::Ref<engine::GameObject>& parent);

    std::shared_ptr<engine::PanRecognizer> m_PanRecognizer;
    std::shared_ptr<engine::AnyTouchRecognizer> m_TouchAreaRecognizer;
    bool m_IsTouchOnModel = false;
};

}  // namespace qv
