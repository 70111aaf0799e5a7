// The town's dolls: the own player with its camera rules, areas, sync, ground marker, shadows
// and ambient sounds; other players with their wander; pets behind their owners; characters at
// their anchors.
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "actors/AnimationCtrl.h"
#include "actors/DollControl.h"
#include "actors/VantaActorCtrl.h"
#include "actors/movement/PlayerMoveController.h"
#include "cinematics/VantaBattleEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "render/HeadLookCamera.h"
#include "render/HeadLookCameraConfig.h"
#include "resources/PoolCtrl.h"
#include "scenes/controllers/GameTownSceneControl.h"
#include "scenes/controllers/SceneEffectLinks.h"

namespace qv {

namespace {

// Swaps the first {0} for the id and leaves the rest alone, so "PlayerDoll[{0}] is null" with 7
// gives "PlayerDoll[7] is null". The 3 is the length of the placeholder; a text without one comes
// back unchanged.
std::string Format1(const char* format, int32_t id) {
    std::string text(format);
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(id));
    return text;
}

// Gives null both for an id that is not in the map and for an entry whose reference no longer
// yields an object. A count() on the map tells only the first case, so callers that use the mover
// must still test the pointer.
template <class Map>
PlayerMoveController* Live(const Map& map, int32_t id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

PlayerMoveController* GameTownSceneControl::PlayerMover(int32_t id) const { return Live(m_Players, id); }
PlayerMoveController* GameTownSceneControl::PetMover(int32_t id) const { return Live(m_Pets, id); }
PlayerMoveController* GameTownSceneControl::NpcMover(int32_t id) const { return Live(m_Npcs, id); }

// Looks the camera up once and keeps the reference, searching again while it is empty. The other
// camera methods read m_HeadLookCamera directly and do nothing while it is unset, so
// CreateOwnPlayer calls this before it aims the camera.
HeadLookCamera* GameTownSceneControl::FindHeadLookCamera() {
    if (!m_HeadLookCamera) m_HeadLookCamera = GetComponent<HeadLookCamera>();
    return m_HeadLookCamera.get();
}

// Reuses a controller already on the doll's object or adds one, and runs Init only while the
// controller has no doll yet. A controller that still lacks its doll afterwards is logged but
// returned all the same, so a non-null result does not promise a PlayerDoll. Null means there was
// no object to work on.
PlayerMoveController* GameTownSceneControl::MoverOn(DollControl* doll, int32_t id, const char* missingText) {
    engine::GameObject* obj = doll ? doll->gameObject() : nullptr;
    if (!obj) return nullptr;
    auto* mover = obj->GetComponent<PlayerMoveController>();
    if (!mover) mover = obj->AddComponent<PlayerMoveController>();
    if (!mover->PlayerDoll()) mover->Init();
    if (!mover->PlayerDoll()) engine::Debug::LogError(Format1(missingText, id));
    return mover;
}

// ---- own player ----

void GameTownSceneControl::CreateOwnPlayer(const std::string& model, int32_t scale, int32_t userId,
                                           const std::string& name, float x, float y, float z, bool isRecreate,
                                           bool needShadow, int32_t hpOffsetY) {
    // A recreate swaps only the player's doll: the inverted flag keeps the pet alive, and
    // ReCreateOwnPlayer ties it to the new doll afterwards. A plain create for the same id takes
    // the old pet away too.
    if (m_Players.count(userId)) RemoveOnePlayer(userId, !isRecreate);
    m_OwnNeedShadow = needShadow;
    m_OwnPlayerId = userId;
    // The load callback holds a reference to this controller and tests it before touching any
    // member, because the controller may be gone by the time the model arrives. The walk animation
    // speed is set there since it is reached through the loaded model's actor.
    DollControl* doll =
        AddDoll(model, scale, "OwnPlayer", m_OwnHeroRoot.get(), glm::vec3(x, y, z), DollTypeEnum::Player, true, false,
                false, [this, self = engine::Ref<GameTownSceneControl>(this), userId](DollControl* loaded) {
                    if (!self) return;
                    NotifyModelLoaded(userId, LoadModelType::OwnPlayer);
                    if (loaded && loaded->ModelObj()) SetOwnWalkAnimSpeed(PlayerMoveAniSpeed);
                });
    if (!doll) return;
    // The scale arrives in percent: 120 becomes a factor of 1.2 on all three axes.
    doll->transform()->SetLocalScale(glm::vec3(static_cast<float>(scale) / 100.0f));
    doll->HPOffsetY = hpOffsetY;
    doll->SetBornPos(x, y, z, 180);

    PlayerMoveController* mover = MoverOn(doll, userId, "PlayerDoll[{0}] is null");
    // The own mover is kept twice: here for the methods that act on the own player directly, and
    // in m_Players under its id for those that look it up. Both must be set for the own player to
    // respond to every call.
    m_OwnMover = mover;
    mover->PlayerID = userId;
    mover->SetIsOwePlayer(true);

    // One sync for the own player, whoever it is now.
    if (m_SyncTimer) Timers().Clear(m_SyncTimer);
    m_SyncTimer = SetCDTimeCallback(m_fSyncPosTime, [this] { SyncOwnPlayerDestination(); });

    mover->SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
    mover->SetPlayerMoveInfo(MoveIsUseTimeDelta, MoveDisPerFrame);

    if (!FindHeadLookCamera())
        engine::Debug::LogError("!!!Can't find HeadLookCamera!!!");
    else
        SetCameraTarget(mover->gameObject(), nullptr);
    mover->SetPlayerName(name, true, CheckCameraCanViewLength, CheckCameraCanViewBound);
    mover->SetStopDistance(OffsetOfDesAndMaster);
    // These four callbacks drive the camera and area effects: starting to move brings the camera
    // back to the player, stopping may hand it to the target, and area volumes push or pop
    // configs. They capture this without a reference of their own.
    mover->StartMoveFunc = [this](PlayerMoveController* m, glm::vec3 p, engine::GameObject* t) {
        OnOwnPlayerStartMove(m, p, t);
    };
    mover->StopMoveFunc = [this](PlayerMoveController* m, glm::vec3 p, engine::GameObject* t) {
        OnOwnPlayerStopMove(m, p, t);
    };
    mover->EnterAreaFunc = [this](engine::Collider* c) { OnOwnPlayerEnterArea(c); };
    mover->ExitAreaFunc = [this](engine::Collider* c) { OnOwnPlayerExitArea(c); };
    m_Players[userId] = mover;
    mover->IsCanJoyStickUntilAutoGoto = IsCanJoyStickUntilAutoGoto;
    // On a recreate the player has merely changed its doll, so the sounds are not started a second
    // time.
    if (!isRecreate) PlayAmbientSounds();
    mover->IsJoyStickMode = false;
}

// Walks from mover to doll to actor to animation controller and does nothing if any link is
// missing, which is the case while the model has not been loaded.
void GameTownSceneControl::SetOwnWalkAnimSpeed(float speed) {
    PlayerMoveController* mover = m_OwnMover.get();
    DollControl* doll = mover ? mover->PlayerDoll() : nullptr;
    VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
    AnimationCtrl* anim = actor ? actor->AnimCtrl() : nullptr;
    if (anim) anim->SetAnimSpeed(AnimType::WALK, speed);
}

// The position has to be read first, because CreateOwnPlayer removes the old doll. If the own
// player has no doll there is no position to reuse and nothing is created. The pet outlives the
// swap but its target belonged to the old doll, so SetPetFollow points it at the new one.
void GameTownSceneControl::ReCreateOwnPlayer(const std::string& model, int32_t scale, int32_t userId,
                                             const std::string& name, bool hide, bool needShadow,
                                             int32_t hpOffsetY) {
    glm::vec3 p;
    if (!GetOnePlayerPos(m_OwnPlayerId, p)) return;
    CreateOwnPlayer(model, scale, userId, name, p.x, p.y, p.z, true, needShadow, hpOffsetY);
    SetPetFollow(userId, false);
    SetOwnPlayerShowState(!hide);
}

bool GameTownSceneControl::OwnPlayerGoto(float x, float y, float z) {
    if (!m_Players.count(m_OwnPlayerId)) return false;
    return OnePlayerGoto(m_OwnPlayerId, x, y, z);
}

bool GameTownSceneControl::OwnPlayerGotoObj(engine::GameObject* target) {
    if (!m_Players.count(m_OwnPlayerId)) return false;
    return OnePlayerGotoObj(m_OwnPlayerId, target);
}

void GameTownSceneControl::SetOwnPlayerTargetObj(engine::GameObject* target) {
    if (PlayerMoveController* mover = PlayerMover(m_OwnPlayerId)) mover->SetTagetObj(target);
}

// The target object is cleared before the walk is stopped, so the mover no longer holds a target
// when StopWalk runs. The marker is removed here directly and does not depend on the stop
// callback.
void GameTownSceneControl::StopOwnPlayerWalk() {
    PlayerMoveController* mover = m_OwnMover.get();
    if (!mover) return;
    SetOwnPlayerTargetObj(nullptr);
    mover->StopWalk();
    DeleteGroundEffect();
}

// The stored field has the opposite sense: true here means the joystick is not stopped.
void GameTownSceneControl::SetOwnPlayerCanRunState(bool flag) {
    if (PlayerMoveController* mover = m_OwnMover.get()) mover->IsJoyStickStop = !flag;
}

void GameTownSceneControl::SetCanUseJoyStick(bool flag) {
    if (PlayerMoveController* mover = m_OwnMover.get()) mover->IsJoyStickMode = flag;
}

void GameTownSceneControl::SetOwnPlayerShowState(bool show) {
    if (PlayerMoveController* mover = m_OwnMover.get()) mover->SetShowState(show);
}

// Returns the loaded model object, which is null until there is one. OwnPlayerObj returns the
// object that carries the mover instead, so the two are not interchangeable.
engine::GameObject* GameTownSceneControl::GetOwnPlayerObj() {
    PlayerMoveController* mover = m_OwnMover.get();
    DollControl* doll = mover ? mover->PlayerDoll() : nullptr;
    return doll ? doll->ModelObj() : nullptr;
}

engine::GameObject* GameTownSceneControl::OwnPlayerObj() const {
    PlayerMoveController* mover = m_OwnMover.get();
    return mover ? mover->gameObject() : nullptr;
}

engine::GameObject* GameTownSceneControl::OwnPetObj() const {
    PlayerMoveController* pet = PetMover(m_OwnPlayerId);
    return pet ? pet->gameObject() : nullptr;
}

DollControl* GameTownSceneControl::OwnPlayerDC() const {
    PlayerMoveController* mover = m_OwnMover.get();
    return mover ? mover->PlayerDoll() : nullptr;
}

void GameTownSceneControl::SetOwnHeadWord(const std::string& text, float seconds, bool rotateWithCamera) {
    SetOnePlayerHeadWord(m_OwnPlayerId, text, seconds, rotateWithCamera);
}

// Called by the sync timer and reports where the player is heading, not where it stands. If the
// destination stays at (3, 0, 5) over several calls, the script hears of it once; the next report
// comes when the value differs. The comparison is exact, so even a tiny change counts.
void GameTownSceneControl::SyncOwnPlayerDestination() {
    PlayerMoveController* mover = m_OwnMover.get();
    DollControl* doll = mover ? mover->PlayerDoll() : nullptr;
    engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr;
    if (!agent) return;
    const glm::vec3 d = agent->destination();
    if (d == m_LastSyncedDest) return;
    m_LastSyncedDest = d;
    SyncOwnPlayerPos(d.x, d.y, d.z);
}

void GameTownSceneControl::SyncOwnPlayerPos(float x, float y, float z) {
    if (m_SyncPosFunc) m_SyncPosFunc(m_ScriptSelf, glm::vec3(x, y, z));
}

// Passing no config lets SetCameraTarget choose the area config in force, which also ends a view
// that OnOwnPlayerStopMove had given to a target object. While a home transition or a camera
// animation runs, the camera is left to it.
void GameTownSceneControl::OnOwnPlayerStartMove(PlayerMoveController*, glm::vec3, engine::GameObject*) {
    if (m_LeavingHome || m_GoingHome || m_CameraAnimLock) return;
    if (PlayerMoveController* own = m_OwnMover.get()) SetCameraTarget(own->gameObject(), nullptr);
}

// The marker goes away on every stop, so that call stands before the checks. An arrival is
// reported only when the walk had a target object and no transition or camera animation is
// running; the report does not depend on the target having a camera config.
void GameTownSceneControl::OnOwnPlayerStopMove(PlayerMoveController*, glm::vec3, engine::GameObject* target) {
    DeleteGroundEffect();
    if (m_LeavingHome || m_GoingHome || m_CameraAnimLock || !target) return;
    auto* holder = target->GetComponent<HeadLookCameraConfigObj>();
    if (holder && holder->m_IsSetConfigToTarget && holder->m_Config) SetCameraTarget(target, holder->m_Config);
    if (m_ArriveFunc) m_ArriveFunc(m_ScriptSelf, target);
}

// A volume whose config is of another type than Area is ignored entirely, effects included. A
// volume with no config at all still starts its effects but leaves the camera list as it is.
void GameTownSceneControl::OnOwnPlayerEnterArea(engine::Collider* volume) {
    engine::GameObject* area = volume ? volume->gameObject() : nullptr;
    if (!area) return;
    auto* holder = area->GetComponent<HeadLookCameraConfigObj>();
    if (holder && holder->m_Config && holder->m_Config->m_HeadLookCameraType != HeadLookCameraType::Area) return;
    if (holder && holder->m_Config) PushAreaCameraConfig(holder->m_Config, holder);
    StartAreaEffects(area);
}

// Applies the same tests as OnOwnPlayerEnterArea, so what entering pushed or started is what
// leaving pops or stops. A change to the conditions in one of them has to be made in the other.
void GameTownSceneControl::OnOwnPlayerExitArea(engine::Collider* volume) {
    engine::GameObject* area = volume ? volume->gameObject() : nullptr;
    if (!area) return;
    auto* holder = area->GetComponent<HeadLookCameraConfigObj>();
    if (holder && holder->m_Config && holder->m_Config->m_HeadLookCameraType != HeadLookCameraType::Area) return;
    if (holder && holder->m_Config) PopAreaCameraConfig(holder->m_Config);
    StopAreaEffects(area);
}

// Start and stop share m_AreaEffectTimers, with one pending timer per effect key. For an effect
// with a stop delay of 2, leaving the area and returning after 1 clears the stop before it fires,
// so the effect is not interrupted. Without the effectsOf hook there is nothing to do.
void GameTownSceneControl::StartAreaEffects(engine::GameObject* area) {
    auto& effectsOf = SceneEffectLinks::Get().areaEffectsOf;
    if (!effectsOf) return;
    for (SceneEffectLinks::AreaEffect& e : effectsOf(area)) {
        // A start replaces a pending stop of the same effect (and a pending start).
        if (auto it = m_AreaEffectTimers.find(e.key); it != m_AreaEffectTimers.end()) {
            Timers().Clear(it->second);
            m_AreaEffectTimers.erase(it);
        }
        // The key is copied out because the callback runs after this loop is over and the list
        // entry can no longer be used.
        const void* key = e.key;
        m_AreaEffectTimers[key] = Timers().Wait(e.startDelay, 0, -1, [this, key, start = std::move(e.start)] {
            // The entry is dropped before the effect runs, so the map lists only timers still
            // waiting and a later call does not try to clear one that has already fired.
            m_AreaEffectTimers.erase(key);
            if (start) start();
        });
    }
}

// Leaving before a start delay has passed cancels that start, since both directions use the same
// key. The stop is scheduled even then, so the stop function may run for an effect that was not
// started on this visit.
void GameTownSceneControl::StopAreaEffects(engine::GameObject* area) {
    auto& effectsOf = SceneEffectLinks::Get().areaEffectsOf;
    if (!effectsOf) return;
    for (SceneEffectLinks::AreaEffect& e : effectsOf(area)) {
        if (auto it = m_AreaEffectTimers.find(e.key); it != m_AreaEffectTimers.end()) {
            Timers().Clear(it->second);
            m_AreaEffectTimers.erase(it);
        }
        const void* key = e.key;
        m_AreaEffectTimers[key] = Timers().Wait(e.stopDelay, 0, -1, [this, key, stop = std::move(e.stop)] {
            m_AreaEffectTimers.erase(key);
            if (stop) stop();
        });
    }
}

// ---- camera ----

std::shared_ptr<HeadLookCameraConfig> GameTownSceneControl::AreaCameraEntry::Live() const {
    // An entry pushed with a holder counts as dead once that holder is gone, even if something
    // else still keeps the config alive. An entry pushed without one depends on the config alone.
    // The list holds configs weakly and does not extend their life.
    if (held && !holder) return nullptr;
    return config.lock();
}

// Returns strong pointers, so the configs stay valid for as long as the caller keeps the list.
// Dead entries are skipped but not removed; that is left to SortAreaCameraConfigs.
std::vector<std::shared_ptr<HeadLookCameraConfig>> GameTownSceneControl::AreaCameraConfigs() const {
    std::vector<std::shared_ptr<HeadLookCameraConfig>> out;
    for (const auto& entry : m_AreaCameraConfigs)
        if (auto c = entry.Live()) out.push_back(std::move(c));
    return out;
}

void GameTownSceneControl::SortAreaCameraConfigs() {
    // Dead entries must go first, because the comparison below reads m_Level through Live()
    // without a null test.
    std::erase_if(m_AreaCameraConfigs, [](const AreaCameraEntry& e) { return !e.Live(); });
    // Highest level first, and equal levels keep their order: levels 1, 3, 3 become 3, 3, 1 with
    // the earlier 3 in front. Because new entries are added at the back, an area of equal level
    // does not displace the one entered before it.
    std::stable_sort(m_AreaCameraConfigs.begin(), m_AreaCameraConfigs.end(),
                     [](const AreaCameraEntry& a, const AreaCameraEntry& b) {
                         return a.Live()->m_Level > b.Live()->m_Level;
                     });
}

// Chooses the config in a fixed order: the one passed in, else the first live area config, else
// none. The last argument to the camera is true only when the config came from the area list.
void GameTownSceneControl::SetCameraTarget(engine::GameObject* target, std::shared_ptr<HeadLookCameraConfig> config) {
    HeadLookCamera* camera = m_HeadLookCamera.get();
    if (!camera) return;
    if (config) {
        camera->SetTarget(target, std::move(config), false);
        return;
    }
    // The list is sorted by falling level, so the first live entry is the strongest area. Liveness
    // is tested again because an entry may have died since the last sort.
    for (const auto& entry : m_AreaCameraConfigs) {
        if (auto area = entry.Live()) {
            camera->SetTarget(target, std::move(area), true);
            return;
        }
    }
    camera->SetTarget(target, nullptr, false);
}

// The same config is listed once however often it is pushed, so a single pop removes it. The
// camera is aimed again even if nothing was added, which puts it back on the player on entering an
// area.
void GameTownSceneControl::PushAreaCameraConfig(const std::shared_ptr<HeadLookCameraConfig>& config,
                                                HeadLookCameraConfigObj* holder) {
    const bool listed = std::any_of(m_AreaCameraConfigs.begin(), m_AreaCameraConfigs.end(),
                                    [&](const AreaCameraEntry& e) { return e.Live() == config; });
    if (config && !listed) {
        m_AreaCameraConfigs.push_back({config, holder, holder != nullptr});
        SortAreaCameraConfigs();
    }
    if (PlayerMoveController* own = m_OwnMover.get()) SetCameraTarget(own->gameObject(), nullptr);
}

// Removing one entry cannot upset the order of the others; the sort is called for its clean-up of
// dead entries. Aiming again afterwards lets the next strongest area take over, or no config if
// none is left.
void GameTownSceneControl::PopAreaCameraConfig(const std::shared_ptr<HeadLookCameraConfig>& config) {
    auto it = std::find_if(m_AreaCameraConfigs.begin(), m_AreaCameraConfigs.end(),
                           [&](const AreaCameraEntry& e) { return e.Live() == config; });
    if (it != m_AreaCameraConfigs.end()) {
        m_AreaCameraConfigs.erase(it);
        SortAreaCameraConfigs();
    }
    if (PlayerMoveController* own = m_OwnMover.get()) SetCameraTarget(own->gameObject(), nullptr);
}

// Acts only when no live area config remains. While one does, the camera keeps its present target
// and config.
void GameTownSceneControl::ResetCameraTarget() {
    if (!m_Players.count(m_OwnPlayerId) || !AreaCameraConfigs().empty()) return;
    if (PlayerMoveController* own = m_OwnMover.get()) SetCameraTarget(own->gameObject(), nullptr);
}

void GameTownSceneControl::CameraAniState(bool flag) {
    if (HeadLookCamera* camera = m_HeadLookCamera.get()) camera->CameraAniState(flag, false);
}

// Returns 0 when there is no camera or no current config, which a caller cannot tell from a real
// yaw of 0.
float GameTownSceneControl::GetHeadLookCameraYawAngle() const {
    HeadLookCamera* camera = m_HeadLookCamera.get();
    const HeadLookCameraConfig* now = camera ? camera->NowConfig() : nullptr;
    return now ? now->m_YawAngle : 0.0f;
}

void GameTownSceneControl::ChangeCameraDistanceByOffset(float offset) {
    if (HeadLookCamera* camera = m_HeadLookCamera.get()) camera->ChangeCameraDistanceByOffset(offset);
}

// ---- ground marker, shadows, sounds ----

void GameTownSceneControl::CreateGroundEffect(float x, float y, float z) {
    DeleteGroundEffect();
    m_GroundEffect = VantaBattleEngine::PlayEffectOnPosition("Ui_Arrow_02", x, y, z, 0);
}

// Release is called through the pool control while the reference is still held, and the reference
// is then dropped. A second call finds it empty and does nothing, which is why the stop paths can
// both call this.
void GameTownSceneControl::DeleteGroundEffect() {
    if (PoolCtrl* effect = m_GroundEffect.get()) effect->Release();
    m_GroundEffect.Reset();
}

// Rebuilds the caster list from the start: everything is removed, then the own player and own pet
// are added if their flags ask for it. A model that has not loaded yet is skipped, so this has to
// run again once it has.
void GameTownSceneControl::ResetModelShadowCaster() {
    SceneEffectLinks& links = SceneEffectLinks::Get();
    if (links.removeAllShadowCasters) links.removeAllShadowCasters();
    if (!links.addShadowCaster) return;
    if (m_OwnNeedShadow)
        if (DollControl* doll = OwnPlayerDC())
            if (engine::GameObject* model = doll->ModelObj()) links.addShadowCaster(model, true, true);
    if (m_OwnPetNeedShadow)
        if (PlayerMoveController* pet = PetMover(m_OwnPlayerId))
            if (DollControl* doll = pet->PlayerDoll())
                if (engine::GameObject* model = doll->ModelObj()) links.addShadowCaster(model, true, true);
}

void GameTownSceneControl::PlayAmbientSounds() {
    for (auto& holder : m_SoundHolders)
        if (HeadLookCameraConfigObj* h = holder.get()) h->PlaySound();
}

// The holders are forgotten as well as silenced, so PlayAmbientSounds has nothing to play until
// m_SoundHolders is filled again.
void GameTownSceneControl::StopAmbientSounds() {
    for (auto& holder : m_SoundHolders)
        if (HeadLookCameraConfigObj* h = holder.get()) h->StopSound();
    m_SoundHolders.clear();
}

// ---- other players ----

void GameTownSceneControl::RemoveWanderTimer(int32_t userId) {
    auto it = m_WanderTimers.find(userId);
    if (it == m_WanderTimers.end()) return;
    Timers().Clear(it->second);
    m_WanderTimers.erase(it);
}

void GameTownSceneControl::CreateOtherPlayer(const std::string& model, int32_t scale, int32_t userId,
                                             const std::string& name, float x, float y, float z, bool isRecreate,
                                             bool wander, int32_t hpOffsetY) {
    if (m_Players.count(userId)) RemoveOnePlayer(userId, !isRecreate);
    if (m_Players.count(userId)) return;
    DollControl* doll = AddDoll(model, scale, "OtherPlayer_" + std::to_string(userId), m_OtherHeroRoot.get(),
                                glm::vec3(x, y, z), DollTypeEnum::OtherPlayer, true, false, true,
                                [this, self = engine::Ref<GameTownSceneControl>(this), userId](DollControl* loaded) {
                                    if (!self) return;
                                    NotifyModelLoaded(userId, LoadModelType::OtherPlayer);
                                    // A model that arrives while everything is hidden has to be
                                    // hidden here, since it did not exist when the hiding took
                                    // place.
                                    if (!m_ShowAll && loaded && loaded->ModelObj()) loaded->ModelObj()->SetActive(false);
                                });
    if (!doll) return;
    doll->transform()->SetLocalScale(glm::vec3(static_cast<float>(scale) / 100.0f));
    doll->SetBornPos(x, y, z, static_cast<float>(engine::Random::Range(0, 360)));
    doll->HPOffsetY = hpOffsetY;
    PlayerMoveController* mover = MoverOn(doll, userId, "PlayerDoll[{0}] is null");
    mover->PlayerID = userId;
    mover->SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
    RemoveWanderTimer(userId);
    if (wander) {
        // Drawn once per player and then kept, so players created together do not all set off at
        // the same moment.
        const float interval = engine::Random::Range(5.0f, 10.0f);
        // The timer holds a reference and not the raw pointer; if the mover is destroyed,
        // WanderStep receives null and returns.
        engine::Ref<PlayerMoveController> ref(mover);
        m_WanderTimers[userId] = SetCDTimeCallback(interval, [this, ref] { WanderStep(ref.get()); });
    }
    mover->SetPlayerName(name, true, CheckCameraCanViewLength, CheckCameraCanViewBound);
    m_Players[userId] = mover;
}

// Picks a random scene object and walks to a random point near it. Every enum value between the
// two named ones can be drawn, so reordering SceneObjEnum changes where players wander. A value
// with no object in the scene simply skips this step, and the next timer call draws again.
void GameTownSceneControl::WanderStep(PlayerMoveController* mover) {
    if (!mover) return;
    // The + 1 brings PF_Businessman into the draw, given a Range that leaves out its integer upper
    // bound.
    const auto v = static_cast<SceneObjEnum>(engine::Random::Range(static_cast<int>(SceneObjEnum::PF_Arena),
                                                                   static_cast<int>(SceneObjEnum::PF_Businessman) + 1));
    glm::vec3 c;
    if (!GetSceneObjPos(v, c)) return;
    glm::vec3 q;
    // A point within 3 of the object is preferred; the wider radius of 10 is tried only if that
    // fails.
    if (!RandomPoint(c, 3, q) && !RandomPoint(c, 10, q)) return;
    bool arrived = false;
    mover->GotoTarget(q, true, arrived);
}

// Only the bookkeeping is undone if the mover is already gone. The pet is removed last and by
// choice, since a recreate wants to keep it.
void GameTownSceneControl::RemoveOnePlayer(int32_t userId, bool removePet) {
    auto it = m_Players.find(userId);
    if (it == m_Players.end()) return;
    // Copied before the erase, which destroys the map's own reference and would leave nothing to
    // release the mover through.
    engine::Ref<PlayerMoveController> ref = it->second;
    m_Players.erase(it);
    RemoveWanderTimer(userId);
    if (PlayerMoveController* mover = ref.get()) {
        // The name is read before Release, because RemoveDoll finds the doll by name and the mover
        // should not be asked for it after it has been released.
        const std::string name = mover->gameObject()->name();
        mover->Release(true);
        RemoveDoll(name, false, true);
    }
    if (removePet) RemoveOnePet(userId);
}

void GameTownSceneControl::RemoveAllPlayer() {
    // The ids are copied so that the loop does not walk m_Players while dolls are being taken
    // down.
    std::vector<int32_t> ids;
    for (auto& [id, ref] : m_Players) ids.push_back(id);
    for (int32_t id : ids) {
        RemoveWanderTimer(id);
        if (PlayerMoveController* mover = PlayerMover(id)) {
            const std::string name = mover->gameObject()->name();
            mover->Release(false);
            RemoveDoll(name, false, true);
        }
        if (PlayerMoveController* pet = PetMover(id)) {
            const std::string name = pet->gameObject()->name();
            pet->Release(false);
            RemoveDoll(name, false, true);
        }
    }
    m_Players.clear();
    m_Pets.clear();
    // The own mover is a separate reference and would otherwise outlast the cleared maps.
    // m_OwnPlayerId keeps its value, but lookups with it now find nothing.
    m_OwnMover.Reset();
}

bool GameTownSceneControl::OnePlayerGoto(int32_t userId, float x, float y, float z) {
    PlayerMoveController* mover = PlayerMover(userId);
    if (!mover) return false;
    bool arrived = false;
    return mover->GotoTarget(glm::vec3(x, y, z), true, arrived);
}

bool GameTownSceneControl::OnePlayerGotoObj(int32_t userId, engine::GameObject* target) {
    PlayerMoveController* mover = PlayerMover(userId);
    if (!mover) return false;
    bool arrived = false;
    return mover->GotoTargetObj(target, true, arrived);
}

// On failure pos is set to the origin, not left as it was. Since the origin can also be a real
// position, callers have to go by the return value.
bool GameTownSceneControl::GetOnePlayerPos(int32_t userId, glm::vec3& pos) const {
    PlayerMoveController* mover = PlayerMover(userId);
    DollControl* doll = mover ? mover->PlayerDoll() : nullptr;
    pos = doll ? doll->transform()->position() : glm::vec3(0.0f);
    return doll != nullptr;
}

void GameTownSceneControl::SetOnePlayerHeadWord(int32_t userId, const std::string& text, float seconds,
                                                bool rotateWithCamera) {
    if (PlayerMoveController* mover = PlayerMover(userId))
        mover->SetPlayerHeadWord(text, seconds, rotateWithCamera, false, CheckCameraCanViewLength,
                                 CheckCameraCanViewBound);
}

void GameTownSceneControl::ModifyPlayerNickName(int32_t userId, const std::string& name) {
    if (PlayerMoveController* mover = PlayerMover(userId))
        mover->SetPlayerName(name, true, CheckCameraCanViewLength, CheckCameraCanViewBound);
}

// ---- pets ----

bool GameTownSceneControl::RandomPetPoint(glm::vec3 center, glm::vec3 forward, glm::vec3& point) const {
    glm::vec3 back = -forward;
    back.y = 0;
    // A forward that points straight up or down has no horizontal part left, and normalizing a
    // zero vector would give NaN positions. World -Z is used in that case.
    back = glm::length(back) > 1e-6f ? glm::normalize(back) : glm::vec3(0, 0, -1);
    auto candidate = [&](int yaw) {
        const glm::quat turn = glm::angleAxis(glm::radians(static_cast<float>(yaw)), glm::vec3(0, 1, 0));
        return center + (turn * back) * OffsetOfPetAndMaster;
    };
    // Takes the first candidate with walkable ground within 1 of it and returns the point on the
    // mesh, which can therefore lie a little off the exact distance.
    for (int i = 0; i < 30; ++i) {
        const glm::vec3 p = candidate(engine::Random::Range(-90, 90));
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(p, hit, 1.0f, engine::NavMesh::AllAreas)) {
            point = hit.position;
            return true;
        }
    }
    // After 30 misses the caller still gets a spot behind the owner, but one that was not matched
    // to the mesh.
    point = candidate(engine::Random::Range(-90, 90));
    return false;
}

void GameTownSceneControl::CreatePet(const std::string& model, int32_t scale, int32_t ownerId, float x, float y,
                                     float z, bool needShadow) {
    // The old pet goes before the owner is looked up, so a call for an owner who is absent still
    // removes the pet listed under that id.
    RemoveOnePet(ownerId);
    // Without its owner a pet would stand unplaced and untracked: make none.
    PlayerMoveController* owner = PlayerMover(ownerId);
    if (!owner) return;
    const bool own = ownerId == m_OwnPlayerId;
    DollControl* doll = AddDoll(
        model, scale, "Pet_" + std::to_string(ownerId), own ? m_OwnHeroRoot.get() : m_OtherHeroRoot.get(),
        glm::vec3(x, y, z), DollTypeEnum::Pet, true, false, false,
        [this, self = engine::Ref<GameTownSceneControl>(this), ownerId, needShadow](DollControl* loaded) {
            if (!self) return;
            NotifyModelLoaded(ownerId, LoadModelType::Pet);
            // Written when the model arrives and only if the owner is the own player at that
            // moment, so another player's pet does not change the own pet's shadow flag.
            if (ownerId == m_OwnPlayerId) m_OwnPetNeedShadow = needShadow;
            if (!m_ShowAll && loaded && loaded->ModelObj()) loaded->ModelObj()->SetActive(false);
        });
    if (!doll) return;
    // Multiplies the scale the doll already has, where players have theirs overwritten with the
    // percent value. A doll at 0.5 ends up at 0.7.
    doll->transform()->SetLocalScale(doll->transform()->localScale() * 1.4f);
    const glm::vec3 forward = owner->transform()->forward();
    glm::vec3 spawn;
    RandomPetPoint(glm::vec3(x, y, z), forward, spawn);
    doll->transform()->SetForward(forward);
    // An agent keeps its own position on the mesh, so it is moved with Warp; setting just the
    // transform would leave the two apart. A doll without an agent is placed directly.
    if (engine::NavMeshAgent* agent = doll->NavAgent())
        agent->Warp(spawn);
    else
        doll->transform()->SetPosition(spawn);
    PlayerMoveController* mover = MoverOn(doll, ownerId, "petMoveCtrl.PlayerDoll[{0}] is null");
    // The pet's mover carries id 0 and not the owner's; the link to the owner is the key in
    // m_Pets.
    mover->PlayerID = 0;
    mover->SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
    mover->SetStopDistance(OffsetOfPetAndMaster);
    // Pets of other players follow at once. The own pet gets no target here and stays where it is
    // until SetPetFollow is called with stop false.
    if (!own) mover->PetTarget = owner->transform();
    m_Pets[ownerId] = mover;
}

void GameTownSceneControl::ReCreatePet(const std::string& model, int32_t scale, int32_t ownerId, bool needShadow) {
    // The pet of the owner named, not always the own one.
    glm::vec3 p;
    // Read before CreatePet, which removes the old pet and its position with it. Without a pet
    // that has a doll there is nothing to recreate.
    if (!GetPetPos(ownerId, p)) return;
    CreatePet(model, scale, ownerId, p.x, p.y, p.z, needShadow);
    // Needed for the own pet, because CreatePet gives a target only to the pets of others.
    SetPetFollow(ownerId, false);
}

void GameTownSceneControl::RemoveOnePet(int32_t ownerId) {
    auto it = m_Pets.find(ownerId);
    if (it == m_Pets.end()) return;
    engine::Ref<PlayerMoveController> ref = it->second;
    m_Pets.erase(it);
    if (PlayerMoveController* pet = ref.get()) {
        const std::string name = pet->gameObject()->name();
        pet->Release(true);
        RemoveDoll(name, false, true);
    }
}

bool GameTownSceneControl::GetPetPos(int32_t ownerId, glm::vec3& pos) const {
    PlayerMoveController* pet = PetMover(ownerId);
    DollControl* doll = pet ? pet->PlayerDoll() : nullptr;
    pos = doll ? doll->transform()->position() : glm::vec3(0.0f);
    return doll != nullptr;
}

engine::GameObject* GameTownSceneControl::GetPetObj(int32_t ownerId) const {
    PlayerMoveController* pet = PetMover(ownerId);
    return pet ? pet->gameObject() : nullptr;
}

// The flag means stop, so false starts the following. Both pet and owner must be present even to
// stop. The target is the owner's transform, so this has to be called again whenever the owner's
// doll is replaced.
void GameTownSceneControl::SetPetFollow(int32_t ownerId, bool stop) {
    PlayerMoveController* pet = PetMover(ownerId);
    PlayerMoveController* owner = PlayerMover(ownerId);
    if (!pet || !owner) return;
    if (stop)
        pet->PetTarget.Reset();
    else
        pet->PetTarget = owner->transform();
}

void GameTownSceneControl::SendOwnPetToSceneObj(int32_t ownerId, SceneObjEnum v) {
    SetPetFollow(m_OwnPlayerId, true);
    PlayerMoveController* pet = PetMover(ownerId);
    if (!pet || !PlayerMover(ownerId)) return;
    DollControl* doll = pet->PlayerDoll();
    if (engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr) agent->SetDestination(SceneObjPosOrZero(v));
}

// ---- characters ----

void GameTownSceneControl::CreateNPC(const std::string& model, int32_t scale, int32_t npcId, const std::string& name,
                                     int32_t hpOffsetY) {
    RemoveOneNpc(npcId);
    if (m_Npcs.count(npcId)) return;
    engine::Transform* root = m_SceneObjsRoot.get();
    // The character's place comes from the scene: an anchor under Npc_root with the same name the
    // doll is given. Without that anchor no character is made, though an earlier one with this id
    // has already been removed.
    engine::Transform* anchor = root ? root->Find("Npc_root/" + NpcDollName(npcId)) : nullptr;
    if (!anchor) return;
    DollControl* doll =
        AddDoll(model, scale, NpcDollName(npcId), anchor, anchor->position(), DollTypeEnum::Npc, false, false, true,
                [this, self = engine::Ref<GameTownSceneControl>(this), npcId](DollControl* loaded) {
                    if (!self) return;
                    NotifyModelLoaded(npcId, LoadModelType::Npc);
                    if (!m_ShowAll && loaded && loaded->ModelObj()) loaded->ModelObj()->SetActive(false);
                });
    if (!doll) return;
    engine::Transform* t = doll->transform();
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetPosition(anchor->position());
    t->SetLocalRotation(anchor->localRotation());
    t->SetLocalScale(anchor->localScale());
    doll->HPOffsetY = hpOffsetY;
    PlayerMoveController* mover = MoverOn(doll, npcId, "PlayerDoll[{0}] is null");
    mover->PlayerID = npcId;
    // An empty name means the character gets no name label, whereas players have theirs set
    // regardless.
    if (!name.empty()) mover->SetPlayerName(name, true, CheckCameraCanViewLength, CheckCameraCanViewBound);
    m_Npcs[npcId] = mover;
}

void GameTownSceneControl::RemoveOneNpc(int32_t npcId) {
    auto it = m_Npcs.find(npcId);
    if (it == m_Npcs.end()) return;
    engine::Ref<PlayerMoveController> ref = it->second;
    m_Npcs.erase(it);
    // A pending return to idle is dropped with the character, or it would fire later and erase the
    // timer entry of a new character with the same id.
    if (auto idle = m_NpcIdleTimers.find(npcId); idle != m_NpcIdleTimers.end()) {
        Timers().Clear(idle->second);
        m_NpcIdleTimers.erase(idle);
    }
    if (PlayerMoveController* mover = ref.get()) RemoveDoll(mover->gameObject()->name(), false, true);
}

void GameTownSceneControl::RemoveAllNpc() {
    std::vector<int32_t> ids;
    for (auto& [id, ref] : m_Npcs) ids.push_back(id);
    for (int32_t id : ids)
        if (PlayerMoveController* mover = NpcMover(id))
            if (mover->PlayerDoll()) RemoveDoll(mover->gameObject()->name(), false, true);
    // Timers are cleared in a pass of their own, so this also reaches those whose character no
    // longer has a mover or doll.
    for (auto& [id, timer] : m_NpcIdleTimers) Timers().Clear(timer);
    m_NpcIdleTimers.clear();
    m_Npcs.clear();
}

void GameTownSceneControl::SetOneNPCHeadWord(int32_t npcId, const std::string& text, float seconds,
                                             bool rotateWithCamera) {
    if (PlayerMoveController* mover = NpcMover(npcId))
        mover->SetPlayerHeadWord(text, seconds, rotateWithCamera, true, CheckCameraCanViewLength,
                                 CheckCameraCanViewBound);
}

// Plays one animation and schedules the return to idle after its length. If a clip of 2 seconds is
// followed by another after 1.5, the first timer is cleared, so the second clip is not cut off at
// 2 but ends after its own length.
void GameTownSceneControl::LetNPCPlayAni(int32_t npcId, AnimType kind) {
    PlayerMoveController* mover = NpcMover(npcId);
    DollControl* doll = mover ? mover->PlayerDoll() : nullptr;
    VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
    if (!actor) return;
    // A newer animation replaces the pending return to idle of the one before.
    if (auto it = m_NpcIdleTimers.find(npcId); it != m_NpcIdleTimers.end()) {
        Timers().Clear(it->second);
        m_NpcIdleTimers.erase(it);
    }
    actor->PlayAnim(kind, 0.12f);
    AnimationCtrl* anim = actor->AnimCtrl();
    // SPE_IDLE gets no timer and stays until another animation is asked for. The old timer has
    // already been cleared above, so it cannot end this one either.
    if (!anim || kind == AnimType::SPE_IDLE) return;
    const float length = anim->GetAnimLength(kind);
    // The character may be removed before the clip ends; the reference then yields null and the
    // callback only tidies up its map entry.
    engine::Ref<VantaActorCtrl> ref(actor);
    m_NpcIdleTimers[npcId] = Timers().Wait(length, 0, -1, [this, npcId, ref] {
        m_NpcIdleTimers.erase(npcId);
        if (VantaActorCtrl* a = ref.get()) {
            a->StopAnim();
            a->PlayAnim(AnimType::IDLE, 0.12f);
        }
    });
}

// Switches the model only; the mover stays registered and can still be addressed. If the model has
// not loaded yet the request is not remembered, and the load callback decides by m_ShowAll.
void GameTownSceneControl::SetNpcShowState(int32_t npcId, bool show) {
    PlayerMoveController* mover = NpcMover(npcId);
    DollControl* doll = mover ? mover->PlayerDoll() : nullptr;
    if (engine::GameObject* model = doll ? doll->ModelObj() : nullptr) model->SetActive(show);
}

}  // namespace qv
