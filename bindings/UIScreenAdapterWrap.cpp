// UIScreenAdapter for scripts: AdaptScreen places the pop-up beside a target node.
#include "bindings/Bindings.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "widgets/UIScreenAdapter.h"

namespace qv {

void BindUIScreenAdapter(lua_State* L) {
    using A = UIScreenAdapter;
    engine::lua::Class<A>(L, "UIScreenAdapter")
        .Base<engine::Component>()
        .Method("AdaptScreen", [](A& a, engine::Transform* target) {
            if (!target) throw engine::lua::ScriptError("UIScreenAdapter.AdaptScreen: no target given");
            a.AdaptScreen(target);
        });
}

}  // namespace qv
