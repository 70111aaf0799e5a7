/*
 * Stores camera framing settings with a scene object, reads and writes them as JSON, and maintains
 * the Bezier curve and sound that go with them. Deserialize fills the configuration but only sets
 * the curve flag; RefreshCurve builds or destroys the curve to match that flag, so it has to run
 * before LerpToNewCurve or LoadToCurve can do anything. Both of these take a flat vector list in
 * which each curve point owns one group, position first and handle second. PlaySound and StopSound
 * share one handle, which limits a holder to one sound at a time.
 */
#include "render/HeadLookCameraConfig.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "render/BezierCurve.h"
#include "render/RenderLinks.h"

namespace qv {

// The base is default-constructed rather than copied, so the script reference state of the source
// does not carry over. Copy assignment differs from this constructor: it is defaulted and copies
// every member.
HeadLookCameraConfig::HeadLookCameraConfig(const HeadLookCameraConfig& source)
    : engine::lua::Referenced(),
      m_HeadLookCameraType(source.m_HeadLookCameraType),
      m_CameraFOV(source.m_CameraFOV),
      m_Distance(source.m_Distance),
      m_YawAngle(source.m_YawAngle),
      m_PitchAngle(source.m_PitchAngle),
      m_CameraSpeed(source.m_CameraSpeed),
      m_CameraLookOffset(source.m_CameraLookOffset),
      m_ActionTimeDelay(source.m_ActionTimeDelay),
      m_AudioID(source.m_AudioID),
      m_MaxDis(source.m_MaxDis),
      m_HasCurve(source.m_HasCurve) {}

HeadLookCameraConfig* HeadLookCameraConfig::NewForScripts() {
    // The static initializer runs once, so the reset handler is registered a single time however
    // many configurations are made. The handler empties the list but keeps it, ready for the next
    // session; pointers handed out earlier are invalid from then on.
    static auto* made = [] {
        auto* list = new std::vector<std::unique_ptr<HeadLookCameraConfig>>();
        engine::Runtime::AddResetHandler([list] { list->clear(); });
        return list;
    }();
    // Each configuration has its own allocation, so returned pointers stay valid when the vector
    // grows and moves its elements.
    made->push_back(std::make_unique<HeadLookCameraConfig>());
    return made->back().get();
}

// The configuration's name is not written, since Awake takes it from the game object.
void HeadLookCameraConfigObj::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    const HeadLookCameraConfig& config = *m_Config;
    nlohmann::json points = nlohmann::json::array();
    for (const glm::vec3& v : config.CurvePoints) points.push_back(w.Vec(v));
    out["m_IsSetConfigToTarget"] = m_IsSetConfigToTarget;
    out["m_Config"] = {{"m_HeadLookCameraType", static_cast<int>(config.m_HeadLookCameraType)},
                       {"m_Level", config.m_Level},
                       {"m_CameraFOV", config.m_CameraFOV},
                       {"m_Distance", config.m_Distance},
                       {"m_YawAngle", config.m_YawAngle},
                       {"m_PitchAngle", config.m_PitchAngle},
                       {"m_CameraSpeed", config.m_CameraSpeed},
                       {"m_ChangeSpeed", config.m_ChangeSpeed},
                       {"m_DistancePectMin", config.m_DistancePectMin},
                       {"m_CameraLookOffset", w.Vec(config.m_CameraLookOffset)},
                       {"m_ActionTimeDelay", config.m_ActionTimeDelay},
                       {"m_AudioID", config.m_AudioID},
                       {"m_MaxDis", config.m_MaxDis},
                       {"m_DistancePect", config.m_DistancePect},
                       {"m_HasCurve", config.m_HasCurve},
                       {"CurvePoints", std::move(points)}};
}

