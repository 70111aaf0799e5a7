// HeadLookCameraConfig: how the head-look follow camera frames one kind of target (field of
// view, orbit, zoom floor, speeds, look offset, curve shape) plus the sound, priority and
// action delay the scene controllers use. HeadLookCameraConfigObj: the component that holds
// one on a scene object, keeps its Bezier curve on a "CurveRoot" child, bends that curve toward
// a point list and plays the configuration's sound. Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaObjects.h"

namespace qv {

class BezierCurve;

enum class HeadLookCameraType : int32_t { None = 0, Player = 1, Point = 2, Area = 3 };

// Scripts hold configurations by reference (a holder's own, or one they made).
class HeadLookCameraConfig : public engine::lua::Referenced {
public:
    HeadLookCameraConfig() = default;
    // The defaults with the framing and sound fields of the source; name, level, change speed,
    // zoom floor, curve points and distance percentage keep their defaults.
    explicit HeadLookCameraConfig(const HeadLookCameraConfig& source);
    // A configuration made by a script; it lives until the runtime session ends.
    static HeadLookCameraConfig* NewForScripts();
    HeadLookCameraConfig& operator=(const HeadLookCameraConfig&) = default;

    std::string m_Name;
    HeadLookCameraType m_HeadLookCameraType = HeadLookCameraType::None;
    int32_t m_Level = 0;
    float m_CameraFOV = 45;
    float m_Distance = 20;
    float m_YawAngle = -15;
    float m_PitchAngle = 30;
    float m_CameraSpeed = 10;
    float m_ChangeSpeed = 1;
    float m_DistancePectMin = 20;
    glm::vec3 m_CameraLookOffset{0.0f};
    float m_ActionTimeDelay = -1;
    int32_t m_AudioID = -1;
    float m_MaxDis = -1;
    // Position and handle1 pairs in curve order; empty: none.
    std::vector<glm::vec3> CurvePoints;
    float m_DistancePect = 100;
    bool m_HasCurve = false;

    float CameraSpeed() const { return m_CameraSpeed; }
    void SetCameraSpeed(float v) { m_CameraSpeed = v; }
    glm::vec3 CameraLookOffset() const { return m_CameraLookOffset; }
    void SetCameraLookOffset(const glm::vec3& v) { m_CameraLookOffset = v; }
};

class HeadLookCameraConfigObj : public engine::Component {
public:
    std::string TypeName() const override { return "HeadLookCameraConfigObj"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    // The scene's values replace the default configuration (unknown or mistyped keys keep it).
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    bool m_IsSetConfigToTarget = true;
    std::shared_ptr<HeadLookCameraConfig> m_Config = std::make_shared<HeadLookCameraConfig>();
    int32_t m_PointStride = 2;

    BezierCurve* Curve() const { return curve_.get(); }
    bool HasCurve() const { return m_Config->m_HasCurve; }
    void SetHasCurve(bool value);
    // The "CurveRoot" child, found or created, as the first child.
    engine::GameObject* CurveRootObj();
    // Moves each point and its first handle toward a point list by t; a list that does not
    // match the curve is ignored.
    void LerpToNewCurve(const std::vector<glm::vec3>& points, float t);
    void LoadToCurve(const std::vector<glm::vec3>& points);
    void PlaySound();
    void StopSound();
    void RefreshCurve();
    // The audio manager's handle of the playing sound; 0 for none.
    int32_t PlayingSound() const { return playingSound_; }

protected:
    void Awake() override;

private:
    bool CheckCurve();

    engine::Ref<BezierCurve> curve_;
    engine::Ref<engine::GameObject> curveRoot_;
    int32_t playingSound_ = 0;
};

}  // namespace qv
