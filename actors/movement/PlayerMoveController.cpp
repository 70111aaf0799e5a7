/*
 * Moves the object by one of three means: a path of the navigation agent, direct steps from the
 * joystick, or following a pet target. Update tries them in a fixed order each frame, joystick
 * first, then the pet, and last WalkState, which compares the agent's remaining distance with its
 * stopping distance to switch clips and report starts and stops. The flags for the walk clip,
 * automatic moving and joystick moving carry the state from frame to frame. The own player's
 * footstep timeline is loaded at the first walk and released on destruction.
 */
#include "actors/movement/PlayerMoveController.h"

#include <cmath>

#include "actors/DollControl.h"
#include "actors/VantaActorCtrl.h"
#include "cinematics/VantaBattleEngine.h"
#include "diagnostics/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "foundation/Util.h"
#include "resources/ResourceManager.h"
#include "widgets/BubbleInfo.h"

namespace qv {

namespace {

// Faces the direction; a zero vector keeps the facing.
void Face(engine::Transform* t, glm::vec3 direction) {
    // The limit is on the squared length, so vectors up to about 0.000001 long count as zero;
    // normalizing a zero vector would divide by zero.
    if (glm::dot(direction, direction) > 1e-12f) t->SetForward(glm::normalize(direction));
}

}  // namespace

// Asks only whether the agent's object is active; the agent component itself may be disabled. That
// is enough for writing settings, while AgentEnabled is the stricter test used before giving it a
// destination.
bool PlayerMoveController::AgentLive() const {
    engine::NavMeshAgent* agent = m_NavAgent.get();
    return agent && agent->gameObject()->activeInHierarchy();
}

bool PlayerMoveController::AgentEnabled() const {
    engine::NavMeshAgent* agent = m_NavAgent.get();
    return agent && agent->isActiveAndEnabled();
}

// The agent is used without a null check, so callers test AgentLive first.
void PlayerMoveController::ApplyAgentShape() {
    engine::NavMeshAgent* agent = m_NavAgent.get();
    agent->height = kAgentHeight;
    agent->radius = kAgentRadius;
    agent->angularSpeed = kAgentAngularSpeed;
    agent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::LowQualityObstacleAvoidance;
}

// Start calls this, but PlayerDoll may do so earlier; the flag makes the second call do nothing.
void PlayerMoveController::Init() {
    if (m_bInited) return;
    m_bInited = true;
    m_PlayerDoll = gameObject()->GetComponentInChildren<DollControl>(true);
    m_NavAgent = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (AgentLive()) {
        ApplyAgentShape();
        m_NavAgent->speed = m_fMoveSpeed;
        m_NavAgent->acceleration = m_fAcceleration;
    }
    // The own player is turned by Face in GotoTarget and SetTargetDirection, so the agent must not
    // turn the object as well.
    if (m_NavAgent && m_bIsOwnPlayer) m_NavAgent->updateRotation = false;
    UpdateCapsuleCollider();
}

DollControl* PlayerMoveController::PlayerDoll() {
    if (!m_PlayerDoll) Init();
    return m_PlayerDoll.get();
}

// The values are stored even when the agent isn't live; Update copies them to it once it is.
void PlayerMoveController::SetPlayerSpeed(float speed, float acceleration) {
    m_fMoveSpeed = speed;
    m_fAcceleration = acceleration;
    if (AgentLive()) {
        m_NavAgent->speed = speed;
        m_NavAgent->acceleration = acceleration;
    }
}

// Unlike the speed, a distance given while the agent isn't live is dropped, not stored for later.
void PlayerMoveController::SetStopDistance(float distance) {
    if (!AgentLive()) return;
    m_fStopDistance = distance;
    m_NavAgent->stoppingDistance = distance;
}

// Chooses what StepTime returns: the frame's delta time, or the same fixed time for each frame.
// The fixed value is a time that gets multiplied by the speed, not a distance.
void PlayerMoveController::SetPlayerMoveInfo(bool useTimeDelta, float fixedStepTime) {
    m_bMoveUseTimeDelta = useTimeDelta;
    m_fMoveDisPerFrame = fixedStepTime;
}

float PlayerMoveController::remainingDistance() const {
    return m_NavAgent ? m_NavAgent->remainingDistance() : 0.0f;
}

glm::vec3 PlayerMoveController::DollPosition() const {
    DollControl* doll = m_PlayerDoll.get();
    return doll ? doll->transform()->position() : transform()->position();
}

// There are three outcomes: true when a path was started, false with `arrived` set when the target
// is near enough, and false without it when the agent is disabled, off the mesh or refuses the
// target.
bool PlayerMoveController::GotoTarget(glm::vec3 target, bool sample, bool& arrived) {
    arrived = false;
    if (!AgentEnabled()) return false;
    engine::NavMeshAgent* agent = m_NavAgent.get();
    if (sample) {
        engine::NavMeshHit hit;
        // If no mesh point lies within the search range, the target is used as given.
        if (engine::NavMesh::SamplePosition(target, hit, 10, engine::NavMesh::AllAreas)) target = hit.position;
    }
    const glm::vec3 from = agent->transform()->position();
    // Horizontal only, and in double precision: the stop test is strict.
    const double dx = static_cast<double>(target.x) - from.x;
    const double dz = static_cast<double>(target.z) - from.z;
    const double distance = std::sqrt(dx * dx + dz * dz);
    // With a stopping distance of 3, a target 3.4 away counts as reached and one exactly 3.5 away
    // still starts a path. The own player's stop callback runs here because no walk begins that
    // could report its end later.
    if (static_cast<double>(agent->stoppingDistance) + 0.5 > distance) {
        if (m_bIsOwnPlayer && StopMoveFunc) StopMoveFunc(this, DollPosition(), m_MoveTargetObj.get());
        arrived = true;
        return false;
    }
    if (!agent->isOnNavMesh() || !agent->SetDestination(target)) return false;
    // Joystick and pet steps leave the agent stopped, and a stopped agent would not follow the new
    // path.
    agent->SetIsStopped(false);
    Face(transform(), target - from);
    return true;
}

bool PlayerMoveController::GotoTargetObj(engine::GameObject* target, bool sample, bool& arrived) {
    arrived = false;
    if (!AgentLive() || !target) return false;
    // Stored before the call, since GotoTarget may pass it to the stop callback at once.
    m_MoveTargetObj = target;
    return GotoTarget(target->transform()->position(), sample, arrived);
}

// The argument is a displacement for this frame, not a unit direction: its length is the distance
// moved. It is recorded even when the agent can't move.
void PlayerMoveController::SetTargetDirection(glm::vec3 step) {
    m_TargetDirection = step;
    if (!AgentLive()) return;
    m_NavAgent->Move(step);
    Face(transform(), step);
}

// Makes the current position the destination, so the remaining distance shrinks and WalkState can
// end the clip and report the stop in its usual way.
void PlayerMoveController::StopMove() {
    if (AgentEnabled()) m_NavAgent->SetDestination(transform()->position());
}

void PlayerMoveController::StopWalk() {
    if (m_NavAgent && m_bStopByWarp) m_NavAgent->Warp(m_NavAgent->transform()->position());
}

void PlayerMoveController::Start() { Init(); }

void PlayerMoveController::Update() {
    const float dt = engine::Time::deltaTime;
    m_TimerMgr.OnUpdate(dt);
    DollControl* doll = m_PlayerDoll.get();
    if (!doll || !doll->ActorCtrl()) return;
    // A joystick step ends the frame here; otherwise WalkState would judge by the agent's path and
    // could switch the walk clip off.
    if (m_bIsOwnPlayer && IsJoyStickMode && JoystickStep(dt)) return;
    if (AgentLive()) {
        engine::NavMeshAgent* agent = m_NavAgent.get();
        // The stored fields are the authority: a value changed directly on the agent is put back
        // here in the next frame that gets this far. A differing angular speed serves as the sign
        // that the whole shape must be applied again.
        if (agent->stoppingDistance != m_fStopDistance) agent->stoppingDistance = m_fStopDistance;
        if (agent->speed != m_fMoveSpeed) agent->speed = m_fMoveSpeed;
        if (agent->acceleration != m_fAcceleration) agent->acceleration = m_fAcceleration;
        if (agent->angularSpeed != kAgentAngularSpeed) ApplyAgentShape();
    }
    bool stop = false;
    FollowPet(dt, stop);
    // The pet was moved by a direct step and its clip is already set, so the agent's path says
    // nothing useful this frame.
    if (stop) return;
    WalkState();
}

bool PlayerMoveController::JoystickStep(float dt) {
    const glm::vec3 input(engine::Input::GetAxis("Horizontal"), 0, engine::Input::GetAxis("Vertical"));
    // The test is on the squared length, so the stick must be pushed beyond about 0.1: (0.05,
    // 0.05) gives 0.005 and is ignored, (0.1, 0.1) gives 0.02 and counts. With
    // IsCanJoyStickUntilAutoGoto set, input is also ignored until the automatic walk has ended.
    const bool counts = glm::dot(input, input) > 0.01f && !IsJoyStickStop &&
                        !(IsCanJoyStickUntilAutoGoto && m_bAutoMoving);
    if (!counts) {
        // Runs once when the input ends. The agent is released again but sent to where it stands,
        // so it doesn't resume a path from before the push. The walk clip flag stays set, which
        // lets WalkState end the clip and report the stop.
        if (m_bJoystickMoving) {
            m_bJoystickMoving = false;
            if (AgentEnabled()) {
                m_NavAgent->SetIsStopped(false);
                m_NavAgent->SetDestination(transform()->position());
            }
        }
        return false;
    }
    // Steering by hand gives up the target object, so later callbacks don't report it as the goal.
    m_MoveTargetObj = nullptr;
    // Only the first frame of a push comes in here, so the event goes out once per push and not
    // once per frame. The agent is stopped to keep its own path from adding to the steps.
    if (!m_bJoystickMoving) {
        if (AgentEnabled()) m_NavAgent->SetIsStopped(true);
        m_bJoystickMoving = true;
        StartWalkAni();
        m_bWalkingAniPlay = true;
        const engine::lua::LuaValue args[] = {engine::lua::LuaValue(std::string(kJoystickEvent))};
        Util::CallMethod("EventManager", "OnGlobalEvent", args);
    }
    // The input isn't normalized, so a half push moves at half speed. At the default speed of 3.5
    // and fixed time of 0.018, a full push along one axis moves 0.063 units per frame.
    SetTargetDirection(input * m_fMoveSpeed * StepTime(dt));
    return true;
}

void PlayerMoveController::FollowPet(float dt, bool& stop) {
    engine::Transform* target = PetTarget.get();
    if (!AgentLive() || !target) return;
    engine::NavMeshAgent* agent = m_NavAgent.get();
    const glm::vec3 goal = target->position();
    if (IsJoyStickMode) {
        const glm::vec3 d = goal - DollPosition();
        const float length = glm::length(d);
        // Besides keeping the pet at its distance, this keeps the division below from meeting a
        // zero length, as long as the stopping distance isn't negative.
        if (length > agent->stoppingDistance) {
            SetTargetDirection(d / length * m_fMoveSpeed * StepTime(dt));
            if (agent->isActiveAndEnabled()) agent->SetIsStopped(true);
            StartWalkAni();
            m_bWalkingAniPlay = true;
            stop = true;
        }
        return;
    }
    if (agent->isOnNavMesh() && agent->SetDestination(goal)) return;
    // Off the mesh or refused: stand on the nearest mesh point by the pet target.
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(goal, hit, 10, engine::NavMesh::AllAreas)) {
        // The doll and the agent are placed separately, so both must go to the same point or they
        // would drift apart.
        if (DollControl* doll = m_PlayerDoll.get()) doll->transform()->SetPosition(hit.position);
        agent->Warp(hit.position);
    }
}

