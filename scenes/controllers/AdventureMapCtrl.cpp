/*
 * Moves the adventure map's camera along a curve and reports taps on map objects to a Lua
 * callback. A pan changes only the target fraction of the curve; Update eases the current fraction
 * towards it, reads the pose there and applies it. Awake decides once whether that pose goes to
 * the shared camera module or to the scene's main camera. The recognizers get their handlers in
 * Awake but are registered only while the component is enabled. Taps reach the script only after
 * InitCallback.
 */
#include "scenes/controllers/AdventureMapCtrl.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "frame/DelayLuaFun.h"
#include "frame/LuaHelper.h"
#include "render/BezierCurve.h"
#include "render/CameraModule.h"
#include "widgets/BubbleInfo.h"

namespace qv {

namespace {
// A quaternion and its negative are the same rotation, hence the absolute value. The dot product
// is the cosine of half the angle between them, so the tolerance is about 0.16 degrees.
bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }
}  // namespace

AdventureMapCtrl::AdventureMapCtrl()
    : m_PanRecognizer(std::make_shared<engine::PanRecognizer>(0.5f)),
      m_TapRecognizer(std::make_shared<engine::TapRecognizer>()) {}

AdventureMapCtrl::~AdventureMapCtrl() = default;

// A missing key or a value that isn't a boolean leaves the current setting.
void AdventureMapCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader&) {
    if (in.is_object() && in.contains("IsCanMoveCamera") && in["IsCanMoveCamera"].is_boolean())
        IsCanMoveCamera = in["IsCanMoveCamera"].get<bool>();
}

void AdventureMapCtrl::Awake() {
    BubbleInfo::SetUICanvas3DObjShow(true);
    m_UseCameraModule = LuaHelper::GetGameManager() != nullptr;
    if (!m_UseCameraModule) m_MapCamera = engine::Camera::main();
    m_PanRecognizer->onRecognized.Add([this](engine::PanRecognizer& p) { OnMapPan(p); }, this);
    if (engine::Application::platform == engine::RuntimePlatform::IPhonePlayer) m_PanRecognizer->minTouches = 1;
    // The tap area is the screen size at this moment; nothing here updates it later.
    m_TapRecognizer->area = engine::Rect(0, 0, static_cast<float>(engine::Screen::width),
                                         static_cast<float>(engine::Screen::height));
    m_TapRecognizer->onRecognized.Add([this](engine::TapRecognizer& t) { OnMapTap(t); }, this);
    FindCurve();
}

void AdventureMapCtrl::FindCurve() { m_Curve = engine::GameObject::FindObjectOfType<BezierCurve>(); }

void AdventureMapCtrl::OnEnable() {
    EnableTap(true);
    engine::GestureKit::AddRecognizer(m_PanRecognizer);
}

void AdventureMapCtrl::OnDisable() {
    EnableTap(false);
    engine::GestureKit::RemoveRecognizer(m_PanRecognizer);
}

void AdventureMapCtrl::OnDestroy() { EnableTap(false); }

// The flag keeps the recognizer from being added or removed twice, so OnDestroy after OnDisable
// does nothing more. Enabling on an inactive component is ignored; OnEnable does it later.
void AdventureMapCtrl::EnableTap(bool on) {
    if (on) {
        if (!m_TapEnabled && isActiveAndEnabled()) {
            engine::GestureKit::AddRecognizer(m_TapRecognizer);
            m_TapEnabled = true;
        }
    } else if (m_TapEnabled) {
        engine::GestureKit::RemoveRecognizer(m_TapRecognizer);
        m_TapEnabled = false;
    }
}

void AdventureMapCtrl::InitCallback(engine::lua::LuaFunction callback, engine::lua::LuaTable self) {
    m_TapCallback = std::move(callback);
    m_TapCallbackSelf = std::move(self);
}

