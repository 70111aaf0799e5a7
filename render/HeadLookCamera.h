// HeadLookCamera: the follow camera of the town and island scenes. Each frame it blends its
// active configuration toward the current target's, computes a place (on the holder's Bezier
// curve at the shared zoom percentage for the player and areas, on an orbit for points of
// interest), optionally stops in front of "Block_01" objects, and writes the camera module's
// Pos, Rot and Fov. A cinematic takes the camera with CameraAniState(true, …) and hands it
// back with CameraAniState(false, …); the hand-back glides while the smoothing speed ramps
// from 1 to 10 in one second. Patch_DistancePect is shared by every instance and lives for the
// runtime session. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Ray.h"
#include "render/HeadLookCameraConfig.h"

namespace qv {

class CameraModule;

class HeadLookCamera : public engine::Component {
public:
    HeadLookCamera();
    std::string TypeName() const override { return "HeadLookCamera"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // The shared zoom percentage (0 to 100): where on the curve the camera sits.
    static float Patch_DistancePect;

    // Settings.
    float m_DistancePect_Init = 50;
    float m_ZoomScale = 0.02f;
    bool IsUseCameraBlock = false;
    engine::Ref<HeadLookCameraConfigObj> m_ConfigObj;

    // A config without isArea is a point target (orbit); otherwise the player (no config, the
    // holder's) or an area (config) on the curve.
    void SetTarget(engine::GameObject* target, std::shared_ptr<HeadLookCameraConfig> config, bool isArea);
    const HeadLookCameraConfig* NowConfig() const { return m_NowConfig.get(); }
    HeadLookCameraType CameraType() const { return m_CameraType; }
    const std::shared_ptr<HeadLookCameraConfig>& TargetConfig() const { return m_TargetConfig; }

    bool ChangeCameraImmediately = false;
    float tempCameraChangeSpeed = 0;

    void ChangeCameraDistanceByOffset(float offset);
    void CameraAniState(bool isPlaying, bool isImmediately);
    void UpdateCamera(float dt, bool force);
    CameraModule* GetCameraModule();
    void OnSpeedTweenComplete() { m_IsSpeedTweening = false; }

    // Bezier helpers kept for callers; the follow logic does not use them. Indexes are
    // clamped to the array (fewer than four points give the zero vector, logged).
    static glm::vec3 getPoint(const std::vector<glm::vec3>& points, float t);
    static glm::vec3 CubicBezier(float u, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                 const glm::vec3& p3);
    static glm::vec3 GetBezierPointAbove(float floor, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                         const glm::vec3& p3, float u);
    static glm::vec3 GetBezierPointAbove(float floor, const std::vector<glm::vec3>& points, float t);

    // State, for tests and the scene controllers.
    bool IsBlocked() const { return m_IsBlocked; }
    const glm::vec3& ReturnOffset() const { return m_ReturnOffset; }
    const glm::vec3& HandBackOffset() const { return m_HandBackOffset; }
    const glm::vec3& LookPos() const { return m_LookPos; }
    const glm::vec3& PathPos() const { return m_PathPos; }
    float CurDistancePect() const { return m_CurDistancePect; }
    bool IsSpeedTweening() const { return m_IsSpeedTweening; }

protected:
    void Awake() override;
    void Update() override;

private:
    static glm::vec3 GetCurveSegmentPoint(const std::vector<glm::vec3>& points, int segment, float u);

    engine::Ref<engine::GameObject> m_Target;
    float m_CurDistancePect = 0;
    std::shared_ptr<HeadLookCameraConfig> m_TargetConfig;
    std::unique_ptr<HeadLookCameraConfig> m_NowConfig;
    bool m_UseCurve = true;
    bool m_SnapConfig = true;
    HeadLookCameraType m_CameraType = HeadLookCameraType::None;
    glm::vec3 m_LastPos{0.0f};
    glm::vec3 m_ReturnOffset{0.0f};
    bool m_IsSpeedTweening = true;
    engine::Ray m_BlockRay;
    glm::vec3 m_DesiredPos{0.0f};
    glm::vec3 m_LookPos{0.0f};
    glm::vec3 m_PathPos{0.0f};
    glm::vec3 m_LookDir{0.0f};
    float m_BlendSpeed = 0;
    bool m_IsBlocked = false;
    glm::vec3 m_BlockPos{0.0f};
    glm::vec3 m_HandBackOffset{0.0f};
    glm::vec3 m_HandBackPos{0.0f};
    bool m_HandBackPending = false;
};

}  // namespace qv
