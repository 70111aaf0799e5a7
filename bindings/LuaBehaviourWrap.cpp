// LuaBehaviour for scripts: the binding forms of AddClick and AddLongClick, told apart by the
// count and kinds of the arguments. Every function, self and data slot takes nil; at each
// count the table forms come before the delay-flag forms, so a nil self or data picks the
// table form. AfterTrigger reads and takes a script function (nil clears it).
#include <functional>

#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "frame/LuaBehaviour.h"

namespace qv {
namespace {

using engine::GameObject;
using engine::lua::LuaFunction;
using engine::lua::LuaTable;
using AfterTriggerFn = std::function<void(GameObject*)>;

}  // namespace

// An Args row describes the Method directly before it, so a new overload must not be put between
// the two. For AddClick the kind of the last arguments decides: (go, f, nil) takes the self form
// and (go, f, true) the delay form, while (go, f, nil, true) cannot be self and data, as true is
// no table, and so lands on self and delay. Moving a delay form ahead of its table form could
// change which one a nil selects.
void BindLuaBehaviour(lua_State* L) {
    using LB = LuaBehaviour;
    // AddLongClick has three forms of seven arguments. A number in third place selects the one
    // with an interval; a function or nil there leaves the two with a "down" function, which
    // differ in the last argument: a table or nil is data, a flag is enableDelay. The fifth
    // argument also changes its meaning with the count: with six arguments it is "up", while in
    // the seven-argument forms without an interval it is "down" and "up" comes sixth.
    engine::lua::Class<LB>(L, "LuaBehaviour")
        .Base<engine::Component>()
        .Method("AddClick", [](LB& b, GameObject* go, LuaFunction f) { b.AddClick(go, f); })
        .Args({"button", "onClick"}, "onClick(button)")
        .Method("AddClick", [](LB& b, GameObject* go, LuaFunction f, LuaTable self) { b.AddClick(go, f, self); })
        .Args({"button", "onClick", "self"}, "onClick(self, button)")
        .Method("AddClick", [](LB& b, GameObject* go, LuaFunction f, bool delay) { b.AddClick(go, f, delay); })
        .Args({"button", "onClick", "delay"})
        .Method("AddClick", [](LB& b, GameObject* go, LuaFunction f, LuaTable self,
                               LuaTable data) { b.AddClick(go, f, self, data); })
        .Args({"button", "onClick", "self", "data"})
        .Method("AddClick",
                [](LB& b, GameObject* go, LuaFunction f, LuaTable self, bool delay) { b.AddClick(go, f, self, delay); })
        .Args({"button", "onClick", "self", "delay"})
        .Method("AddClick", [](LB& b, GameObject* go, LuaFunction f, LuaTable self, LuaTable data,
                               bool delay) { b.AddClick(go, f, self, data, delay); })
        .Args({"button", "onClick", "self", "data", "delay"})
        .Method("AddLongClick", [](LB& b, GameObject* go, float delay, LuaFunction f) { b.AddLongClick(go, delay, f); })
        .Method("AddLongClick", [](LB& b, GameObject* go, float delay, float interval,
                                   LuaFunction f) { b.AddLongClick(go, delay, interval, f); })
        .Method("AddLongClick",
                [](LB& b, GameObject* go, float delay, LuaFunction longFn, LuaFunction click, LuaFunction up,
                   LuaTable data) { b.AddLongClick(go, delay, longFn, click, up, data); })
        .Method("AddLongClick",
                [](LB& b, GameObject* go, float delay, float interval, LuaFunction longFn, LuaFunction click,
                   LuaFunction up, LuaTable data) { b.AddLongClick(go, delay, interval, longFn, click, up, data); })
        .Method("AddLongClick",
                [](LB& b, GameObject* go, float delay, LuaFunction longFn, LuaFunction click, LuaFunction down,
                   LuaFunction up, LuaTable data) { b.AddLongClick(go, delay, longFn, click, down, up, data); })
        .Method(
            "AddLongClick",
            [](LB& b, GameObject* go, float delay, LuaFunction longFn, LuaFunction click, LuaFunction down,
               LuaFunction up, bool enableDelay) { b.AddLongClick(go, delay, longFn, click, down, up, enableDelay); })
        .Method("AddValueChange", [](LB& b, GameObject* go, LuaFunction f) { b.AddValueChange(go, f); })
        .Method("RemoveClick", [](LB& b, GameObject* go) { b.RemoveClick(go); })
        .Method("RemoveValueChange", [](LB& b, GameObject* go) { b.RemoveValueChange(go); })
        .Method("ClearClick", [](LB& b) { b.ClearClick(); })
        .Property(
            "AfterTrigger", [](LB& b) { return b.AfterTrigger; },
            [](LB& b, AfterTriggerFn f) { b.AfterTrigger = std::move(f); });
}

}  // namespace qv
