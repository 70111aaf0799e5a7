// Debug: the engine console for scripts (Log, LogWarning, LogError). Each takes any number of
// values and logs them joined by tabs, as print does.
#include <lua.hpp>
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/Debug.h"
#include "engine/lua/LuaClass.h"

namespace qv {
namespace {

// Any value logs as its text (an engine object as its name, a table as "table").
std::string Joined(lua_State* L) {
    std::string text;
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) {
        if (i > 1) text += '\t';
        text += engine::lua::LuaValue::FromStack(L, i).ToString();
    }
    return text;
}

template <void (*Write)(const std::string&)>
int LogAll(lua_State* L) {
    bool failed = false;
    {
        try {
            Write(Joined(L));
        } catch (const std::exception& e) {
            lua_pushfstring(L, "Debug: %s", e.what());
            failed = true;
        }
    }
    if (failed) return lua_error(L);
    return 0;
}

void Log(const std::string& text) { engine::Debug::Log(text); }
void LogWarning(const std::string& text) { engine::Debug::LogWarning(text); }
void LogError(const std::string& text) { engine::Debug::LogError(text); }

}  // namespace

void BindDebug(lua_State* L) {
    engine::lua::Class<engine::Debug>(L, "Debug")
        .Raw("Log", LogAll<Log>, "(any...)")
        .Raw("LogWarning", LogAll<LogWarning>, "(any...)")
        .Raw("LogError", LogAll<LogError>, "(any...)");
}

}  // namespace qv
