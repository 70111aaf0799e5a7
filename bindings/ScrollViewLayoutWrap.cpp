// ScrollViewLayout for scripts: making items, the jump to a child (a child that does not exist
// raises), the nearest child, the refresh function and the script-visible fields.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/ScrollViewLayout.h"

namespace qv {

// Puts the scroll view layout into the Lua state as a component class. Calls go straight to the
// widget, except that a failed jump is turned from a false result into a script error. Lua
// functions reach the widget in two ways: as arguments of a call, and as drag callbacks stored in
// its members.
void BindScrollViewLayout(lua_State* L) {
    using S = ScrollViewLayout;
    using engine::lua::LuaFunction;
    // The drag callbacks are properties rather than fields, so the setter can move the new
    // function in; a read hands back a copy, and a write replaces the earlier function.
    engine::lua::Class<S>(L, "ScrollViewLayout")
        .Base<engine::Component>()
        .Method("Create", [](S& s, LuaFunction fn) { return s.Create(fn); })
        .Method("CreateWithGameobject",
                [](S& s, engine::GameObject* prefab, LuaFunction fn) { return s.CreateWithGameobject(prefab, fn); })
        .Method("Reposition", [](S& s) { s.Reposition(); })
        .Method("LerpToIndex",
                [](S& s, int32_t index) {
                    // The widget reports a missing child by returning false. Index 7 without such
                    // a child raises "ScrollViewLayout.LerpToIndex: no child at index 7", so a
                    // script that wants to go on must catch the error.
                    if (!s.LerpToIndex(index))
                        throw engine::lua::ScriptError("ScrollViewLayout.LerpToIndex: no child at index " +
                                                       std::to_string(index));
                })
        .Method("getClosestIndex", [](const S& s) { return s.getClosestIndex(); })
        .Method("SetRefreshFunc", [](S& s, LuaFunction fn) { s.SetRefreshFunc(std::move(fn)); })
        .Field("CanLerp", &S::CanLerp)
        .Field("anchorIndex", &S::anchorIndex)
        .Field("currentSelectIndex", &S::currentSelectIndex)
        .Property(
            "startDragFunc", [](const S& s) { return s.startDragFunc; },
            [](S& s, LuaFunction f) { s.startDragFunc = std::move(f); })
        .Property(
            "onDraggingFunc", [](const S& s) { return s.onDraggingFunc; },
            [](S& s, LuaFunction f) { s.onDraggingFunc = std::move(f); });
}

}  // namespace qv
