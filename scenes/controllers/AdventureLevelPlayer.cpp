// The own player and pet of an adventure level (part of AdventureLevelCtrl).
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "actors/DollControl.h"
#include "actors/VantaActorCtrl.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "render/ShadowProjector.h"
#include "scenes/controllers/AdventureLevelCtrl.h"

namespace qv {

namespace {

// The doll is added and removed under this same name, and the two must match for a replacement to
// find the old doll.
constexpr const char* kOwnPlayerName = "OwnPlayer";

DollControl* DollOf(PlayerMoveController* mover) { return mover ? mover->PlayerDoll() : nullptr; }

}  // namespace

void AdventureLevelCtrl::CreateOwnPlayer(const std::string& model, int scale, int playerId, const std::string&,
                                         glm::vec3 position, float, int, bool needShadow) {
    // The old player goes with its doll, so the new model and scale load instead of the base
    // handing the old doll back.
    if (PlayerMoveController* old = m_OwnMover.get()) {
        // The mover sits on the doll's object, so it is released while that object is still in
        // place.
        old->Release(false);
        RemoveDoll(kOwnPlayerName, true, true);
    }
    // Cleared before the new doll is requested, so if AddDoll returns null the level has no own
    // player instead of a released one.
    m_OwnMover = nullptr;
    engine::Transform* parent = PlayerRoot ? PlayerRoot->transform() : nullptr;
    const glm::vec3 local = parent ? parent->InverseTransformPoint(position) : position;
    // The load callback holds the level through a reference and checks it on entry, because the
    // level may be gone by the time the model arrives.
    engine::Ref<AdventureLevelCtrl> self(this);
    DollControl* doll = AddDoll(model, scale, kOwnPlayerName, parent, local, DollTypeEnum::Player, true, false, false,
                                [self, needShadow](DollControl* d) {
                                    AdventureLevelCtrl* level = self.get();
                                    if (!level || !d || !d->ModelObj()) return;
                                    level->PlayerModelObj = d->ModelObj();
                                    level->SetOwnWalkAnimSpeed(level->PlayerMoveAniSpeed);
                                    if (needShadow) ShadowProjector::AddShadowCasterList(d->ModelObj(), true, true);
                                });
    if (!doll) return;
    PlayerMoveObj = doll->gameObject();
    // The scale is a percentage, so 80 gives 0.8 on every axis.
    doll->transform()->SetLocalScale(glm::vec3(1) * (static_cast<float>(scale) / 100.0f));
    // AddDoll took the position in the parent's space, while this call passes the original
    // position.
    doll->SetBornPos(position.x, position.y, position.z, 90);
    auto* mover = doll->gameObject()->GetComponent<PlayerMoveController>();
    if (!mover) mover = doll->gameObject()->AddComponent<PlayerMoveController>();
    if (!mover->PlayerDoll()) mover->Init();
    m_OwnMover = mover;
    mover->PlayerID = playerId;
    mover->SetIsOwePlayer(true);
    mover->SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
    mover->SetPlayerMoveInfo(MoveIsUseTimeDelta, MoveDisPerFrame);
    // The level's movement settings are handed over at creation. A later change of the stop
    // distance goes through SetOwePlayerStopDistance, which updates both the level's value and the
    // mover.
    mover->SetStopDistance(OffsetOfDesAndMaster);
    // Area events pass through the level's own methods, which read the range callbacks when the
    // event happens. SetEventRangeFunc therefore works before or after the player is made.
    mover->EnterAreaFunc = [this](engine::Collider* c) { OnOwnPlayerEnterArea(c); };
    mover->ExitAreaFunc = [this](engine::Collider* c) { OnOwnPlayerExitArea(c); };
    mover->StayAreaFunc = [this](engine::Collider* c, bool front) { OnOwnPlayerStayArea(c, front); };
    mover->IsCanJoyStickUntilAutoGoto = IsCanJoyStickUntilAutoGoto;
    mover->IsJoyStickMode = true;
    mover->ForwardHalfAngle = NpcForwardHalfAngle;
}

void AdventureLevelCtrl::CreatePet(const std::string& model, int scale, int petId, glm::vec3 ownerPos,
                                   bool needShadow) {
    // CreateOwnPlayer has to come first: the pet takes its spawn direction and its follow target
    // from the own mover.
    PlayerMoveController* own = m_OwnMover.get();
    if (!own) {
        engine::Debug::LogError("[AdventureLevelCtrl] CreatePet needs the own player; no pet made");
        return;
    }
    if (PlayerMoveController* old = m_PetMover.get()) {
        old->Release(false);
        // The stored name is needed because the new pet may have another id: when pet 7 replaces
        // pet 3, the doll to remove is Pet_3.
        if (!m_PetDollName.empty()) RemoveDoll(m_PetDollName, true, true);
    }
    m_PetMover = nullptr;
    const glm::vec3 forward = own->transform()->forward();
    const glm::vec3 spawn = GetPetBornPos(ownerPos, forward);
    const std::string name = "Pet_" + std::to_string(petId);
    engine::Transform* parent = PlayerRoot ? PlayerRoot->transform() : nullptr;
    const glm::vec3 local = parent ? parent->InverseTransformPoint(spawn) : spawn;
    engine::Ref<AdventureLevelCtrl> self(this);
    DollControl* doll = AddDoll(model, scale, name, parent, local, DollTypeEnum::Pet, true, false, false,
                                [self, needShadow](DollControl* d) {
                                    AdventureLevelCtrl* level = self.get();
                                    if (!level || !d || !d->ModelObj()) return;
                                    level->PlayerPetModelObj = d->ModelObj();
                                    if (needShadow) ShadowProjector::AddShadowCasterList(d->ModelObj(), true, true);
                                });
    if (!doll) return;
    // Recorded only once the doll exists, so the name belongs to a doll that was really added.
    m_PetDollName = name;
    PlayerPetMoveObj = doll->gameObject();
    doll->SetBornPos(spawn.x, spawn.y, spawn.z, 90);
    doll->transform()->SetForward(forward);
    doll->transform()->SetLocalScale(glm::vec3(1) * (static_cast<float>(scale) / 100.0f));
    auto* pet = doll->gameObject()->GetComponent<PlayerMoveController>();
    if (!pet) pet = doll->gameObject()->AddComponent<PlayerMoveController>();
    if (!pet->PlayerDoll()) pet->Init();
    if (!pet->PlayerDoll()) engine::Debug::LogError("petMoveCtrl.PlayerDoll[" + std::to_string(petId) + "] is null");
    m_PetMover = pet;
    pet->PlayerID = 0;
    pet->SetPlayerSpeed(PetMoveSpeed, PlayerMoveAcceleration);
    // GetPetBornPos uses this same offset as its spawn distance, so the two change together.
    pet->SetStopDistance(OffsetOfPetAndMaster);
    pet->SetPlayerMoveInfo(PetMoveIsUseTimeDelta, PetMoveDisPerFrame);
    pet->IsJoyStickMode = IsPetUseJoystickMode;
    pet->SetIsOwePet(true);
    // The link runs both ways: the pet follows the owner's transform, and the owner's mover keeps
    // the pet's mover.
    pet->PetTarget = own->transform();
    own->PetMoveCtrl = pet;
}

glm::vec3 AdventureLevelCtrl::GetPetBornPos(glm::vec3 ownerPos, glm::vec3 ownerForward) {
    // A zero forward vector can't be normalised without dividing by zero, so a fixed backward
    // direction stands in for it.
    glm::vec3 back = glm::length(ownerForward) > 0 ? -glm::normalize(ownerForward) : glm::vec3(0, 0, -1);
    glm::vec3 candidate = ownerPos;
    for (int i = 0; i < 30; ++i) {
        const float angle = RandomPetAngle();
        const glm::quat turn = glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0));
        // The angle turns the backward direction about the vertical axis. With an offset of 2 and
        // an angle of 80 degrees, the spot lies about 1.97 to the side and 0.35 behind the owner.
        candidate = ownerPos + (turn * back) * OffsetOfPetAndMaster;
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(candidate, hit, 1.0f, engine::NavMesh::AllAreas)) return hit.position;
    }
    // After 30 misses the last candidate is returned as it is, not snapped to the navmesh.
    return candidate;
}

