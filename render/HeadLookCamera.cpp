/*
 * Drives the game manager's camera module so that it follows a target, either along a Bezier curve
 * placed around the look point or from a fixed angle and distance. SetTarget picks the mode and
 * the goal config; UpdateCamera then blends a private working copy towards that goal, derives a
 * position, applies blocking and height limits, and writes position, rotation and field of view to
 * the module. CameraAniState switches the module off while an animation plays and prepares a
 * smooth return afterwards. The zoom percentage is static, so all cameras share it, and the static
 * functions at the end evaluate Bezier points.
 */
#include "render/HeadLookCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"
#include "geometry/RayHitComparer.h"
#include "render/BezierCurve.h"
#include "render/CameraModule.h"

namespace qv {

using engine::Mathf;

// 0 stands for not yet set: the first Awake that finds it fills it from its own
// m_DistancePect_Init.
float HeadLookCamera::Patch_DistancePect = 0;

HeadLookCamera::HeadLookCamera() {
    // One value per runtime session, shared by every follow camera.
    static bool resetRegistered = [] {
        // Registered through a static initialiser, so creating many cameras still adds one
        // handler. Going back to 0 lets the next Awake seed the value again.
        engine::Runtime::AddResetHandler([] { Patch_DistancePect = 0; });
        return true;
    }();
    (void)resetRegistered;
}

void HeadLookCamera::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["m_DistancePect_Init"] = m_DistancePect_Init;
    out["m_ZoomScale"] = m_ZoomScale;
    out["IsUseCameraBlock"] = IsUseCameraBlock;
    out["m_ConfigObj"] = w.WriteRef(m_ConfigObj.get());
}

void HeadLookCamera::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    Component::Deserialize(in, r);
    m_DistancePect_Init = r.Read(in, "m_DistancePect_Init", m_DistancePect_Init);
    m_ZoomScale = r.Read(in, "m_ZoomScale", m_ZoomScale);
    IsUseCameraBlock = r.Read(in, "IsUseCameraBlock", IsUseCameraBlock);
    if (auto* holder = r.ReadRef<HeadLookCameraConfigObj>(in, "m_ConfigObj")) m_ConfigObj = holder;
}

void HeadLookCamera::Awake() {
    if (Patch_DistancePect == 0) Patch_DistancePect = m_DistancePect_Init;
    // A holder assigned in the scene data wins; only one found on this object is told here that it
    // has a curve.
    if (!m_ConfigObj) {
        m_ConfigObj = GetComponent<HeadLookCameraConfigObj>();
        if (HeadLookCameraConfigObj* holder = m_ConfigObj.get()) holder->SetHasCurve(true);
    }
}

void HeadLookCamera::Update() { UpdateCamera(engine::Time::deltaTime, false); }

CameraModule* HeadLookCamera::GetCameraModule() {
    // Looked up each time: the game manager's modules can end before this camera (at shut-down),
    // and a kept pointer would outlive them.
    return CameraModule::FromGameManager();
}

// Chooses among three modes. A config without isArea gives Point, the fixed view; a config with
// isArea gives Area, on the curve; no config gives Player, on the curve with the holder's own
// config, whatever isArea says. Without a holder the goal is then null and UpdateCamera does
// nothing.
void HeadLookCamera::SetTarget(engine::GameObject* target, std::shared_ptr<HeadLookCameraConfig> config,
                               bool isArea) {
    m_Target = target;
    if (config && !isArea) {
        m_UseCurve = false;
        m_TargetConfig = std::move(config);
        m_ReturnOffset = glm::vec3(0.0f);
        m_CameraType = HeadLookCameraType::Point;
    } else {
        // Coming back from Point, the next UpdateCamera copies the goal's values at once instead
        // of sweeping through the angles in between; the position is eased separately by
        // m_ReturnOffset.
        if (m_CameraType == HeadLookCameraType::Point) m_SnapConfig = true;
        if (config) {
            m_CameraType = HeadLookCameraType::Area;
            m_TargetConfig = std::move(config);
        } else {
            m_CameraType = HeadLookCameraType::Player;
            HeadLookCameraConfigObj* holder = m_ConfigObj.get();
            m_TargetConfig = holder ? holder->m_Config : nullptr;
        }
        m_UseCurve = true;
    }
    // The working copy starts equal to the first goal, so the first frames do not blend in from
    // default values.
    if (!m_NowConfig && m_TargetConfig) m_NowConfig = std::make_unique<HeadLookCameraConfig>(*m_TargetConfig);
}

