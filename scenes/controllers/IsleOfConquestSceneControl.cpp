/*
 * Runs the island map's dolls, camera panning and script callbacks. Awake registers the instance
 * and connects the recognisers, which receive touches only between OnEnable and OnDisable. Bounds
 * and pan steps are both worked out in the camera's rotated axes; a step is turned back to world
 * axes just before it is added to the look offset and reported to the scripts. Each walk is stored
 * under its doll's id, and its end callback removes only its own entry. Static entry points go
 * through Instance() and cope with there being none.
 */
#include "scenes/controllers/IsleOfConquestSceneControl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "actors/DollControl.h"
#include "actors/VantaActorCtrl.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "render/CameraModule.h"
#include "render/HeadLookCamera.h"
#include "render/HeadLookCameraConfig.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

constexpr const char* kTag = "[IsleOfConquestSceneControl] ";

// Script scales arrive as any double: the percentage saturates instead of overflowing.
int ScalePercent(float scale) {
    // The fraction is cut off, not rounded: 1.5 gives 150, but 0.29f is stored slightly below 0.29
    // and gives 28.
    const double percent = std::trunc(static_cast<double>(scale) * 100.0);
    // NaN fails every comparison below and would reach the cast, whose result is then undefined.
    if (std::isnan(percent)) return 0;
    if (percent >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (percent <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(percent);
}

// The live controller and the handler sets the scripts registered, with the controller each
// set was added to (an id means nothing to another controller's events).
struct IsleStatics {
    engine::Ref<IsleOfConquestSceneControl> instance;
    // The ids that the three Add calls returned; the same ids are needed to remove the handlers.
    struct HandlerSet {
        int controllerId = 0;
        int tap = 0, pan = 0, panComplete = 0;
    };
    std::vector<HandlerSet> sets;
    void reset() {
        instance = nullptr;
        sets.clear();
    }
};

IsleStatics& Statics() { return engine::SessionSlot<IsleStatics>(); }

}  // namespace

IsleOfConquestSceneControl::IsleOfConquestSceneControl()
    : m_TapRecognizer(std::make_shared<engine::TapRecognizer>()),
      m_PanRecognizer(std::make_shared<engine::PanRecognizer>(0.5f)) {
    m_PanRecognizer->minTouches = 1;
    m_PanRecognizer->maxTouches = 2;
}

IsleOfConquestSceneControl::~IsleOfConquestSceneControl() = default;

void IsleOfConquestSceneControl::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    if (!in.is_object()) return;
    if (auto* root = reader.ReadTransformRef(in, "m_dollRoot")) m_dollRoot = root;
    // A missing value falls back to the current one, and a value that is not finite is ignored.
    const float walk = reader.Read<float>(in, "WalkSpeed", WalkSpeed);
    if (std::isfinite(walk)) WalkSpeed = walk;
    const float drag = reader.Read<float>(in, "DragSpeed", DragSpeed);
    if (std::isfinite(drag)) DragSpeed = drag;
    auto heights = in.find("RandomHeightList");
    // A list of more than 1024 entries is ignored as a whole and the old one stays. An accepted
    // list replaces the old one, leaving out entries that are not finite numbers.
    if (heights != in.end() && heights->is_array() && heights->size() <= 1024) {
        RandomHeightList.clear();
        for (const auto& h : *heights)
            if (h.is_number() && std::isfinite(h.get<float>())) RandomHeightList.push_back(h.get<float>());
    }
}

IsleOfConquestSceneControl* IsleOfConquestSceneControl::Instance() { return Statics().instance.get(); }

