// ReScrollRect for scripts: the eight drag and exit callbacks (a script function replaces what
// was there; the event forms get the pointer event).
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/ReScrollRect.h"

namespace qv {

void BindReScrollRect(lua_State* L) {
    using R = ReScrollRect;
    using Plain = std::function<void()>;
    // Scripts get a copy of the pointer event.
    using WithEvent = std::function<void(engine::PointerEventData)>;
    // Native callbacks can't be handed back to scripts: reading a callback gives nil.
    auto none = [](const R&) { return engine::lua::LuaValue(); };
    auto wrap = [](WithEvent f) {
        return [f = std::move(f)](engine::PointerEventData& e) {
            if (f) f(e);
        };
    };
    engine::lua::Class<R>(L, "ReScrollRect")
        .Base<engine::Component>()
        .Property("OnPointerDown", none, [](R& r, Plain f) { r.OnPointerDown = std::move(f); })
        .Property("OnPointerDownWithParam", none,
                  [wrap](R& r, WithEvent f) { r.OnPointerDownWithParam = wrap(std::move(f)); })
        .Property("OnPointerUp", none, [](R& r, Plain f) { r.OnPointerUp = std::move(f); })
        .Property("OnPointerUpWithParam", none,
                  [wrap](R& r, WithEvent f) { r.OnPointerUpWithParam = wrap(std::move(f)); })
        .Property("OnPointerDrag", none, [](R& r, Plain f) { r.OnPointerDrag = std::move(f); })
        .Property("OnPointerDragWithParam", none,
                  [wrap](R& r, WithEvent f) { r.OnPointerDragWithParam = wrap(std::move(f)); })
        .Property("OnExit", none, [](R& r, Plain f) { r.OnExit = std::move(f); })
        .Property("OnExitWithParam", none, [wrap](R& r, WithEvent f) { r.OnExitWithParam = wrap(std::move(f)); });
}

}  // namespace qv
