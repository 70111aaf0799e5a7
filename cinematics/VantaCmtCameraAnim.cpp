/*
 * Plays an authored clip on the scene camera while the rig above it is placed, scaled and turned
 * for the performing actor. Init finds or adds the animation player, Play takes the camera over
 * and stores the old pose, Update slides the rig towards the target, and RestoreCamera undoes it
 * all. Stop doesn't restore directly: it asks the camera module to end the animation, and the
 * restore runs through the callback handed over in Play. After Play, steps that touch the rig or
 * clip first check that the module still runs this command's id.
 */
#include "cinematics/VantaCmtCameraAnim.h"

#include "cinematics/BattleLinks.h"
#include "cinematics/CommandSettings.h"
#include "cinematics/VantaBattleFormation.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationState.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "render/BattleCamera.h"
#include "render/CameraModule.h"

namespace qv {

namespace {

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// A camera without a BattleCamera component, or no camera at all, is simply left as it is.
void EnableBattleCamera(engine::Camera* camera, bool enabled) {
    if (!camera) return;
    if (auto* battle = camera->gameObject()->GetComponent<BattleCamera>()) battle->SetEnabled(enabled);
}

}  // namespace

void VantaCmtCameraAnim::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    // The 5 matches the number of CameraStartPos values and has to grow with the enum.
    StartPos = settings::Enum(in, "StartPos", StartPos, 5);
    // A clip that can't be read leaves the current one in place; with none at all, Play, Stop and
    // OnPause return early.
    if (auto clip = reader.ReadAsset<engine::AnimationClip>(in, "m_kAnimClip")) m_kAnimClip = clip;
    MirrorCamera = settings::Bool(in, "MirrorCamera", MirrorCamera);
    FirstTime = settings::Float(in, "FirstTime", FirstTime, 0.0f, settings::kMaxMagnitude);
    ThirdTime = settings::Float(in, "ThirdTime", ThirdTime, 0.0f, settings::kMaxMagnitude);
}

bool VantaCmtCameraAnim::SkipMode() const {
    VantaCmtTimeLineCtrl* timeline = TimeLineCtrl();
    return timeline && timeline->CameraMode() == CameraAnimMode::SKIP;
}

bool VantaCmtCameraAnim::OwnsCamera() const {
    CameraModule* module = CameraModule::FromGameManager();
    return module && module->AnimId() == AnimId();
}

// Dungeon mode and force 1 are never mirrored, whatever MirrorCamera says. For other sides the
// setting decides, and -1 flips both the rig's x scale and the sign of its yaw in Play.
float VantaCmtCameraAnim::MirrorFactor() const {
    VantaCmtTimeLineCtrl* timeline = TimeLineCtrl();
    if ((timeline && timeline->PlayMode() == PlayTimeLineMode::DUNGEON_MODE) ||
        BattleLinks::ForceID(OwnerActorCtrl()) == 1)
        return 1.0f;
    return MirrorCamera ? -1.0f : 1.0f;
}

void VantaCmtCameraAnim::Init(VantaCmtTimeLineCtrl* timeline) {
    VantaCmtBase::Init(timeline);
    m_Elapsed = 0;
    m_NoRig = false;
    // Cleared first, so that without a camera the player stays null, which turns Play, Stop and
    // OnPause into no-ops.
    m_Player = nullptr;
    CameraModule* module = CameraModule::FromGameManager();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    if (!camera) return;
    auto* player = camera->gameObject()->GetComponent<engine::Animation>();
    if (!player) {
        player = camera->gameObject()->AddComponent<engine::Animation>();
        player->playAutomatically = false;
    }
    m_Player = player;
}

