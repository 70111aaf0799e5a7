// The Lua binding classes: one registration unit per exposed native class (the files named
// after the class + "Wrap"). RegisterBindings adds them all to the binder, so every script
// state that LuaManager starts has them; call it once at start-up (the executable, tests).
// Main thread only.
#pragma once

struct lua_State;

namespace qv {

void RegisterBindings();

// The units, for tests that bind into a bare state.
void BindDebug(lua_State* L);
void BindValueTypes(lua_State* L);
void BindGameObject(lua_State* L);
void BindTransform(lua_State* L);
void BindUtil(lua_State* L);
void BindLuaManager(lua_State* L);

}  // namespace qv