void PlayerMoveController::WalkState() {
    if (!AgentLive()) return;
    DollControl* doll = m_PlayerDoll.get();
    VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
    if (!actor) return;
    engine::NavMeshAgent* agent = m_NavAgent.get();
    if (m_bIsOwnPlayer) {
        AudioManager::CameraModuleMode = false;
        const glm::vec3 p = transform()->position();
        AudioManager::SetAudioListenerPos(p.x, p.y, p.z);
    }
    // The agent and Face turn this object, not the doll, so the doll's rotation is copied from it.
    doll->transform()->SetLocalRotation(transform()->localRotation());
    const bool arrived = agent->isOnNavMesh() && agent->remainingDistance() < agent->stoppingDistance;
    if (!arrived) {
        // The flag alone isn't enough: if another clip has replaced the walk while the agent is
        // still under way, the walk clip is started again, and the start callback runs again with
        // it.
        if (m_bWalkingAniPlay && actor->IsPlayingAnim(AnimType::WALK)) return;
        m_bWalkingAniPlay = true;
        StartWalkAni();
        if (StartMoveFunc) StartMoveFunc(this, DollPosition(), m_MoveTargetObj.get());
        m_bAutoMoving = true;
        return;
    }
    // The second condition catches a footstep timeline that is still held although the clip flag
    // is already clear. Once a stop is handled both are cleared, so standing still doesn't repeat
    // the callback each frame.
    if (m_bWalkingAniPlay || (m_bIsOwnPlayer && m_MoveSoundTimeLine)) {
        m_bWalkingAniPlay = false;
        StopWalkAni();
        if (StopMoveFunc) StopMoveFunc(this, DollPosition(), m_MoveTargetObj.get());
        m_bAutoMoving = false;
    }
}

