// EnhancedScrollView2D for scripts: set-up, steps by button and by slot click, the moving flag,
// the self table, the fill and selection functions and the tuning fields; ViewMoveType and
// ScrollDirType as enums.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/EnhancedScrollView2D.h"

namespace qv {

void BindEnhancedScrollView2D(lua_State* L) {
    using V = EnhancedScrollView2D;
    using engine::lua::LuaFunction;
    engine::lua::Enum(L, "ViewMoveType")
        .Value("Positive", V::ViewMoveType::Positive)
        .Value("Negative", V::ViewMoveType::Negative);
    engine::lua::Enum(L, "ScrollDirType")
        .Value("Horizontal", V::ScrollDirType::Horizontal)
        .Value("Vertical", V::ScrollDirType::Vertical);
    engine::lua::Class<V>(L, "EnhancedScrollView2D")
        .Base<engine::Component>()
        .Method("InitItems", [](V& v, int32_t count) { v.InitItems(count); })
        .Method("OnButtonClicked",
                [](V& v, int32_t type) {
                    // Only the two named directions move the carousel.
                    if (type == 1 || type == 2) v.OnButtonClicked(static_cast<V::ViewMoveType>(type));
                })
        .Method("OnItemClicked", [](V& v, const std::string& name) { v.OnItemClicked(name); })
        .Method("GetMoveFlag", [](const V& v) { return v.GetMoveFlag(); })
        .Method("SetSelf", [](V& v, engine::lua::LuaTable self) { v.SetSelf(std::move(self)); })
        .Property(
            "onInitializeItemLua", [](const V& v) { return v.onInitializeItemLua; },
            [](V& v, LuaFunction f) { v.onInitializeItemLua = std::move(f); })
        .Property(
            "onItemSelectedLua", [](const V& v) { return v.onItemSelectedLua; },
            [](V& v, LuaFunction f) { v.onItemSelectedLua = std::move(f); })
        .Field("selectIndex", &V::selectIndex)
        .Field("mDuration", &V::mDuration)
        .Field("mRate", &V::mRate)
        .Field("shouldFilter", &V::shouldFilter);
}

}  // namespace qv
