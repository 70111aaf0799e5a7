// EnhancedScrollView and ScrollViewItem for scripts: the ring by names (an unknown name raises),
// slides, the centre, the grey state of a page (an unknown name raises), the colliders, the
// ready switch and the centre and click functions; SlideType as an enum.
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "widgets/EnhancedScrollView.h"

namespace qv {

void BindEnhancedScrollView(lua_State* L) {
    using V = EnhancedScrollView;
    engine::lua::Enum(L, "SlideType")
        .Value("Left", SlideType::Left)
        .Value("Right", SlideType::Right)
        .Value("Up", SlideType::Up)
        .Value("Down", SlideType::Down);
    auto slide = [](int32_t type) { return type >= 0 && type <= 3; };
    engine::lua::Class<ScrollViewItem>(L, "ScrollViewItem")
        .Base<engine::Component>()
        .Method("StartMove", [slide](ScrollViewItem& item, int32_t type) {
            if (slide(type)) item.StartMove(static_cast<SlideType>(type));
        });
    engine::lua::Class<V>(L, "EnhancedScrollView")
        .Base<engine::Component>()
        .Method("InitScroll",
                [](V& v, const std::vector<std::string>& names, int32_t index) {
                    std::string error;
                    if (!v.InitScroll(names, index, &error)) throw engine::lua::ScriptError(error);
                })
        .Method("StartSliding",
                [slide](V& v, int32_t type) {
                    if (slide(type)) v.StartSliding(static_cast<SlideType>(type));
                })
        .Method("GetCenterObj", [](V& v) { return v.GetCenterObj(); })
        .Method("SetPageGrayState",
                [](V& v, const std::string& name, int32_t state) {
                    if (!v.SetPageGrayState(name, state))
                        throw engine::lua::ScriptError("EnhancedScrollView.SetPageGrayState: no object named " + name);
                })
        .Method("ShowColliders", [](V& v) { v.ShowColliders(); })
        .Method("HideColliders", [](V& v) { v.HideColliders(); })
        .Property(
            "CanSlide", [](const V& v) { return v.ready(); }, [](V& v, bool ready) { v.SetCanSlide(ready); })
        .Property(
            "CenterFunc", [](const V& v) { return v.CenterFunc; },
            [](V& v, std::function<void(engine::GameObject*, bool, int32_t)> f) { v.CenterFunc = std::move(f); })
        .Property(
            "ClickFunc", [](const V& v) { return v.ClickFunc; },
            [](V& v, std::function<void(engine::GameObject*)> f) { v.ClickFunc = std::move(f); })
        .Field("dragOffset", &V::dragOffset)
        .Field("playTime", &V::playTime)
        .Property("centerIndex", [](const V& v) { return v.centerIndex; });
}

}  // namespace qv
