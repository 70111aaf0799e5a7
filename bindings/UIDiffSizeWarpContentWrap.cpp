// UIDiffSizeWarpContent for scripts: adding in the three modes, refreshing, clearing, the click
// entry, the self table, the five script functions, the layout settings, the item lists (read as
// copies of their records; writing one replaces its records) and the scroll view and content.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "widgets/ReScrollRect.h"
#include "widgets/UIDiffSizeWarpContent.h"

namespace qv {

// Exposes a list whose items may differ in size, along with the record type that describes one
// item. Scripts fill it through AddItem or by assigning whole lists, and the widget calls back
// through the stored Lua functions. Records cross the border as copies, so the widget's own lists
// are changed only by calls and assignments. The self table is handed over separately through
// SetSelf.
void BindUIDiffSizeWarpContent(lua_State* L) {
    using W = UIDiffSizeWarpContent;
    using engine::lua::LuaFunction;
    using Items = std::vector<ListItemData>;
    // Scripts can create records and set the index and size; the record's third member is not
    // exposed to them.
    engine::lua::Class<ListItemData>(L, "ListItemData")
        .Constructor<>()
        .Field("index", &ListItemData::index)
        .Field("itemSize", &ListItemData::itemSize);
    // Builds the copy of a list that scripts see. Changing a record in it leaves the widget
    // untouched: to resize an item this way, a script must read the list, edit it and assign it
    // back.
    auto plain = [](const Items& from) {
        Items out;
        // The third member is left empty on purpose of the copy: a record with index 4 and size
        // (200, 80) comes out with just those two values, whatever else it held.
        for (const ListItemData& item : from) out.push_back({item.index, item.itemSize, {}});
        return out;
    };
    // The getters capture the copying lambda by value because they outlive this function.
    // Assigning lstData goes through ReplaceItems, while lstTopData is simply overwritten. AddItem
    // without a mode leaves the choice to the widget's default. The scroll view and the content
    // are cast to Component and Transform, so scripts see them as those base types and get only
    // the functions registered there.
    engine::lua::Class<W>(L, "UIDiffSizeWarpContent")
        .Base<engine::Component>()
        .Method("SetSelf", [](W& w, engine::lua::LuaTable self) { w.SetSelf(std::move(self)); })
        .Method("AddItem", [](W& w, int32_t index, glm::vec2 size) { w.AddItem(index, size); })
        .Method("AddItem", [](W& w, int32_t index, glm::vec2 size, int32_t mode) { w.AddItem(index, size, mode); })
        .Method("Refresh", [](W& w) { w.Refresh(); })
        .Method("ClearItems", [](W& w) { w.ClearItems(); })
        .Method("OnPointerClick", [](W& w, engine::PointerEventData e) { w.OnPointerClick(e); })
        .Method("OnClick", [](W& w, int32_t index) { w.OnClick(index); })
        .Method("OnProgress", [](W& w, float value) { w.OnProgress(value); })
        .Field("layout", &W::layout)
        .Field("spacing", &W::spacing)
        .Field("needMoveTop", &W::needMoveTop)
        .Field("alignment", &W::alignment)
        .Property(
            "itemPrefab", [](const W& w) { return w.itemPrefab.get(); },
            [](W& w, engine::GameObject* go) { w.itemPrefab = go; })
        .Property(
            "lstData", [plain](const W& w) { return plain(w.lstData); },
            [](W& w, Items items) { w.ReplaceItems(std::move(items)); })
        .Property(
            "lstTopData", [plain](const W& w) { return plain(w.lstTopData); },
            [](W& w, Items items) { w.lstTopData = std::move(items); })
        .Property(
            "onInitializeItemLua", [](const W& w) { return w.onInitializeItemLua; },
            [](W& w, LuaFunction f) { w.onInitializeItemLua = std::move(f); })
        .Property(
            "onLoadHistoryItemLua", [](const W& w) { return w.onLoadHistoryItemLua; },
            [](W& w, LuaFunction f) { w.onLoadHistoryItemLua = std::move(f); })
        .Property(
            "onHistoryAddLua", [](const W& w) { return w.onHistoryAddLua; },
            [](W& w, LuaFunction f) { w.onHistoryAddLua = std::move(f); })
        .Property(
            "onLoadNewItemLua", [](const W& w) { return w.onLoadNewItemLua; },
            [](W& w, LuaFunction f) { w.onLoadNewItemLua = std::move(f); })
        .Property(
            "onNewItemAddLua", [](const W& w) { return w.onNewItemAddLua; },
            [](W& w, LuaFunction f) { w.onNewItemAddLua = std::move(f); })
        .Property("_ScrollRect", [](W& w) { return static_cast<engine::Component*>(w._ScrollRect()); })
        .Property("_Content", [](W& w) { return static_cast<engine::Transform*>(w._Content()); });
}

}  // namespace qv