// Picks a side first, then an angle on it. If the upper bounds are exclusive, r is 1 to 9, and 5
// of the 9 values choose the negative side. Nothing between -70 and 70 comes out, which keeps the
// pet from standing straight behind its owner.
float AdventureLevelCtrl::RandomPetAngle() {
    const int r = engine::Random::Range(1, 10);
    if (r < 6) return static_cast<float>(engine::Random::Range(-90, -70));
    return static_cast<float>(engine::Random::Range(70, 90));
}

// The speed is dropped when the actor or its animation control is missing. PlayerMoveAniSpeed is
// not changed here, and CreateOwnPlayer's load callback applies that value to each new model.
void AdventureLevelCtrl::SetOwnWalkAnimSpeed(float speed) {
    DollControl* doll = DollOf(m_OwnMover.get());
    VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
    if (actor && actor->AnimCtrl()) actor->AnimCtrl()->SetAnimSpeed(AnimType::WALK, speed);
}

void AdventureLevelCtrl::LetOwnPlayerAutoGoTo(glm::vec3 target, PlayerMoveController::MoveFunc arrived) {
    PlayerMoveController* own = m_OwnMover.get();
    if (!own) return;
    // Set before GotoTarget so that a stop reported during that call already reaches the new
    // callback. It replaces any earlier one, and an empty function clears it.
    own->StopMoveFunc = std::move(arrived);
    bool atTarget = false;
    own->GotoTarget(target, false, atTarget);
}

