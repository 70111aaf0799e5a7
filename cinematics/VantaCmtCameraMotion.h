// The camera commands that move the scene camera without a clip, all through the camera
// module: Focus ramps the rig to a creature or a formation centre and back, NearFar the camera
// sideways, up and forward in its own frame, Rotate the camera's rotation (in place or orbiting
// a creature's node); Follow points the battle camera at the performer; Scale ramps the field
// of view with two scale timers and Shake runs one shake timer. The ramped ones take the
// battle camera's place while they play (it works again while the battle is paused) and put
// the saved value back at Stop when they played in this run. Scale and Shake timers run to
// their own end after Stop, freeze with the pause, and are cleared with their end state set
// when the timeline is put away or stopped at once. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "cinematics/VantaCmtBase.h"
#include "engine/core/Ref.h"
#include "foundation/Timer.h"
#include "foundation/TimerMgr.h"
#include "render/CameraShakeTimer.h"

namespace qv {

class BattleCamera;
class CameraModule;

// Shared by the ramped camera commands: the module, the battle camera on the camera, the
// camera's rig check.
class VantaCmtCameraRamp : public VantaCmtBase {
public:
    float FirstTime = 0;
    float ThirdTime = 0;

    void Init(VantaCmtTimeLineCtrl* timeline) override;
    void OnPause(bool pause) override;
    float Elapsed() const { return m_Elapsed; }

protected:
    void ReadRamp(const nlohmann::json& in);
    static CameraModule* Module();
    static BattleCamera* BattleCam();
    static void EnableBattleCam(bool enabled);
    // Logs "[VantaCmtCameraAnim]no camera parent node" when the camera has no rig; false then.
    static bool CheckRig();
    // The Focus and NearFar ramp at elapsed e: the value to write, or none in a gap.
    bool RampAt(float e, const glm::vec3& saved, const glm::vec3& goal, glm::vec3& out) const;

    float m_Elapsed = 0;
    // Set by a Play of this run: Stop restores only what a Play saved.
    bool m_Saved = false;
};

// A ramp of one position of the camera module from the value a Play saved to the goal it chose,
// and back at Stop: Focus moves the rig, NearFar the camera.
class VantaCmtCameraMove : public VantaCmtCameraRamp {
public:
    void Stop(bool immediate) override;

protected:
    void Update() override;
    // Writes the ramped position to the module.
    virtual void Write(CameraModule& module, const glm::vec3& pos) const = 0;

    glm::vec3 m_SavedPos{0.0f};
    glm::vec3 m_Goal{0.0f};
};

class VantaCmtCameraFocus : public VantaCmtCameraMove {
public:
    enum class CameraTargetPos : int { SELF = 0, TARGET = 1, SELF_CENTER = 2, TARGET_CENTER = 3 };

    std::string TypeName() const override { return "VantaCmtCameraFocus"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    CameraTargetPos TargetPos = CameraTargetPos::SELF;

    void Play() override;

protected:
    void Write(CameraModule& module, const glm::vec3& pos) const override;
};

class VantaCmtCameraNearFar : public VantaCmtCameraMove {
public:
    std::string TypeName() const override { return "VantaCmtCameraNearFar"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    float OffsetY = 0;
    float Distance = 0;

    void Play() override;

protected:
    void Write(CameraModule& module, const glm::vec3& pos) const override;
};

class VantaCmtCameraRotate : public VantaCmtCameraRamp {
public:
    enum class CameraRotateType : int { ROTATE_TO = 0, ROTATE_BY = 1, ROTATE_TO_TARGET = 2 };
    enum class RotationAxisType : int { Camera = 0, Self = 1, Target = 2 };

    std::string TypeName() const override { return "VantaCmtCameraRotate"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    CameraRotateType RotateType = CameraRotateType::ROTATE_TO;
    glm::vec3 m_kRotate{0.0f};
    RotationAxisType m_eRotationAxis = RotationAxisType::Camera;
    int m_eEffectNode = 0;  // a RootType value

    glm::vec3 Rotate() const { return m_kRotate; }
    void SetRotate(const glm::vec3& euler) { m_kRotate = euler; }
    RotationAxisType RotationAxis() const { return m_eRotationAxis; }
    void SetRotationAxis(RotationAxisType axis) { m_eRotationAxis = axis; }
    int EffectNode() const { return m_eEffectNode; }
    void SetEffectNode(int node) { m_eEffectNode = node; }

    void Play() override;
    void Stop(bool immediate) override;
    // The rotation of the ramp at elapsed e; a phase of length 0 is complete at once.
    glm::quat RotationAt(float e) const;
    const glm::quat& Goal() const { return m_Goal; }

protected:
    void Update() override;

private:
    glm::vec3 m_SavedPos{0.0f};
    glm::quat m_SavedRot{1, 0, 0, 0};
    glm::quat m_Goal{1, 0, 0, 0};
    engine::Ref<engine::GameObject> m_Pivot;
    float m_Radius = 0;
};

class VantaCmtCameraFollow : public VantaCmtBase {
public:
    std::string TypeName() const override { return "VantaCmtCameraFollow"; }

    void Play() override;
    void Stop(bool immediate) override;
    void OnPause(bool pause) override;
};

// Ramps the module's field of view from its start value to a target over a duration, then
// holds the target. The first form saves the module's field of view and starts from it; the
// second returns to the value saved last, starting from the one in force at its first tick.
class CameraScaleTimer : public Timer {
public:
    CameraScaleTimer(float triggerTime, float targetFov, float duration);
    CameraScaleTimer(float triggerTime, float duration);

    void OnTimerInit() override;
    void OnTimerUpdate(float dt) override;

    float TargetFov() const { return m_Target; }

private:
    float m_Target = 0;
    float m_Duration = 0;
    float m_Elapsed = 0;
    float m_StartFov = 0;
    bool m_StartAtFirstTick = false;
};

// The command with its own timer manager, ticked with the scaled frame time unless paused.
class VantaCmtCameraTimed : public VantaCmtBase {
public:
    void Init(VantaCmtTimeLineCtrl* timeline) override;
    void Stop(bool immediate) override;
    const TimerMgr& Timers() const { return m_Timers; }

protected:
    void Update() override;
    void OnDisable() override;
    // Drops the pending timers and sets their end state.
    virtual void FinishTimers() = 0;

    TimerMgr m_Timers;
};

class VantaCmtCameraScale : public VantaCmtCameraTimed {
public:
    std::string TypeName() const override { return "VantaCmtCameraScale"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    float Fov = 1.0f;
    float FirstMotionDuration = 0;
    float LastMotionDuration = 0;

    void Play() override;

protected:
    void FinishTimers() override;
};

class VantaCmtCameraShake : public VantaCmtCameraTimed {
public:
    std::string TypeName() const override { return "VantaCmtCameraShake"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    eShakeType ShakeType = eShakeType::UpAndDown;
    float Amplitude = 1.0f;
    float Frequency = 1.0f;
    float Acceleration = 0;

    void Play() override;

protected:
    void FinishTimers() override;
};

}  // namespace qv