void IsleOfConquestSceneControl::Awake() {
    Statics().instance = this;
    // The value is static, shared beyond this controller, so it is kept here and put back in
    // OnDestroy.
    m_SavedDistancePect = HeadLookCamera::Patch_DistancePect;
    HeadLookCamera::Patch_DistancePect = 0;
    // Tells OnDestroy that a value was really saved; without it, a controller that never woke
    // would write its initial 0 over the shared setting.
    m_Created = true;
    m_TapRecognizer->onRecognized.Add([this](engine::TapRecognizer& t) { OnTap(t); }, this);
    m_PanRecognizer->onRecognized.Add([this](engine::PanRecognizer& p) { OnPan(p); }, this);
    m_PanRecognizer->onComplete.Add([this](engine::PanRecognizer& p) { OnPanComplete(p); }, this);
    // OnPan keeps adding to the live offset, so the starting value is stored for
    // CameraFollowTarget to return to.
    if (HeadLookCameraConfig* look = HeadLook()) m_DefaultLookOffset = look->m_CameraLookOffset;
}

void IsleOfConquestSceneControl::OnEnable() {
    engine::GestureKit::AddRecognizer(m_TapRecognizer);
    engine::GestureKit::AddRecognizer(m_PanRecognizer);
}

void IsleOfConquestSceneControl::OnDisable() {
    engine::GestureKit::RemoveRecognizer(m_TapRecognizer);
    engine::GestureKit::RemoveRecognizer(m_PanRecognizer);
}

void IsleOfConquestSceneControl::Update() {
    // The base update runs first, so the scripts' function sees this frame's state.
    SceneDollBase::Update();
    if (UpdateFun) UpdateFun();
}

void IsleOfConquestSceneControl::OnDestroy() {
    // Walks move dolls, so they stop before the base class tears down.
    StopAllWalks();
    // A newer controller may have registered itself in the meantime; its entry must stay.
    if (Statics().instance.get() == this) Statics().instance = nullptr;
    SceneDollBase::OnDestroy();
    if (m_Created) HeadLookCamera::Patch_DistancePect = m_SavedDistancePect;
    m_BoundPoints.clear();
    OnGestureTapCallback.Clear();
    OnGesturePanCallback.Clear();
    OnGesturePanCompleteCallback.Clear();
}

// ---- cameras ----

engine::Camera* IsleOfConquestSceneControl::CurCamera() {
    // Looked up when the cached reference is empty: first the camera module, then the main camera.
    // The result can still be null, so callers check it.
    if (!m_SceneCamera) {
        engine::Camera* camera = nullptr;
        if (CameraModule* module = CameraModule::FromGameManager()) camera = module->GetCamera();
        if (!camera) camera = engine::Camera::main();
        m_SceneCamera = camera;
    }
    return m_SceneCamera.get();
}

HeadLookCameraConfig* IsleOfConquestSceneControl::HeadLook() {
    if (!m_HeadLookConfig) {
        if (auto* holder = GetComponent<HeadLookCameraConfigObj>()) m_HeadLookConfig = holder->m_Config;
    }
    return m_HeadLookConfig.get();
}

engine::Camera* IsleOfConquestSceneControl::UiCamera() {
    if (!m_UiCamera) {
        if (UIManager* ui = UIManager::GetInst()) m_UiCamera = ui->UICamera();
    }
    return m_UiCamera.get();
}

// ---- players and walks ----

void IsleOfConquestSceneControl::CreatePlayer(const std::string& id, const std::string& modelName, float scale,
                                              LoadedFunc onLoaded) {
    // Held through a shared pointer, so that copies of the load callback share one handler and
    // clearing it counts for all of them.
    auto once = std::make_shared<LoadedFunc>(std::move(onLoaded));
    // The load may finish after this controller is gone, so the callback holds a reference to test
    // instead of relying on this.
    engine::Ref<IsleOfConquestSceneControl> self(this);
    AddDoll(modelName, ScalePercent(scale), id, m_dollRoot.get(), glm::vec3(0), DollTypeEnum::Player, false, false,
            false, [scale, once, self, id](DollControl* doll) {
                if (!doll) return;
                // AddDoll received a whole percentage; the exact scale is set here.
                doll->transform()->SetLocalScale(glm::vec3(scale));
                if (VantaActorCtrl* actor = doll->ActorCtrl()) actor->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
                if (*once) {
                    // Emptied before the call, so a repeated load callback cannot run it again.
                    LoadedFunc f = std::move(*once);
                    *once = nullptr;
                    f(doll->ModelObj());
                }
                // A walk the callback started has the model moving with the doll: putting the
                // model back under outside control now would leave it standing while the doll
                // walks. The walk hands it back when it ends.
                if (IsleOfConquestSceneControl* isle = self.get(); isle && isle->IsWalking(id)) return;
                doll->SetCustomCtrlModel(false, true);
                doll->IsCustomCtrlModel = true;
            });
}

