// UIRingWrapContent for scripts: the count, the record changes, the self field and the fill
// function (called with the self field first, nil when unset), the show type and direction,
// the angle and size properties and the content and template.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/RectTransform.h"
#include "widgets/UIRingWrapContent.h"

namespace qv {

void BindUIRingWrapContent(lua_State* L) {
    using R = UIRingWrapContent;
    using engine::lua::LuaFunction;
    engine::lua::Enum(L, "RingDirection")
        .Value("clockwise", R::RingDirection::clockwise)
        .Value("contraclockwise", R::RingDirection::contraclockwise);
    engine::lua::Enum(L, "RingShowType").Value("Normal", R::RingShowType::Normal).Value("Loop", R::RingShowType::Loop);
    engine::lua::Class<R>(L, "UIRingWrapContent")
        .Base<engine::Component>()
        .Method("InitItem", [](R& r, int32_t count) { r.InitItem(count); })
        .Method("ReCreateAll", [](R& r) { r.ReCreateAll(); })
        .Method("AddItem", [](R& r) { r.AddItem(); })
        .Method("DelItem", [](R& r, int32_t index) { r.DelItem(index); })
        .Method("RemoveItem", [](R& r, int32_t index) { r.RemoveItem(index); })
        .Method("UpdateItemData", [](R& r, int32_t position) { r.UpdateItemData(position); })
        .Method("UpdateItemData",
                [](R& r, int32_t position, LuaFunction action) {
                    r.UpdateItemData(position, [&action](const engine::lua::LuaTable& self, engine::GameObject* view,
                                                         int32_t index) {
                        action.Call({self.IsAlive() ? engine::lua::LuaValue(engine::lua::LuaRef(self))
                                                    : engine::lua::LuaValue(),
                                     view, index});
                    });
                })
        .Method("ClearItems", [](R& r) { r.ClearItems(); })
        .Method("SetShowType", [](R& r, R::RingShowType type) { r.SetShowType(type); })
        .Method("SetDirection", [](R& r, R::RingDirection direction) { r.SetDirection(direction); })
        .Method("SetDirtyCaching", [](R& r) { r.SetDirtyCaching(); })
        .Method("UpdateItemPostion", [](R& r) { r.UpdateItemPostion(); })
        .Method("IsActive", [](const R& r) { return r.IsActive(); })
        .Property(
            "onInitializeItemLua", [](const R& r) { return r.onInitializeItemLua; },
            [](R& r, LuaFunction f) { r.onInitializeItemLua = std::move(f); })
        .Property(
            "onInitializeItemLuaSelf", [](const R& r) { return r.onInitializeItemLuaSelf; },
            [](R& r, engine::lua::LuaTable self) { r.onInitializeItemLuaSelf = std::move(self); })
        .Field("Radius", &R::m_Radius)
        .Field("ItemRadius", &R::m_ItemRadius)
        .Field("StartAngle", &R::m_StartAngle)
        .Field("StartOffsetAngle", &R::m_StartOffsetAngle)
        .Field("EndOffsetAngle", &R::m_EndOffsetAngle)
        .Field("OneItemAngle", &R::m_OneItemAngle)
        .Field("ItemOffsetAngle", &R::m_ItemOffsetAngle)
        .Field("ViewItemNum", &R::m_ViewItemNum)
        .Field("m_Radius", &R::m_Radius)
        .Field("m_ViewItemNum", &R::m_ViewItemNum)
        .Field("m_Elasticity", &R::m_Elasticity)
        .Field("m_Inertia", &R::m_Inertia)
        .Property(
            "m_ItemPrefab", [](const R& r) { return r.m_ItemPrefab.get(); },
            [](R& r, engine::GameObject* go) { r.m_ItemPrefab = go; })
        .Property(
            "m_Content", [](const R& r) { return static_cast<engine::Transform*>(r.m_Content.get()); },
            [](R& r, engine::Transform* t) { r.m_Content = dynamic_cast<engine::RectTransform*>(t); });
}

}  // namespace qv
