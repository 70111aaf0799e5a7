/*
 * Drives the level's frame, camera, touch input and screen switch, and lets go of what the level
 * holds when it is switched off. Each frame advances the level's timers, then the base class, then
 * the camera follow. Camera reads and writes share one choice: the sub camera if it is wanted and
 * alive, otherwise the game manager's camera module once InitCamera has taken it. ResetCameraPos
 * fixes the depth and the player offset that the follow then uses, and ClampCameraPos may hold the
 * result at a level end. Touch recognisers are made in OnEnable and dropped by ResetAll.
 */
#include "scenes/controllers/AdventureLevelCtrl.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "frame/DelayLuaFun.h"
#include "frame/LuaHelper.h"
#include "render/CameraModule.h"
#include "render/ShadowProjector.h"
#include "render/SubCamera.h"
#include "render/UI_SwitchScreen_Update.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

constexpr const char* kTag = "[AdventureLevelCtrl] ";

// An exact test: the zero vector stands for "nothing stored" in the last good camera positions.
bool IsZero(const glm::vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

float ReadNumber(const nlohmann::json& in, const char* key, float fallback) {
    auto it = in.find(key);
    if (it == in.end() || !it->is_number()) return fallback;
    const float v = it->get<float>();
    // A number too large for a float, such as 1e300, would turn into infinity, so it is replaced
    // by the fallback.
    return std::isfinite(v) ? v : fallback;
}

bool ReadBool(const nlohmann::json& in, const char* key, bool fallback) {
    auto it = in.find(key);
    // Only JSON true and false count; a 1 or a "true" string gives the fallback.
    return it != in.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace

AdventureLevelCtrl::AdventureLevelCtrl() = default;
AdventureLevelCtrl::~AdventureLevelCtrl() = default;

// The references and tuning values a level scene may carry.
void AdventureLevelCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    if (!in.is_object()) return;
    if (auto* o = reader.ReadRef<engine::GameObject>(in, "SceneObj")) SceneObj = o;
    if (auto* o = reader.ReadRef<engine::GameObject>(in, "PlayerRoot")) PlayerRoot = o;
    if (auto* o = reader.ReadRef<engine::GameObject>(in, "EventRoot")) EventRoot = o;
    if (auto* o = reader.ReadRef<engine::GameObject>(in, "m_CameraPosLeftLimitObj")) m_CameraPosLeftLimitObj = o;
    if (auto* o = reader.ReadRef<engine::GameObject>(in, "m_CameraPosRightLimitObj")) m_CameraPosRightLimitObj = o;
    // The current value is passed as the fallback, so a key the scene leaves out keeps the field's
    // default.
    m_UseSubCamera = ReadBool(in, "m_UseSubCamera", m_UseSubCamera);
    PlayerMoveSpeed = ReadNumber(in, "PlayerMoveSpeed", PlayerMoveSpeed);
    PetMoveSpeed = ReadNumber(in, "PetMoveSpeed", PetMoveSpeed);
    OffsetOfDesAndMaster = ReadNumber(in, "OffsetOfDesAndMaster", OffsetOfDesAndMaster);
    OffsetOfPetAndMaster = ReadNumber(in, "OffsetOfPetAndMaster", OffsetOfPetAndMaster);
    NodeMoveSpeed = ReadNumber(in, "NodeMoveSpeed", NodeMoveSpeed);
    MoveIsUseTimeDelta = ReadBool(in, "MoveIsUseTimeDelta", MoveIsUseTimeDelta);
    PetMoveIsUseTimeDelta = ReadBool(in, "PetMoveIsUseTimeDelta", PetMoveIsUseTimeDelta);
}

// ---- lifecycle ----

void AdventureLevelCtrl::OnEnable() { AddTouchRecognizers(); }

void AdventureLevelCtrl::Update() {
    m_LevelTimerMgr.OnUpdate(engine::Time::deltaTime);
    SceneDollBase::Update();
    // Last, so the camera follows the position the player has after this frame's base update.
    UpdateCameraFollow();
}

void AdventureLevelCtrl::OnDisable() { ResetAll(); }

// Removing the recognisers again after OnDisable does no harm, since the pointers are already
// empty then.
void AdventureLevelCtrl::OnDestroy() {
    RemoveTouchRecognizers();
    SceneDollBase::OnDestroy();
}

// Movers are released before ReleaseDolls, while their references can still be followed.
// Afterwards touches stay off until AddTouchRecognizers runs again, as it does in OnEnable.
void AdventureLevelCtrl::ResetAll() {
    if (PlayerMoveController* own = m_OwnMover.get()) own->Release(false);
    m_OwnMover = nullptr;
    if (PlayerMoveController* pet = m_PetMover.get()) pet->Release(false);
    m_PetMover = nullptr;
    m_PetDollName.clear();
    ShadowProjector::RemoveAllShadowCasterList();
    for (auto& [node, mover] : m_NodeMovers)
        if (mover) mover->Release(false);
    m_NodeMovers.clear();
    ReleaseDolls();
    // Drops pending delayed callbacks, so none of them fires into a level that has been reset.
    m_LevelTimerMgr.Clear();
    RemoveTouchRecognizers();
}

// ---- cameras ----

bool AdventureLevelCtrl::UsingSubCamera() const { return m_UseSubCamera && m_SubCamera; }

void AdventureLevelCtrl::InitLevel() {
    // Comes first because the screen switch takes its camera list from whichever camera this sets
    // up.
    InitCamera();
    InitSwitchScreenCameras();
}

void AdventureLevelCtrl::SetUseSubCamera(bool use) {
    m_UseSubCamera = use;
    InitCamera();
}

// InitCamera reads the list only when it first sets up a camera, so names must be added before
// InitLevel.
void AdventureLevelCtrl::AddCameraLayerNames(const std::string& name) {
    if (std::find(m_CameraLayerNames.begin(), m_CameraLayerNames.end(), name) == m_CameraLayerNames.end())
        m_CameraLayerNames.push_back(name);
}

void AdventureLevelCtrl::InitCamera() {
    if (m_UseSubCamera) {
        // Made once and then shown again; if it has been destroyed, the reference tests empty and
        // a new one is made.
        if (!m_SubCamera) {
            m_SubCamera = SubCamera::CreateSubCamera("PlayerCamera", m_CameraLayerNames);
            if (SubCamera* sub = m_SubCamera.get()) {
                sub->SetSubCameraClearFlags(engine::CameraClearFlags::Depth);
                if (engine::Camera* main = sub->LastMainCamera()) m_MainCameraOrginPos = main->transform()->position();
            }
        }
        if (SubCamera* sub = m_SubCamera.get()) sub->ShowSubCamera(true);
        return;
    }
    // The module is not marked as taken until it is there, so a call that comes too early can be
    // repeated.
    if (m_CameraModuleTaken || !LuaHelper::GetGameManager()) return;
    CameraModule* module = CameraModule::FromGameManager();
    if (!module) return;
    m_CameraModuleTaken = true;
    engine::Camera* camera = module->GetCamera();
    if (!camera) return;
    for (const std::string& name : m_CameraLayerNames) {
        const int layer = engine::LayerMask::NameToLayer(name);
        // A negative number means the name is unknown and has no mask bit, so it is skipped with a
        // warning and the other names still apply.
        if (layer < 0) {
            engine::Debug::LogWarning(std::string(kTag) + "unknown layer " + name);
            continue;
        }
        // Adds to the camera's mask without removing layers: a mask of 0x1 with layer 9 becomes
        // 0x201.
        camera->cullingMask |= static_cast<int>(engine::LayerMask::Bit(layer));
    }
}

CameraModule* AdventureLevelCtrl::CameraModuleRef() const {
    return m_CameraModuleTaken ? CameraModule::FromGameManager() : nullptr;
}

void AdventureLevelCtrl::InitSwitchScreenCameras() {
    UI_SwitchScreen_Update* sw = UI_SwitchScreen_Update::Instance();
    if (!sw) return;
    // Emptied first, so calling this again does not list a camera twice.
    sw->ClearCamera();
    if (UIManager* ui = UIManager::GetInst()) sw->AddCamera(ui->UICamera());
    if (UsingSubCamera()) {
        sw->AddCamera(m_SubCamera->Sub_Camera());
        sw->AddCamera(m_SubCamera->LastMainCamera());
    } else if (CameraModule* module = CameraModuleRef()) {
        sw->AddCamera(module->GetCamera());
    }
}

void AdventureLevelCtrl::ApplyCameraPos(glm::vec3 p) {
    if (UsingSubCamera()) {
        m_SubCamera->SetMainCameraPos(p);
    } else if (CameraModule* module = CameraModuleRef()) {
        // GetCameraPos reads the module's position, while the view rays come from the camera
        // itself, so both are set together.
        module->SetPos(p);
        if (engine::Camera* camera = module->GetCamera()) camera->transform()->SetPosition(p);
    }
}

void AdventureLevelCtrl::ApplyCameraRot(glm::vec3 euler) {
    if (UsingSubCamera()) {
        m_SubCamera->SetMainCameraRot(euler);
    } else if (CameraModule* module = CameraModuleRef()) {
        // The module takes a quaternion where the sub camera takes Euler angles in degrees, hence
        // the conversion in this branch only.
        module->SetRot(engine::Transform::FromEuler(euler));
        if (engine::Camera* camera = module->GetCamera()) camera->transform()->SetRotation(module->Rot());
    }
}

glm::vec3 AdventureLevelCtrl::GetCameraPos() {
    if (UsingSubCamera()) {
        engine::Camera* main = m_SubCamera->LastMainCamera();
        return main ? main->transform()->position() : glm::vec3(0);
    }
    if (CameraModule* module = CameraModuleRef()) return module->Pos();
    return glm::vec3(0);
}

// With the default offset (-2, -5.1, 17.88), a player at (10, 0, 0) puts the camera at (12, 5.1,
// -17.88). The follow offset is then measured from the position read back, so it matches where the
// camera really stands.
void AdventureLevelCtrl::ResetCameraPos(glm::vec3 playerPos) {
    m_CameraOriginPos = playerPos - m_CameraPosOffset;
    ApplyCameraPos(m_CameraOriginPos);
    ApplyCameraRot(m_CameraRot);
    m_CameraAndPlayerOffset = playerPos - GetCameraPos();
}

void AdventureLevelCtrl::SetCameraPosLimit(glm::vec3 left, glm::vec3 right) {
    m_CameraPosLeftLimit = left;
    m_CameraPosRightLimit = right;
}

void AdventureLevelCtrl::ResetLastOkCameraPos() {
    m_LastOkCameraPosLeft = glm::vec3(0);
    m_LastOkCameraPosRight = glm::vec3(0);
}

void AdventureLevelCtrl::UpdateCameraFollow() {
    PlayerMoveController* own = m_OwnMover.get();
    if (!m_UpdateCameraPos || !own) return;
    const glm::vec3 p = own->transform()->position();
    const glm::vec3 o = m_CameraAndPlayerOffset;
    // Depth stays at the origin's z whatever the player's z is. Continuing the ResetCameraPos
    // example, a player at (15, 1, 0) gives the candidate (17, 6.1, -17.88).
    ApplyCameraPos(ClampCameraPos(glm::vec3(p.x - o.x, p.y - o.y, m_CameraOriginPos.z)));
}

// The camera stops where it stood when an end marker first came into view and stays there
// while the marker stays in view; a marker counts as in view when its direction from the
// candidate, flattened onto the camera's horizontal mid plane, lies within the half angle
// between the centre ray and the edge ray.
glm::vec3 AdventureLevelCtrl::ClampCameraPos(glm::vec3 candidate) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        // This runs every frame, so the error is logged once per controller; the candidate then
        // passes unclamped.
        if (!m_NoMainCameraLogged) engine::Debug::LogError(std::string(kTag) + "no main camera to clamp the follow with");
        m_NoMainCameraLogged = true;
        return candidate;
    }
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    // The view directions come from the camera as it stands now; only the marker's direction is
    // measured from the candidate.
    const engine::Ray centre = camera->ScreenPointToRay(glm::vec3(w / 2, h / 2, 0));
    const engine::Ray left = camera->ScreenPointToRay(glm::vec3(0, h / 2, 0));
    const engine::Ray right = camera->ScreenPointToRay(glm::vec3(w, h / 2, 0));
    const glm::vec3 a = left.origin;
    // At mid height the three ray origins lie on one line, so the centre point is moved forward to
    // make a triangle with a usable normal.
    const glm::vec3 b = centre.origin + camera->transform()->forward();
    const glm::vec3 c = right.origin;
    glm::vec3 normal = glm::cross(b - a, c - a);
    const float nlen = glm::length(normal);
    // A zero cross product has no direction; world up takes its place and the division is avoided.
    normal = nlen > 0 ? normal / nlen : glm::vec3(0, 1, 0);

    auto inView = [&](engine::GameObject* marker, const engine::Ray& edge) {
        const glm::vec3 at = marker->transform()->position();
        glm::vec3 d(at.x - candidate.x, 0, at.z - candidate.z);
        // Removes the part along the normal, which leaves the direction within the camera's mid
        // plane.
        d -= normal * glm::dot(d, normal);
        const float len = glm::length(d);
        // A marker right at the candidate is in view (and avoids dividing by zero).
        if (!(len > 0)) return true;
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // so it is clamped.
        const float half = std::acos(std::clamp(glm::dot(edge.direction, centre.direction), -1.0f, 1.0f));
        const float angle = std::acos(std::clamp(glm::dot(d / len, centre.direction), -1.0f, 1.0f));
        // With a half angle of 30 degrees, a marker at 25 is in view and one at 40 is not. The
        // angle has no sign, so either side of the centre counts.
        return half > angle;
    };
    // The left marker is tested first and wins if both are in view.
    if (engine::GameObject* marker = m_CameraPosLeftLimitObj.get()) {
        if (inView(marker, left)) {
            // Stored only at first sight. If the marker appears at candidate x = 20, later
            // candidates at 21 and 22 still return 20 while it remains in view.
            if (IsZero(m_LastOkCameraPosLeft)) m_LastOkCameraPosLeft = candidate;
            return m_LastOkCameraPosLeft;
        }
    }
    if (engine::GameObject* marker = m_CameraPosRightLimitObj.get()) {
        if (inView(marker, right)) {
            if (IsZero(m_LastOkCameraPosRight)) m_LastOkCameraPosRight = candidate;
            return m_LastOkCameraPosRight;
        }
    }
    // No marker is in view, so both stops are forgotten and the next approach records a new one.
    ResetLastOkCameraPos();
    return candidate;
}

