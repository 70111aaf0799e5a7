// LuaManager for scripts: starting and closing the state, running files and chunks, requiring
// modules, calling functions by path, collecting garbage and the profiler; LuaLoader.is64.
#include <lua.hpp>
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "frame/LuaManager.h"

namespace qv {
namespace {

using engine::lua::LuaValue;

// manager:CallFunction(path, ...): the function's results, or nothing.
int CallFunction(lua_State* L) {
    luaL_checkstring(L, 2);
    LuaManager* manager = nullptr;
    if (engine::lua::IsBoundObject(L, 1)) manager = dynamic_cast<LuaManager*>(engine::lua::ToObject(L, 1));
    if (!manager) return luaL_argerror(L, 1, "LuaManager expected");
    int count = 0;
    {
        engine::lua::LuaValues args;
        for (int i = 3; i <= lua_gettop(L); ++i) args.emplace_back(L, i);
        auto results = manager->CallFunction(lua_tostring(L, 2), args);
        if (results) {
            lua_checkstack(L, static_cast<int>(results->size()) + 1);
            for (const LuaValue& v : *results) v.Push(L);
            count = static_cast<int>(results->size());
        }
    }
    return count;
}

}  // namespace

void BindLuaManager(lua_State* L) {
    engine::lua::Class<LuaManager>(L, "LuaManager")
        .Base<engine::Component>()
        .Method("InitStart", [](LuaManager& m) { return m.InitStart(); })
        .Method("Close", [](LuaManager& m) { m.Close(); })
        .Method("DoFile", [](LuaManager& m, const std::string& name) { return m.DoFile(name); })
        .Method("DoString", [](LuaManager& m, const std::string& text) { return m.DoString(text); })
        .Method("Require", [](LuaManager& m, const std::string& name) { return m.Require(name); })
        .Method("LuaGC", [](LuaManager& m) { m.LuaGC(); })
        .Method("AttachProfiler", [](LuaManager& m) { m.AttachProfiler(); })
        .Method("DetachProfiler", [](LuaManager& m) { m.DetachProfiler(); });
    engine::lua::Class<LuaLoader>(L, "LuaLoader").StaticProperty("is64", [] { return LuaLoader::is64; });
    // A method with variable arguments goes into the instance methods through the metatable.
    if (engine::lua::PushMetatable(L, &engine::lua::ClassOf<LuaManager>())) {
        lua_getfield(L, -1, "__methods");
        lua_pushcfunction(L, CallFunction);
        lua_setfield(L, -2, "CallFunction");
        lua_pop(L, 2);
    }
}

}  // namespace qv
