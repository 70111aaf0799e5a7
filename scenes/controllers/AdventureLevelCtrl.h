// AdventureLevelCtrl: the controller of an adventure level, a side-on stage. The own player
// (with its pet) walks it by joystick or on the scripts' orders; the camera follows sideways
// at a fixed depth and stops where the level's end markers come into view; monsters and
// characters stand on numbered nodes ("Node_<N>", a doll with its mover) and start the
// scripts' events when the player enters their ranges, a monster reaches the player or the
// scripts ask; taps, drags and delayed callbacks go to the scripts. Everything it makes is in
// the doll registry of its base and released with it. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "actors/AnimationCtrl.h"
#include "actors/movement/PlayerMoveController.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Ray.h"
#include "engine/physics/Physics.h"
#include "foundation/TimerMgr.h"
#include "scenes/controllers/SceneDollBase.h"
#include "scenes/controllers/SceneTapHelper.h"
#include "scenes/controllers/TouchPadDrag.h"

namespace engine {
class Camera;
class Collider;
class GameObject;
class PanRecognizer;
class TapRecognizer;
class TouchPadRecognizer;
}  // namespace engine

namespace qv {

class CameraModule;
class SubCamera;
class VantaActorCtrl;

class AdventureLevelCtrl : public SceneDollBase {
public:
    using ObjectFunc = std::function<void(engine::GameObject*)>;
    using StayFunc = std::function<void(engine::GameObject*, bool)>;
    using DragFunc = std::function<void(glm::vec2)>;
    using NodeLoadedFunc = std::function<void(int, engine::GameObject*, engine::GameObject*)>;
    using NodeDiedFunc = std::function<void(int)>;

