/*
 * Runs an on-screen joystick: a ring, a knob inside it and a pointer image, driven by a pan
 * recogniser that exists while the component is enabled. The first report of a touch may move the
 * ring under the finger and fades the images in. Each report then goes through MoveKnob, which
 * limits the knob to the radius, and UpdateDirection, which stores direction and power and calls
 * the move callback. Finger positions are measured in the ring's local space, so moving the ring
 * changes later readings. The end of the pan centres the knob and fades ring and knob out.
 */
#include "actors/input/UI_Joystick_Ctrl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <glm/gtc/constants.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Serialization.h"
#include "engine/tween/Tween.h"
#include "ui/UIManager.h"

namespace qv {

void UI_Joystick_Ctrl::SetImage(engine::Image* bg, engine::Image* fg, engine::Image* point) {
    Image_Bg = bg;
    Image_Fg = fg;
    Image_Point = point;
    // The cached transforms and the touch area derive from the images, so they are worked out
    // again after a change.
    CacheComponents();
}

void UI_Joystick_Ctrl::CacheComponents() {
    if (engine::Image* bg = Image_Bg.get()) {
        m_BgTrans = bg->transform();
        // Reuses a box collider already on the object, so repeated caching does not add more of
        // them.
        auto* area = gameObject()->GetComponent<engine::BoxCollider>();
        if (!area) area = gameObject()->AddComponent<engine::BoxCollider>();
        m_TouchArea = area;
        glm::vec2 size(0.0f);
        // The touch area takes the size of the ring's parent rectangle, not of the ring; without
        // such a parent its size is 0.
        if (auto* parent = dynamic_cast<engine::RectTransform*>(bg->transform()->parent())) {
            size = {parent->rect().width, parent->rect().height};
        }
        area->size = {size.x, size.y, 0};
    }
    if (engine::Image* fg = Image_Fg.get()) m_FgTrans = fg->transform();
    if (engine::Image* point = Image_Point.get()) {
        m_PointRect = dynamic_cast<engine::RectTransform*>(point->transform());
    }
}

namespace {

// A finite float under `key`, else the fallback (logged when present but unusable).
float ReadFinite(const nlohmann::json& in, const char* key, float fallback) {
    auto it = in.find(key);
    if (it == in.end() || it->is_null()) return fallback;
    if (it->is_number()) {
        const double v = it->get<double>();
        // Within float range too: a larger double would turn into an infinity.
        if (std::isfinite(v) && std::abs(v) <= std::numeric_limits<float>::max()) return static_cast<float>(v);
    }
    engine::Debug::LogError(std::string("[UI_Joystick_Ctrl] ") + key + " is not a usable number");
    return fallback;
}

}  // namespace

void UI_Joystick_Ctrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    if (!in.is_object()) return;
    if (auto it = in.find("m_eMode"); it != in.end() && !it->is_null()) {
        // The range is checked before the cast so that m_eMode holds only values from JME_Fix to
        // JME_Follow; anything else is logged and the current mode stays.
        if (it->is_number_integer() && it->get<int64_t>() >= JME_Fix && it->get<int64_t>() <= JME_Follow)
            m_eMode = static_cast<JoystickModeEnum>(it->get<int64_t>());
        else
            engine::Debug::LogError("[UI_Joystick_Ctrl] m_eMode is not a joystick mode");
    }
    m_HideTime = ReadFinite(in, "m_HideTime", m_HideTime);
    m_Radium = ReadFinite(in, "m_Radium", m_Radium);
    // An image is replaced only when the data yields one, so a missing reference keeps the image
    // already held.
    if (auto* bg = r.ReadRef<engine::Image>(in, "Image_Bg")) Image_Bg = bg;
    if (auto* fg = r.ReadRef<engine::Image>(in, "Image_Fg")) Image_Fg = fg;
    if (auto* point = r.ReadRef<engine::Image>(in, "Image_Point")) Image_Point = point;
}

void UI_Joystick_Ctrl::Awake() {
    CacheComponents();
    // Fading from 0 to 0 makes ring and knob transparent at once, so nothing shows before the
    // first touch.
    TweenImageAlpha(Image_Bg.get(), 0, 0, m_HideTime);
    TweenImageAlpha(Image_Fg.get(), 0, 0, m_HideTime);
    if (Image_Point) Image_Point->SetEnabled(false);
    if (UIManager* ui = UIManager::GetInst()) m_UICamera = ui->UICamera();
}

void UI_Joystick_Ctrl::OnEnable() {
    // A recogniser that is still held is already registered, so a second one would report every
    // pan twice.
    if (m_PanRecognizer) return;
    m_PanRecognizer = std::make_shared<engine::PanRecognizer>(0.1f);
    m_PanRecognizer->minTouches = 1;
    m_PanRecognizer->maxTouches = 2;
    // Reports keep coming while the finger holds still, so the knob follows every frame.
    m_PanRecognizer->restingCountsAsMoving = true;
    m_PanRecognizer->onRecognized.Add([this](engine::PanRecognizer& g) { OnPan(g); }, this);
    m_PanRecognizer->onComplete.Add([this](engine::PanRecognizer& g) { OnPanComplete(g); }, this);
    engine::GestureKit::AddRecognizer(m_PanRecognizer);
}

void UI_Joystick_Ctrl::OnDisable() {
    if (!m_PanRecognizer) return;
    // Taken out of the kit before the reference is dropped, because its callbacks hold this
    // component's bare pointer.
    engine::GestureKit::RemoveRecognizer(m_PanRecognizer);
    m_PanRecognizer.reset();
}

