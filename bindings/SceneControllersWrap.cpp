// The town, home and guild controllers for scripts: their operations under the scripts' names,
// the tuning variables, and the enumerations of scene objects, tap kinds and model loads. Out
// parameters come back after the result (ok, value). Ray hits cross as a value type with the hit
// point, normal, distance and the hit object's transform. A script function stored by a
// controller receives its `self` table first when one was given.
#include <lua.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "actors/AnimationCtrl.h"
#include "actors/DollControl.h"
#include "bindings/Bindings.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/physics/Physics.h"
#include "widgets/BubbleInfo.h"
#include "scenes/controllers/GameGuildSceneControl.h"
#include "scenes/controllers/GameHomeSceneControl.h"
#include "scenes/controllers/GameTownSceneControl.h"

namespace qv {

namespace {

// Registers the town, home and guild controllers with Lua, along with the enumerations and the
// ray-hit type that their calls use. Scripts fetch a controller through the static GetInst and
// then call its methods; the town's scene objects cross as integers and are cast to SceneObjEnum
// on the way in. Lookups that fill an out parameter in C++ return a tuple here, so the script
// receives the success flag first and the value second. Ray hits passed to the home and guild
// controllers go through Live first, which drops those whose object is gone.
constexpr int kAnimKinds = static_cast<int>(AnimType::NONE) + 1;

// A ray hit as scripts hold it: the hit object is kept weakly, so a hit a script keeps past its
// object's end reads as hitting nothing.
struct ScriptRaycastHit {
    // A hit built by a script starts out as all zeros with no transform, and Live drops it until a
    // transform is set.
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
    engine::Ref<engine::Transform> transform;
};

// The hits whose objects still live, as the controllers take them.
std::vector<engine::RaycastHit> Live(const std::vector<ScriptRaycastHit>& hits) {
    // Builds a new list instead of changing the script's one, which is passed as const and may be
    // used again.
    std::vector<engine::RaycastHit> out;
    for (const ScriptRaycastHit& h : hits) {
        // Fetched once into a local, so the pointer that is tested is the same one that is stored
        // below.
        engine::Transform* t = h.transform.get();
        // Dropping the hit keeps the order of the others: of three hits with the second one dead,
        // the first and third are passed on.
        if (!t) continue;
        engine::RaycastHit hit;
        hit.point = h.point;
        hit.normal = h.normal;
        hit.distance = h.distance;
        // From here on the object is held by a raw pointer. The list is therefore meant for the
        // call it is built for, not for keeping.
        hit.transform = t;
        out.push_back(hit);
    }
    // The result is empty when no hit has a living object, and the controllers are still called
    // with it.
    return out;
}

}  // namespace

// The enumerations and the hit type come first, then the three controllers. In this function the
// short name RaycastHit means the script's own type; the engine's type appears only in what Live
// returns.
void BindSceneControllers(lua_State* L) {
    using engine::lua::Class;
    using engine::lua::Enum;
    using engine::lua::LuaTable;
    using RaycastHit = ScriptRaycastHit;
    // Scripts can create a hit themselves through the empty constructor. The transform is a
    // property and not a field, because the weak reference has to be turned into a pointer on
    // reading and back on writing.
    Class<RaycastHit>(L, "RaycastHit")
        .Constructor<>()
        .Field("point", &RaycastHit::point)
        .Field("normal", &RaycastHit::normal)
        .Field("distance", &RaycastHit::distance)
        .Property(
            "transform", [](const RaycastHit& h) { return h.transform.get(); },
            [](RaycastHit& h, engine::Transform* t) { h.transform = t; });

    {
        // Named, and in a block of its own, because the loop adds the values one at a time.
        Enum objs(L, "SceneObjEnum");
        // The names come from SceneObjName, so the list isn't repeated here. The loop includes its
        // upper bound, which gives scripts SceneFuncObj_Num too, and it relies on the values
        // running from 0 without gaps.
        for (int v = 0; v <= static_cast<int>(SceneObjEnum::SceneFuncObj_Num); ++v)
            objs.Value(GameTownSceneControl::SceneObjName(static_cast<SceneObjEnum>(v)), v);
    }
    // These numbers are literals, so they don't follow a change in any C++ enumeration by
    // themselves.
    Enum(L, "SceneClickObjTypeEnum")
        .Value("None", 0).Value("Walk", 1).Value("PointFunc", 2).Value("AreaFunc", 3).Value("OwnPlayer", 4)
        .Value("OwnPet", 5).Value("OtherPlayer", 6).Value("OtherPet", 7);
    // The numbering differs from SceneClickObjTypeEnum although some names are the same:
    // OtherPlayer is 2 here and 6 there, so the two must not be mixed.
    Enum(L, "LoadModelType").Value("None", 0).Value("OwnPlayer", 1).Value("OtherPlayer", 2).Value("Pet", 3).Value("Npc", 4);

    using T = GameTownSceneControl;
    // A plain cast without a range check: a number outside the enumeration reaches the controller
    // as it is. The lambdas below capture this helper by copy, since they outlive the function.
    auto obj = [](int v) { return static_cast<SceneObjEnum>(v); };
    // Methods whose signature already suits scripts are bound by member pointer. Lambdas serve
    // where an out parameter has to become a result, a callback is moved in, a number is cast or
    // an overload has to be picked.
    Class<T>(L, "GameTownSceneControl")
        .Base<SceneDollBase>()
        .Static("GetInst", [] { return T::GetInst(); })
        .Method("LoadSceneNode", &T::LoadSceneNode)
        .Method("SetClickObjCallbackLuaFunc",
                [](T& t, LuaTable self, T::ClickFn click, T::ClickDoneFn done, T::ArriveFn arrive, T::SyncFn sync,
                   T::DelayedActionFn delayed) {
                    // The order of the five functions is fixed: click, done, arrive, sync,
                    // delayed. The self table and the functions are taken by value and moved on,
                    // which avoids a second copy.
                    t.SetClickObjCallbackLuaFunc(std::move(self), std::move(click), std::move(done),
                                                 std::move(arrive), std::move(sync), std::move(delayed));
                })
        .Method("SetLoadModelOkFunc", [](T& t, T::LoadModelOkFn f) { t.SetLoadModelOkFunc(std::move(f)); })
        .Method("GetSceneObj",
                [obj](const T& t, int v) {
                    // Starts as null, so that a failed lookup which leaves it alone gives the
                    // script no stray pointer.
                    engine::GameObject* go = nullptr;
                    bool ok = t.GetSceneObj(obj(v), go);
                    return std::make_tuple(ok, go);
                })
        .Method("GetSceneObjPos",
                [obj](const T& t, int v) {
                    // The position means something only if the flag is true, so scripts have to
                    // test the first result before using the second. The same holds for the other
                    // position lookups here.
                    glm::vec3 p;
                    bool ok = t.GetSceneObjPos(obj(v), p);
                    return std::make_tuple(ok, p);
                })
        .Method("GetSceneBubbleInfo",
                [obj](const T& t, int v) {
                    BubbleInfo* b = nullptr;
                    bool ok = t.GetSceneBubbleInfo(obj(v), b);
                    return std::make_tuple(ok, b);
                })
        .Method("ChangeGameObjectNameToSceneObjEnum",
                [](const T&, const std::string& name) {
                    // Needs no controller state: the conversion is static, and the instance serves
                    // only for the call syntax. The enumerator goes back as an integer, the form
                    // in which the other calls accept it.
                    SceneObjEnum v;
                    bool ok = T::ChangeGameObjectNameToSceneObjEnum(name, v);
                    return std::make_tuple(ok, static_cast<int>(v));
                })
        .Method("SetSceneObjHeadLookCameraTarget",
                [obj](T& t, int v, bool flag) { t.SetSceneObjHeadLookCameraTarget(obj(v), flag); })
        .Method("SetCanHideObjShowState", &T::SetCanHideObjShowState)
        .Method("SetAllDollShowState", &T::SetAllDollShowState)
        .Method("AddHologramMaterial", &T::AddHologramMaterial)
        .Method("RemoveHologramMaterial", &T::RemoveHologramMaterial)
        .Static("RandomPoint",
                [](glm::vec3 c, float radius) {
                    // The two RandomPoint entries share a name and differ in the radius argument;
                    // the form below, with only the centre, leaves the radius to the controller.
                    glm::vec3 p;
                    bool ok = T::RandomPoint(c, radius, p);
                    return std::make_tuple(ok, p);
                })
        .Static("RandomPoint",
                [](glm::vec3 c) {
                    glm::vec3 p;
                    bool ok = T::RandomPoint(c, p);
                    return std::make_tuple(ok, p);
                })
        .Method("WorldToScreenPoint", &T::WorldToScreenPoint)
        .Method("Release", &T::Release)
        // Own player.
        .Method("CreateOwnPlayer", &T::CreateOwnPlayer)
        .Method("ReCreateOwnPlayer", &T::ReCreateOwnPlayer)
        .Method("OwnPlayerGoto", &T::OwnPlayerGoto)
        .Method("OwnPlayerGotoObj", &T::OwnPlayerGotoObj)
        .Method("SetOwnPlayerTargetObj", &T::SetOwnPlayerTargetObj)
        .Method("StopOwnPlayerWalk", &T::StopOwnPlayerWalk)
        .Method("SetOwnPlayerCanClick", &T::SetOwnPlayerCanClick)
        .Method("SetOwnPlayerCanRunState", &T::SetOwnPlayerCanRunState)
        .Method("SetCanUseJoyStick", &T::SetCanUseJoyStick)
        .Method("GetOwnPlayerPos",
                [](const T& t) {
                    // Takes no id, as there is one own player; other players are looked up by id
                    // through GetOnePlayerPos.
                    glm::vec3 p;
                    bool ok = t.GetOwnPlayerPos(p);
                    return std::make_tuple(ok, p);
                })
        .Method("GetOwnPlayerObj", &T::GetOwnPlayerObj)
        .Property("OwnPlayerObj", [](const T& t) { return t.OwnPlayerObj(); })
        .Property("OwnPetObj", [](const T& t) { return t.OwnPetObj(); })
        .Method("GetOwnPetPos",
                [](const T& t) {
                    glm::vec3 p;
                    bool ok = t.GetOwnPetPos(p);
                    return std::make_tuple(ok, p);
                })
        .Method("SetOwnHeadWord", &T::SetOwnHeadWord)
        .Method("SyncOwnPlayerPos", &T::SyncOwnPlayerPos)
        .Method("ResetModelShadowCaster", &T::ResetModelShadowCaster)
        .Method("CreateGroundEffect", &T::CreateGroundEffect)
        .Method("DeleteGroundEffect", &T::DeleteGroundEffect)
        .Method("ResetCameraTarget", &T::ResetCameraTarget)
        .Method("CameraAniState", &T::CameraAniState)
        .Method("GetHeadLookCameraYawAngle", &T::GetHeadLookCameraYawAngle)
        // Players, pets, characters.
        .Method("CreateOtherPlayer", &T::CreateOtherPlayer)
        .Method("RemoveOnePlayer", &T::RemoveOnePlayer)
        .Method("RemoveAllPlayer", &T::RemoveAllPlayer)
        .Method("OnePlayerGoto", &T::OnePlayerGoto)
        .Method("GetOnePlayerPos",
                [](const T& t, int32_t id) {
                    glm::vec3 p;
                    bool ok = t.GetOnePlayerPos(id, p);
                    return std::make_tuple(ok, p);
                })
        .Method("SetOnePlayerHeadWord", &T::SetOnePlayerHeadWord)
        .Method("ModifyPlayerNickName", &T::ModifyPlayerNickName)
        .Method("CreatePet", &T::CreatePet)
        .Method("ReCreatePet", &T::ReCreatePet)
        .Method("RemoveOnePet", &T::RemoveOnePet)
        .Method("GetPetPos",
                [](const T& t, int32_t id) {
                    glm::vec3 p;
                    bool ok = t.GetPetPos(id, p);
                    return std::make_tuple(ok, p);
                })
        .Method("GetPetObj", &T::GetPetObj)
        .Method("CreateNPC", &T::CreateNPC)
        .Method("RemoveOneNpc", &T::RemoveOneNpc)
        .Method("RemoveAllNpc", &T::RemoveAllNpc)
        .Method("SetOneNPCHeadWord", &T::SetOneNPCHeadWord)
        .Method("LetNPCPlayAni",
                [](T& t, int32_t id, int kind) {
                    // The kind is a bare number from the script and has to be checked before the
                    // cast. Since kAnimKinds is NONE + 1, the values from 0 up to and including
                    // NONE pass, while -1 and NONE + 1 are dropped without an error.
                    if (kind < 0 || kind >= kAnimKinds) return;  // not an animation kind
                    t.LetNPCPlayAni(id, static_cast<AnimType>(kind));
                })
        .Method("SetNpcShowState", &T::SetNpcShowState)
        // Touch input.
        .Method("SetPanCheckMoveValue", &T::SetPanCheckMoveValue)
        .Method("SetJoyStickUIPenetrateArea", &T::SetJoyStickUIPenetrateArea)
        .Method("SetPanLeftCallbackFunc", [](T& t, T::Vec2Fn f) { t.SetPanLeftCallbackFunc(std::move(f)); })
        .Method("AddExcludeOnUGUIModuleList", &T::AddExcludeOnUGUIModuleList)
        // Sequences.
        .Method("EnterTownWithFirstEnterTownAni",
                [](T& t, std::function<void()> f) { t.EnterTownWithFirstEnterTownAni(std::move(f)); })
        .Method("EnterTownWithLeaveHomeAni",
                [](T& t, std::function<void()> f) { t.EnterTownWithLeaveHomeAni(std::move(f)); })
        .Method("EnterTownWithNoAni", &T::EnterTownWithNoAni)
        .Method("TryPlayLeaveHome", &T::TryPlayLeaveHome)
        .Method("TryPlayGoHome", [](T& t, float s, std::function<void()> f) { t.TryPlayGoHome(s, std::move(f)); })
        .Method("SetHomeDoorObstacleState", &T::SetHomeDoorObstacleState)
        // Variables.
        .Field("PlayerMoveSpeed", &T::PlayerMoveSpeed)
        .Field("MoveIsUseTimeDelta", &T::MoveIsUseTimeDelta)
        .Field("MoveDisPerFrame", &T::MoveDisPerFrame)
        .Field("PlayerMoveAcceleration", &T::PlayerMoveAcceleration)
        .Field("PlayerMoveAniSpeed", &T::PlayerMoveAniSpeed)
        .Field("m_fSyncPosTime", &T::m_fSyncPosTime)
        .Field("IsCanJoyStickUntilAutoGoto", &T::IsCanJoyStickUntilAutoGoto)
        .Field("CheckCameraCanViewLength", &T::CheckCameraCanViewLength)
        .Field("CheckCameraCanViewBound", &T::CheckCameraCanViewBound)
        .Field("OwnPlayerLeaveHomeDoorOpenTime", &T::OwnPlayerLeaveHomeDoorOpenTime)
        .Field("OwnPlayerLeaveHomeAniTime", &T::OwnPlayerLeaveHomeAniTime)
        .Field("ClickObjFunc", &T::ClickObjFunc)
        .Field("PanLeftCallback", &T::PanLeftCallback)
        .Field("CanClick", &T::CanClick);

    using H = GameHomeSceneControl;
    // isFirstEnterHome belongs to the class and not to an instance, so its value is kept when the
    // controller goes away and a later one sees it.
    Class<H>(L, "GameHomeSceneControl")
        .Base<SceneDollBase>()
        .Static("GetInst", [] { return H::GetInst(); })
        .Method("CreateHomePlayer", &H::CreateHomePlayer)
        .Method("ReleaseObj", &H::ReleaseObj)
        .Method("ResetModelShadowCaster", &H::ResetModelShadowCaster)
        .Method("OnClickObjFunc", [](H& h, const std::vector<RaycastHit>& hits) { h.OnClickObjFunc(Live(hits)); })
        .Method("SetCanHideObjShowState", &H::SetCanHideObjShowState)
        .Method("AddExcludeOnUGUIModuleList", &H::AddExcludeOnUGUIModuleList)
        .Field("GetClickObjFun", &H::GetClickObjFun)
        .Field("ClickObjParam", &H::ClickObjParam)
        .StaticProperty(
            "isFirstEnterHome", [] { return H::isFirstEnterHome; }, [](bool v) { H::isFirstEnterHome = v; });

    using G = GameGuildSceneControl;
    // Repeats much of the town's interface under the same names, but each controller has its own
    // variables: setting PlayerMoveSpeed on one doesn't change the other.
    Class<G>(L, "GameGuildSceneControl")
        .Base<SceneDollBase>()
        .Static("GetInst", [] { return G::GetInst(); })
        .Method("CreateOtherPlayer", &G::CreateOtherPlayer)
        .Method("OnePlayerGoto", &G::OnePlayerGoto)
        .Method("RemoveOnePlayer", &G::RemoveOnePlayer)
        .Method("RemoveAllPlayer", &G::RemoveAllPlayer)
        .Method("SetSceneObjPos", &G::SetSceneObjPos)
        .Method("GetSceneObjPos",
                [](const G& g, int id) {
                    // The id goes on as a plain integer here, without the cast to SceneObjEnum
                    // that the town's lookup of the same name makes.
                    glm::vec3 p;
                    bool ok = g.GetSceneObjPos(id, p);
                    return std::make_tuple(ok, p);
                })
        .Static("RandomPoint",
                [](glm::vec3 c, float radius) {
                    glm::vec3 p;
                    bool ok = G::RandomPoint(c, radius, p);
                    return std::make_tuple(ok, p);
                })
        .Static("RandomPoint",
                [](glm::vec3 c) {
                    glm::vec3 p;
                    bool ok = G::RandomPoint(c, p);
                    return std::make_tuple(ok, p);
                })
        .Method("ModifyPlayerNickName", &G::ModifyPlayerNickName)
        .Method("SetOnePlayerHeadWord", &G::SetOnePlayerHeadWord)
        .Method("Release", &G::Release)
        .Method("SetPanLeftCallbackFunc",
                [](G& g, std::function<void(glm::vec2)> f) { g.SetPanLeftCallbackFunc(std::move(f)); })
        .Method("SetJoyStickUIPenetrateArea", &G::SetJoyStickUIPenetrateArea)
        .Method("AddExcludeOnUGUIModuleList", &G::AddExcludeOnUGUIModuleList)
        .Method("OnClickObjFunc", [](G& g, const std::vector<RaycastHit>& hits) { g.OnClickObjFunc(Live(hits)); })
        .Field("GetClickObjFun", &G::GetClickObjFun)
        .Field("ClickObjParam", &G::ClickObjParam)
        .Field("PlayerMoveSpeed", &G::PlayerMoveSpeed)
        .Field("PlayerMoveAcceleration", &G::PlayerMoveAcceleration)
        .Field("PlayerMoveAniSpeed", &G::PlayerMoveAniSpeed)
        .Field("IsCanJoyStickUntilAutoGoto", &G::IsCanJoyStickUntilAutoGoto);
}

}  // namespace qv
