// UIWarpContent for scripts: the count, the self table, the window and item changes, aiming, the
// script callbacks and the layout numbers the scripts tune, and the first bound line.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/RectTransform.h"
#include "widgets/UIWarpContent.h"

namespace qv {

void BindUIWarpContent(lua_State* L) {
    using W = UIWarpContent;
    using engine::lua::LuaFunction;
    engine::lua::Class<W>(L, "UIWarpContent")
        .Base<engine::Component>()
        .Method("Init", [](W& w, int32_t count) { w.Init(count); })
        .Method("AddInitFunction", [](W& w, engine::lua::LuaTable self) { w.AddInitFunction(std::move(self)); })
        .Method("UpdateItem", [](W& w, int32_t index) { w.UpdateItem(index); })
        .Method("setUpdateRectItem", [](W& w, int32_t line) { w.setUpdateRectItem(line); })
        .Method("AddItem", [](W& w, int32_t index) { w.AddItem(index); })
        .Method("DelItem", [](W& w, int32_t index) { w.DelItem(index); })
        .Method("ClearItems", [](W& w) { w.ClearItems(); })
        .Method("getLocalPositionByIndex", [](const W& w, int32_t index) { return w.getLocalPositionByIndex(index); })
        .Method("ResetPos", [](W& w) { w.ResetPos(); })
        .Method("Refresh", [](W& w) { w.Refresh(); })
        .Method("AimAtFirstPos", [](W& w, int32_t index) { w.AimAtFirstPos(index); })
        .Method("AimAtEndPos", [](W& w, int32_t index) { w.AimAtEndPos(index); })
        .Method("AimAtCenterPos", [](W& w, int32_t index) { w.AimAtCenterPos(index); })
        .Method("AimAtLastPos", [](W& w, int32_t refIndex, int32_t index,
                                   glm::vec2 offset) { w.AimAtLastPos(refIndex, index, offset); })
        .Method("SetItemInView", [](W& w, int32_t index) { w.SetItemInView(index); })
        .Property(
            "onInitializeItemLua", [](const W& w) { return w.onInitializeItemLua; },
            [](W& w, LuaFunction f) { w.onInitializeItemLua = std::move(f); })
        .Property(
            "onBeginDragLua", [](const W& w) { return w.onBeginDragLua; },
            [](W& w, LuaFunction f) { w.onBeginDragLua = std::move(f); })
        .Property(
            "onStopLua", [](const W& w) { return w.onStopLua; },
            [](W& w, LuaFunction f) { w.onStopLua = std::move(f); })
        .Field("maxPerLine", &W::maxPerLine)
        .Field("cellWidth", &W::cellWidth)
        .Field("cellHeight", &W::cellHeight)
        .Field("cellWidthSpace", &W::cellWidthSpace)
        .Field("cellHeightSpace", &W::cellHeightSpace)
        .Field("viewCount", &W::viewCount)
        .Field("FixMaxCount", &W::FixMaxCount)
        .Property(
            "content", [](const W& w) { return static_cast<engine::Transform*>(w.content.get()); },
            [](W& w, engine::Transform* t) { w.content = dynamic_cast<engine::RectTransform*>(t); })
        .Property("GetCurrentScrollPerLineIndex", [](const W& w) { return w.GetCurrentScrollPerLineIndex(); });
}

}  // namespace qv
