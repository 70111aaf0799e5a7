// GameTownSceneControl: the town scene's controller. It registers the town's named scene
// objects, creates the own player, other players, their pets and the non-player characters as
// dolls with movers, steers the town's head-look camera by the areas and points the own player
// reaches, reports destinations and model loads to the scripts, classifies taps on the scene,
// turns drags into zoom and drag callbacks and plays the home door and camera-move sequences.
// It holds no game rules: the scripts decide, the controller performs. Every delay is a timer
// of the base, ticked in this controller's per-frame step. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "foundation/TimerMgr.h"
#include "scenes/controllers/SceneDollBase.h"
#include "scenes/controllers/SceneTapHelper.h"
#include "scenes/controllers/TouchPadDrag.h"

namespace engine {
// Forward declarations are enough here because the header uses these types only through pointers,
// references, Ref and shared_ptr. A file that calls into them must include their own headers.
class Animator;
class AnimatorController;
class Collider;
class GameObject;
class Material;
class PanRecognizer;
class TapRecognizer;
class TouchPadRecognizer;
class Transform;
}  // namespace engine

namespace qv {

class BubbleInfo;
class HeadLookCamera;
class HeadLookCameraConfig;
class HeadLookCameraConfigObj;
class PlayerMoveController;
class PoolCtrl;
// An opaque declaration with a fixed underlying type, so LetNPCPlayAni can take the value without
// the full enum. The definition must keep int as its underlying type or the two declarations
// conflict.
enum class AnimType : int;

// The values count up implicitly from None = 0: PF_Born is 1, PF_AwakeWay 14, AF_Arena 15, Npc_1
// 21, Other_Door 26, and SceneFuncObj_Num is 30, one past the last object. ClassifyHit reports the
// number itself as the id of a tapped function object, so inserting a name in the middle shifts
// the ids the scripts receive for everything after it. Keep SceneFuncObj_Num last.
enum class SceneObjEnum : int32_t {
    None = 0,
    PF_Born, PF_Start, PF_Home, PF_Arena, PF_RankList, PF_BossDoor, PF_Island, PF_Statue, PF_EndlessCity,
    PF_AirShip, PF_SpecialAmuse, PF_Institute, PF_Businessman, PF_AwakeWay,
    AF_Arena, AF_RankList, AF_BossDoor, AF_Island, AF_EndlessCity, AF_AirShip,
    Npc_1, Npc_2, Npc_3, Npc_4, Npc_5,
    Other_Door, Other_Born0, Other_BornPet, Other_StatueAnchor,
    SceneFuncObj_Num,
};

// HandleTapHits casts these to int32_t for the click and delayed-action functions, so the numbers
// are part of the contract with the scripts and must stay as they are.
enum class SceneClickObjTypeEnum : int32_t {
    None = 0, Walk = 1, PointFunc = 2, AreaFunc = 3, OwnPlayer = 4, OwnPet = 5, OtherPlayer = 6, OtherPet = 7
};

// LoadModelOkFn takes its load type as a plain int32_t, so code on that side compares numbers, not
// names; keep the values fixed.
enum class LoadModelType : int32_t { None = 0, OwnPlayer = 1, OtherPlayer = 2, Pet = 3, Npc = 4 };

// Players, pets and characters live in separate maps of Ref handles, keyed by int32_t ids, while
// touch input shares CanClick, m_Drag and m_CameraAnimLock as gates. The gesture recognisers call
// back through a raw pointer to this controller, so they must be removed before it goes away.
class GameTownSceneControl : public SceneDollBase {
public:
    using Self = engine::lua::LuaTable;
    using ClickFn = std::function<void(Self, int32_t type, glm::vec3 point, engine::GameObject* obj, int32_t id)>;
    using ClickDoneFn = std::function<void(Self)>;
    using ArriveFn = std::function<void(Self, engine::GameObject* target)>;
    using SyncFn = std::function<void(Self, glm::vec3 position)>;
    using DelayedActionFn = std::function<void(Self, int32_t type, engine::GameObject* obj, int32_t id)>;
    using LoadModelOkFn = std::function<void(int32_t id, int32_t loadType)>;
    using Vec2Fn = std::function<void(glm::vec2)>;

