// UI_ScrollerCtrl for scripts: its arrow buttons, content and step, for panels that build the
// arrows in code (the references are taken when the component starts).
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/Button.h"
#include "widgets/UI_ScrollerCtrl.h"

namespace qv {

void BindUI_ScrollerCtrl(lua_State* L) {
    using C = UI_ScrollerCtrl;
    engine::lua::Class<C>(L, "UI_ScrollerCtrl")
        .Base<engine::Component>()
        .Field("button_L", &C::button_L)
        .Field("button_R", &C::button_R)
        .Field("button_U", &C::button_U)
        .Field("button_D", &C::button_D)
        .Field("obj_Content", &C::obj_Content)
        .Field("move_offset", &C::move_offset);
}

}  // namespace qv