// Gives the camera in use, which is the module's camera when no sub camera is active, or null
// before either is set up.
engine::Camera* AdventureLevelCtrl::GetSubCamera() {
    if (UsingSubCamera()) return m_SubCamera->Sub_Camera();
    if (CameraModule* module = CameraModuleRef()) return module->GetCamera();
    return nullptr;
}

engine::Camera* AdventureLevelCtrl::GetUICamera() {
    UIManager* ui = UIManager::GetInst();
    return ui ? ui->UICamera() : nullptr;
}

// ---- screen switch ----

void AdventureLevelCtrl::SetSwitchScreenParam(int depthBits, int height) {
    if (UI_SwitchScreen_Update* sw = UI_SwitchScreen_Update::Instance()) sw->SetSwitchScreenParam(depthBits, height);
}

void AdventureLevelCtrl::SetSwitchScreenPrefabName(const std::string& first, const std::string& second) {
    // Set on the class and not on an instance, so unlike the neighbouring settings it is not
    // skipped when no instance exists.
    UI_SwitchScreen_Update::SetPrefabName(first, second);
}

void AdventureLevelCtrl::SetSwitchScreenBlackBGShow(bool show) {
    if (UI_SwitchScreen_Update* sw = UI_SwitchScreen_Update::Instance()) sw->SetBlackBGShow(show);
}