void AdventureLevelCtrl::StopOwnPlayerAutoGoTo() {
    PlayerMoveController* own = m_OwnMover.get();
    DollControl* doll = DollOf(own);
    engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr;
    // A null own mover also ends here, since it yields no doll and so no agent. That makes the
    // uses of own below valid.
    if (!agent) return;
    own->StopMove();
    // Making the current position the destination leaves the agent no path to go on with.
    agent->SetDestination(own->transform()->position());
}

void AdventureLevelCtrl::SetOwePlayerStopDistance(float distance) {
    PlayerMoveController* own = m_OwnMover.get();
    DollControl* doll = DollOf(own);
    engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr;
    // Without an enabled agent neither value changes, so the stored distance and the mover's stay
    // in step.
    if (!agent || !agent->enabled()) return;
    OffsetOfDesAndMaster = distance;
    own->SetStopDistance(distance);
}

void AdventureLevelCtrl::SetOwnPlayerCanRunState(bool canRun) {
    PlayerMoveController* own = m_OwnMover.get();
    if (!own) return;
    // The flag has the opposite sense of the argument. The NONE animation below is requested for
    // true and false alike.
    own->IsJoyStickStop = !canRun;
    DollControl* doll = DollOf(own);
    if (VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr) actor->PlayAnim(AnimType::NONE);
}

// A separate switch from the stop flag in SetOwnPlayerCanRunState. CreateOwnPlayer turns it back
// on for each new player.
void AdventureLevelCtrl::SetCanUseJoyStick(bool use) {
    if (PlayerMoveController* own = m_OwnMover.get()) own->IsJoyStickMode = use;
}

void AdventureLevelCtrl::SetOwnPlayerShowState(bool show, bool includePlayer, bool includePet) {
    PlayerMoveController* own = m_OwnMover.get();
    if (includePlayer && own) own->SetShowState(show);
    PlayerMoveController* pet = m_PetMover.get();
    if (includePet && pet) {
        // A hidden pet loses its follow target and gets it back when shown. This depends on the
        // own mover existing and not on includePlayer, so a pet can follow a hidden player.
        pet->PetTarget = show && own ? own->transform() : nullptr;
        pet->SetShowState(show);
    }
}

void AdventureLevelCtrl::SetOwnPlayerCustomPosRot(glm::vec3 position, glm::quat rotation, bool disableAgent) {
    if (DollControl* doll = DollOf(m_OwnMover.get())) doll->SetPosRot(position, rotation, disableAgent);
}

void AdventureLevelCtrl::OwnPlayerPlayAnim(AnimType kind, float fade) {
    DollControl* doll = DollOf(m_OwnMover.get());
    if (VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr) actor->PlayAnim(kind, fade);
}

VantaActorCtrl* AdventureLevelCtrl::GetOwnActorCtrl() {
    DollControl* doll = DollOf(m_OwnMover.get());
    return doll ? doll->ActorCtrl() : nullptr;
}

VantaActorCtrl* AdventureLevelCtrl::GetOwnPetActorCtrl() {
    DollControl* doll = DollOf(m_PetMover.get());
    return doll ? doll->ActorCtrl() : nullptr;
}

}  // namespace qv
