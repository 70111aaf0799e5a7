// The adventure level for scripts: the camera set-up and follow, the screen-switch
// pass-throughs, the touch settings and callbacks, delayed calls and the reset; the nodes and
// their events; the own player and pet; and the script fields of the controller.
#include <tuple>

#include "actors/VantaActorCtrl.h"
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/lua/LuaClass.h"
#include "scenes/controllers/AdventureLevelCtrl.h"

namespace qv {

namespace {

using A = AdventureLevelCtrl;

// Makes the read half of a script property for a member that wraps a game object. The member
// pointer is captured by value, so the returned lambda stays valid after RefGetter has returned.
template <class Member>
auto RefGetter(Member member) {
    // The member is looked up in the controller on each read, so a script sees the object held at
    // that moment. get() hands out the plain object, where Field would bind the wrapper itself;
    // RefGetter(&A::EventRoot), for example, reads a.EventRoot.get().
    return [member](A& a) { return (a.*member).get(); };
}
// Makes the write half. It has to be given the same member as the RefGetter beside it, or a script
// would read back something other than what it wrote.
template <class Member>
auto RefSetter(Member member) {
    // The raw pointer goes through the wrapper's own assignment. Nothing else happens here, so a
    // change made by a script runs no controller method.
    return [member](A& a, engine::GameObject* o) { a.*member = o; };
}

}  // namespace

// Publishes AdventureLevelCtrl to scripts. Each method lambda takes the controller as its first
// parameter and leaves the work to it, so a changed C++ signature needs its lambda changed too.
// Scripts look members up by the quoted names, so these have to stay as they are, odd spellings
// such as SetOwePlayerStopDistance included, unless the scripts change with them. SceneDollBase
// must be bound earlier because the class names it as its base; RegisterBindings keeps that order.
void BindAdventureLevel(lua_State* L) {
    // NodeDie is registered twice so that scripts may leave the callback out: the form with node
    // and withBox passes nullptr, the longer one moves the script function in. Entries made with
    // Field bind the member directly, so writing PlayerMoveSpeed, for example, changes the value
    // without running a setter. The game object members go through RefGetter and RefSetter
    // instead.
    engine::lua::Class<A>(L, "AdventureLevelCtrl")
        .Base<SceneDollBase>()
        // ---- the frame ----
        .Method("InitLevel", [](A& a) { a.InitLevel(); })
        .Method("SetUseSubCamera", [](A& a, bool use) { a.SetUseSubCamera(use); })
        .Method("AddCameraLayerNames", [](A& a, const std::string& name) { a.AddCameraLayerNames(name); })
        .Method("ResetCameraPos", [](A& a, glm::vec3 p) { a.ResetCameraPos(p); })
        .Method("SetUpdateCameraPosState", [](A& a, bool run) { a.SetUpdateCameraPosState(run); })
        .Method("SetCameraPosLimit", [](A& a, glm::vec3 l, glm::vec3 r) { a.SetCameraPosLimit(l, r); })
        .Method("SetCameraPosLeftLimit", [](A& a, glm::vec3 v) { a.SetCameraPosLeftLimit(v); })
        .Method("SetCameraPosRightLimit", [](A& a, glm::vec3 v) { a.SetCameraPosRightLimit(v); })
        .Method("SetCameraPosLeftLimitObj", [](A& a, engine::GameObject* o) { a.SetCameraPosLeftLimitObj(o); })
        .Method("SetCameraPosRightLimitObj", [](A& a, engine::GameObject* o) { a.SetCameraPosRightLimitObj(o); })
        .Method("ResetLastOkCameraPos", [](A& a) { a.ResetLastOkCameraPos(); })
        .Method("GetSubCamera", [](A& a) { return a.GetSubCamera(); })
        .Method("GetUICamera", [](A& a) { return a.GetUICamera(); })
        .Method("SetSwitchScreenParam", [](A& a, int depth, int height) { a.SetSwitchScreenParam(depth, height); })
        .Method("SetSwitchScreenPrefabName",
                [](A& a, const std::string& x, const std::string& y) { a.SetSwitchScreenPrefabName(x, y); })
        .Method("SetSwitchScreenBlackBGShow", [](A& a, bool show) { a.SetSwitchScreenBlackBGShow(show); })
        .Method("DoSwitchScreen",
                [](A& a, float start, float extra, bool autoClose, std::function<void()> done) {
                    // done arrives by value, so the lambda owns this std::function and can move it
                    // on without another copy. It must not be used after this call, because a
                    // moved-from std::function is left in an unspecified state.
                    a.DoSwitchScreen(start, extra, autoClose, std::move(done));
                })
        .Method("ReleaseSwitchScreen", [](A& a) { a.ReleaseSwitchScreen(); })
        .Method("AddExcludeOnUGUIModuleList", [](A& a, const std::string& name) { a.AddExcludeOnUGUIModuleList(name); })
        .Method("SetPanCheckMoveValue", [](A& a, float drag, float pan) { a.SetPanCheckMoveValue(drag, pan); })
        .Method("SetPanLeftCallbackFunc",
                [](A& a, std::function<void(glm::vec2)> f) { a.SetPanLeftCallbackFunc(std::move(f)); })
        .Method("SetTapCallbackFunc",
                [](A& a, std::function<void(engine::GameObject*)> f) { a.SetTapCallbackFunc(std::move(f)); })
        .Method("DelayCallLuaFunction",
                [](A& a, float delay, std::function<void()> f) { a.DelayCallLuaFunction(delay, std::move(f)); })
        .Args({"delay", "callback"}, "delay in seconds of game time")
        .Method("ResetAll", [](A& a) { a.ResetAll(); })
        // ---- nodes and events ----
        .Method("LoadNode",
                [](A& a, const std::string& model, int scale, engine::GameObject* anchor, int node, int unused,
                   bool agent, std::function<void(int, engine::GameObject*, engine::GameObject*)> loaded) {
                    // The unread number is passed along to fill its place: script arguments go by
                    // position, so dropping it would shift agent and loaded by one. In the call
                    // (model, 100, anchor, 3, 0, true, f), 3 is the position number, 0 is the
                    // unread value and true is agent. The percentage is handed on whole; nothing
                    // is divided here.
                    a.LoadNode(model, scale, anchor, node, unused, agent, std::move(loaded));
                })
        .Args({"model", "scale", "anchor", "node", "unused", "agent", "loaded"},
              "scale in percent; node is the node's position number; unused is not read; agent: walk by the "
              "navigation mesh; loaded(node, nodeObject, model) once the model is in")
        .Method("RemoveNode", [](A& a, int node) { a.RemoveNode(node); })
        .Method("NodeChangeModel",
                [](A& a, const std::string& model, int scale, int node,
                   std::function<void(int, engine::GameObject*, engine::GameObject*)> loaded) {
                    // node is the third argument here but the fourth in LoadNode, which takes an
                    // anchor before it. The callback has the same signature as LoadNode's, so one
                    // script function can serve both.
                    a.NodeChangeModel(model, scale, node, std::move(loaded));
                })
        .Method("SetNodeShowState", [](A& a, int node, bool show) { a.SetNodeShowState(node, show); })
        .Method("SetAllNodeObjShowState", [](A& a, bool show, int except) { a.SetAllNodeObjShowState(show, except); })
        .Method("LetNodeStopMove", [](A& a, int node) { a.LetNodeStopMove(node); })
        .Method("LetNodeCanMove", [](A& a, int node) { a.LetNodeCanMove(node); })
        .Method("LetNodeStartMonsterEvent", [](A& a, int node) { a.LetNodeStartMonsterEvent(node); })
        .Method("CallNodeStartMonsterEvent", [](A& a, int node) { a.CallNodeStartMonsterEvent(node); })
        .Method("NodeMonsterMoveToPlayer",
                [](A& a, int node) {
                    // Lua has no reference parameters, so the out value lands in a local first.
                    // Starting at false gives scripts a defined value even if the call does not
                    // write it.
                    bool arrived = false;
                    const bool started = a.NodeMonsterMoveToPlayer(node, arrived);
                    // Scripts rely on this order, the return value first and the out value second.
                    // A call that returns true and leaves arrived alone gives (true, false).
                    return std::make_tuple(started, arrived);
                })
        .Method("NodeDie", [](A& a, int node, bool withBox) { a.NodeDie(node, withBox, nullptr); })
        .Method("NodeDie", [](A& a, int node, bool withBox,
                              std::function<void(int)> died) { a.NodeDie(node, withBox, std::move(died)); })
        .Method("GetNodeObj", [](A& a, int node) { return a.GetNodeObj(node); })
        .Method("GetNodeModelObj", [](A& a, int node) { return a.GetNodeModelObj(node); })
        .Method("GetNodeActorCtrl", [](A& a, int node) { return a.GetNodeActorCtrl(node); })
        .Method("SetNodeModelCustomPosRot", [](A& a, int node, glm::vec3 p, glm::quat r,
                                               bool disable) { a.SetNodeModelCustomPosRot(node, p, r, disable); })
        .Method("LetNpcRandomWalk",
                [](A& a, int node, glm::vec3 c, float range) { a.LetNpcRandomWalk(node, c, range); })
        .Method("RandomPoint",
                [](A&, glm::vec3 c, float range) {
                    // All three components start at zero, so a call that leaves p alone yields (0,
                    // 0, 0) and not an indeterminate point.
                    glm::vec3 p(0);
                    // RandomPoint is static, so the controller parameter stays unnamed; it is kept
                    // so that scripts call this on an instance like the other methods.
                    const bool ok = A::RandomPoint(c, range, p);
                    // The flag goes first so that a script can test it before using the point,
                    // since p alone cannot tell a failure from a hit at the origin.
                    return std::make_tuple(ok, p);
                })
        .Method("LetNpcFaceToPlayer", [](A& a, int node) { a.LetNpcFaceToPlayer(node); })
        .Method("LetPlayerFaceToNpc", [](A& a, int node) { a.LetPlayerFaceToNpc(node); })
        .Method("SetEventRangeFunc",
                [](A& a, std::function<void(engine::GameObject*)> enter, std::function<void(engine::GameObject*)> exit,
                   std::function<void(engine::GameObject*, bool)> stay) {
                    // The callbacks are set together in the order enter, exit, stay. The first two
                    // share a signature, so swapping them would still compile; only stay takes an
                    // extra bool.
                    a.SetEventRangeFunc(std::move(enter), std::move(exit), std::move(stay));
                })
        // ---- own player and pet ----
        .Method("CreateOwnPlayer",
                [](A& a, const std::string& model, int scale, int id, const std::string& name, glm::vec3 p, float f,
                   int i, bool shadow) { a.CreateOwnPlayer(model, scale, id, name, p, f, i, shadow); })
        .Method("CreatePet", [](A& a, const std::string& model, int scale, int id, glm::vec3 owner,
                                bool shadow) { a.CreatePet(model, scale, id, owner, shadow); })
        .Method("LetOwnPlayerAutoGoTo",
                [](A& a, glm::vec3 target,
                   std::function<void(PlayerMoveController*, glm::vec3, engine::GameObject*)> arrived) {
                    // The arrival callback gets a move controller, a position and a game object,
                    // in that order.
                    a.LetOwnPlayerAutoGoTo(target, std::move(arrived));
                })
        .Method("StopOwnPlayerAutoGoTo", [](A& a) { a.StopOwnPlayerAutoGoTo(); })
        .Method("SetOwePlayerStopDistance", [](A& a, float d) { a.SetOwePlayerStopDistance(d); })
        .Method("SetOwnPlayerCanRunState", [](A& a, bool run) { a.SetOwnPlayerCanRunState(run); })
        .Method("SetCanUseJoyStick", [](A& a, bool use) { a.SetCanUseJoyStick(use); })
        .Method("SetOwnPlayerShowState",
                [](A& a, bool show, bool player, bool pet) { a.SetOwnPlayerShowState(show, player, pet); })
        .Method("SetOwnPlayerCustomPosRot",
                [](A& a, glm::vec3 p, glm::quat r, bool disable) { a.SetOwnPlayerCustomPosRot(p, r, disable); })
        .Method("OwnPlayerPlayAnim", [](A& a, AnimType kind, float fade) { a.OwnPlayerPlayAnim(kind, fade); })
        .Method("GetOwnActorCtrl", [](A& a) { return a.GetOwnActorCtrl(); })
        .Method("GetOwnPetActorCtrl", [](A& a) { return a.GetOwnPetActorCtrl(); })
        // ---- script fields ----
        .Field("m_MainCameraOrginPos", &A::m_MainCameraOrginPos)
        .Field("m_CameraAndPlayerOffset", &A::m_CameraAndPlayerOffset)
        .Property("SceneObj", RefGetter(&A::SceneObj), RefSetter(&A::SceneObj))
        .Property("PlayerRoot", RefGetter(&A::PlayerRoot), RefSetter(&A::PlayerRoot))
        .Property("EventRoot", RefGetter(&A::EventRoot), RefSetter(&A::EventRoot))
        .Property("PlayerMoveObj", RefGetter(&A::PlayerMoveObj), RefSetter(&A::PlayerMoveObj))
        .Property("PlayerPetMoveObj", RefGetter(&A::PlayerPetMoveObj), RefSetter(&A::PlayerPetMoveObj))
        .Property("PlayerModelObj", RefGetter(&A::PlayerModelObj), RefSetter(&A::PlayerModelObj))
        .Property("PlayerPetModelObj", RefGetter(&A::PlayerPetModelObj), RefSetter(&A::PlayerPetModelObj))
        .Field("m_CameraPosOffset", &A::m_CameraPosOffset)
        .Field("m_CameraRot", &A::m_CameraRot)
        .Field("m_CameraOriginPos", &A::m_CameraOriginPos)
        .Field("PlayerMoveSpeed", &A::PlayerMoveSpeed)
        .Field("MoveIsUseTimeDelta", &A::MoveIsUseTimeDelta)
        .Field("MoveDisPerFrame", &A::MoveDisPerFrame)
        .Field("PetMoveIsUseTimeDelta", &A::PetMoveIsUseTimeDelta)
        .Field("PetMoveDisPerFrame", &A::PetMoveDisPerFrame)
        .Field("PetMoveSpeed", &A::PetMoveSpeed)
        .Field("IsPetUseJoystickMode", &A::IsPetUseJoystickMode)
        .Field("PlayerMoveAcceleration", &A::PlayerMoveAcceleration)
        .Field("PlayerMoveAniSpeed", &A::PlayerMoveAniSpeed)
        .Field("OffsetOfDesAndMaster", &A::OffsetOfDesAndMaster)
        .Field("OffsetOfPetAndMaster", &A::OffsetOfPetAndMaster)
        .Field("NpcForwardHalfAngle", &A::NpcForwardHalfAngle)
        .Field("IsCanJoyStickUntilAutoGoto", &A::IsCanJoyStickUntilAutoGoto)
        .Field("NodeMoveSpeed", &A::NodeMoveSpeed)
        .Field("NodeMoveAcceleration", &A::NodeMoveAcceleration)
        .Field("PanLeftCallback", &A::PanLeftCallback)
        .Field("CanClick", &A::CanClick);
}

}  // namespace qv