// An entry alone does not prove a walk, since a finished state can still be in the map.
bool IsleOfConquestSceneControl::IsWalking(const std::string& id) const {
    auto it = m_WalkTasks.find(id);
    return it != m_WalkTasks.end() && it->second && !it->second->finished;
}

void IsleOfConquestSceneControl::StopWalk(const std::string& id) {
    auto it = m_WalkTasks.find(id);
    if (it == m_WalkTasks.end()) return;
    // Keeps the state alive while its entry is erased. Erasing before the stop means that code
    // reached from Stop no longer finds the id walking.
    PathWalk::StatePtr walk = it->second;
    m_WalkTasks.erase(it);
    PathWalk::Stop(this, walk);
}

void IsleOfConquestSceneControl::StopAllWalks() {
    // The map is emptied first, so nothing reached from Stop can change the container being looped
    // over.
    auto walks = std::move(m_WalkTasks);
    m_WalkTasks.clear();
    for (auto& [id, walk] : walks) PathWalk::Stop(this, walk);
}

// One walk per id: a new path replaces the running one. The finish callback also runs when there
// is no doll, so a caller waiting for it is not left hanging.
void IsleOfConquestSceneControl::MovePlayer(const std::string& id, const std::vector<float>& path,
                                            std::function<void()> onFinish) {
    if (m_WalkTasks.count(id)) {
        StopWalk(id);
        if (DollControl* doll = FindDoll(id)) doll->IsCustomCtrlModel = true;
    }
    DollControl* doll = FindDoll(id);
    if (!doll) {
        if (onFinish) onFinish();
        engine::Debug::LogError("【冒险岛】找不到PlayerDoll：" + id);
        return;
    }
    // The end callback has to know its own walk, but the state exists only once Start returns.
    // This shared holder is filled in afterwards.
    auto self = std::make_shared<PathWalk::StatePtr>();
    auto onEnd = [this, id, self, onFinish = std::move(onFinish)] {
        auto it = m_WalkTasks.find(id);
        // Only this walk's own entry goes; a newer walk under the same id stays. Erasing before
        // onFinish lets that callback order the next walk at once.
        if (it != m_WalkTasks.end() && it->second == *self) m_WalkTasks.erase(it);
        if (onFinish) onFinish();
    };
    PathWalk::StatePtr walk =
        PathWalk::Start(this, doll, PathWalk::PathPoints(path), PathWalk::Settings{WalkSpeed, 0.12f, 0.2f}, onEnd);
    *self = walk;
    m_WalkTasks[id] = walk;
}

void IsleOfConquestSceneControl::PlayPlayerAnime(int id, AnimType kind, bool stopDie) {
    // Dolls are registered under text ids, so 7 is looked up as "7".
    DollControl* doll = FindDoll(std::to_string(id));
    if (!doll) {
        engine::Debug::LogWarning("Can't find player Doll for id=" + std::to_string(id));
        return;
    }
    VantaActorCtrl* actor = doll->ActorCtrl();
    if (!actor) return;
    if (stopDie) actor->StopAnim(AnimType::DIE);
    actor->PlayAnim(kind);
}

void IsleOfConquestSceneControl::Clear() {
    // Walks go first: the clear releases their dolls.
    StopAllWalks();
    SceneCharCtrl::Clear();
    m_WalkTasks.clear();
}

