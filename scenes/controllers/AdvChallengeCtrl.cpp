/*
 * Moves the camera between the map and a numbered boss while keeping the map's own control out of
 * the way. Focus disables that control, records the camera pose and starts the flight; Back starts
 * the return. Both flights report their end to ResumeMapCtrl, so m_MapResumeAllowed tells them
 * apart: false after Focus, true after Back. Taps take a separate path, from the recogniser
 * through a physics ray to TapAction.
 */
#include "scenes/controllers/AdvChallengeCtrl.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "render/CameraModule.h"
#include "render/LerpMoveCamera.h"
#include "scenes/controllers/AdventureMapCtrl.h"

namespace qv {

AdvChallengeCtrl::AdvChallengeCtrl() : m_TapRecognizer(std::make_shared<engine::TapRecognizer>()) {}

AdvChallengeCtrl::~AdvChallengeCtrl() = default;

void AdvChallengeCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    if (!in.is_object()) return;
    if (auto* map = reader.ReadRef<AdventureMapCtrl>(in, "m_kMapCtrl")) m_kMapCtrl = map;
    if (auto* enter = reader.ReadRef<engine::GameObject>(in, "m_kMapFuncEnter")) m_kMapFuncEnter = enter;
    if (auto* anchors = reader.ReadTransformRef(in, "m_kBossAnchors")) m_kBossAnchors = anchors;
    if (auto* lerp = reader.ReadRef<LerpMoveCamera>(in, "m_kCamLerp")) m_kCamLerp = lerp;
}

void AdvChallengeCtrl::Awake() {
    // Attached here and not in OnEnable, so switching the component on again adds no second
    // handler.
    m_TapRecognizer->onRecognized.Add([this](engine::TapRecognizer& t) { OnChallengeTap(t); }, this);
    HookCamLerp();
}

void AdvChallengeCtrl::HookCamLerp() {
    if (LerpMoveCamera* lerp = m_kCamLerp.get()) {
        // The mover may outlive this controller, so the callback holds a checked reference and not
        // a bare this.
        engine::Ref<AdvChallengeCtrl> self(this);
        lerp->OnMoveFinished = [self] {
            if (AdvChallengeCtrl* c = self.get()) c->ResumeMapCtrl();
        };
    }
}

void AdvChallengeCtrl::OnEnable() {
    engine::GestureKit::AddRecognizer(m_TapRecognizer);
    // Cleared first, so a failed search does not leave the island of an earlier enable in place.
    m_FileIslandMapCtrl = nullptr;
    if (engine::GameObject* island = engine::GameObject::Find("FileIsland"))
        m_FileIslandMapCtrl = island->GetComponent<AdventureMapCtrl>();
}

void AdvChallengeCtrl::OnDisable() {
    engine::GestureKit::RemoveRecognizer(m_TapRecognizer);
    if (LerpMoveCamera* lerp = m_kCamLerp.get()) lerp->StopMove();
}

void AdvChallengeCtrl::EnableCtrl(bool on) {
    engine::GameObject* enter = m_kMapFuncEnter.get();
    // Without the entry object nothing changes, not even the map's taps or the boss anchors.
    if (!enter) return;
    enter->SetActive(!on);
    if (AdventureMapCtrl* map = m_kMapCtrl.get()) map->EnableTap(!on);
    if (engine::Transform* anchors = m_kBossAnchors.get()) anchors->gameObject()->SetActive(on);
    // Only switching off touches the map control's enabled state; switching on leaves it running
    // until Focus disables it.
    if (!on) {
        if (AdventureMapCtrl* map = m_kMapCtrl.get()) map->SetEnabled(true);
    }
}

