// PlayerMoveController: walks a doll over the navigation mesh. It drives the agent on its
// object, keeps the doll's walk animation and the own player's footstep timeline in step with
// the agent, lets the own player's virtual joystick take over, makes a pet follow its target,
// and reports the start and end of each walk. For the own player it also carries the body
// whose trigger reports become area notices; for every doll the name and head-word bubbles.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/TriggerContacts.h"
#include "foundation/TimerMgr.h"

namespace engine {
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace qv {

class BubbleInfo;
class DollControl;
class VantaCmtTimeLineCtrl;

class PlayerMoveController : public engine::Component, public engine::ITriggerHandler {
public:
    using MoveFunc = std::function<void(PlayerMoveController*, glm::vec3, engine::GameObject*)>;
    using AreaFunc = std::function<void(engine::Collider*)>;
    using StayFunc = std::function<void(engine::Collider*, bool front)>;

    static constexpr const char* kJoystickEvent = "OnJoystickModeBegin";
    static constexpr const char* kEventRootNode = "EventRootNode";

    std::string TypeName() const override { return "PlayerMoveController"; }

    // Configuration.
    void Init();
    DollControl* PlayerDoll();
    void SetPlayerSpeed(float speed, float acceleration);
    void SetStopDistance(float distance);
    void SetPlayerMoveInfo(bool useTimeDelta, float fixedStepTime);
    void SetIsOwePet(bool ownPet) { m_bIsOwnPet = ownPet; }
    void SetTagetObj(engine::GameObject* target) { m_MoveTargetObj = target; }
    // Sets the own-player flags; the own player gets its trigger body.
    void SetIsOwePlayer(bool own);
    void UpdateCapsuleCollider();

    // Movement.
    // True when a path was started; `arrived` when the target is already within reach.
    bool GotoTarget(glm::vec3 target, bool sample, bool& arrived);
    bool GotoTargetObj(engine::GameObject* target, bool sample, bool& arrived);
    void SetTargetDirection(glm::vec3 step);
    void StopMove();
    void StopWalk();
    void StopWalkAni();
    // Once; later calls do nothing.
    void Release(bool delayBubbles);

    // Bubbles and show state.
    void SetPlayerName(const std::string& name, bool followHeadMark, float viewLength, float viewBound);
    void SetPlayerHeadWord(const std::string& text, float duration, bool rotateSameCamera, bool lowered,
                           float viewLength, float viewBound);
    void SetShowState(bool show);
    BubbleInfo* BubblePlayerName() const { return m_BubblePlayerName.get(); }
    BubbleInfo* BubbleHeadWord() const { return m_BubbleHeadWord.get(); }

    // Read-only state.
    bool IsOwnPlayer() const { return m_bIsOwnPlayer; }
    bool IsOwnPet() const { return m_bIsOwnPet; }
    bool IsWalkingAniPlay() const { return m_bWalkingAniPlay; }
    bool IsAutoMoving() const { return m_bAutoMoving; }
    bool IsJoystickMoving() const { return m_bJoystickMoving; }
    engine::GameObject* MoveTargetObj() const { return m_MoveTargetObj.get(); }
    float remainingDistance() const;
    engine::NavMeshAgent* NavAgent() const { return m_NavAgent.get(); }
    VantaCmtTimeLineCtrl* MoveSoundTimeLine() const { return m_MoveSoundTimeLine.get(); }
    bool MoveSoundLoaded() const { return m_bMoveSoundLoaded; }
    glm::vec3 TargetDirection() const { return m_TargetDirection; }
    float MoveSpeed() const { return m_fMoveSpeed; }
    float StopDistance() const { return m_fStopDistance; }

    // Read and written by the owners.
    int PlayerID = 0;
    MoveFunc StartMoveFunc;
    MoveFunc StopMoveFunc;
    AreaFunc EnterAreaFunc;
    AreaFunc ExitAreaFunc;
    StayFunc StayAreaFunc;
    engine::Ref<engine::Transform> PetTarget;
    engine::Ref<PlayerMoveController> PetMoveCtrl;
    bool IsJoyStickMode = false;
    bool IsJoyStickStop = false;
    bool IsCanJoyStickUntilAutoGoto = true;
    float ForwardHalfAngle = 60;

    // Agent settings the upkeep restores.
    static constexpr float kAgentHeight = 1.65f;
    static constexpr float kAgentRadius = 0.01f;
    static constexpr float kAgentAngularSpeed = 1000;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool AgentLive() const;
    bool AgentEnabled() const;
    void ApplyAgentShape();
    bool JoystickStep(float dt);
    void FollowPet(float dt, bool& stop);
    void WalkState();
    void StartWalkAni();
    void StartMoveSound();
    void OnMoveSoundLoaded();
    float StepTime(float dt) const { return m_bMoveUseTimeDelta ? dt : m_fMoveDisPerFrame; }
    glm::vec3 DollPosition() const;
    bool Excluded(engine::Collider* other) const;
    void OnHeadWordTimeout();

    bool m_bIsOwnPlayer = false;
    bool m_bIsOwnPet = false;
    engine::Ref<engine::NavMeshAgent> m_NavAgent;
    engine::Ref<DollControl> m_PlayerDoll;
    bool m_bWalkingAniPlay = false;
    engine::Ref<engine::GameObject> m_MoveTargetObj;
    TimerMgr m_TimerMgr;
    float m_fMoveSpeed = 3.5f;
    bool m_bMoveUseTimeDelta = false;
    float m_fMoveDisPerFrame = 0.018f;
    float m_fAcceleration = 8;
    float m_fStopDistance = 3;
    engine::Ref<BubbleInfo> m_BubblePlayerName;
    engine::Ref<BubbleInfo> m_BubbleHeadWord;
    TimerMgr::TimerPtr m_HeadWordTimer;
    bool m_bStopByWarp = false;
    bool m_bAutoMoving = false;
    bool m_bInited = false;
    glm::vec3 m_TargetDirection{0};
    bool m_bAreaFrontNotified = false;
    bool m_bAreaBackNotified = false;
    bool m_bJoystickMoving = false;
    engine::Ref<VantaCmtTimeLineCtrl> m_MoveSoundTimeLine;
    bool m_bMoveSoundLoaded = false;
    int m_MoveSoundRequest = 0;  // pending template load, 0 = none
    std::string m_MoveSoundName = "SSS_BHeroAudio_Move";
    bool m_bMoveSoundOn = false;
    bool m_bReleased = false;
};

}  // namespace qv