bool IsleOfConquestSceneControl::CameraFollowTarget(engine::Transform* target) {
    auto* camera = GetComponent<HeadLookCamera>();
    if (!camera) {
        engine::Debug::LogError(std::string(kTag) + "no HeadLookCamera on the controller's object");
        return false;
    }
    // A null target is passed on as a null object.
    camera->SetTarget(target ? target->gameObject() : nullptr, nullptr, false);
    camera->CameraAniState(true, false);
    camera->CameraAniState(false, false);
    // Drops the offset that panning has built up, so the view starts on the target again.
    if (HeadLookCameraConfig* look = HeadLook()) look->m_CameraLookOffset = m_DefaultLookOffset;
    return true;
}

float IsleOfConquestSceneControl::Lua_GetRandomHeight() {
    IsleOfConquestSceneControl* self = Instance();
    if (!self || self->RandomHeightList.empty()) return 0;
    const int n = static_cast<int>(self->RandomHeightList.size());
    // Relies on the upper end of the range being exclusive: an index of n would lie past the list.
    return self->RandomHeightList[static_cast<size_t>(engine::Random::Range(0, n))];
}

// ---- axes and bounds ----

glm::vec3 IsleOfConquestSceneControl::ToCameraAxes(const glm::vec3& world) {
    engine::Camera* camera = CurCamera();
    if (!camera) return world;
    // Undoes only the camera's rotation, not its position. Bounds and focus point both pass
    // through here, which makes them comparable.
    return glm::inverse(camera->transform()->rotation()) * world;
}

glm::vec3 IsleOfConquestSceneControl::ToWorldAxes(const glm::vec3& local) {
    engine::Camera* camera = CurCamera();
    if (!camera) return local;
    return camera->transform()->rotation() * local;
}

glm::vec3 IsleOfConquestSceneControl::GetFocusPoint() {
    engine::Camera* camera = CurCamera();
    if (!camera) return glm::vec3(0);
    // A fixed distance of 18 along the view direction, not a hit on the ground.
    return camera->transform()->position() + camera->transform()->forward() * 18.0f;
}

void IsleOfConquestSceneControl::ComputeSceneBound(const std::vector<float>& points) {
    if (points.size() < 2) {
        // Seeds left in the corners would make every later pan step infinite.
        engine::Debug::LogWarning(std::string(kTag) + "no bound points; the bounds stay as they were");
        return;
    }
    float minX = FLT_MAX, minZ = FLT_MAX, maxX = -FLT_MAX, maxZ = -FLT_MAX;
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        // The box is measured in the camera's axes at the time of the call, so it fits only that
        // camera rotation. Unrotated, {0, 0, 10, 20} gives x from 0 to 10 and z from 0 to 20.
        const glm::vec3 v = ToCameraAxes(glm::vec3(points[i], 0, points[i + 1]));
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
    }
    // The corners pair opposite extremes: this one holds the smallest x and the largest z.
    // Subtracting it from the other gives a z size of zero or less, which OnPan relies on.
    m_BoundMinXMaxZ = glm::vec3(minX, 0, maxZ);
    m_BoundMaxXMinZ = glm::vec3(maxX, 0, minZ);
}

bool IsleOfConquestSceneControl::Lua_InitSceneBound(const std::vector<float>& points) {
    IsleOfConquestSceneControl* self = Instance();
    if (!self) {
        engine::Debug::LogError(std::string(kTag) + "Lua_InitSceneBound without a live controller");
        return false;
    }
    // Stricter than ComputeSceneBound, which would skip the unpaired number.
    if (points.size() % 2 != 0) {
        engine::Debug::LogError(std::string(kTag) + "Lua_InitSceneBound: the bound array has an unpaired number");
        return false;
    }
    self->ComputeSceneBound(points);
    self->m_BoundPoints = points;
    return true;
}

bool IsleOfConquestSceneControl::Lua_RegisterGestureEventHandlers(TapHandler tap, PanHandler pan,
                                                                   PanHandler panComplete) {
    // With nothing to register this succeeds even without a controller, and no set is recorded.
    if (!tap && !pan && !panComplete) return true;
    IsleOfConquestSceneControl* self = Instance();
    if (!self) {
        engine::Debug::LogError(std::string(kTag) + "Lua_RegisterGestureEventHandlers without a live controller");
        return false;
    }
    IsleStatics::HandlerSet set;
    set.controllerId = self->GetInstanceID();
    set.tap = self->OnGestureTapCallback.Add(std::move(tap));
    set.pan = self->OnGesturePanCallback.Add(std::move(pan));
    set.panComplete = self->OnGesturePanCompleteCallback.Add(std::move(panComplete));
    Statics().sets.push_back(set);
    return true;
}

