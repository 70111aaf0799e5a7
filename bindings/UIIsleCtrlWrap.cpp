// The island panel's pointer control for scripts: GetPointer, ReleasePointer and the
// CellScrolledAction callback.
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "widgets/UIIsleCtrl.h"

namespace qv {

void BindUIIsleCtrl(lua_State* L) {
    using engine::lua::Class;
    using C = UIIsleCtrl;
    Class<C>(L, "UIIsleCtrl")
        .Base<engine::Component>()
        .Method("GetPointer", [](C& c) { return c.GetPointer(); })
        .Method("ReleasePointer", [](C& c, engine::GameObject* pointer) { c.ReleasePointer(pointer); })
        .Field("CellScrolledAction", &C::CellScrolledAction);
}

}  // namespace qv