void AdventureLevelCtrl::DoSwitchScreen(float startDelay, float extraTime, bool autoCloseBlackBG,
                                        std::function<void()> finished) {
    // Without an instance the finished callback is dropped and not called, so a caller must not
    // depend on it.
    if (UI_SwitchScreen_Update* sw = UI_SwitchScreen_Update::Instance())
        sw->DoCaptureAndPlay(startDelay, extraTime, autoCloseBlackBG, std::move(finished));
}

void AdventureLevelCtrl::ReleaseSwitchScreen() { UI_SwitchScreen_Update::ReleaseAll(); }

// ---- touches ----

void AdventureLevelCtrl::AddTouchRecognizers() {
    // Each recogniser has its own check, so repeated calls add none twice. The tap limits are read
    // here; later changes to those fields count only when the recogniser is made again.
    if (!m_TapRecognizer) {
        m_TapRecognizer = std::make_shared<engine::TapRecognizer>(m_TapMaxDuration, m_TapMaxMoveCm);
        m_TapRecognizer->onRecognized.Add([this](engine::TapRecognizer& t) { OnTap(t); }, this);
        engine::GestureKit::AddRecognizer(m_TapRecognizer);
    }
    if (!m_PanRecognizer) {
        // Its events have no effect: its presence and minimum distance are what the kit uses.
        m_PanRecognizer = std::make_shared<engine::PanRecognizer>(0.5f);
        engine::GestureKit::AddRecognizer(m_PanRecognizer);
    }
    if (!m_TouchPadRecognizer) {
        // The pad covers the screen at its size at this moment; a later size change is not
        // followed until the pad is made again.
        m_TouchPadRecognizer = std::make_shared<engine::TouchPadRecognizer>(engine::Rect(
            0, 0, static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)));
        m_TouchPadRecognizer->onRecognized.Add([this](engine::TouchPadRecognizer& p) { OnTouchPad(p); }, this);
        m_TouchPadRecognizer->onComplete.Add([this](engine::TouchPadRecognizer&) { OnTouchPadComplete(); }, this);
        engine::GestureKit::AddRecognizer(m_TouchPadRecognizer);
    }
}

