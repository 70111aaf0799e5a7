/*
 * Runs two gesture recognizers side by side that share a single flag. The touch recognizer casts a
 * ray where a finger lands and raises m_IsTouchOnModel if the model is under it, then lowers the
 * flag when the touch completes. The pan recognizer reads that flag on each report and turns the
 * model only while it is up. Both live from OnEnable to OnDisable.
 */
#include "actors/previews/QuorvelRotateController.h"

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "ui/UIManager.h"

namespace qv {

// The touch area is the screen size at this moment. The handlers capture a bare this, so the
// recognizers must not stay registered beyond the component's life; OnDisable takes them out.
void QuorvelRotateController::OnEnable() {
    m_TouchAreaRecognizer = std::make_shared<engine::AnyTouchRecognizer>(engine::Rect(
        0, 0, static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)));
    m_TouchAreaRecognizer->onRecognized.Add([this](engine::AnyTouchRecognizer& g) { OnTouchBegan(g); }, this);
    m_TouchAreaRecognizer->onComplete.Add([this](engine::AnyTouchRecognizer&) { m_IsTouchOnModel = false; }, this);
    engine::GestureKit::AddRecognizer(m_TouchAreaRecognizer);

    m_PanRecognizer = std::make_shared<engine::PanRecognizer>(0.5f);
    m_PanRecognizer->minTouches = 1;
    m_PanRecognizer->maxTouches = 2;
    m_PanRecognizer->onRecognized.Add([this](engine::PanRecognizer& g) { OnPan(g); }, this);
    engine::GestureKit::AddRecognizer(m_PanRecognizer);
}

void QuorvelRotateController::OnDisable() {
    // Deregistration needs the pointers, so it comes before the resets.
    if (m_TouchAreaRecognizer) engine::GestureKit::RemoveRecognizer(m_TouchAreaRecognizer);
    if (m_PanRecognizer) engine::GestureKit::RemoveRecognizer(m_PanRecognizer);
    m_TouchAreaRecognizer.reset();
    m_PanRecognizer.reset();
}

engine::GameObject* QuorvelRotateController::HitObject(engine::Camera* camera, glm::vec2 screen) {
    engine::RaycastHit hit;
    if (!camera || !engine::Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0}), hit)) return nullptr;
    return hit.collider->gameObject();
}

// Tests the direct parent only: the model root itself, or a collider two levels down, does not
// count.
bool QuorvelRotateController::IsChildOf(engine::GameObject* hit, const engine::Ref<engine::GameObject>& parent) {
    engine::Transform* up = hit ? hit->transform()->parent() : nullptr;
    return up && parent && up->gameObject() == parent.get();
}

void QuorvelRotateController::OnTouchBegan(engine::AnyTouchRecognizer& gesture) {
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    const glm::vec2 p = gesture.touchLocation();
    if (engine::GameObject* hit = HitObject(main, p)) {
        // Any hit decides: the interface camera is not asked.
        if (IsChildOf(hit, rotateGameObject)) m_IsTouchOnModel = true;
        return;
    }
    if (!CanUICamera) return;
    UIManager* ui = UIManager::GetInst();
    engine::GameObject* hit = HitObject(ui ? ui->UICamera() : nullptr, p);
    if (IsChildOf(hit, rotateGameObject) || IsChildOf(hit, RTTextureObj)) m_IsTouchOnModel = true;
}

void QuorvelRotateController::OnPan(engine::PanRecognizer& gesture) {
    // Yaw follows horizontal movement alone: a drag of 50 pixels to the right turns the model by
    // -20 degrees.
    if (gesture.IsOverUI() || !m_IsTouchOnModel || !rotateGameObject) return;
    rotateGameObject->transform()->Rotate({0, gesture.delta.x * DegreesPerPixel, 0});
}

}  // namespace qv
