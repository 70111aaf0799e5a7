// ServerTime for scripts: the server clock's offsets and readings.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "foundation/ServerTime.h"

namespace qv {

// Exposes the server clock to scripts entirely through statics. Both offsets are shared by the
// whole program, so a value written from Lua is also what C++ code reads from then on.
void BindServerTime(lua_State* L) {
    using S = ServerTime;
    // Epoch is registered as a constant and has no setter, unlike the two offsets, which are read
    // afresh at each access.
    engine::lua::Class<ServerTime>(L, "ServerTime")
        .Constant("Epoch", S::Epoch)
        .StaticProperty(
            "LocalOffsetMs", [] { return S::LocalOffsetMs; }, [](int64_t v) { S::LocalOffsetMs = v; })
        .StaticProperty(
            "UtcOffsetMs", [] { return S::UtcOffsetMs; }, [](int64_t v) { S::UtcOffsetMs = v; })
        .Static("Init", &S::Init)
        .Static("GetCurTime", &S::GetCurTime)
        .Static("GetCurLocalTime", &S::GetCurLocalTime);
}

}  // namespace qv