// Writes into the existing configuration instead of replacing it, so everyone sharing m_Config
// sees the loaded values. Each read passes the current value as its fallback.
void HeadLookCameraConfigObj::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    Component::Deserialize(in, r);
    m_IsSetConfigToTarget = r.Read(in, "m_IsSetConfigToTarget", m_IsSetConfigToTarget);
    auto it = in.find("m_Config");
    if (it == in.end() || !it->is_object()) return;
    const nlohmann::json& c = *it;
    HeadLookCameraConfig& config = *m_Config;
    // Clamped so that the cast yields a declared enumerator: a stored 7 becomes 3 (Area), a stored
    // -2 becomes 0 (None).
    config.m_HeadLookCameraType = static_cast<HeadLookCameraType>(
        std::clamp(r.Read(c, "m_HeadLookCameraType", static_cast<int>(config.m_HeadLookCameraType)), 0, 3));
    config.m_Level = r.Read(c, "m_Level", config.m_Level);
    config.m_CameraFOV = r.Read(c, "m_CameraFOV", config.m_CameraFOV);
    config.m_Distance = r.Read(c, "m_Distance", config.m_Distance);
    config.m_YawAngle = r.Read(c, "m_YawAngle", config.m_YawAngle);
    config.m_PitchAngle = r.Read(c, "m_PitchAngle", config.m_PitchAngle);
    config.m_CameraSpeed = r.Read(c, "m_CameraSpeed", config.m_CameraSpeed);
    config.m_ChangeSpeed = r.Read(c, "m_ChangeSpeed", config.m_ChangeSpeed);
    config.m_DistancePectMin = r.Read(c, "m_DistancePectMin", config.m_DistancePectMin);
    config.m_CameraLookOffset = r.ReadVec3(c, "m_CameraLookOffset", config.m_CameraLookOffset);
    config.m_ActionTimeDelay = r.Read(c, "m_ActionTimeDelay", config.m_ActionTimeDelay);
    config.m_AudioID = r.Read(c, "m_AudioID", config.m_AudioID);
    config.m_MaxDis = r.Read(c, "m_MaxDis", config.m_MaxDis);
    config.m_DistancePect = r.Read(c, "m_DistancePect", config.m_DistancePect);
    config.m_HasCurve = r.Read(c, "m_HasCurve", config.m_HasCurve);
    auto points = c.find("CurvePoints");
    if (points != c.end() && points->is_array()) {
        // Bounded: a camera path has a handful of points, a scene file could claim millions.
        constexpr size_t kMaxCurveVectors = 2048;
        // Cleared only once an array has been found; a missing or mistyped key leaves the present
        // points alone, while an empty array removes them.
        config.CurvePoints.clear();
        for (const auto& v : *points) {
            // Tested before the push, so at most 2048 vectors are kept, which is 1024 curve points
            // at two vectors each.
            if (config.CurvePoints.size() >= kMaxCurveVectors) {
                engine::Debug::LogError("[HeadLookCameraConfigObj]CurvePoints cut at 2048 vectors");
                break;
            }
            // ReadVec3 looks a value up by key, so the bare array element is wrapped in a small
            // object first.
            nlohmann::json holder = {{"v", v}};
            config.CurvePoints.push_back(r.ReadVec3(holder, "v", glm::vec3(0.0f)));
        }
    }
}

void HeadLookCameraConfigObj::Awake() { m_Config->m_Name = gameObject()->name(); }

void HeadLookCameraConfigObj::SetHasCurve(bool value) {
    m_Config->m_HasCurve = value;
    RefreshCurve();
}

// Looks in three steps: the cached reference, then the direct children by name, then a new object.
// A child that came with the scene is therefore reused and not doubled.
engine::GameObject* HeadLookCameraConfigObj::CurveRootObj() {
    if (engine::GameObject* root = curveRoot_.get()) return root;
    engine::Transform* found = nullptr;
    for (engine::Transform* child : transform()->children()) {
        if (child->gameObject()->name() == "CurveRoot") {
            found = child;
            break;
        }
    }
    if (!found) {
        found = engine::GameObject::Create("CurveRoot")->transform();
        // Parented without keeping the world pose, then reset to the identity, so that curve
        // points are relative to the holder.
        found->SetParent(transform(), false);
        found->SetLocalPosition(glm::vec3(0.0f));
        found->SetLocalRotation(glm::quat(1, 0, 0, 0));
        found->SetLocalScale(glm::vec3(1.0f));
    }
    curveRoot_ = found->gameObject();
    found->SetAsFirstSibling();
    return found->gameObject();
}

