// The on-screen joystick: a ring, a knob and a direction pointer on a panel, driven by a pan
// anywhere on the screen. By mode the ring stays put, jumps to the first touch, or also follows
// a finger beyond its radius; each knob move reports a ground direction (x, 0, y) and a power in
// percent of the radius. Fades in while touched, out on release. Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace qv {

class UI_Joystick_Ctrl : public engine::Component {
public:
    enum JoystickModeEnum { JME_Fix = 0, JME_Free = 1, JME_Follow = 2 };

    std::string TypeName() const override { return "UI_Joystick_Ctrl"; }

    std::function<void(glm::vec3, float)> OnJoystickMoveFunc;
    JoystickModeEnum m_eMode = JME_Follow;
    float m_HideTime = 0.5f;
    engine::Ref<engine::Camera> m_UICamera;
    engine::Ref<engine::Image> Image_Bg, Image_Fg, Image_Point;
    float m_Radium = 80;

    void SetImage(engine::Image* bg, engine::Image* fg, engine::Image* point);
    glm::vec3 Direction() const { return m_Direction; }
    float Power() const { return m_Power; }
    bool IsTouching() const { return m_bTouching; }
    // The point's x and y within the touch area's world bounds, edges included.
    bool IsInTouchArea(glm::vec3 point) const;
    engine::BoxCollider* TouchArea() const { return m_TouchArea.get(); }

    // The template's images, mode, radius and fade time; what it leaves out or gets wrong keeps
    // the constructor's value (a bad one is logged).
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CacheComponents();
    void OnPan(engine::PanRecognizer& gesture);
    void OnPanComplete(engine::PanRecognizer& gesture);
    void MoveKnob(glm::vec2 screen);
    void UpdateDirection(glm::vec2 v);
    // x and y of a screen point in the ring's local space.
    glm::vec2 RingLocal(glm::vec2 screen) const;
    void MoveRing(glm::vec2 offset);
    static void TweenImageAlpha(engine::Image* image, float from, float to, float duration);

    engine::Ref<engine::Transform> m_BgTrans, m_FgTrans;
    engine::Ref<engine::RectTransform> m_PointRect;
    engine::Ref<engine::BoxCollider> m_TouchArea;
    bool m_bTouching = false;
    glm::vec3 m_Direction{0.0f};
    float m_Power = 0;
    std::shared_ptr<engine::PanRecognizer> m_PanRecognizer;
};

}  // namespace qv
