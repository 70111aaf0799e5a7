// LerpMoveCamera for scripts: moves, the target snap, the stop, the two callbacks and the
// module switch.
#include "bindings/Bindings.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "render/LerpMoveCamera.h"

namespace qv {

// MoveTo has two forms, told apart by their arguments: one Transform, or a position followed by a
// rotation.
void BindLerpMoveCamera(lua_State* L) {
    using C = LerpMoveCamera;
    // The two callbacks are bound straight to their members, whereas EnableCameraModule goes
    // through its accessor pair, so a script assignment runs SetEnableCameraModule instead of
    // writing a value directly.
    engine::lua::Class<C>(L, "LerpMoveCamera")
        .Base<engine::Component>()
        .Method("MoveTo", [](C& c, engine::Transform* target) { c.MoveTo(target); })
        .Method("MoveTo", [](C& c, const glm::vec3& position, const glm::quat& rotation) { c.MoveTo(position, rotation); })
        .Method("SetTarget", [](C& c, engine::Transform* target) { c.SetTarget(target); })
        .Method("StopMove", [](C& c) { c.StopMove(); })
        .Field("OnMoveFinished", &C::OnMoveFinished)
        .Field("OnPanFinished", &C::OnPanFinished)
        .Property(
            "EnableCameraModule", [](const C& c) { return c.EnableCameraModule(); }, [](C& c, bool v) { c.SetEnableCameraModule(v); });
}

}  // namespace qv