    GameTownSceneControl();
    ~GameTownSceneControl() override;
    std::string TypeName() const override { return "GameTownSceneControl"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // The live controller; none before any was made and once it is destroyed.
    static GameTownSceneControl* GetInst();

    // Names and groups of the scene objects.
    static const char* SceneObjName(SceneObjEnum v);
    static const char* SceneObjGroup(SceneObjEnum v);

    // ---- frame ----
    void LoadSceneNode() {}
    // All five functions get the same self as their first argument. For a tap, click runs for each
    // reported hit, then clickDone once; delayedAction runs later from a timer, for objects whose
    // camera configuration has a delay of zero or more.
    void SetClickObjCallbackLuaFunc(Self self, ClickFn click, ClickDoneFn clickDone, ArriveFn arrive, SyncFn sync,
                                    DelayedActionFn delayedAction);
    // Unlike the functions set by SetClickObjCallbackLuaFunc, this callback takes no self
    // argument, only the id and the load type.
    void SetLoadModelOkFunc(LoadModelOkFn callback);
    bool GetSceneObj(SceneObjEnum v, engine::GameObject*& obj) const;
    bool GetSceneObjPos(SceneObjEnum v, glm::vec3& pos) const;
    bool GetSceneBubbleInfo(SceneObjEnum v, BubbleInfo*& bubble) const;
    // Check the result before reading v: ClassifyHit leaves v uninitialised, uses it only on true
    // and otherwise reports id -1.
    static bool ChangeGameObjectNameToSceneObjEnum(const std::string& name, SceneObjEnum& v);
    void SetSceneObjHeadLookCameraTarget(SceneObjEnum v, bool flag);
    void SetCanHideObjShowState(bool show, bool skipSceneParts, bool canClick);
    void SetAllDollShowState(bool show);
    void AddHologramMaterial(engine::GameObject* obj);
    void RemoveHologramMaterial(engine::GameObject* obj);
    static bool RandomPoint(glm::vec3 center, float radius, glm::vec3& point);
    // Uses the shared static radius as it stands at the moment of the call, so changing
    // RandomPointRadius affects later calls of this overload but not calls that pass their own
    // radius.
    static bool RandomPoint(glm::vec3 center, glm::vec3& point) { return RandomPoint(center, RandomPointRadius, point); }
    glm::vec3 WorldToScreenPoint(glm::vec3 pos) const;
    void Release();
    void NotifyModelLoaded(int32_t id, LoadModelType type);

    // ---- own player ----
    void CreateOwnPlayer(const std::string& model, int32_t scale, int32_t userId, const std::string& name, float x,
                         float y, float z, bool isRecreate, bool needShadow, int32_t hpOffsetY);
    void ReCreateOwnPlayer(const std::string& model, int32_t scale, int32_t userId, const std::string& name,
                           bool hide, bool needShadow, int32_t hpOffsetY);
    bool OwnPlayerGoto(float x, float y, float z);
    bool OwnPlayerGotoObj(engine::GameObject* target);
    void SetOwnPlayerTargetObj(engine::GameObject* target);
    void StopOwnPlayerWalk();
    // Wider than the name suggests: CanClick gates taps on the whole scene, the touch-pad drag and
    // the pan zoom, not just taps on the own player.
    void SetOwnPlayerCanClick(bool flag) { CanClick = flag; }
    void SetOwnPlayerCanRunState(bool flag);
    void SetCanUseJoyStick(bool flag);
    // Looks the own player up by id like any other player, so it depends on m_OwnPlayerId being
    // set; that field starts at 0.
    bool GetOwnPlayerPos(glm::vec3& pos) const { return GetOnePlayerPos(m_OwnPlayerId, pos); }
    engine::GameObject* GetOwnPlayerObj();
    engine::GameObject* OwnPlayerObj() const;
    engine::GameObject* OwnPetObj() const;
    // Pets are addressed by their owner's id, so the own pet is simply the pet of m_OwnPlayerId.
    bool GetOwnPetPos(glm::vec3& pos) const { return GetPetPos(m_OwnPlayerId, pos); }
    DollControl* OwnPlayerDC() const;
    void SetOwnHeadWord(const std::string& text, float seconds, bool rotateWithCamera);
    void SyncOwnPlayerPos(float x, float y, float z);
    void ResetModelShadowCaster();
    void CreateGroundEffect(float x, float y, float z);
    void DeleteGroundEffect();
    void ResetCameraTarget();
    void CameraAniState(bool flag);
    float GetHeadLookCameraYawAngle() const;
    // OnPan passes the negated vertical pan delta, so a pan step with delta.y = 12 arrives here as
    // -12.
    void ChangeCameraDistanceByOffset(float offset);

    // Used by the sequences and tests.
    void SetCameraTarget(engine::GameObject* target, std::shared_ptr<HeadLookCameraConfig> config);
    // `holder`, when given, is the object that owns the configuration: the entry goes with it.
    void PushAreaCameraConfig(const std::shared_ptr<HeadLookCameraConfig>& config,
                              HeadLookCameraConfigObj* holder = nullptr);
    void PopAreaCameraConfig(const std::shared_ptr<HeadLookCameraConfig>& config);
    void SetOwnPlayerShowState(bool show);
    void PlayAmbientSounds();
    void StopAmbientSounds();
    void SyncOwnPlayerDestination();
    void OnOwnPlayerStartMove(PlayerMoveController* mover, glm::vec3 pos, engine::GameObject* target);
    void OnOwnPlayerStopMove(PlayerMoveController* mover, glm::vec3 pos, engine::GameObject* target);
    void OnOwnPlayerEnterArea(engine::Collider* volume);
    void OnOwnPlayerExitArea(engine::Collider* volume);

    // ---- players, pets, characters ----
    void CreateOtherPlayer(const std::string& model, int32_t scale, int32_t userId, const std::string& name, float x,
                           float y, float z, bool isRecreate, bool wander, int32_t hpOffsetY);
    void RemoveOnePlayer(int32_t userId, bool removePet);
    void RemoveAllPlayer();
    bool OnePlayerGoto(int32_t userId, float x, float y, float z);
    bool OnePlayerGotoObj(int32_t userId, engine::GameObject* target);
    bool GetOnePlayerPos(int32_t userId, glm::vec3& pos) const;
    void SetOnePlayerHeadWord(int32_t userId, const std::string& text, float seconds, bool rotateWithCamera);
    void ModifyPlayerNickName(int32_t userId, const std::string& name);
    void CreatePet(const std::string& model, int32_t scale, int32_t ownerId, float x, float y, float z,
                   bool needShadow);
    void ReCreatePet(const std::string& model, int32_t scale, int32_t ownerId, bool needShadow);
    void RemoveOnePet(int32_t ownerId);
    bool GetPetPos(int32_t ownerId, glm::vec3& pos) const;
    engine::GameObject* GetPetObj(int32_t ownerId) const;
    void CreateNPC(const std::string& model, int32_t scale, int32_t npcId, const std::string& name, int32_t hpOffsetY);
    void RemoveOneNpc(int32_t npcId);
    void RemoveAllNpc();
    void SetOneNPCHeadWord(int32_t npcId, const std::string& text, float seconds, bool rotateWithCamera);
    void LetNPCPlayAni(int32_t npcId, AnimType kind);
    void SetNpcShowState(int32_t npcId, bool show);
    void SetPetFollow(int32_t ownerId, bool stop);
    void SendOwnPetToSceneObj(int32_t ownerId, SceneObjEnum v);
    void WanderStep(PlayerMoveController* mover);
    bool RandomPetPoint(glm::vec3 center, glm::vec3 forward, glm::vec3& point) const;
    // The name depends on the id alone, so it can be rebuilt whenever the doll has to be found: id
    // 3 gives "Npc_3".
    static std::string NpcDollName(int32_t npcId) { return "Npc_" + std::to_string(npcId); }

    // ---- touch input ----
    void SetPanCheckMoveValue(float dragThreshold, float panMinCm);
    void SetJoyStickUIPenetrateArea(float widthFrac, float heightFrac);
    // There is one slot, so a new callback replaces the old one and an empty one turns reporting
    // off. OnTouchPad calls it with the start point of the drag, not the current touch position.
    void SetPanLeftCallbackFunc(Vec2Fn callback) { m_DragCallback = std::move(callback); }
    void AddExcludeOnUGUIModuleList(const std::string& name);
    // What a hit object is and the id reported with it.
    void ClassifyHit(engine::GameObject* obj, SceneClickObjTypeEnum& type, int32_t& id) const;
    // Public entry for hits that have already been collected. Click functions called from here may
    // destroy the controller, so a caller must not touch it afterwards without checking that it
    // still exists.
    void HandleTapHits(const std::vector<SceneTapHelper::Hit>& hits);
    // Parses a decimal 32-bit id; false for anything else (no throw, bounded length).
    static bool ParseId(const std::string& text, int32_t& id);

    // ---- home door and entry sequences ----
    void EnterTownWithFirstEnterTownAni(std::function<void()> onComplete);
    void EnterTownWithLeaveHomeAni(std::function<void()> onComplete);
    void EnterTownWithNoAni();
    void TryPlayLeaveHome();
    void TryPlayGoHome(float seconds, std::function<void()> onComplete);
    void SetHomeDoorObstacleState(bool active);
    void OpenHomeDoor();
    void CloseHomeDoor();
    void WatchHomeDoor();
    void WatchCameraMoveAnimation();
    void StartCameraMoveAnimation();
    void StopCameraMoveAnimation();
    void WalkOwnPlayerBetween(SceneObjEnum from, float yaw, SceneObjEnum to);
    void PlaceOwnPlayerAndGoto(glm::vec3 position, float yaw, glm::vec3 destination);

    // ---- scene references (authored) ----
    engine::Ref<engine::Transform> m_OwnHeroRoot;
    engine::Ref<engine::Transform> m_OtherHeroRoot;
    engine::Ref<engine::Transform> m_SceneObjsRoot;
    engine::Ref<engine::Animator> m_CameraMoveAnimator;
    engine::Ref<engine::Animator> m_HomeDoorAnimator;
    std::shared_ptr<engine::AnimatorController> m_RuntimeAnimatorController;
    std::vector<engine::Ref<engine::GameObject>> m_CabHideSceneRoot;
    std::shared_ptr<engine::Material> hologramMat;

    // ---- script variables ----
    float PlayerMoveSpeed = 8;
    bool MoveIsUseTimeDelta = true;
    float MoveDisPerFrame = 0.02f;
    float PlayerMoveAcceleration = 8;
    float PlayerMoveAniSpeed = 1;
    float OffsetOfDesAndMaster = 1;
    float OffsetOfPetAndMaster = 3;
    float m_fSyncPosTime = 3;
    bool IsCanJoyStickUntilAutoGoto = true;
    float CheckCameraCanViewLength = 0;
    float CheckCameraCanViewBound = 0.1f;
    float OwnPlayerLeaveHomeDoorOpenTime = 1;
    float OwnPlayerLeaveHomeAniTime = 2.5f;
    std::function<void(std::vector<engine::RaycastHit>)> ClickObjFunc;
    Vec2Fn PanLeftCallback;
    // Read by OnTap, OnTouchPad and OnPan each time they run, so a change takes effect with the
    // next event. The completion handlers do not test it, which lets a drag already under way
    // finish after clicks are turned off.
    bool CanClick = true;
    // Static, so one value serves every controller and outlives any single one; a change made in
    // one town visit is still there in the next.
    static float RandomPointRadius;

    // ---- state, read by tests and the bindings ----
    int32_t OwnPlayerId() const { return m_OwnPlayerId; }
    PlayerMoveController* OwnMover() const { return m_OwnMover.get(); }
    PlayerMoveController* PlayerMover(int32_t id) const;
    // Takes the owner's id, not an id of the pet itself.
    PlayerMoveController* PetMover(int32_t ownerId) const;
    PlayerMoveController* NpcMover(int32_t id) const;
    // This and the next two counts are numbers of map entries. A Ref whose object has been
    // destroyed still counts until its entry is erased, so do not take the result as the number of
    // living dolls.
    size_t PlayerCount() const { return m_Players.size(); }
    size_t PetCount() const { return m_Pets.size(); }
    size_t NpcCount() const { return m_Npcs.size(); }
    size_t SceneObjCount() const { return m_SceneObjs.size(); }
    size_t SoundHolderCount() const { return m_SoundHolders.size(); }
    engine::GameObject* DoorObstacle() const { return m_DoorObstacle.get(); }
    HeadLookCamera* HeadLook() const { return m_HeadLookCamera.get(); }
    // The entries hold their configurations weakly, but the returned shared pointers are strong: a
    // caller that stores the list keeps those configurations alive.
    std::vector<std::shared_ptr<HeadLookCameraConfig>> AreaCameraConfigs() const;
    bool ShowAll() const { return m_ShowAll; }
    bool CameraAnimLock() const { return m_CameraAnimLock; }
    bool WatchingCameraAnim() const { return m_WatchCameraAnim; }
    bool LeavingHome() const { return m_LeavingHome; }
    bool GoingHome() const { return m_GoingHome; }
    bool Dragging() const { return m_Drag.dragging(); }
    glm::vec3 LastSyncedDest() const { return m_LastSyncedDest; }
    PoolCtrl* GroundEffect() const { return m_GroundEffect.get(); }
    bool OwnPetNeedShadow() const { return m_OwnPetNeedShadow; }
    bool HasScriptFunctions() const;
    SceneTapHelper& TapHelper() { return m_Tap; }
    // Returns the member itself by reference, so the handle seen through it becomes null once
    // RemoveTouchRecognizers has run. Copy the shared_ptr to hold on to the recogniser.
    const std::shared_ptr<engine::TapRecognizer>& TapRecognizer() const { return m_TapRecognizer; }
    const std::shared_ptr<engine::PanRecognizer>& PanRecognizer() const { return m_PanRecognizer; }

    // This and m_TapMaxMoveCm are handed over when AddTouchRecognizers creates the tap recogniser.
    // Set them before that; a later value is picked up when the recogniser is next created.
    float m_TapMaxDuration = 0.5f;
    float m_TapMaxMoveCm = 5;
    // Unlike the tap limits, this is passed to m_Drag on every touch-pad event, so a new value
    // applies at once, even in the middle of a touch.
    float m_DragThreshold = 1;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RegisterSceneObjects();
    void AddTouchRecognizers();
    void RemoveTouchRecognizers();
    void OnTap(engine::TapRecognizer& tap);
    void OnPan(engine::PanRecognizer& pan);
    void OnPanComplete();
    void OnTouchPad(engine::TouchPadRecognizer& pad);
    void OnTouchPadComplete();
    void ReleaseScriptFunctions();
    void SetOwnWalkAnimSpeed(float speed);
    void StartAreaEffects(engine::GameObject* area);
    void StopAreaEffects(engine::GameObject* area);
    void SortAreaCameraConfigs();
    void RemoveWanderTimer(int32_t userId);
    void PlayDoorSound();
    engine::Transform* SceneObj(SceneObjEnum v) const;
    glm::vec3 SceneObjPosOrZero(SceneObjEnum v) const;
    HeadLookCamera* FindHeadLookCamera();
    PlayerMoveController* MoverOn(DollControl* doll, int32_t id, const char* missingText);

    std::map<SceneObjEnum, engine::Ref<engine::Transform>> m_SceneObjs;
    std::map<int32_t, engine::Ref<PlayerMoveController>> m_Players;
    // Keyed by owner id, so an owner has at most one pet here. Because players, pets and
    // characters have their own maps, the same number can appear in all three without a clash.
    std::map<int32_t, engine::Ref<PlayerMoveController>> m_Pets;
    std::map<int32_t, engine::Ref<PlayerMoveController>> m_Npcs;
    engine::Ref<HeadLookCamera> m_HeadLookCamera;
    // ClassifyHit compares the id in a pet's name with this to tell the own pet from others. With
    // 1001 here, "Pet_1001_x" is the own pet and "Pet_1002_x" another player's.
    int32_t m_OwnPlayerId = 0;
    engine::Ref<PlayerMoveController> m_OwnMover;
    std::vector<engine::Ref<HeadLookCameraConfigObj>> m_SoundHolders;
    glm::vec3 m_LastSyncedDest{0.0f};
    engine::Ref<engine::GameObject> m_DoorObstacle;
    bool m_ShowAll = true;

    // Read together with the stored functions at the moment of each call, not when a tap is made.
    // A delayed action therefore uses whatever self and function are set when its timer fires, and
    // does nothing if the function has been cleared.
    Self m_ScriptSelf;
    ClickFn m_ClickFunc;
    ClickDoneFn m_ClickDoneFunc;
    ArriveFn m_ArriveFunc;
    SyncFn m_SyncPosFunc;
    DelayedActionFn m_DelayedActionFunc;
    LoadModelOkFn m_LoadModelOkFunc;

    engine::Ref<PoolCtrl> m_GroundEffect;
    bool m_OwnNeedShadow = false;
    bool m_OwnPetNeedShadow = false;
    // Weak: an entry goes with its configuration or with the object that holds it.
    struct AreaCameraEntry {
        // Weak, so being in the list does not keep a configuration alive after its owners have
        // dropped it.
        std::weak_ptr<HeadLookCameraConfig> config;
        engine::Ref<HeadLookCameraConfigObj> holder;
        // Tells an entry pushed with a holder from one pushed without. Once a holder is destroyed
        // its Ref is as empty as one never set, so the Ref alone could not show that the entry has
        // lost its holder.
        bool held = false;
        // Gives back a strong pointer, so a configuration obtained through it cannot disappear
        // while the caller is working with it.
        std::shared_ptr<HeadLookCameraConfig> Live() const;
    };
    std::vector<AreaCameraEntry> m_AreaCameraConfigs;

    bool m_WatchCameraAnim = false;
    // While this is set, HandleTapHits drops the whole tap before it removes the ground effect,
    // schedules a delayed action or calls a script function.
    bool m_CameraAnimLock = false;
    std::function<void()> m_EnterCompleteCallback;
    bool m_LeavingHome = false;
    bool m_GoingHome = false;
    bool m_DoorOpening = false;
    bool m_DoorClosing = false;

    SceneTapHelper m_Tap;
    // Each recogniser is shared with the gesture kit; the handle is kept because removal needs the
    // same object. A null handle means not registered, which is how AddTouchRecognizers decides
    // whether to create one.
    std::shared_ptr<engine::TapRecognizer> m_TapRecognizer;
    std::shared_ptr<engine::PanRecognizer> m_PanRecognizer;
    std::shared_ptr<engine::TouchPadRecognizer> m_TouchPadRecognizer;
    // Drag state shared by all three recognisers: the touch pad advances and completes it, the pan
    // zooms only while it is dragging and ends the drag when the pan completes, and a tap's
    // condition is false while it is dragging.
    TouchPadDrag m_Drag;
    Vec2Fn m_DragCallback;

    // One of each per owner: the position sync, a wander per player id, a pending return to
    // idle per character, and the pending start or stop per area effect.
    TimerMgr::TimerPtr m_SyncTimer;
    std::map<int32_t, TimerMgr::TimerPtr> m_WanderTimers;
    std::map<int32_t, TimerMgr::TimerPtr> m_NpcIdleTimers;
    // The key is a bare address used for identity only. It does not keep the object alive, and an
    // entry left behind after the object is gone could match a new object at the same address.
    std::map<const void*, TimerMgr::TimerPtr> m_AreaEffectTimers;
};

}  // namespace qv
