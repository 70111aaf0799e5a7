// PageScrollTool for scripts: setting the pages up, the arrows, the indicator click (a page out
// of range raises), choosing the page, the self table, the two indicator functions and the
// indicator parent and template.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/PageScrollTool.h"

namespace qv {

void BindPageScrollTool(lua_State* L) {
    using P = PageScrollTool;
    engine::lua::Class<P>(L, "PageScrollTool")
        .Base<engine::Component>()
        .Method("InitPages", [](P& p, int32_t count) { p.InitPages(count); })
        .Method("OnLeftClick", [](P& p) { p.OnLeftClick(); })
        .Method("OnRightClick", [](P& p) { p.OnRightClick(); })
        .Method("OnBottomClick",
                [](P& p, int32_t page) {
                    if (!p.OnBottomClick(page))
                        throw engine::lua::ScriptError("PageScrollTool.OnBottomClick: no page " + std::to_string(page));
                })
        .Method("SetSelectPage", [](P& p, int32_t page) { p.SetSelectPage(page); })
        .Method("SetSelf", [](P& p, engine::lua::LuaTable self) { p.SetSelf(std::move(self)); })
        .Property(
            "onInitBottomItemLua", [](const P& p) { return p.onInitBottomItemLua; },
            [](P& p, engine::lua::LuaFunction f) { p.onInitBottomItemLua = std::move(f); })
        .Property(
            "OnShowBottomItemLua", [](const P& p) { return p.OnShowBottomItemLua; },
            [](P& p, engine::lua::LuaFunction f) { p.OnShowBottomItemLua = std::move(f); })
        .Property(
            "bottomParent", [](const P& p) { return p.bottomParent.get(); },
            [](P& p, engine::Transform* t) { p.bottomParent = t; })
        .Property(
            "bottomPrefab", [](const P& p) { return p.bottomPrefab.get(); },
            [](P& p, engine::GameObject* go) { p.bottomPrefab = go; });
}

}  // namespace qv
