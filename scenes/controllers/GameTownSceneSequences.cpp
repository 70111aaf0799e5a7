// The town's home door and camera-move state machines and the entry and exit sequences built
// on them: first entry, leaving home, plain entry and going home.
#include "actors/DollControl.h"
#include "actors/movement/PlayerMoveController.h"
#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "render/HeadLookCamera.h"
#include "render/RenderLinks.h"
#include "scenes/controllers/GameTownSceneControl.h"

namespace qv {

namespace {

constexpr int32_t kSoundEffect = 1;  // SoundType SE
constexpr int32_t kDoorSound = 235;

}  // namespace

void GameTownSceneControl::PlayDoorSound() {
    // The hook may be unset; the door then moves without sound.
    if (auto& play = RenderLinks::Get().playSoundOnce) play(kSoundEffect, kDoorSound);
}

// Takes a request only while the door rests in "Default" and no opening is pending. Any other
// request is dropped, not queued, and makes no sound. WatchHomeDoor ends what starts here.
void GameTownSceneControl::OpenHomeDoor() {
    engine::Animator* door = m_HomeDoorAnimator.get();
    if (m_DoorOpening || !door) return;
    if (!door->GetCurrentAnimatorStateInfo(0).IsName("Default")) return;
    m_DoorOpening = true;
    door->SetBool("DoorOpen", true);
    PlayDoorSound();
}

// The counterpart of OpenHomeDoor: it works only from the state "DoorOpen", so a close asked for
// while the door is still swinging open has no effect.
void GameTownSceneControl::CloseHomeDoor() {
    engine::Animator* door = m_HomeDoorAnimator.get();
    if (m_DoorClosing || !door) return;
    if (!door->GetCurrentAnimatorStateInfo(0).IsName("DoorOpen")) return;
    m_DoorClosing = true;
    door->SetBool("DoorClose", true);
    PlayDoorSound();
}

// Polls the animator and the walk rather than waiting for events, so it must be called repeatedly
// while a door move or a leave-home walk is under way. Without the door or the player's mover none
// of the checks run.
void GameTownSceneControl::WatchHomeDoor() {
    engine::Animator* door = m_HomeDoorAnimator.get();
    PlayerMoveController* own = m_OwnMover.get();
    if (!door || !own) return;
    if (m_LeavingHome) {
        DollControl* doll = own->PlayerDoll();
        engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr;
        // The distance is read only for an agent that is on the mesh.
        if (agent && agent->isOnNavMesh() && agent->remainingDistance() <= agent->stoppingDistance) {
            m_LeavingHome = false;
            SetDelayTimeCallback(1, [this] { SetPetFollow(m_OwnPlayerId, false); });
        }
    }
    const engine::AnimatorStateInfo state = door->GetCurrentAnimatorStateInfo(0);
    if (m_DoorOpening && state.IsName("DoorOpen")) {
        // Cleared at the first sight of the state, so the delayed reset is scheduled once per
        // opening. "DoorOpen" stays true for the length of the state.
        m_DoorOpening = false;
        engine::Ref<engine::Animator> ref(door);
        SetDelayTimeCallback(state.length, [ref] {
            if (engine::Animator* a = ref.get()) a->SetBool("DoorOpen", false);
        });
    }
    // CloseHomeDoor sets the flag only in "DoorOpen", so seeing "Default" here means the closing
    // has run through. Dropping the bool readies the door for the next close.
    if (m_DoorClosing && door->GetCurrentAnimatorStateInfo(0).IsName("Default")) {
        m_DoorClosing = false;
        door->SetBool("DoorClose", false);
    }
}

void GameTownSceneControl::SetHomeDoorObstacleState(bool active) {
    if (engine::GameObject* obstacle = m_DoorObstacle.get()) obstacle->SetActive(active);
}

void GameTownSceneControl::StartCameraMoveAnimation() {
    if (HeadLookCamera* camera = m_HeadLookCamera.get()) camera->CameraAniState(true, false);
    if (engine::Animator* anim = m_CameraMoveAnimator.get()) {
        anim->SetRuntimeAnimatorController(m_RuntimeAnimatorController);
        anim->SetBool("IsPlay", true);
    }
    // Arms WatchCameraMoveAnimation, which looks for the end states only while this is set.
    m_WatchCameraAnim = true;
}

void GameTownSceneControl::StopCameraMoveAnimation() {
    m_CameraAnimLock = false;
    if (HeadLookCamera* camera = m_HeadLookCamera.get()) camera->CameraAniState(false, false);
    if (engine::Animator* anim = m_CameraMoveAnimator.get()) anim->SetBool("IsPlay", false);
}

// Waits for one of two states. "Camera_02" leads on to TryPlayLeaveHome, which arms the watch
// again; "Camera_03" ends the entry and runs the stored callback. Disarming as soon as a state is
// recognised keeps its delayed step from being scheduled twice.
void GameTownSceneControl::WatchCameraMoveAnimation() {
    engine::Animator* anim = m_CameraMoveAnimator.get();
    if (!anim || !m_WatchCameraAnim) return;
    if (!anim->enabled()) {
        // A switched-off state machine does not advance: the sequence would wait for ever.
        engine::Debug::LogError("[GameTownSceneControl]camera move stopped in state \"" +
                                anim->GetCurrentAnimatorStateInfo(0).name + "\" while its end was awaited");
        m_WatchCameraAnim = false;
        return;
    }
    engine::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo(0);
    if (state.IsName("Camera_02")) {
        m_WatchCameraAnim = false;
        m_CameraAnimLock = true;
        SetDelayTimeCallback(state.length, [this] {
            m_CameraAnimLock = false;
            if (engine::Animator* a = m_CameraMoveAnimator.get()) a->SetBool("IsPlay", false);
            TryPlayLeaveHome();
        });
    }
    state = anim->GetCurrentAnimatorStateInfo(0);
    if (state.IsName("Camera_03")) {
        m_WatchCameraAnim = false;
        m_CameraAnimLock = true;
        SetDelayTimeCallback(state.length, [this] {
            StopCameraMoveAnimation();
            if (m_EnterCompleteCallback) {
                // Moved out and cleared before the call, so it runs once and may itself start a
                // sequence that stores a new callback.
                std::function<void()> done = std::move(m_EnterCompleteCallback);
                m_EnterCompleteCallback = nullptr;
                done();
            }
        });
    }
}

void GameTownSceneControl::PlaceOwnPlayerAndGoto(glm::vec3 position, float yaw, glm::vec3 destination) {
    PlayerMoveController* own = m_OwnMover.get();
    DollControl* doll = own ? own->PlayerDoll() : nullptr;
    // The start position is set before the walk is ordered, so the walk begins there.
    if (doll) doll->SetBornPos(position.x, position.y, position.z, yaw);
    OwnPlayerGoto(destination.x, destination.y, destination.z);
}

void GameTownSceneControl::WalkOwnPlayerBetween(SceneObjEnum from, float yaw, SceneObjEnum to) {
    const glm::vec3 c = SceneObjPosOrZero(from);
    glm::vec3 spawn;
    // Tries a radius of 0.5 first and 5 only if that fails. When both fail, the marker's own
    // position is used, so spawn always has a value.
    if (!RandomPoint(c, 0.5f, spawn) && !RandomPoint(c, 5, spawn)) spawn = c;
    PlaceOwnPlayerAndGoto(spawn, yaw, SceneObjPosOrZero(to));
}

// Starts the camera move and returns. The player stays hidden and clicks stay off until the
// delayed step of TryPlayLeaveHome, reached once "Camera_02" has played.
void GameTownSceneControl::EnterTownWithFirstEnterTownAni(std::function<void()> onComplete) {
    m_EnterCompleteCallback = std::move(onComplete);
    HeadLookCamera* camera = FindHeadLookCamera();
    if (!camera) return;
    camera->CameraAniState(true, false);
    if (engine::Animator* anim = m_CameraMoveAnimator.get()) anim->SetBool("IsPlay", true);
    m_WatchCameraAnim = true;
    SetOwnPlayerShowState(false);
    CanClick = false;
}

// Skips the opening camera move and goes straight to the part that a first entry reaches after
// "Camera_02".
void GameTownSceneControl::EnterTownWithLeaveHomeAni(std::function<void()> onComplete) {
    m_EnterCompleteCallback = std::move(onComplete);
    FindHeadLookCamera();
    TryPlayLeaveHome();
}

// Runs in three steps: door and camera now, the walk after OwnPlayerLeaveHomeDoorOpenTime, and the
// clean-up OwnPlayerLeaveHomeAniTime after that. The delays add up: with 1 and 4 seconds the
// joystick would return after 5.
void GameTownSceneControl::TryPlayLeaveHome() {
    // The last step of an earlier run switches the animator off, and the camera watch gives up on
    // a disabled one.
    if (engine::Animator* anim = m_CameraMoveAnimator.get()) anim->SetEnabled(true);
    CanClick = false;
    OpenHomeDoor();
    if (PlayerMoveController* own = m_OwnMover.get()) own->IsJoyStickMode = false;
    SetHomeDoorObstacleState(false);
    StartCameraMoveAnimation();
    SetDelayTimeCallback(OwnPlayerLeaveHomeDoorOpenTime, [this] {
        if (m_OwnMover) {
            SetOwnPlayerShowState(true);
            WalkOwnPlayerBetween(SceneObjEnum::Other_Born0, 180, SceneObjEnum::PF_Born);
            // From here WatchHomeDoor waits for the player to arrive and then calls SetPetFollow.
            m_LeavingHome = true;
        }
        CanClick = true;
        SetDelayTimeCallback(OwnPlayerLeaveHomeAniTime, [this] {
            // The watch must have seen "Camera_03" by now; if it is still armed, it finds the
            // animator disabled, logs an error and gives up.
            if (engine::Animator* anim = m_CameraMoveAnimator.get()) anim->SetEnabled(false);
            if (PlayerMoveController* own = m_OwnMover.get()) own->IsJoyStickMode = true;
            SetHomeDoorObstacleState(true);
        });
    });
}

void GameTownSceneControl::EnterTownWithNoAni() {
    SetPetFollow(m_OwnPlayerId, false);
    if (HeadLookCamera* camera = m_HeadLookCamera.get()) {
        camera->ChangeCameraImmediately = true;
        // Switched on and straight off again, so the camera state ends up off.
        camera->CameraAniState(true, false);
        camera->CameraAniState(false, true);
    }
    CanClick = true;
    if (engine::Animator* anim = m_CameraMoveAnimator.get()) anim->SetRuntimeAnimatorController(m_RuntimeAnimatorController);
    OpenHomeDoor();
}

// The end is set by time, not by arrival: after the given seconds the player is hidden wherever
// the walk has got to. Clicks are left off.
void GameTownSceneControl::TryPlayGoHome(float seconds, std::function<void()> onComplete) {
    CanClick = false;
    SetOwnPlayerShowState(true);
    if (m_OwnMover) {
        WalkOwnPlayerBetween(SceneObjEnum::PF_Born, 0, SceneObjEnum::Other_Born0);
        m_GoingHome = true;
    }
    OpenHomeDoor();
    SetDelayTimeCallback(seconds, [this, done = std::move(onComplete)] {
        // Has an effect only if the door has reached "DoorOpen", so the delay must be at least as
        // long as the opening takes.
        CloseHomeDoor();
        SetOwnPlayerShowState(false);
        m_GoingHome = false;
        if (done) done();
    });
    // With a stop distance of 0 the walk does not end short of the marker.
    if (PlayerMoveController* own = m_OwnMover.get()) own->SetStopDistance(0);
    SendOwnPetToSceneObj(m_OwnPlayerId, SceneObjEnum::Other_BornPet);
}

}  // namespace qv
