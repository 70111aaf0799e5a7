// DropDownHelper for scripts: text options (clear first, apply), the value, and the function
// told the new index on each change.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/DropDownHelper.h"

namespace qv {

void BindDropDownHelper(lua_State* L) {
    using D = DropDownHelper;
    engine::lua::Class<D>(L, "DropDownHelper")
        .Base<engine::Component>()
        .Method("AddOption", &D::AddOption)
        .Method("SetValue", &D::SetValue)
        .Method("GetDropDownValue", &D::GetDropDownValue)
        .Property(
            "OnOptionsChanged", [](const D& d) { return d.OnOptionsChanged; },
            [](D& d, engine::lua::LuaFunction f) { d.OnOptionsChanged = std::move(f); });
}

}  // namespace qv