void AdventureLevelCtrl::RemoveTouchRecognizers() {
    // The kit must let go of each recogniser before the pointer is reset, as the pointer is what
    // identifies it.
    if (m_TapRecognizer) engine::GestureKit::RemoveRecognizer(m_TapRecognizer);
    if (m_PanRecognizer) engine::GestureKit::RemoveRecognizer(m_PanRecognizer);
    if (m_TouchPadRecognizer) engine::GestureKit::RemoveRecognizer(m_TouchPadRecognizer);
    m_TapRecognizer.reset();
    m_PanRecognizer.reset();
    m_TouchPadRecognizer.reset();
}

void AdventureLevelCtrl::AddExcludeOnUGUIModuleList(const std::string& moduleName) {
    // Ignored while there is no tap recogniser, so call it after the level is enabled.
    if (m_TapRecognizer) engine::GestureKit::AddExcludedUIModule(moduleName);
}

void AdventureLevelCtrl::SetPanCheckMoveValue(float dragThreshold, float panMinCm) {
    m_DragThreshold = dragThreshold;
    // The drag threshold is kept in this object, but the pan distance lives in the recogniser, so
    // the next enable starts again from 0.5.
    if (m_PanRecognizer) m_PanRecognizer->minDistanceCm = panMinCm;
}

void AdventureLevelCtrl::DelayCallLuaFunction(float delay, std::function<void()> callback) {
    // An empty std::function throws when called, so it is refused here and never reaches the
    // timer.
    if (!callback) return;
    m_LevelTimerMgr.Wait(delay, std::move(callback));
}

void AdventureLevelCtrl::OnTouchPad(engine::TouchPadRecognizer& pad) {
    if (DelayLuaFun::IsInCountDown() || !CanClick) return;
    // Move comes before the callback test, so the drag is tracked even when no callback is set.
    // The script gets the drag's start point, not the current touch.
    if (m_Drag.Move(pad.touchLocation(), m_DragThreshold) && m_DragCallback) m_DragCallback(m_Drag.start());
}

// Not held back by CanClick or the countdown, so a drag can still end while input is blocked.
void AdventureLevelCtrl::OnTouchPadComplete() { m_Drag.Complete(); }

engine::Camera* AdventureLevelCtrl::GetTapCamera() { return m_TapHelper.TapCamera(); }

}  // namespace qv