void VantaCmtCameraAnim::Play() {
    engine::Animation* player = m_Player.get();
    CameraModule* module = CameraModule::FromGameManager();
    if (!player || !m_kAnimClip || !module || SkipMode() || m_NoRig) return;
    engine::Camera* camera = module->GetCamera();
    if (!camera || !camera->transform()->parent()) {
        // Every later step moves the rig; without one the command stays out of the camera.
        engine::Debug::LogError("[VantaCmtCameraAnim]no camera parent node");
        m_NoRig = true;
        return;
    }
    // Comes after the guards, so a command that can't take the camera doesn't count as playing.
    VantaCmtBase::Play();

    engine::Ref<VantaCmtCameraAnim> self(this);
    // Must come before the pose is saved and the module disabled. Starting here ends a running
    // camera animation, whose restore puts the rig back and enables the module again; saved
    // earlier, the pose would be that animation's. The callback holds a Ref, so it does nothing
    // once the command is gone.
    module->StartCameraAnim(AnimId(), [self] {
        if (VantaCmtCameraAnim* command = self.get()) command->RestoreCamera();
    });
    const float m = MirrorFactor();
    module->Enable = false;
    EnableBattleCamera(camera, false);
    m_SavedParentPos = module->ParentPos();
    m_SavedParentRot = module->ParentRot();
    m_SavedPos = module->Pos();

    engine::Transform* owner = OwnerActorCtrl() ? OwnerActorCtrl()->transform() : nullptr;
    engine::Transform* target = TargetActorCtrl() ? TargetActorCtrl()->transform() : nullptr;
    const float s = owner ? owner->localScale().x : 1.0f;
    // With an owner scale of 2 and m = -1 the rig gets (-2, 2, 2): the flight grows with the actor
    // and is flipped left to right. The yaw below is then +90 degrees instead of -90.
    module->SetParentScale(glm::vec3(m * s, s, s));

    const glm::quat yaw = Yaw(-90.0f * m);
    // Both ends start at the current rig position, so without an owner the slide in Update has no
    // distance to cover.
    m_SlideStart = m_SlideEnd = module->ParentPos();
    switch (StartPos) {
        case CameraStartPos::SELF: {
            if (!owner) break;
            glm::vec3 at = owner->position();
            // A hidden owner puts the rig 1000 units higher. The slide starts from this raised
            // point too, while the direction and distance to the target are still measured between
            // the real positions.
            if (!BattleLinks::IsShow(OwnerActorCtrl())) at += glm::vec3(0, 1000, 0);
            glm::quat rot = owner->rotation() * yaw;
            glm::vec3 approach(0.0f);
            if (target && target != owner) {
                const glm::vec3 d = target->position() - owner->position();
                rot = rot * engine::Mathf::FromToRotation(owner->forward(), d);
                const float distance = glm::length(d);
                // The rig closes in only as far as the default distance. At 10 units from the
                // target with a default of 6 it slides 4 units along d; at 6 or less it stays put.
                // The check target != owner above avoids a direction of zero length when an actor
                // targets itself.
                if (distance > VantaBattleFormation::DefaultDis())
                    approach = d / distance * (distance - VantaBattleFormation::DefaultDis());
            }
            module->SetParentPos(at);
            module->SetParentRot(rot);
            m_SlideStart = at;
            m_SlideEnd = at + approach;
            break;
        }
        case CameraStartPos::TARGET:
            if (!target) break;
            module->SetParentPos(target->position());
            module->SetParentRot(target->rotation() * yaw);
            break;
        // The two centre cases set the position alone and keep the rig's present rotation.
        case CameraStartPos::SELF_CENTER:
            module->SetParentPos(VantaBattleFormation::GetFormationCenterPos(BattleLinks::ForceID(OwnerActorCtrl())));
            break;
        case CameraStartPos::TARGET_CENTER:
            module->SetParentPos(VantaBattleFormation::GetFormationCenterPos(BattleLinks::ForceID(TargetActorCtrl())));
            break;
        case CameraStartPos::SELF_NO_ROTATE:
            if (!owner) break;
            module->SetParentPos(owner->position());
            module->SetParentRot(owner->rotation() * yaw);
            break;
    }
    player->AddClip(m_kAnimClip, kClipName);
    player->Play(kClipName);
}

void VantaCmtCameraAnim::Update() {
    if (!Playing || Paused || SkipMode() || !OwnsCamera()) return;
    // Time left for the slide between the two end phases. For a window of 5 s with FirstTime 1 and
    // ThirdTime 1 it is 3 s, so at 2.5 s elapsed the rig is (2.5 - 1) / 3 = halfway. A span of 0
    // or less skips the slide and the division.
    const float span = (End - Start) - ThirdTime - FirstTime;
    if (StartPos == CameraStartPos::SELF && FirstTime < m_Elapsed && m_Elapsed < (End - Start) - ThirdTime &&
        span > 0) {
        if (CameraModule* module = CameraModule::FromGameManager())
            module->SetParentPos(engine::Mathf::Lerp(m_SlideStart, m_SlideEnd, (m_Elapsed - FirstTime) / span));
    }
    m_Elapsed += engine::Time::deltaTime;
}

void VantaCmtCameraAnim::Stop(bool immediate) {
    if (!m_Player.get() || !m_kAnimClip || SkipMode()) return;
    VantaCmtBase::Stop(immediate);
    if (CameraModule* module = CameraModule::FromGameManager()) module->StopCameraAnim(AnimId());
}

void VantaCmtCameraAnim::OnPause(bool pause) {
    engine::Animation* player = m_Player.get();
    if (!player || !m_kAnimClip || pause == Paused) return;
    // Paused is updated before the ownership check, so the state stays right even when the camera
    // belongs to another animation.
    VantaCmtBase::OnPause(pause);
    // A command whose animation was taken over leaves the camera to its new owner.
    if (!OwnsCamera()) return;
    if (engine::AnimationState* state = player->GetState(kClipName)) state->SetSpeed(pause ? 0.0f : 1.0f);
}

void VantaCmtCameraAnim::RestoreCamera() {
    CameraModule* module = CameraModule::FromGameManager();
    // The clip goes first and without needing the module, so it no longer drives the camera when
    // the old pose is written.
    if (engine::Animation* player = m_Player.get()) {
        if (player->GetState(kClipName)) player->RemoveClip(kClipName);
    }
    if (!module) return;
    module->SetParentScale(glm::vec3(1.0f));
    module->Enable = true;
    EnableBattleCamera(module->GetCamera(), true);
    module->SetParentPos(m_SavedParentPos);
    module->SetParentRot(m_SavedParentRot);
    // The rig must stand at its restored place before the camera's world position is turned
    // into the rig's frame.
    module->OnLateUpdate();
    module->SetPos(m_SavedPos);
}

}  // namespace qv