    AdventureLevelCtrl();
    ~AdventureLevelCtrl() override;
    std::string TypeName() const override { return "AdventureLevelCtrl"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    static std::string NodeName(int node) { return "Node_" + std::to_string(node); }
    static constexpr float kNodeStopDistance = 1.5f;
    static constexpr const char* kRandomWalkEvent = "AdventureNpcRandomWalkTargetPos";

    // ---- fields the scripts and the scene set ----
    glm::vec3 m_MainCameraOrginPos{0.0f};
    glm::vec3 m_CameraAndPlayerOffset{3.2f, -3.0f, 9.5f};
    engine::Ref<engine::GameObject> SceneObj;
    engine::Ref<engine::GameObject> PlayerRoot;
    engine::Ref<engine::GameObject> EventRoot;
    engine::Ref<engine::GameObject> PlayerMoveObj;
    engine::Ref<engine::GameObject> PlayerPetMoveObj;
    engine::Ref<engine::GameObject> PlayerModelObj;
    engine::Ref<engine::GameObject> PlayerPetModelObj;
    bool m_UseSubCamera = false;
    std::vector<std::string> m_CameraLayerNames;
    glm::vec3 m_CameraPosLeftLimit{0.0f};
    glm::vec3 m_CameraPosRightLimit{0.0f};
    engine::Ref<engine::GameObject> m_CameraPosLeftLimitObj;
    engine::Ref<engine::GameObject> m_CameraPosRightLimitObj;
    glm::vec3 m_CameraPosOffset{-2.0f, -5.1f, 17.88f};
    glm::vec3 m_CameraRot{10.0f, 0.0f, 0.0f};
    glm::vec3 m_CameraOriginPos{0.0f};
    bool m_UpdateCameraPos = true;
    float PlayerMoveSpeed = 8;
    bool MoveIsUseTimeDelta = false;
    float MoveDisPerFrame = 0.02f;
    bool PetMoveIsUseTimeDelta = false;
    float PetMoveDisPerFrame = 0.02f;
    float PetMoveSpeed = 8.5f;
    bool IsPetUseJoystickMode = false;
    float PlayerMoveAcceleration = 1000;
    float PlayerMoveAniSpeed = 1;
    float OffsetOfDesAndMaster = 1;
    float OffsetOfPetAndMaster = 3;
    float NpcForwardHalfAngle = 60;
    bool IsCanJoyStickUntilAutoGoto = true;
    float NodeMoveSpeed = 8;
    float NodeMoveAcceleration = 1000;
    float m_TapMaxDuration = 0.5f;
    float m_TapMaxMoveCm = 5;
    std::function<void(glm::vec2)> PanLeftCallback;
    float m_DragThreshold = 1;
    bool CanClick = true;

    // ---- the frame ----
    void InitLevel();
    void SetUseSubCamera(bool use);
    void AddCameraLayerNames(const std::string& name);
    void ResetCameraPos(glm::vec3 playerPos);
    void SetUpdateCameraPosState(bool run) { m_UpdateCameraPos = run; }
    void SetCameraPosLimit(glm::vec3 left, glm::vec3 right);
    void SetCameraPosLeftLimit(glm::vec3 v) { m_CameraPosLeftLimit = v; }
    void SetCameraPosRightLimit(glm::vec3 v) { m_CameraPosRightLimit = v; }
    void SetCameraPosLeftLimitObj(engine::GameObject* o) { m_CameraPosLeftLimitObj = o; }
    void SetCameraPosRightLimitObj(engine::GameObject* o) { m_CameraPosRightLimitObj = o; }
    void ResetLastOkCameraPos();
    engine::Camera* GetSubCamera();
    engine::Camera* GetUICamera();
    void AddExcludeOnUGUIModuleList(const std::string& moduleName);
    void SetPanCheckMoveValue(float dragThreshold, float panMinCm);
    void SetPanLeftCallbackFunc(DragFunc callback) { m_DragCallback = std::move(callback); }
    void SetTapCallbackFunc(ObjectFunc callback) { m_TapFunc = std::move(callback); }
    void DelayCallLuaFunction(float delay, std::function<void()> callback);
    void ResetAll();

    // Screen-switch pass-throughs.
    void SetSwitchScreenParam(int depthBits, int height);
    void SetSwitchScreenPrefabName(const std::string& first, const std::string& second);
    void SetSwitchScreenBlackBGShow(bool show);
    void DoSwitchScreen(float startDelay, float extraTime, bool autoCloseBlackBG, std::function<void()> finished);
    void ReleaseSwitchScreen();

    // Keeps the end markers at the view's edges (see the .cpp); public for the scene driver.
    glm::vec3 ClampCameraPos(glm::vec3 candidate);
    glm::vec3 GetCameraPos();

    // ---- nodes and events ----
    void LoadNode(const std::string& model, int scale, engine::GameObject* anchor, int node, int unused,
                  bool useNavAgent, NodeLoadedFunc loaded);
    void RemoveNode(int node);
    void NodeChangeModel(const std::string& model, int scale, int node, NodeLoadedFunc loaded);
    void SetNodeShowState(int node, bool show);
    void SetAllNodeObjShowState(bool show, int exceptNode);
    void LetNodeStopMove(int node);
    void LetNodeCanMove(int node);
    void LetNodeStartMonsterEvent(int node);
    void CallNodeStartMonsterEvent(int node);
    bool NodeMonsterMoveToPlayer(int node, bool& arrived);
    void NodeDie(int node, bool withBox, NodeDiedFunc died);
    engine::GameObject* GetNodeObj(int node) const;
    engine::GameObject* GetNodeModelObj(int node) const;
    VantaActorCtrl* GetNodeActorCtrl(int node) const;
    void SetNodeModelCustomPosRot(int node, glm::vec3 position, glm::quat rotation, bool disableAgent);
    void LetNpcRandomWalk(int node, glm::vec3 centre, float range);
    static bool RandomPoint(glm::vec3 centre, float range, glm::vec3& point);
    void LetNpcFaceToPlayer(int node);
    void LetPlayerFaceToNpc(int node);
    void SetEventRangeFunc(ObjectFunc enter, ObjectFunc exit, StayFunc stay);
    PlayerMoveController* NodeMover(int node) const;
    size_t NodeCount() const { return m_NodeMovers.size(); }

    // ---- own player and pet ----
    void CreateOwnPlayer(const std::string& model, int scale, int playerId, const std::string& unusedName,
                         glm::vec3 position, float unusedF, int unusedI, bool needShadow);
    void CreatePet(const std::string& model, int scale, int petId, glm::vec3 ownerPos, bool needShadow);
    void LetOwnPlayerAutoGoTo(glm::vec3 target, PlayerMoveController::MoveFunc arrived);
    void StopOwnPlayerAutoGoTo();
    void SetOwePlayerStopDistance(float distance);
    void SetOwnPlayerCanRunState(bool canRun);
    void SetCanUseJoyStick(bool use);
    void SetOwnPlayerShowState(bool show, bool includePlayer, bool includePet);
    void SetOwnPlayerCustomPosRot(glm::vec3 position, glm::quat rotation, bool disableAgent);
    void OwnPlayerPlayAnim(AnimType kind, float fade);
    VantaActorCtrl* GetOwnActorCtrl();
    VantaActorCtrl* GetOwnPetActorCtrl();
    glm::vec3 GetPetBornPos(glm::vec3 ownerPos, glm::vec3 ownerForward);
    static float RandomPetAngle();
    PlayerMoveController* OwnMover() const { return m_OwnMover.get(); }
    PlayerMoveController* PetMover() const { return m_PetMover.get(); }

    // ---- gesture handlers (public so a scene driver can feed them) ----
    void OnTap(engine::TapRecognizer& tap);
    void OnTouchPad(engine::TouchPadRecognizer& pad);
    void OnTouchPadComplete();

    // Read-only state.
    glm::vec3 LastOkCameraPosLeft() const { return m_LastOkCameraPosLeft; }
    glm::vec3 LastOkCameraPosRight() const { return m_LastOkCameraPosRight; }
    SubCamera* SubCameraCtrl() const { return m_SubCamera.get(); }
    // The camera module once the level has taken it (looked up each time, so it never outlives
    // the game manager), else null.
    CameraModule* CameraModuleRef() const;
    bool Dragging() const { return m_Drag.dragging(); }
    bool HasTouchRecognizers() const { return m_TapRecognizer || m_PanRecognizer || m_TouchPadRecognizer; }
    engine::TapRecognizer* TapRecognizer() const { return m_TapRecognizer.get(); }
    engine::PanRecognizer* PanRecognizer() const { return m_PanRecognizer.get(); }
    engine::TouchPadRecognizer* TouchPadRecognizer() const { return m_TouchPadRecognizer.get(); }
    size_t LevelTimerCount() const { return m_LevelTimerMgr.TimerList.size(); }
    // The last tap's ray and hits, nearest first.
    const engine::Ray& TapRay() const { return m_TapHelper.LastRay(); }
    const std::vector<SceneTapHelper::Hit>& TapHits() const { return m_TapHelper.LastHits(); }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void InitCamera();
    void InitSwitchScreenCameras();
    void UpdateCameraFollow();
    void ApplyCameraPos(glm::vec3 p);
    void ApplyCameraRot(glm::vec3 euler);
    void AddTouchRecognizers();
    void RemoveTouchRecognizers();
    engine::Camera* GetTapCamera();
    bool UsingSubCamera() const;

    void OnNodeStopIdle(PlayerMoveController* mover);
    void OnNodeStopMonsterEvent(PlayerMoveController* mover);
    void OnOwnPlayerEnterArea(engine::Collider* collider);
    void OnOwnPlayerExitArea(engine::Collider* collider);
    void OnOwnPlayerStayArea(engine::Collider* collider, bool front);
    void SetOwnWalkAnimSpeed(float speed);
    // The collider of a node's model (its children included), or null.
    engine::Collider* NodeModelCollider(PlayerMoveController* mover) const;

    engine::Ref<SubCamera> m_SubCamera;
    // Whether the level took the camera module (its layers are added once); the module itself is
    // looked up on each use.
    bool m_CameraModuleTaken = false;
    TimerMgr m_LevelTimerMgr;
    engine::Ref<PlayerMoveController> m_OwnMover;
    engine::Ref<PlayerMoveController> m_PetMover;
    std::string m_PetDollName;
    std::map<int, engine::Ref<PlayerMoveController>> m_NodeMovers;
    ObjectFunc m_EventRangeEnterFunc;
    ObjectFunc m_EventRangeExitFunc;
    StayFunc m_EventRangeStayFunc;
    glm::vec3 m_LastOkCameraPosLeft{0.0f};
    glm::vec3 m_LastOkCameraPosRight{0.0f};
    std::shared_ptr<engine::TapRecognizer> m_TapRecognizer;
    std::shared_ptr<engine::PanRecognizer> m_PanRecognizer;
    std::shared_ptr<engine::TouchPadRecognizer> m_TouchPadRecognizer;
    TouchPadDrag m_Drag;
    // Throttle, interface test (taps over the interface are dropped), tap camera and ray.
    SceneTapHelper m_TapHelper;
    DragFunc m_DragCallback;
    ObjectFunc m_TapFunc;
    bool m_NoMainCameraLogged = false;
};

}  // namespace qv
