// PrefabHelper for scripts: making the items, refreshing one (an index that is no child raises),
// resetting positions, the self table, the item function and the grid.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/LayoutGroup.h"
#include "widgets/PrefabHelper.h"

namespace qv {

// Exposes PrefabHelper to scripts in one builder chain, mostly by forwarding the arguments
// unchanged. The self table and the item function are moved into the component, and the grid goes
// out as a plain Component pointer. UpdateItem differs from the rest in that it turns a failed
// call into a script error.
void BindPrefabHelper(lua_State* L) {
    using P = PrefabHelper;
    engine::lua::Class<P>(L, "PrefabHelper")
        .Base<engine::Component>()
        .Method("CheckAndCreateObjs", [](P& p, int32_t count, int32_t tag) { p.CheckAndCreateObjs(count, tag); })
        .Method("UpdateItem",
                [](P& p, int32_t index) {
                    // The script gets no return value, so a false result reaches it only as this
                    // error. For index 7 the message ends in "no child at index 7".
                    if (!p.UpdateItem(index))
                        throw engine::lua::ScriptError("PrefabHelper.UpdateItem: no child at index " +
                                                       std::to_string(index));
                })
        .Method("ResetObjPos", [](P& p, int32_t count) { p.ResetObjPos(count); })
        .Method("SetSelf", [](P& p, engine::lua::LuaTable self) { p.SetSelf(std::move(self)); })
        .Property(
            "onInitializeItemLua", [](const P& p) { return p.onInitializeItemLua; },
            [](P& p, engine::lua::LuaFunction f) { p.onInitializeItemLua = std::move(f); })
        .Property(
            "prefabObj", [](const P& p) { return p.prefabObj.get(); },
            [](P& p, engine::GameObject* go) { p.prefabObj = go; })
        .Field("hasGrid", &P::hasGrid)
        .Property("Grid", [](P& p) { return static_cast<engine::Component*>(p.Grid()); });
}

}  // namespace qv
