// The delayed-callback component for scripts: callbacks after a delay, one pending per id.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "render/DelayTimeRemove.h"

namespace qv {

void BindDelayTimeRemove(lua_State* L) {
    using D = DelayTimeRemove;
    engine::lua::Class<D>(L, "DelayTimeRemove")
        .Base<engine::Component>()
        .Method("SetDelayCallBack", [](D& d, float delay, std::function<void()> f) { d.SetDelayCallBack(delay, std::move(f)); })
        .Method("SetDelayCallBackById",
                [](D& d, float delay, std::function<void()> f, int id) { d.SetDelayCallBackById(delay, std::move(f), id); })
        .Field("Func", &D::Func);
}

}  // namespace qv