// Brings the curve in line with m_HasCurve and can be called repeatedly: with a live curve and the
// flag set it returns without touching the points.
void HeadLookCameraConfigObj::RefreshCurve() {
    if (!m_Config->m_HasCurve) {
        // Destroyed at once, not at the end of the frame, so a curve switched back on in the same
        // frame cannot find the old child by name.
        if (engine::GameObject* root = curveRoot_.get()) engine::Object::DestroyImmediate(root);
        curve_.Reset();
        curveRoot_.Reset();
        return;
    }
    if (curve_) return;
    engine::GameObject* root = CurveRootObj();
    auto* curve = root->GetComponent<BezierCurve>();
    if (!curve) curve = root->AddComponent<BezierCurve>();
    curve_ = curve;
    // A curve that already has points keeps its shape and rotation; the default below is only for
    // an empty one.
    if (curve->pointCount() > 0) return;
    curve->drawColor = engine::Color{1, 0, 0, 1};
    for (int i = 0; i < 3; ++i) curve->AddPointAt(glm::vec3(0.0f), true);
    // The default runs from the holder's origin back along negative z, dipping to y = -3 at z =
    // -18 and ending at z = -30.
    const glm::vec3 positions[] = {{0, 0, 0}, {0, -3, -18}, {0, 0, -30}};
    const glm::vec3 handles[] = {{0, 3, 4}, {0, 0, 2}, {0, -2, 0}};
    for (int i = 0; i < 3; ++i) {
        BezierPoint* point = (*curve)[i];
        point->SetLocalPosition(positions[i]);
        point->SetHandle1(handles[i]);
    }
    // The points are laid out unrotated, and turning the root by pitch and yaw swings the whole
    // path. Later changes to these angles do not reach an existing curve from here.
    root->transform()->SetLocalRotation(
        engine::Transform::FromEuler({m_Config->m_PitchAngle, m_Config->m_YawAngle, 0.0f}));
}

// Needs both the flag and a live curve; on failure it logs which of the two is absent, and the
// callers give up.
bool HeadLookCameraConfigObj::CheckCurve() {
    if (m_Config->m_HasCurve && curve_) return true;
    engine::Debug::LogError(std::string("m_HasCurve[") + (m_Config->m_HasCurve ? "True" : "False") +
                            "],m_Curve == " + (curve_ ? "BezierCurve" : "null"));
    return false;
}

// Each call starts from the curve's current shape, so repeated calls ease toward the list: with t
// = 0.5 a coordinate going from 0 to 8 passes 4, then 6.
void HeadLookCameraConfigObj::LerpToNewCurve(const std::vector<glm::vec3>& points, float t) {
    if (!CheckCurve()) return;
    BezierCurve* curve = curve_.get();
    // A zero or negative stride falls back to 2, which also keeps the modulo and division below
    // from dividing by zero.
    size_t stride = m_PointStride > 0 ? static_cast<size_t>(m_PointStride) : 2;
    if (points.empty() || points.size() % stride != 0) return;
    // One group per point is required: at stride 2 a curve of three points accepts exactly six
    // vectors, and its last point reads indexes 4 and 5.
    if (static_cast<size_t>(curve->pointCount()) != points.size() / stride) return;
    for (int i = 0; i < curve->pointCount(); ++i) {
        BezierPoint* point = nullptr;
        if (!curve->TryGetPointByIndex(i, point)) continue;
        size_t at = static_cast<size_t>(i) * stride;
        point->SetLocalPosition(engine::Mathf::Lerp(point->localPosition(), points[at], t));
        point->SetHandle1(engine::Mathf::Lerp(point->handle1(), points[at + 1], t));
    }
}

// Replaces the points outright, so unlike LerpToNewCurve it accepts a list with a different point
// count.
void HeadLookCameraConfigObj::LoadToCurve(const std::vector<glm::vec3>& points) {
    if (!CheckCurve()) return;
    size_t stride = m_PointStride > 0 ? static_cast<size_t>(m_PointStride) : 2;
    if (points.empty() || points.size() % stride != 0) return;
    BezierCurve* curve = curve_.get();
    // Cleared only after the list has passed its checks, so a rejected list leaves the curve as it
    // was.
    curve->ClearPoint();
    for (size_t i = 0; i < points.size(); i += stride) {
        curve->AddPointAt(points[i], true);
        curve->lastPt()->SetHandle1(points[i + 1]);
    }
}

void HeadLookCameraConfigObj::PlaySound() {
    // A negative id, the default, means no sound. A nonzero handle blocks a second start, even if
    // the sound has ended by itself, until StopSound clears it.
    if (m_Config->m_AudioID < 0 || playingSound_ != 0) return;
    auto& play = RenderLinks::Get().playSound;
    if (!play) return;
    constexpr int32_t kSoundTypeSE = 1;
    playingSound_ = play(kSoundTypeSE, m_Config->m_AudioID, transform()->position(), m_Config->m_MaxDis);
}

void HeadLookCameraConfigObj::StopSound() {
    if (playingSound_ == 0) return;
    if (auto& stop = RenderLinks::Get().stopSound) stop(playingSound_);
    // Forgotten even when no stop function is linked, so PlaySound can start again.
    playingSound_ = 0;
}

}  // namespace qv