// Adds a scaled step and keeps the result between the config's minimum and 100. With a scale of 5,
// an offset of 2 adds 10, so 95 ends at 100. Without a goal config there is no lower limit here.
void HeadLookCamera::ChangeCameraDistanceByOffset(float offset) {
    Patch_DistancePect += m_ZoomScale * offset;
    if (Patch_DistancePect > 100.0f)
        Patch_DistancePect = 100.0f;
    else if (m_TargetConfig && Patch_DistancePect < m_TargetConfig->m_DistancePectMin)
        Patch_DistancePect = m_TargetConfig->m_DistancePectMin;
}

void HeadLookCamera::CameraAniState(bool isPlaying, bool isImmediately) {
    CameraModule* module = GetCameraModule();
    if (!module) return;
    // Only the change from disabled to enabled hands the camera back; repeating the call while
    // following does not restart the easing.
    if (!isPlaying && !module->Enable) {
        if (engine::Camera* camera = module->GetCamera()) {
            m_HandBackPending = true;
            if (isImmediately) {
                // Needs force because the module is still disabled at this point.
                UpdateCamera(engine::Time::deltaTime, true);
            } else {
                m_HandBackPos = camera->transform()->position();
                // The module takes over the pose the animation left, so following resumes from
                // there and not from its older position.
                module->SetPos(m_HandBackPos);
                module->SetRot(camera->transform()->rotation());
            }
        }
    }
    // Comes last, since the test above relies on the old value to recognise the end of an
    // animation.
    module->Enable = !isPlaying;
}