void IsleOfConquestSceneControl::Lua_ClearGestureEventHandlers() {
    IsleOfConquestSceneControl* self = Instance();
    for (const auto& set : Statics().sets) {
        // Sets of another controller are only forgotten; their ids could match unrelated handlers
        // here.
        if (!self || set.controllerId != self->GetInstanceID()) continue;
        self->OnGestureTapCallback.Remove(set.tap);
        self->OnGesturePanCallback.Remove(set.pan);
        self->OnGesturePanCompleteCallback.Remove(set.panComplete);
    }
    Statics().sets.clear();
}

size_t IsleOfConquestSceneControl::RegisteredHandlerSets() { return Statics().sets.size(); }

// ---- gestures ----

void IsleOfConquestSceneControl::OnTap(engine::TapRecognizer& tap) {
    if (tap.IsOverUI()) return;
    engine::GameObject* result = nullptr;
    if (engine::Camera* camera = CurCamera()) {
        const engine::Ray ray = camera->ScreenPointToRay(glm::vec3(tap.touchLocation(), 0));
        engine::RaycastHit hit;
        // The mask 1u limits the ray to layer 0. The scripts get the parent of the object hit, so
        // a hit on an object without a parent counts as no hit.
        if (engine::Physics::Raycast(ray, hit, 1000.0f, 1u) && hit.transform && hit.transform->parent())
            result = hit.transform->parent()->gameObject();
    }
    // Also called with null, so handlers learn of taps that hit nothing and must check.
    OnGestureTapCallback.Invoke(result);
}

void IsleOfConquestSceneControl::OnPan(engine::PanRecognizer& pan) {
    if (pan.IsOverUI()) return;
    // Negated because the view moves against the finger: dragging right moves the focus left.
    // Screen y becomes z.
    glm::vec3 step = glm::vec3(-pan.delta.x, 0, -pan.delta.y) * DragSpeed;
    // Where the focus point would land, in camera axes, for comparison with the bounds.
    const glm::vec3 p = step + ToCameraAxes(GetFocusPoint());
    // Shortens the step so that the focus lands on the edge. With x bounds 0 to 10, focus 9 and
    // step 3, p.x is 12, the correction is -2 and the step becomes 1.
    if (p.x < m_BoundMinXMaxZ.x)
        step.x += m_BoundMinXMaxZ.x - p.x;
    else if (p.x > m_BoundMaxXMinZ.x)
        step.x += m_BoundMaxXMinZ.x - p.x;
    // The smallest z sits in the other corner, hence the swapped members.
    if (p.z < m_BoundMaxXMinZ.z)
        step.z += m_BoundMaxXMinZ.z - p.z;
    else if (p.z > m_BoundMinXMaxZ.z)
        step.z += m_BoundMinXMaxZ.z - p.z;
    const glm::vec3 size = m_BoundMaxXMinZ - m_BoundMinXMaxZ;
    // At most a tenth of the map per event, so a focus far outside returns over several pans.
    // Until bounds are set the size is 0 and so is the step.
    step.x = std::clamp(step.x, -0.1f * size.x, 0.1f * size.x);
    // The signs are reversed because size.z is not positive: with -20 the limits are -2 and 2.
    // std::clamp needs the lower limit first.
    step.z = std::clamp(step.z, 0.1f * size.z, -0.1f * size.z);
    step = ToWorldAxes(step);
    // A tilted camera turns part of the step into height; dropping it keeps the pan level.
    step.y = 0;
    // A drag speed set out of range by a script must not carry NaN into the camera.
    if (!std::isfinite(step.x) || !std::isfinite(step.z)) step = glm::vec3(0);
    m_PanStep = step;
    if (HeadLookCameraConfig* look = HeadLook()) look->m_CameraLookOffset += m_PanStep;
    OnGesturePanCallback.Invoke(m_PanStep.x, m_PanStep.z);
}

