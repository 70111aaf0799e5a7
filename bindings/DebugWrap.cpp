// Debug: the engine console for scripts (Log, LogWarning, LogError).
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/Debug.h"
#include "engine/lua/LuaClass.h"

namespace qv {

void BindDebug(lua_State* L) {
    using engine::Debug;
    // Any value logs as its text, as print does.
    auto text = [](const engine::lua::LuaValue& v) { return v.ToString(); };
    engine::lua::Class<Debug>(L, "Debug")
        .Static("Log", [text](const engine::lua::LuaValue& v) { Debug::Log(text(v)); })
        .Static("LogWarning", [text](const engine::lua::LuaValue& v) { Debug::LogWarning(text(v)); })
        .Static("LogError", [text](const engine::lua::LuaValue& v) { Debug::LogError(text(v)); });
}

}  // namespace qv
