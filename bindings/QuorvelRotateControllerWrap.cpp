// QuorvelRotateController for scripts: the turned object, the render-texture image and the
// interface-camera switch.
#include "actors/previews/QuorvelRotateController.h"
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"

namespace qv {

void BindQuorvelRotateController(lua_State* L) {
    using Q = QuorvelRotateController;
    engine::lua::Class<Q>(L, "QuorvelRotateController")
        .Base<engine::Component>()
        .Property(
            "rotateGameObject", [](Q& q) { return q.rotateGameObject.get(); },
            [](Q& q, engine::GameObject* go) { q.rotateGameObject = go; })
        .Property(
            "RTTextureObj", [](Q& q) { return q.RTTextureObj.get(); },
            [](Q& q, engine::GameObject* go) { q.RTTextureObj = go; })
        .Field("CanUICamera", &Q::CanUICamera);
}

}  // namespace qv
