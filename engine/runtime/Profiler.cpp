/*
 * Reads the C heap figures from glibc's mallinfo2 and the managed figure from the Lua collector of
 * the registered state. The figures are queried afresh on a call; only the switch and the borrowed
 * state pointer are kept here.
 */
#include "engine/runtime/Profiler.h"

#include <malloc.h>

#include <lua.hpp>

#include "engine/lua/LuaState.h"

namespace engine {

bool Profiler::enabled = false;

namespace {
const lua::LuaState* g_scriptState = nullptr;
}

std::size_t Profiler::GetTotalReservedMemory() {
    const struct mallinfo2 info = mallinfo2();
    return info.arena + info.hblkhd;
}

std::size_t Profiler::GetTotalAllocatedMemory() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t Profiler::GetManagedHeapSize() { return GetManagedUsedSize(); }

std::size_t Profiler::GetManagedUsedSize() {
    if (!g_scriptState || !g_scriptState->IsOpen()) return 0;
    lua_State* L = g_scriptState->L();
    // Lua reports whole kilobytes and the leftover bytes separately: 3 and 100 give 3 * 1024 + 100
    // = 3172.
    return static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 +
           static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
}

void Profiler::SetScriptState(const lua::LuaState* state) { g_scriptState = state; }

const lua::LuaState* Profiler::ScriptState() { return g_scriptState; }

void Profiler::Reset() {
    enabled = false;
    g_scriptState = nullptr;
}

}  // namespace engine