void AdvChallengeCtrl::Focus(int index, bool immediate) {
    // Index 3 looks for "CameraAnchors/boss_3" below this object. An unknown index returns before
    // the map control is disabled, so the map keeps the camera.
    engine::Transform* anchor = transform()->Find("CameraAnchors/boss_" + std::to_string(index));
    m_FocusAnchor = anchor;
    if (!anchor) return;
    if (AdventureMapCtrl* map = m_kMapCtrl.get()) map->SetEnabled(false);
    m_MapResumeAllowed = false;
    // Looked up here, not kept: the game manager's modules can end before this controller.
    if (CameraModule* module = CameraModule::FromGameManager()) {
        m_SavedCamPos = module->Pos();
        m_SavedCamRot = module->Rot();
    }
    m_Focused = true;
    HookCamLerp();
    LerpMoveCamera* lerp = m_kCamLerp.get();
    if (immediate) {
        if (lerp) lerp->SetTarget(anchor);
        // The flag was cleared above, so this leaves the map control off until Back allows it.
        ResumeMapCtrl();
    } else if (lerp) {
        lerp->MoveTo(anchor);
    }
}

void AdvChallengeCtrl::Back() {
    // Set before the flight starts, so even an immediate finish notice may enable the map control.
    m_MapResumeAllowed = true;
    HookCamLerp();
    if (m_Focused) {
        glm::vec3 pos = m_SavedCamPos;
        glm::quat rot = m_SavedCamRot;
        // The island map's current pose is preferred; the pose saved by Focus serves only when the
        // island or its pose is unavailable.
        if (AdventureMapCtrl* island = m_FileIslandMapCtrl.get()) {
            glm::vec3 p;
            glm::quat r;
            if (island->GetCurrentCamPosAndRot(p, r)) {
                pos = p;
                rot = r;
            }
        }
        if (LerpMoveCamera* lerp = m_kCamLerp.get())
            lerp->MoveTo(pos, rot);
        else
            ResumeMapCtrl();
    } else {
        ResumeMapCtrl();
    }
    // Taps stay off after the return; EnableCtrl(false) turns them on again.
    if (AdventureMapCtrl* map = m_kMapCtrl.get()) map->EnableTap(false);
}

// The order matters. Script references go first, so no tap reaches them during the return. Back
// reads m_Focused to choose between flying and resuming at once, so the flag is cleared last.
// EnableCtrl follows Back because Back turns the map's taps off.
void AdvChallengeCtrl::Reset() {
    LuaSelf = engine::lua::LuaTable();
    TapAction = engine::lua::LuaFunction();
    Back();
    EnableCtrl(false);
    m_Focused = false;
}

// Searches direct children only; the first name match wins, and a missing anchor gives null.
engine::Transform* AdvChallengeCtrl::GetBossAnchor(int index) const {
    engine::Transform* anchors = m_kBossAnchors.get();
    if (!anchors) return nullptr;
    const std::string name = "boss_" + std::to_string(index);
    for (int i = 0; i < anchors->childCount(); ++i) {
        engine::Transform* child = anchors->GetChild(i);
        if (child->gameObject()->name() == name) return child;
    }
    return nullptr;
}

void AdvChallengeCtrl::ResumeMapCtrl() {
    if (!m_MapResumeAllowed) return;
    if (AdventureMapCtrl* map = m_kMapCtrl.get()) map->SetEnabled(true);
}

void AdvChallengeCtrl::OnChallengeTap(engine::TapRecognizer& tap) {
    if (tap.IsOverUI() || !TapAction.IsAlive()) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::RaycastHit hit;
    // 0x20000 is bit 17, so objects on other layers in front of a boss do not block the tap.
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(glm::vec3(tap.touchLocation(), 0)), hit,
                                  engine::Physics::Infinity, kBossLayerMask))
        return;
    if (!hit.collider) return;
    engine::lua::LuaValue self =
        LuaSelf.IsAlive() ? engine::lua::LuaValue(engine::lua::LuaRef(LuaSelf)) : engine::lua::LuaValue();
    TapAction.Call({self, engine::lua::LuaValue(hit.collider->gameObject()->name())});
}

}  // namespace qv