bool UI_Joystick_Ctrl::IsInTouchArea(glm::vec3 point) const {
    if (!m_TouchArea) return false;
    // Compares x and y only, edges included; the depth of the point does not matter.
    const engine::Bounds b = m_TouchArea->bounds();
    return point.x >= b.min().x && point.x <= b.max().x && point.y >= b.min().y && point.y <= b.max().y;
}

void UI_Joystick_Ctrl::TweenImageAlpha(engine::Image* image, float from, float to, float duration) {
    if (!image) return;
    engine::Color c = image->color();
    c.a = from;
    image->SetColor(c);
    // The starting alpha is already set on the image, so the fade runs from there. A duration of 0
    // or less becomes 0.001 seconds, which keeps it positive.
    engine::Tweens::Fade(image->gameObject(), to, duration <= 0 ? 0.001f : duration);
}

// Converts a screen point to world space through the interface camera and then to the ring's
// space, where (0, 0) is the ring's origin. Without a camera or a ring it returns (0, 0), which
// callers treat as a finger at the centre.
glm::vec2 UI_Joystick_Ctrl::RingLocal(glm::vec2 screen) const {
    engine::Camera* camera = m_UICamera.get();
    if (!camera || !m_BgTrans) return glm::vec2(0.0f);
    const glm::vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    const glm::vec3 local = m_BgTrans->InverseTransformPoint(world);
    return {local.x, local.y};
}

// Callers pass an offset measured in the ring's own space, but it is added to a position in the
// parent's space. The two agree only while the ring has no rotation or scale of its own.
void UI_Joystick_Ctrl::MoveRing(glm::vec2 offset) {
    if (m_BgTrans) m_BgTrans->SetLocalPosition(m_BgTrans->localPosition() + glm::vec3(offset, 0));
    // The touch area sits on this component's object, not on the ring, so it has to be shifted
    // separately to follow.
    if (m_TouchArea) m_TouchArea->center += glm::vec3(offset, 0);
}

void UI_Joystick_Ctrl::OnPan(engine::PanRecognizer& gesture) {
    if (!m_bTouching) {
        // Done once per touch and before MoveKnob, which measures against the moved ring and so
        // starts with the knob near the centre. In JME_Fix the ring stays and the knob goes
        // towards the finger.
        if (m_eMode == JME_Free || m_eMode == JME_Follow) MoveRing(RingLocal(gesture.touchLocation()));
        TweenImageAlpha(Image_Bg.get(), 0.15f, 1, m_HideTime);
        TweenImageAlpha(Image_Fg.get(), 0.15f, 1, m_HideTime);
        TweenImageAlpha(Image_Point.get(), 0.15f, 1, m_HideTime);
        m_bTouching = true;
    }
    MoveKnob(gesture.touchLocation());
}

void UI_Joystick_Ctrl::MoveKnob(glm::vec2 screen) {
    glm::vec2 v = RingLocal(screen);
    const float length = glm::length(v);
    const float excess = length - m_Radium;
    if (excess > 0) {
        // The ring follows by just the part beyond the radius. With radius 50 and the finger at
        // (60, 80), the length is 100 and the excess 50, so the ring moves by (30, 40) and the
        // knob, cut to (30, 40), is still under the finger.
        if (m_eMode == JME_Follow) MoveRing(v / length * excess);
        // A radius of 0 or less leaves the knob at the centre.
        v = v / length * std::max(m_Radium, 0.0f);
    }
    if (m_FgTrans) m_FgTrans->SetLocalPosition({v.x, v.y, 0});
    if (engine::Image* point = Image_Point.get()) {
        if (v.x == 0 || v.y == 0) {
            point->SetEnabled(false);
        } else {
            if (m_PointRect) {
                // The pointer image is stretched to the knob's distance and keeps its height. For
                // a knob at (30, 40) the width is 50 and the angle 53.13 - 180 = -126.87 degrees.
                m_PointRect->SetSizeDelta({glm::length(v), m_PointRect->sizeDelta().y});
                m_PointRect->SetLocalEulerAngles({0, 0, std::atan2(v.y, v.x) * 180 / glm::pi<float>() - 180});
            }
            point->SetEnabled(true);
        }
    }
    UpdateDirection(v);
}

void UI_Joystick_Ctrl::UpdateDirection(glm::vec2 v) {
    const float length = glm::length(v);
    // A knob at the centre has no direction (and a zero radius no power).
    const glm::vec2 n = length > 0 ? v / length : glm::vec2(0.0f);
    // The knob's vertical axis becomes z, giving a direction in the horizontal plane. A knob at
    // (30, 40) gives (0.6, 0, 0.8).
    m_Direction = {n.x, 0, n.y};
    // A percentage of the radius: with radius 50, a knob 25 from the centre gives 50. MoveKnob has
    // already limited the length, so the rim gives 100.
    m_Power = m_Radium > 0 ? length * 100 / m_Radium : 0;
    if (OnJoystickMoveFunc) OnJoystickMoveFunc(m_Direction, m_Power);
}

void UI_Joystick_Ctrl::OnPanComplete(engine::PanRecognizer& /*gesture*/) {
    // A pan that never reached OnPan has nothing to undo.
    if (!m_bTouching) return;
    m_bTouching = false;
    // Only the knob goes back; a ring moved during the touch stays there, and the next touch
    // measures from that place.
    if (m_FgTrans) m_FgTrans->SetLocalPosition(glm::vec3(0.0f));
    m_Direction = glm::vec3(0.0f);
    // The alpha drops to 0.15 at once and fades to 0 from there.
    TweenImageAlpha(Image_Bg.get(), 0.15f, 0, m_HideTime);
    TweenImageAlpha(Image_Fg.get(), 0.15f, 0, m_HideTime);
    if (Image_Point) Image_Point->SetEnabled(false);
}

}  // namespace qv
