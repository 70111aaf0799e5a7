// The map camera for scripts: Begin and End, following a target, sliding the look point, the
// map rectangle, and the tap and pan callbacks.
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "render/MapCameraCtrl.h"

namespace qv {

void BindMapCameraCtrl(lua_State* L) {
    using M = MapCameraCtrl;
    engine::lua::Class<M>(L, "MapCameraCtrl")
        .Method("Begin", [](M& m) { m.Begin(); })
        .Method("End", [](M& m) { m.End(); })
        .Method("CameraFollowTarget", [](M& m, engine::Transform* target) { m.CameraFollowTarget(target); })
        .Method("MoveCameraOffset",
                [](M& m, const glm::vec3& offset, float duration) { m.MoveCameraOffset(offset, duration, nullptr); })
        .Method("MoveCameraOffset",
                [](M& m, const glm::vec3& offset, float duration, std::function<void()> done) {
                    m.MoveCameraOffset(offset, duration, std::move(done));
                })
        .Method("InitSceneBound", [](M& m, const std::vector<float>& points) { m.InitSceneBound(points); })
        .Field("OnTapAction", &M::OnTapAction)
        .Field("OnPanAction", &M::OnPanAction);
}

}  // namespace qv