void PlayerMoveController::StartWalkAni() {
    DollControl* doll = m_PlayerDoll.get();
    VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
    if (!actor) return;
    actor->PlayAnim(AnimType::WALK, 0.12f);
    if (!m_bIsOwnPlayer) return;
    // Remembers that footsteps are wanted, because the template may finish loading only after the
    // walk has ended; OnMoveSoundLoaded checks it.
    m_bMoveSoundOn = true;
    if (m_MoveSoundTimeLine && m_MoveSoundTimeLine->IsPlaying()) return;
    if (m_bMoveSoundLoaded) {
        StartMoveSound();
        return;
    }
    if (m_MoveSoundRequest != 0) return;  // one load at a time
    // The callback holds a weak reference, since this controller may be gone by the time the load
    // completes.
    engine::Ref<PlayerMoveController> self(this);
    m_MoveSoundRequest = ResourceManager::LoadPrefabAsyncAndCreatePool(m_MoveSoundName, [self](GameObjectPool*) {
        if (self) self->OnMoveSoundLoaded();
    });
}

void PlayerMoveController::OnMoveSoundLoaded() {
    m_MoveSoundRequest = 0;
    m_bMoveSoundLoaded = true;
    if (m_bMoveSoundOn) StartMoveSound();
}

void PlayerMoveController::StartMoveSound() {
    engine::GameObject* model = m_PlayerDoll ? m_PlayerDoll->ModelObj() : nullptr;
    m_MoveSoundTimeLine = VantaBattleEngine::PlayTimeLine(m_MoveSoundName, model, model,
                                                          PlayTimeLineMode::DUNGEON_MODE, 0, CameraAnimMode::PLAY);
}