void HeadLookCamera::UpdateCamera(float dt, bool force) {
    engine::GameObject* target = m_Target.get();
    CameraModule* module = target ? GetCameraModule() : nullptr;
    // Written as !(dt > 0) so that a zero step, as when time is paused, and a NaN both leave the
    // camera untouched.
    if (!(dt > 0.0f) || !target || !module || !(module->Enable || force) || !m_TargetConfig) return;
    const HeadLookCameraConfig& goal = *m_TargetConfig;
    if (!m_NowConfig) m_NowConfig = std::make_unique<HeadLookCameraConfig>(goal);
    HeadLookCameraConfig& now = *m_NowConfig;

    // ChangeCameraImmediately is not cleared here, because the curve branch still has to read it
    // to skip its own smoothing.
    if (m_SnapConfig || ChangeCameraImmediately) {
        m_SnapConfig = false;
        now.m_CameraSpeed = goal.m_CameraSpeed;
        now.m_ChangeSpeed = goal.m_ChangeSpeed;
        now.m_CameraFOV = goal.m_CameraFOV;
        now.m_Distance = goal.m_Distance;
        now.m_YawAngle = goal.m_YawAngle;
        now.m_PitchAngle = goal.m_PitchAngle;
        now.m_DistancePect = goal.m_DistancePect;
        now.m_CameraLookOffset = goal.m_CameraLookOffset;
        now.m_DistancePectMin = goal.m_DistancePectMin;
    }
    m_BlendSpeed = goal.m_ChangeSpeed;
    // The share of the remaining gap closed this frame: speed 5 at a step of 0.02 gives 0.1, so a
    // distance of 10 heading for 20 becomes 11, then 11.9.
    float k = m_BlendSpeed * dt;
    now.m_CameraSpeed = Mathf::Lerp(now.m_CameraSpeed, goal.m_CameraSpeed, k);
    now.m_CameraFOV = Mathf::Lerp(now.m_CameraFOV, goal.m_CameraFOV, k);
    now.m_Distance = Mathf::Lerp(now.m_Distance, goal.m_Distance, k);
    now.m_YawAngle = Mathf::Lerp(now.m_YawAngle, goal.m_YawAngle, k);
    now.m_PitchAngle = Mathf::Lerp(now.m_PitchAngle, goal.m_PitchAngle, k);
    now.m_DistancePect = Mathf::Lerp(now.m_DistancePect, goal.m_DistancePect, k);
    now.m_CameraLookOffset = Mathf::Lerp(now.m_CameraLookOffset, goal.m_CameraLookOffset, k);

    glm::vec3 targetPos = target->transform()->position();
    m_DesiredPos = glm::vec3(0.0f);
    m_LookPos = targetPos + now.m_CameraLookOffset;

    glm::vec3 candidate;
    if (m_UseCurve) {
        HeadLookCameraConfigObj* holder = m_ConfigObj.get();
        if (!holder) {
            engine::Debug::LogError("[HeadLookCamera.UpdateCamera]no HeadLookCameraConfigObj");
            return;
        }
        engine::Transform* root = holder->CurveRootObj()->transform();
        // The root is posed and the curve points are blended before the curve is sampled below, so
        // the sample belongs to this frame's look point and angles.
        root->SetPositionAndRotation(m_LookPos,
                                     engine::Transform::FromEuler({now.m_PitchAngle, now.m_YawAngle, 0.0f}));
        holder->LerpToNewCurve(goal.CurvePoints, k);
        // A goal with a higher minimum pulls the shared zoom up gradually: from 20 with a minimum
        // of 40 and k = 0.1 it becomes 22.
        if (Patch_DistancePect < goal.m_DistancePectMin)
            Patch_DistancePect = Mathf::Lerp(Patch_DistancePect, goal.m_DistancePectMin, k);
        m_CurDistancePect = Patch_DistancePect;
        now.m_DistancePect = m_CurDistancePect;
        m_PathPos = glm::vec3(0.0f);
        if (BezierCurve* curve = holder->Curve()) {
            glm::vec3 direction;
            // The curve takes a fraction, so 75 percent is passed as 0.75.
            m_PathPos = curve->GetPointAt(m_CurDistancePect / 100.0f, direction);
        }
        // Keeps the path position from dropping below the look point, so the camera does not look
        // up from underneath.
        if (m_PathPos.y < m_LookPos.y) m_PathPos.y = m_LookPos.y;
        // A requested jump writes the pose directly and returns, bypassing blocking and hand-back
        // easing. The flag is cleared here, so the jump happens once.
        if (ChangeCameraImmediately) {
            module->SetPos(m_PathPos);
            module->SetRot(Mathf::LookRotation(m_LookPos - m_PathPos));
            m_ReturnOffset = glm::vec3(0.0f);
            ChangeCameraImmediately = false;
            m_HandBackPos = m_PathPos;
            return;
        }
        // Fades the offset left by Point mode. If the curve gives x = 2 and the offset is 8, k =
        // 0.1 leaves 7.2 and the candidate is 9.2, close to the old view at 10.
        m_ReturnOffset = Mathf::Lerp(m_ReturnOffset, glm::vec3(0.0f), k);
        candidate = m_PathPos + m_ReturnOffset;
    } else {
        // Uses the goal's angles directly, not the blended ones; the smoothing comes from the
        // position blend below. A distance of 10 at 50 percent puts the camera 5 behind the
        // target.
        glm::vec3 back = engine::Transform::FromEuler({goal.m_PitchAngle, goal.m_YawAngle, 0.0f}) * glm::vec3(0, 0, -1);
        m_PathPos = targetPos + back * goal.m_Distance * goal.m_DistancePect / 100.0f;
        // SetTarget zeroes the offset, so the first Point frame records the gap between the last
        // follow position and the fixed view; later frames keep it for the way back.
        if (Mathf::VectorEquals(m_ReturnOffset, glm::vec3(0.0f))) m_ReturnOffset = m_PathPos - m_LastPos;
        candidate = Mathf::Lerp(m_LastPos, m_PathPos, k);
    }

    m_DesiredPos = candidate;
    m_LastPos = candidate;
    m_LookDir = m_LookPos - candidate;

    if (IsUseCameraBlock) {
        m_BlockRay = engine::Ray(targetPos, -Mathf::Normalize(m_LookDir));
        // The ray reaches only as far as the wanted camera position, so objects behind the camera
        // do not count.
        float reach = glm::distance(targetPos, m_DesiredPos);
        auto hits = engine::Physics::RaycastAll(m_BlockRay, reach, engine::Physics::AllLayers);
        // The loop stops at the first hit tagged Block_01, so this order decides which obstacle
        // wins.
        std::sort(hits.begin(), hits.end(), RayHitComparer::Comparer);
        m_IsBlocked = false;
        m_BlockPos = m_DesiredPos;
        for (const auto& hit : hits) {
            if (hit.transform && hit.transform->gameObject()->CompareTag("Block_01")) {
                m_BlockPos = hit.point;
                m_IsBlocked = true;
                break;
            }
        }
        // A blocked camera takes the hit point as its goal without this extra blend; otherwise the
        // goal is eased from the module's present position.
        if (m_IsBlocked)
            m_DesiredPos = m_BlockPos;
        else
            m_DesiredPos = Mathf::Lerp(module->Pos(), m_DesiredPos, now.m_CameraSpeed * dt);
    }
    // Applied after blocking, so a low hit point is also raised to the target's height.
    if (m_DesiredPos.y < targetPos.y) m_DesiredPos.y = targetPos.y;

    if (m_HandBackPending) {
        // Desired position plus offset equals the handed-back position at first: left at x = 12
        // with 4 desired, the offset is 8 and then fades by k a frame.
        m_HandBackOffset = m_HandBackPos - m_DesiredPos;
        tempCameraChangeSpeed = 1.0f;
        m_HandBackPending = false;
        // While this is set, the tweened speed, rising linearly from 1 to 10, is not overwritten
        // by the config's speed below.
        m_IsSpeedTweening = true;
        engine::Ref<HeadLookCamera> self(this);
        auto tween = engine::Tweens::To<float>(
            [self] { return self ? self->tempCameraChangeSpeed : 0.0f; },
            [self](const float& v) {
                if (HeadLookCamera* me = self.get()) me->tempCameraChangeSpeed = v;
            },
            10.0f, 1.0f);
        tween->SetEase(engine::Ease::Linear);
        tween->SetTarget(this);
        tween->OnComplete([self] {
            if (HeadLookCamera* me = self.get()) me->OnSpeedTweenComplete();
        });
    }
    if (!m_IsSpeedTweening) tempCameraChangeSpeed = now.m_CameraSpeed;
    m_HandBackOffset = Mathf::Lerp(m_HandBackOffset, glm::vec3(0.0f), k);
    module->SetPos(Mathf::Lerp(module->Pos(), m_DesiredPos + m_HandBackOffset, tempCameraChangeSpeed * dt));
    module->Fov = now.m_CameraFOV;
    // While blocked the rotation is held, because m_LookDir was computed from the candidate before
    // the obstacle moved the position.
    if (!m_IsBlocked)
        module->SetRot(Mathf::QuatLerp(module->Rot(), Mathf::LookRotation(m_LookDir), tempCameraChangeSpeed * dt));
}

