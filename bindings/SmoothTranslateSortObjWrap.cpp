// SmoothTranslateSortObj for scripts: lining up the cards and the row's numbers.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/SmoothTranslateSortObj.h"

namespace qv {

void BindSmoothTranslateSortObj(lua_State* L) {
    using S = SmoothTranslateSortObj;
    engine::lua::Class<S>(L, "SmoothTranslateSortObj")
        .Base<engine::Component>()
        .Method("SmoothTranslateSort", [](S& s, bool immediate) { s.SmoothTranslateSort(immediate); })
        .Field("m_cardOffset", &S::m_cardOffset)
        .Field("m_cardWidth", &S::m_cardWidth);
}

}  // namespace qv