// For the own player, clearing the wish for sound also keeps a load that completes later from
// starting footsteps on a standing doll.
void PlayerMoveController::StopWalkAni() {
    DollControl* doll = m_PlayerDoll.get();
    VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
    if (!actor) return;
    actor->PlayAnim(AnimType::NONE);
    if (!m_bIsOwnPlayer) return;
    m_bMoveSoundOn = false;
    if (VantaCmtTimeLineCtrl* timeline = m_MoveSoundTimeLine.get()) timeline->Stop(true);
    m_MoveSoundTimeLine = nullptr;
}

// StopWalkAni must come before the doll reference is cleared, because it reaches the actor and the
// footstep timeline through the doll.
void PlayerMoveController::Release(bool delayBubbles) {
    if (m_bReleased) return;
    m_bReleased = true;
    StopWalkAni();
    m_TimerMgr.Clear();
    m_PlayerDoll = nullptr;
    if (BubbleInfo* word = m_BubbleHeadWord.get()) word->Release3DUI(delayBubbles);
    if (BubbleInfo* name = m_BubblePlayerName.get()) name->Release3DUI(delayBubbles);
    m_BubbleHeadWord = nullptr;
    m_BubblePlayerName = nullptr;
    m_HeadWordTimer.reset();
}

void PlayerMoveController::OnDisable() { StopWalkAni(); }

void PlayerMoveController::OnDestroy() {
    if (m_bIsOwnPlayer) {
        // The pending and the loaded case exclude each other, as OnMoveSoundLoaded clears the
        // request when it sets the loaded flag, so the template is released once. In the loaded
        // case the timeline is stopped before its template goes.
        if (m_MoveSoundRequest != 0) {
            // A load still under way held one use of the template as well.
            ResourceManager::CloseCallBack(m_MoveSoundRequest);
            m_MoveSoundRequest = 0;
            ResourceManager::ReleaseResource(m_MoveSoundName);
        }
        if (m_bMoveSoundLoaded) {
            m_bMoveSoundLoaded = false;
            if (VantaCmtTimeLineCtrl* timeline = m_MoveSoundTimeLine.get()) timeline->Stop();
            m_MoveSoundTimeLine = nullptr;
            ResourceManager::ReleaseResource(m_MoveSoundName);
        }
    }
    // Does nothing if an owner has already released the controller.
    Release(false);
}

}  // namespace qv
