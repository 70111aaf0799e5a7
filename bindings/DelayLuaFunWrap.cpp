// DelayLuaFun for scripts: the shared click throttle's three static operations.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "frame/DelayLuaFun.h"

namespace qv {

void BindDelayLuaFun(lua_State* L) {
    engine::lua::Class<DelayLuaFun>(L, "DelayLuaFun")
        .Static("SetNow", [] { DelayLuaFun::SetNow(); })
        .Static("ClearTime", [] { DelayLuaFun::ClearTime(); })
        .Static("IsInCountDown", [] { return DelayLuaFun::IsInCountDown(); });
}

}  // namespace qv
