// DailyFlag for scripts: the flags of the day and the seconds to midnight.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "foundation/DailyFlag.h"

namespace qv {

void BindDailyFlag(lua_State* L) {
    engine::lua::Class<DailyFlag>(L, "DailyFlag")
        .Constant("BeginTime", DailyFlag::BeginTime)
        .Static("HasFlag", &DailyFlag::HasFlag)
        .Static("SetFlag", &DailyFlag::SetFlag)
        .Static("ZeroClickRemained", &DailyFlag::ZeroClickRemained);
}

}  // namespace qv
