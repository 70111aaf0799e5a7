// The island conquest map for scripts: the live controller, player dolls and their walks and
// animations, the follow camera, the view questions, the bounds and the gesture handlers. The
// static operations need a live controller and raise a script error without one.
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/lua/LuaClass.h"
#include "scenes/controllers/IsleOfConquestSceneControl.h"

namespace qv {

namespace {

using I = IsleOfConquestSceneControl;

// Turns a missing controller into a script error that names the operation, so
// Live("Lua_GetRandomHeight") raises "IsleOfConquestSceneControl.Lua_GetRandomHeight: no island
// map controller is live". The static bindings call it before their native operation; the returned
// reference is used within that one call and is not stored.
I& Live(const char* operation) {
    I* self = I::Instance();
    if (!self)
        throw engine::lua::ScriptError(std::string("IsleOfConquestSceneControl.") + operation +
                                       ": no island map controller is live");
    return *self;
}

}  // namespace

// Object methods act on the controller the script already holds, while the static ones look up the
// current instance on each call. Clearing the gesture handlers is the exception: it asks for no
// controller, so scripts can still drop their functions when the scene is gone.
void BindIsleOfConquest(lua_State* L) {
    engine::lua::Class<I>(L, "IsleOfConquestSceneControl")
        .Base<SceneCharCtrl>()
        .StaticProperty("Instance", [] { return I::Instance(); })
        .Property("m_dollRoot", [](I& i) { return i.m_dollRoot.get(); },
                  [](I& i, engine::Transform* t) { i.m_dollRoot = t; })
        .Field("WalkSpeed", &I::WalkSpeed)
        .Field("DragSpeed", &I::DragSpeed)
        .Field("RandomHeightList", &I::RandomHeightList)
        .Field("UpdateFun", &I::UpdateFun)
        .Property("UiCamera", [](I& i) { return i.UiCamera(); })
        .Property("CurCamera", [](I& i) { return i.CurCamera(); })
        .Method("CreatePlayer", [](I& i, const std::string& id, const std::string& model, float scale) {
            // The form without a callback runs the same native operation with a null one, so
            // CreatePlayer has to accept an empty "loaded".
            i.CreatePlayer(id, model, scale, nullptr);
        })
        .Method("CreatePlayer",
                [](I& i, const std::string& id, const std::string& model, float scale,
                   std::function<void(engine::GameObject*)> loaded) { i.CreatePlayer(id, model, scale, std::move(loaded)); })
        .Method("MovePlayer", [](I& i, const std::string& id, const std::vector<float>& path) {
            // As with CreatePlayer, the short form passes a null "done" to the one native walk.
            i.MovePlayer(id, path, nullptr);
        })
        .Method("MovePlayer", [](I& i, const std::string& id, const std::vector<float>& path,
                                 std::function<void()> done) { i.MovePlayer(id, path, std::move(done)); })
        .Method("PlayPlayerAnime", [](I& i, int id, AnimType kind) { i.PlayPlayerAnime(id, kind, false); })
        .Method("PlayPlayerAnime", [](I& i, int id, AnimType kind, bool stopDie) { i.PlayPlayerAnime(id, kind, stopDie); })
        .Method("Clear", [](I& i) { i.Clear(); })
        .Method("IsInFrustum", [](I& i, engine::Transform* node) { return i.IsInFrustum(node); })
        .Method("SetPointerRot",
                [](I& i, engine::Transform* target, engine::Transform* pointer) { i.SetPointerRot(target, pointer); })
        .Static("Lua_InitSceneBound",
                [](const std::vector<float>& points) {
                    // Called for its check alone: the native operation below is static and needs
                    // no reference.
                    I& self = Live("Lua_InitSceneBound");
                    (void)self;
                    // The bounds are pairs of numbers, so an odd count is refused before the
                    // native side sees any of them: 8 numbers pass as four pairs, 7 raise. An
                    // empty array passes, as 0 % 2 is 0.
                    if (points.size() % 2 != 0)
                        throw engine::lua::ScriptError(
                            "IsleOfConquestSceneControl.Lua_InitSceneBound: the bound array has an unpaired number");
                    I::Lua_InitSceneBound(points);
                })
        .Static("Lua_GetRandomHeight",
                [] {
                    // The result is dropped on purpose; only the raise matters.
                    Live("Lua_GetRandomHeight");
                    return I::Lua_GetRandomHeight();
                })
        .Static("Lua_CameraFollowTarget",
                [](engine::Transform* target) {
                    // Two failures stay apart here: Live raises when there is no controller, and a
                    // false answer from CameraFollowTarget becomes the second error.
                    if (!Live("Lua_CameraFollowTarget").CameraFollowTarget(target))
                        throw engine::lua::ScriptError(
                            "IsleOfConquestSceneControl.Lua_CameraFollowTarget: no HeadLookCamera on the controller");
                })
        .Static("Lua_RegisterGestureEventHandlers",
                [](std::function<void(engine::GameObject*)> tap, std::function<void(float, float)> pan,
                   std::function<void(float, float)> panComplete) {
                    // Three nil functions register nothing and so need no controller. The test
                    // must stay ahead of the moves below, which leave the functions in an
                    // unspecified state.
                    if (tap || pan || panComplete) Live("Lua_RegisterGestureEventHandlers");
                    I::Lua_RegisterGestureEventHandlers(std::move(tap), std::move(pan), std::move(panComplete));
                })
        .Static("Lua_ClearGestureEventHandlers", [] { I::Lua_ClearGestureEventHandlers(); });
}

}  // namespace qv
