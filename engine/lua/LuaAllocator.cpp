#include "engine/lua/LuaAllocator.h"

#include <cstring>
#include <lua.hpp>
#include <string>

#include "engine/core/Debug.h"

namespace engine::lua {
namespace {

size_t gMemoryLimit = kDefaultScriptMemoryLimit;

char kHeapKey;

// The count of one state's heap. The blocks come from LuaJIT's own allocator, which the count
// stands in front of; when the state closes, the finalizer of a registry sentinel puts that
// allocator back (its close then frees its whole arena at once) and frees the count. A close that
// waits for a running script leaves the state alive past its LuaState, so the count goes with
// the state, not with that object.
struct Heap {
    lua_Alloc inner = nullptr;
    void* innerData = nullptr;
    size_t used = 0;
    int scriptCalls = 0;  // native->script calls running (NoteScriptCallBegin/End)
    bool refused = false;
};

// Nothing here may use the Lua API: the allocator runs inside the state's own operations.
void* HeapAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* heap = static_cast<Heap*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize > old && heap->scriptCalls > 0 && gMemoryLimit > 0) {
        const size_t grow = nsize - old;
        // Compared before anything is allocated: a 2 GiB string asked for is never touched.
        if (grow > gMemoryLimit || heap->used > gMemoryLimit - grow) {
            heap->refused = true;
            return nullptr;
        }
    }
    void* block = heap->inner(heap->innerData, ptr, osize, nsize);
    if (nsize == 0) {
        heap->used -= old;
        return block;
    }
    if (!block) return nullptr;  // the old block stays as it was
    heap->used = heap->used - old + nsize;
    return block;
}

int ReleaseHeap(lua_State* L) {
    auto** slot = static_cast<Heap**>(lua_touserdata(L, 1));
    if (slot && *slot) {
        lua_setallocf(L, (*slot)->inner, (*slot)->innerData);
        delete *slot;
        *slot = nullptr;
    }
    return 0;
}

Heap* HeapOf(lua_State* L) {
    void* ud = nullptr;
    if (!L || lua_getallocf(L, &ud) != HeapAlloc) return nullptr;
    return static_cast<Heap*>(ud);
}

constexpr const char* kCollectOptions[] = {"collect", "step", "count"};

// Upvalue 1: the library's collectgarbage.
int CollectGarbage(lua_State* L) {
    const char* option = luaL_optstring(L, 1, "collect");
    for (const char* allowed : kCollectOptions) {
        if (std::strcmp(option, allowed) == 0) {
            lua_pushvalue(L, lua_upvalueindex(1));
            lua_insert(L, 1);
            lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
            return lua_gettop(L);
        }
    }
    return luaL_error(L, "collectgarbage('%s') is not available to scripts: only \"collect\", \"step\" and \"count\"",
                      option);
}

}  // namespace

void SetScriptMemoryLimit(size_t bytes) { gMemoryLimit = bytes; }
size_t ScriptMemoryLimit() { return gMemoryLimit; }

lua_State* NewBudgetedState() {
    lua_State* L = luaL_newstate();
    if (!L) return nullptr;
    auto* heap = new Heap();
    heap->inner = lua_getallocf(L, &heap->innerData);
    lua_pushlightuserdata(L, &kHeapKey);
    auto** slot = static_cast<Heap**>(lua_newuserdata(L, sizeof(Heap*)));
    *slot = heap;
    lua_newtable(L);
    lua_pushcfunction(L, ReleaseHeap);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // What the state holds so far, to the byte: LuaJIT counts its blocks with the same sizes.
    heap->used =
        static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
    lua_setallocf(L, HeapAlloc, heap);
    return L;
}

size_t HeapBytes(lua_State* L) {
    const Heap* heap = HeapOf(L);
    return heap ? heap->used : 0;
}

void NoteScriptCallBegin(lua_State* L) {
    if (Heap* heap = HeapOf(L)) ++heap->scriptCalls;
}

void NoteScriptCallEnd(lua_State* L, bool closing) {
    Heap* heap = HeapOf(L);
    if (!heap || --heap->scriptCalls > 0 || !heap->refused) return;
    heap->refused = false;
    if (closing) return;
    Debug::LogWarning("[Lua] a script reached the heap's budget of " + std::to_string(gMemoryLimit >> 20) +
                      " MiB: its allocation failed with \"not enough memory\"; collecting the garbage");
    lua_gc(L, LUA_GCCOLLECT, 0);
}

void LimitCollectGarbage(lua_State* L) {
    lua_getglobal(L, "collectgarbage");
    lua_pushcclosure(L, CollectGarbage, 1);
    lua_setglobal(L, "collectgarbage");
}

}  // namespace engine::lua
