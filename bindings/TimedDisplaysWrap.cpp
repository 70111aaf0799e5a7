// The timed displays for scripts: UIDisplayOneByOne (ShowOne, Recycle, its settings and the
// show callback) and UIReplaceDisplayItem (AddOne, ForceHide, its settings and callbacks).
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "widgets/UIDisplayOneByOne.h"
#include "widgets/UIReplaceDisplayItem.h"

namespace qv {

// Registers two component classes that show items made from a prefab, each in its own block so
// that the short alias C can be reused. Scripts set the prefab, the timing values and the
// callbacks, then ask for an item with ShowOne or AddOne. Recycle and ForceHide take the item
// object they are to act on.
void BindTimedDisplays(lua_State* L) {
    using engine::lua::Class;
    {
        using C = UIDisplayOneByOne;
        // Prefab is a property because the member is a handle: get() unwraps it to the plain
        // object for Lua, and assigning a pointer fills it again.
        Class<C>(L, "UIDisplayOneByOne")
            .Base<engine::Component>()
            .Method("ShowOne", &C::ShowOne)
            .Method("Recycle", [](C& d, engine::GameObject* item) { d.Recycle(item); })
            .Property(
                "Prefab", [](const C& d) { return d.Prefab.get(); },
                [](C& d, engine::GameObject* go) { d.Prefab = go; })
            .Field("MiniInterval", &C::MiniInterval)
            .Field("AutoRecycleTime", &C::AutoRecycleTime)
            .Field("OnShowItem", &C::OnShowItem);
    }
    {
        using C = UIReplaceDisplayItem;
        // The limits and both callbacks are bound as fields, so a script writes them directly into
        // the object and no setter runs.
        Class<C>(L, "UIReplaceDisplayItem")
            .Base<engine::Component>()
            .Method("AddOne", &C::AddOne)
            .Method("ForceHide", [](C& d, engine::GameObject* item) { d.ForceHide(item); })
            .Field("MaxCount", &C::MaxCount)
            .Field("RemainSeconds", &C::RemainSeconds)
            .Field("MinSeconds", &C::MinSeconds)
            .Property(
                "Prefab", [](const C& d) { return d.Prefab.get(); },
                [](C& d, engine::GameObject* go) { d.Prefab = go; })
            .Field("OnShowNext", &C::OnShowNext)
            .Field("OnHide", &C::OnHide);
    }
}

}  // namespace qv