void AdventureMapCtrl::OnMapPan(engine::PanRecognizer& pan) {
    if (DelayLuaFun::IsInCountDown() || pan.IsOverUI()) return;
    // Dividing by 0 could produce a NaN, which would pass through the clamp and stay in the target
    // fraction. The error is logged once, not on every pan.
    if (!(m_PanDivisor != 0) || !std::isfinite(m_PanDivisor)) {
        if (!m_NoDivisorLogged) engine::Debug::LogError("[AdventureMapCtrl] the pan divisor is 0; pans are ignored");
        m_NoDivisorLogged = true;
        return;
    }
    // Dragging right lowers the fraction: from 0.5, a delta of 50 with a divisor of 1000 gives
    // 0.45. The clamp holds it at the ends of the curve.
    m_CurvePect = std::clamp(m_CurvePect - pan.delta.x / m_PanDivisor, 0.0f, 1.0f);
}

void AdventureMapCtrl::OnMapTap(engine::TapRecognizer& tap) {
    if (DelayLuaFun::IsInCountDown()) return;
    // Stamped before the UI and ray tests, so a tap that hits nothing also starts the countdown.
    DelayLuaFun::SetNow();
    if (tap.IsOverUI()) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(glm::vec3(tap.touchLocation(), 0)), hit)) return;
    if (!m_TapCallback.IsAlive() || !hit.collider) return;
    // If the self table is gone, nil takes its place, so the object's name remains the second
    // argument.
    engine::lua::LuaValue self = m_TapCallbackSelf.IsAlive() ? engine::lua::LuaValue(engine::lua::LuaRef(m_TapCallbackSelf))
                                                             : engine::lua::LuaValue();
    m_TapCallback.Call({self, engine::lua::LuaValue(hit.collider->gameObject()->name())});
}

bool AdventureMapCtrl::GetCurrentCamPosAndRot(glm::vec3& position, glm::quat& rotation) {
    // A curve that came with the scene after this component woke is taken when it is needed.
    if (!m_Curve) FindCurve();
    if (!m_Curve) {
        if (!m_NoCurveLogged) engine::Debug::LogError("[AdventureMapCtrl] no curve in the map scene");
        m_NoCurveLogged = true;
        return false;
    }
    // Each call advances the easing, so a second call in a frame would speed it up. With a factor
    // of 0.1, going from 0.2 towards 0.7 gives 0.25.
    m_CurrentPect = engine::Mathf::Lerp(m_CurrentPect, m_CurvePect, engine::Time::deltaTime * m_LerpSpeed);
    glm::vec3 direction(0);
    position = m_Curve->GetPointAt(m_CurrentPect, direction);
    rotation = engine::Transform::FromEuler(direction);
    return true;
}

void AdventureMapCtrl::Update() {
    // While this is off, pans still move the target fraction, so the camera glides there once it
    // is on again.
    if (!IsCanMoveCamera) return;
    glm::vec3 p;
    glm::quat r;
    if (!GetCurrentCamPosAndRot(p, r)) return;
    if (m_UseCameraModule) {
        CameraModule* module = CameraModule::FromGameManager();
        if (!module) return;
        // An unchanged pose is not written again, which also skips the module's extra late update.
        if (engine::Mathf::VectorEquals(module->Pos(), p) && SameRotation(module->Rot(), r)) return;
        module->SetPos(p);
        module->SetRot(r);
        module->OnLateUpdate();
        return;
    }
    engine::Camera* camera = m_MapCamera.get();
    if (!camera) return;
    const float f = engine::Time::deltaTime * m_LerpSpeed;
    engine::Transform* t = camera->transform();
    // This path eases twice: the curve point is already smoothed, and the camera then closes only
    // part of the remaining gap each frame.
    t->SetPosition(engine::Mathf::Lerp(t->position(), p, f));
    t->SetRotation(engine::Mathf::QuatSlerp(t->rotation(), r, std::clamp(f, 0.0f, 1.0f)));
}

}  // namespace qv
