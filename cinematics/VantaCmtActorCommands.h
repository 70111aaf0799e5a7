// The commands that act on the creatures of a skill performance: play an animation kind, move
// the owner out to a point and back, spin it, turn it toward its target and freeze it in its
// idle pose. Motion runs in each command's own per-frame update on scaled time while it plays
// and is not paused; Stop puts the owner at once into the command's final state. A looping
// replay does not reset Move, Return or Rotate's elapsed time. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "cinematics/BattleLinks.h"
#include "cinematics/VantaCmtBase.h"

namespace qv {

class VantaCmtAnimation : public VantaCmtBase {
public:
    std::string TypeName() const override { return "VantaCmtAnimation"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    int m_Anim = BattleAnim::IDLE;  // an AnimType value
    bool FadeToNone = false;
    bool PlayForTarget = false;

    void Play() override;
    void Stop(bool immediate) override;

private:
    PoolCtrl* Acting() const { return PlayForTarget ? TargetActorCtrl() : OwnerActorCtrl(); }
};

class VantaCmtMove : public VantaCmtBase {
public:
    enum class MovePosType : int { SELF = 0, TARGET = 1, FORMATION = 2, TARGET_FRONT = 3 };

    std::string TypeName() const override { return "VantaCmtMove"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    MovePosType PosType = MovePosType::TARGET;
    glm::vec3 OffsetPos{0.0f};
    float Acceleration = 0;

    void Init(VantaCmtTimeLineCtrl* timeline) override;
    void Stop(bool immediate) override;
    // Stores and returns the end point for PosType; zero (stored one kept) outside the
    // enumeration; the owner's place (logged) when a target is needed and missing.
    glm::vec3 GetEndPos();

    glm::vec3 StartPos() const { return m_StartPos; }
    glm::vec3 EndPos() const { return m_EndPos; }
    // Start to end by elapsed / L raised to Acceleration (when not 0); the end from L on.
    static glm::vec3 PositionAt(const glm::vec3& from, const glm::vec3& to, float t, float length, float accel);

protected:
    void Update() override;

    glm::vec3 m_StartPos{0.0f};
    glm::vec3 m_EndPos{0.0f};
    float m_Elapsed = 0;
};

class VantaCmtReturn : public VantaCmtBase {
public:
    std::string TypeName() const override { return "VantaCmtReturn"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    float Acceleration = 0;

    void Init(VantaCmtTimeLineCtrl* timeline) override;
    void Play() override;
    void Stop(bool immediate) override;

protected:
    void Update() override;

private:
    glm::vec3 m_StartPos{0.0f};
    glm::vec3 m_EndPos{0.0f};
    float m_Elapsed = 0;
};

class VantaCmtRotate : public VantaCmtBase {
public:
    std::string TypeName() const override { return "VantaCmtRotate"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    float RotateSpeed = 180.0f;
    float Acceleration = 90.0f;

    void Init(VantaCmtTimeLineCtrl* timeline) override;
    void Stop(bool immediate) override;

protected:
    void Update() override;

private:
    glm::quat m_SavedRot{1, 0, 0, 0};
    float m_Elapsed = 0;
};

class VantaCmtTurnTo : public VantaCmtBase {
public:
    std::string TypeName() const override { return "VantaCmtTurnTo"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    float FirstTime = 0;
    float ThirdTime = 0;

    void Init(VantaCmtTimeLineCtrl* timeline) override;
    void Play() override;
    // Restores the home rotation only when a Play captured one in this run.
    void Stop(bool immediate) override;

protected:
    void Update() override;

private:
    glm::quat m_HomeRot{1, 0, 0, 0};
    glm::quat m_TurnedRot{1, 0, 0, 0};
    bool m_Captured = false;
    float m_Elapsed = 0;
};

class VantaCmtPauseAnimation : public VantaCmtBase {
public:
    std::string TypeName() const override { return "VantaCmtPauseAnimation"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    int m_Anim = BattleAnim::IDLE;  // kept with the template; playing always uses IDLE

    void Play() override;
    void Stop(bool immediate) override;
    void Show(bool visible) override;
};

// The factor of a ramp phase of length `phase` at `elapsed` seconds into it, clamped to
// [0, 1]; a phase of length 0 (or less) is complete at once.
float PhaseFactor(float elapsed, float phase);

}  // namespace qv
