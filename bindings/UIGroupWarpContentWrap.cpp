// UIGroupWarpContent for scripts: the group counts, the self table, group lookups and changes,
// header clicks and refreshes, the script callbacks and the heights.
#include <vector>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/UIGroupWarpContent.h"

namespace qv {

void BindUIGroupWarpContent(lua_State* L) {
    using W = UIGroupWarpContent;
    using engine::lua::LuaFunction;
    engine::lua::Class<W>(L, "UIGroupWarpContent")
        .Base<engine::Component>()
        .Method("Init", [](W& w, std::vector<int32_t> counts) { w.Init(std::move(counts)); })
        .Method("AddInitFunction", [](W& w, engine::lua::LuaTable self) { w.AddInitFunction(std::move(self)); })
        .Method("GetItemGroupId", [](const W& w, int32_t index) { return w.GetItemGroupId(index); })
        .Method("GetItemIndexInGroup", [](const W& w, int32_t index) { return w.GetItemIndexInGroup(index); })
        .Method("SetGroupOpen", [](W& w, int32_t group, bool open) { w.SetGroupOpen(group, open); })
        .Method("GetGroupCount", [](const W& w, int32_t group) { return w.GetGroupCount(group); })
        .Method("AddHeader", [](W& w, int32_t count) { w.AddHeader(count); })
        .Method("AddItem", [](W& w, int32_t group, int32_t count) { w.AddItem(group, count); })
        .Method("DelItem", [](W& w, int32_t group, int32_t count) { w.DelItem(group, count); })
        .Method("ResetPos", [](W& w) { w.ResetPos(); })
        .Method("ClickHeader", [](W& w, int32_t group) { w.ClickHeader(group); })
        .Method("RefreshHeader", [](W& w, int32_t group) { w.RefreshHeader(group); })
        .Method("RefreshGroup", [](W& w, int32_t group) { w.RefreshGroup(group); })
        .Method("RefreshAll", [](W& w) { w.RefreshAll(); })
        .Property(
            "onInitializeItemLua", [](const W& w) { return w.onInitializeItemLua; },
            [](W& w, LuaFunction f) { w.onInitializeItemLua = std::move(f); })
        .Property(
            "onBeginDragLua", [](const W& w) { return w.onBeginDragLua; },
            [](W& w, LuaFunction f) { w.onBeginDragLua = std::move(f); })
        .Property(
            "onStopLua", [](const W& w) { return w.onStopLua; },
            [](W& w, LuaFunction f) { w.onStopLua = std::move(f); })
        .Field("cellHeight", &W::cellHeight)
        .Field("headerHeight", &W::headerHeight);
}

}  // namespace qv
