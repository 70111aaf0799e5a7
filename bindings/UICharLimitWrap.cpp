// UICharLimit for scripts: the limit (property and setter) and the registration step.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/UICharLimit.h"

namespace qv {

void BindUICharLimit(lua_State* L) {
    engine::lua::Class<UICharLimit>(L, "UICharLimit")
        .Base<engine::Component>()
        .Field("CharLimit", &UICharLimit::CharLimit)
        .Method("SetCharLimit", [](UICharLimit& c, int32_t n) { c.SetCharLimit(n); })
        .Method("OnEnable", [](UICharLimit& c) { c.OnEnable(); });
}

}  // namespace qv