void IsleOfConquestSceneControl::OnPanComplete(engine::PanRecognizer& pan) {
    if (pan.IsOverUI()) return;
    // Reports where the gesture ended, not a map step, so the bounds play no part.
    OnGesturePanCompleteCallback.Invoke(pan.endPoint.x, pan.endPoint.y);
}

// ---- view questions ----

bool IsleOfConquestSceneControl::IsInFrustum(engine::Transform* node) {
    engine::Camera* camera = CurCamera();
    if (!node || !camera) return false;
    const glm::vec3 v = camera->WorldToViewportPoint(node->position());
    // The depth test is needed because a point behind the camera can also project into the 0 to 1
    // range. Only the node's position counts, not its size.
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z > 0;
}

// Gives a point only for a target behind the near plane; for one in front the result is empty and
// SetPointerRot uses the target's own position.
std::optional<glm::vec3> IsleOfConquestSceneControl::GetNearPlanePoint(engine::Transform* target) {
    engine::Camera* camera = CurCamera();
    if (!target || !camera) return std::nullopt;
    m_NearPlane.SetCamera(camera);
    // One step forward from the plane's centre is surely on the visible side. Comparing sides with
    // it works whichever way the plane's normal points.
    const glm::vec3 ahead = m_NearPlane.Center + m_NearPlane.Forward;
    const glm::vec3 p = target->position();
    if (m_NearPlane.NearPlane.GetSide(p) == m_NearPlane.NearPlane.GetSide(ahead)) return std::nullopt;
    glm::vec3 projected;
    if (!m_NearPlane.ProjectPoint(p, projected)) return std::nullopt;
    return projected;
}

void IsleOfConquestSceneControl::SetPointerRot(engine::Transform* target, engine::Transform* pointer) {
    engine::Camera* camera = CurCamera();
    engine::Camera* ui = UiCamera();
    if (!target || !pointer || !camera || !ui) {
        engine::Debug::LogWarning(std::string(kTag) + "SetPointerRot needs a target, a pointer and both cameras");
        return;
    }
    // A target behind the camera would project mirrored, so its point on the near plane stands in
    // for it.
    const glm::vec3 p = GetNearPlanePoint(target).value_or(target->position());
    const glm::vec3 c = ui->ViewportToWorldPoint(glm::vec3(m_ScreenCenter, 0));
    const glm::vec3 v3 = camera->WorldToViewportPoint(p);
    const glm::vec2 v(v3.x, v3.y);
    const glm::vec3 q = ui->ViewportToWorldPoint(glm::vec3(v, 0));
    // Cast from the target's place in the interface towards the centre, against layer 5 only; the
    // pointer is put where the line hits.
    const engine::RaycastHit2D hit =
        engine::Physics2D::Linecast(glm::vec2(q.x, q.y), glm::vec2(c.x, c.y), engine::LayerMask::Bit(5));
    pointer->SetPosition(glm::vec3(hit.point, 0));
    const glm::vec2 offset = v - m_ScreenCenter;
    // A target at the very centre gives no direction: the arrow keeps its angle.
    if (!(glm::length(offset) > 0) || pointer->childCount() == 0) return;
    const glm::vec2 d = glm::normalize(offset);
    // The angle from straight down, 0 to 180 degrees, with the sign taken from x: a target to the
    // right gives 90, to the left -90, straight above 180. The clamp keeps rounding from pushing
    // the dot product outside the range of acos.
    float angle = glm::degrees(std::acos(std::clamp(glm::dot(glm::vec2(0, -1), d), -1.0f, 1.0f)));
    if (d.x < 0) angle = -angle;
    // Only the first child turns; the pointer itself is just moved.
    pointer->GetChild(0)->SetRotation(engine::Transform::FromEuler(glm::vec3(0, 0, angle)));
}

}  // namespace qv