// The weights add up to 1: u = 0 gives p0, u = 1 gives p3, and u = 0.5 weighs the points 0.125,
// 0.375, 0.375 and 0.125.
glm::vec3 HeadLookCamera::CubicBezier(float u, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                      const glm::vec3& p3) {
    float v = 1.0f - u;
    return v * v * v * p0 + 3.0f * v * v * u * p1 + 3.0f * v * u * u * p2 + u * u * u * p3;
}

// Neighbouring segments share an end point, so segment 1 uses points 3 to 6. The caller must make
// sure that segment * 3 + 3 is a valid index.
glm::vec3 HeadLookCamera::GetCurveSegmentPoint(const std::vector<glm::vec3>& points, int segment, float u) {
    size_t at = static_cast<size_t>(segment) * 3;
    return CubicBezier(u, points[at], points[at + 1], points[at + 2], points[at + 3]);
}

glm::vec3 HeadLookCamera::getPoint(const std::vector<glm::vec3>& points, float t) {
    // The empty test keeps size() - 1 from wrapping around. Seven points make two segments, and so
    // do eight, the last one being ignored.
    int n = points.empty() ? 0 : static_cast<int>((points.size() - 1) / 3);
    if (n < 1) {
        engine::Debug::LogError("[HeadLookCamera.getPoint]fewer than four points");
        return glm::vec3(0.0f);
    }
    if (t >= 1.0f) return GetCurveSegmentPoint(points, n - 1, 1.0f);
    if (t < 0.0f) t = 0.0f;
    // With two segments, t = 0.75 scales to 1.5, which is segment 1 at u = 0.5.
    float scaled = t * static_cast<float>(n);
    int segment = std::min(static_cast<int>(scaled), n - 1);
    return GetCurveSegmentPoint(points, segment, scaled - static_cast<float>(segment));
}

// Lifts only the height of a point below the floor; x and z stay on the curve.
glm::vec3 HeadLookCamera::GetBezierPointAbove(float floor, const glm::vec3& p0, const glm::vec3& p1,
                                              const glm::vec3& p2, const glm::vec3& p3, float u) {
    glm::vec3 p = CubicBezier(u, p0, p1, p2, p3);
    if (p.y < floor) p.y = floor;
    return p;
}

glm::vec3 HeadLookCamera::GetBezierPointAbove(float floor, const std::vector<glm::vec3>& points, float t) {
    if (points.size() < 4) {
        engine::Debug::LogError("[HeadLookCamera.GetBezierPointAbove]fewer than four points");
        return glm::vec3(0.0f);
    }
    int last = static_cast<int>(points.size()) - 4;
    // The clamp keeps four consecutive points in range: with seven points, t = 1 gives 4, which is
    // cut to 3, so the last index read is 6. The size check above keeps the upper bound from going
    // negative.
    int a = std::clamp(static_cast<int>(std::floor(static_cast<float>(points.size() - 3) * t)), 0, last);
    size_t i = static_cast<size_t>(a);
    return GetBezierPointAbove(floor, points[i], points[i + 1], points[i + 2], points[i + 3], t);
}

}  // namespace qv
