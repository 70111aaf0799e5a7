/*
 * Wraps native objects in userdata boxes and reads them back. A push gives nil for a dead object,
 * reuses the box found in a weak cache, or makes and caches one for the nearest class bound in
 * this state. Class infos are shared by all states, while metatables and caches sit in each
 * state's registry, so OpenObjects has to run in a state before the first push. Reading goes
 * through ToBox, which tells boxes from other userdata.
 */
#include "engine/lua/LuaObjects.h"

#include <lua.hpp>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MemoryCleanup.h"
#include "engine/lua/LuaClass.h"

namespace engine::lua {
namespace {

// Registry keys: their addresses are unique light userdata.
char kCacheKey;
// This cache is keyed by native address, the one above by instance ID.
char kRefCacheKey;
// A true value under this address in a metatable marks its userdata as a box.
char kBoxMarker;

std::unordered_map<std::type_index, const ClassInfo*>& ObjectTypes() {
    // Made on first use, so types can be registered during static initialisation.
    static std::unordered_map<std::type_index, const ClassInfo*> types;
    return types;
}

int IsNull(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    if (!null) {
        Box* box = ToBox(L, 1);
        // Other values, such as 0, false or a foreign userdata, are not null.
        null = box && IsDeadBox(box);
    }
    lua_pushboolean(L, null);
    return 1;
}

// A weak-valued table in the registry under `key`.
void NewWeakCache(lua_State* L, void* key) {
    lua_pushlightuserdata(L, key);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool IsBound(lua_State* L, const ClassInfo* info) {
    if (!PushMetatable(L, info)) return false;
    lua_pop(L, 1);
    return true;
}

// The chain of bound-or-not classes from `start` down to the dynamic type's nearest registered
// class, with the pointer as each of them.
struct Step {
    const ClassInfo* info;
    void* ptr;
};
constexpr int kMaxDepth = 32;
// At each level the first derived class that accepts the pointer is taken, in registration order.
// If Leaf derives from Middle and Middle from Base, walking a Leaf object from Base fills in all
// three and returns 3. The result is at least 1, for `start` itself.
int WalkDown(const ClassInfo* start, void* ptr, Step (&path)[kMaxDepth]) {
    int n = 0;
    path[n++] = {start, ptr};
    while (n < kMaxDepth) {
        const Step& at = path[n - 1];
        const Step* next = nullptr;
        Step found{};
        for (const ClassInfo* d : at.info->derived) {
            if (!d->fromBase) continue;
            if (void* q = d->fromBase(at.ptr)) {
                found = {d, q};
                next = &found;
                break;
            }
        }
        if (!next) break;
        path[n++] = found;
    }
    return n;
}

// The deepest class of the path bound in this state, or -1.
int DeepestBound(lua_State* L, const Step* path, int n) {
    // Searches from the deep end: with only the first two of three classes bound, the answer is 1.
    for (int k = n - 1; k >= 0; --k) {
        if (IsBound(L, path[k].info)) return k;
    }
    return -1;
}

}  // namespace

const void* BoxMarkerKey() { return &kBoxMarker; }

bool PushMetatable(lua_State* L, const ClassInfo* info) {
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

void RegisterObjectType(const std::type_info& type, const ClassInfo* info) {
    ObjectTypes()[std::type_index(type)] = info;
}

void RegisterDerived(const ClassInfo* base, ClassInfo* info) {
    auto& list = const_cast<ClassInfo*>(base)->derived;
    // The list is shared by all states, so registering the same class again must not add it twice.
    for (const ClassInfo* d : list) {
        if (d == info) return;
    }
    list.push_back(info);
}

void OpenObjects(lua_State* L) {
    NewWeakCache(L, &kCacheKey);
    NewWeakCache(L, &kRefCacheKey);

    Class<Object>(L, "Object")
        // A component answers with the name of its object, as the engine shows it.
        .Property("name",
                  [](Object& o) {
                      if (auto* c = dynamic_cast<Component*>(&o)) return c->objectName();
                      return o.name();
                  })
        .Method("GetInstanceID", [](Object& o) { return o.GetInstanceID(); });
    lua_pushcfunction(L, IsNull);
    lua_setglobal(L, "IsNull");
}

Box* ToBox(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    if (!lua_getmetatable(L, index)) return nullptr;
    lua_pushlightuserdata(L, &kBoxMarker);
    lua_rawget(L, -2);
    bool ours = lua_toboolean(L, -1) != 0;
    // Both pushes go before `index` is used again: a relative index such as -1 would otherwise
    // name the marker's value.
    lua_pop(L, 2);
    return ours ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

Box* ToExactBox(lua_State* L, int index, const ClassInfo* info) {
    if (info->metaName.empty()) return nullptr;
    return static_cast<Box*>(luaL_testudata(L, index, info->metaName.c_str()));
}

bool IsBoundObject(lua_State* L, int index) {
    Box* box = ToBox(L, index);
    return box && box->holding == Holding::Object;
}

Object* ToObject(lua_State* L, int index) {
    Box* box = ToBox(L, index);
    if (!box || box->holding != Holding::Object) return nullptr;
    return static_cast<ObjectBox*>(box)->ref.get();
}

void* CastReference(const RefBox* box, const ClassInfo* want) {
    void* p = box->Get();
    const ClassInfo* c = box->info;
    // Each step up converts the pointer too, since a base may sit at another offset in the object.
    // A dead box starts with null and so gives null.
    while (p && c && c != want) {
        if (!c->toBase) return nullptr;
        p = c->toBase(p);
        c = c->base;
    }
    return c == want ? p : nullptr;
}

void PushObject(lua_State* L, Object* object, const ClassInfo* fallback) {
    if (!object || !object->handle() || !object->handle()->object) {
        lua_pushnil(L);
        return;
    }
    const ClassInfo* info = nullptr;
    auto it = ObjectTypes().find(std::type_index(typeid(*object)));
    if (it != ObjectTypes().end() && IsBound(L, it->second)) {
        info = it->second;
    } else {
        // Not bound as itself: the nearest bound class on its chain from the root.
        Step path[kMaxDepth];
        int n = WalkDown(&ClassOf<Object>(), object, path);
        int k = DeepestBound(L, path, n);
        info = k >= 0 ? path[k].info : &ClassOf<Object>();
        // The static type wins only when it lies below the class found: if the walk ends at Object
        // and `fallback` is a bound component class, the box gets that class.
        if (fallback && fallback != info && fallback->IsA(info) && IsBound(L, fallback)) info = fallback;
    }

    lua_pushlightuserdata(L, &kCacheKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    int cache = lua_gettop(L);
    lua_rawgeti(L, cache, object->GetInstanceID());
    if (Box* box = ToBox(L, -1)) {
        // An entry under this ID may be a dead box, whose ref gives null, so the object itself is
        // compared. A reused box keeps the class of its first push, whatever `fallback` is now.
        if (box->holding == Holding::Object && static_cast<ObjectBox*>(box)->ref.get() == object) {
            lua_remove(L, cache);
            return;
        }
    }
    lua_pop(L, 1);
    auto* box = static_cast<ObjectBox*>(lua_newuserdata(L, sizeof(ObjectBox)));
    ::new (static_cast<void*>(box)) ObjectBox{{info, Holding::Object}, Ref<Object>(object)};
    // Set only once the box is constructed, so that nothing in the metatable meets raw memory.
    SetBoxMetatable(L, info);
    lua_pushvalue(L, -1);
    lua_rawseti(L, cache, object->GetInstanceID());
    lua_remove(L, cache);
}

int SweepDestroyedObjects(lua_State* L) {
    MemoryCleanup::Record("Lua.SweepDestroyedObjects");
    lua_pushlightuserdata(L, &kCacheKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    const int cache = lua_gettop(L);
    int swept = 0;
    lua_pushnil(L);
    while (lua_next(L, cache) != 0) {
        const Box* box = ToBox(L, -1);
        // Leaves the key on top, where lua_next needs it. The box can still be read, as nothing
        // allocates before its last use and no collection can start.
        lua_pop(L, 1);
        if (box && box->holding == Holding::Object && IsDeadBox(box)) {
            // Clearing a field that exists is allowed during the traversal.
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, cache);
            ++swept;
        }
    }
    lua_pop(L, 1);
    return swept;
}

void PushReference(lua_State* L, void* ptr, const void* identity, const ClassInfo* info,
                   std::shared_ptr<LiveHandle> handle) {
    // A null handle means the object lives as long as the state, so only a handle that is present
    // can refuse the push.
    if (!ptr || (handle && !handle->alive)) {
        lua_pushnil(L);
        return;
    }
    lua_pushlightuserdata(L, &kRefCacheKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const int cache = lua_gettop(L);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_rawget(L, cache);
    if (Box* box = ToBox(L, -1)) {
        auto* ref = static_cast<RefBox*>(box);
        // An address can be reused by a later object, which the handle and liveness tests catch,
        // or shared by an object and its first member, which IsA tells apart.
        if (box->holding == Holding::Reference && ref->handle == handle && ref->Get() && box->info->IsA(info)) {
            lua_remove(L, cache);
            return;
        }
    }
    lua_pop(L, 1);

    // The nearest bound class: down to the dynamic type, else up the static type's bases.
    Step path[kMaxDepth];
    int n = WalkDown(info, ptr, path);
    int k = DeepestBound(L, path, n);
    Step chosen{};
    if (k >= 0) {
        chosen = path[k];
    } else {
        chosen = {info, ptr};
        while (chosen.info && !IsBound(L, chosen.info)) {
            // The pointer moves first, while chosen.info still names the class whose toBase
            // applies to it.
            chosen.ptr = chosen.info->toBase ? chosen.info->toBase(chosen.ptr) : nullptr;
            chosen.info = chosen.info->toBase ? chosen.info->base : nullptr;
        }
        if (!chosen.info) {
            // Drops the cache table, so the throw leaves the caller's stack as it was.
            lua_settop(L, cache - 1);
            throw ScriptError("native type " + (info->name.empty() ? std::string("?") : info->name) + " is not bound");
        }
    }
    // The box shares the handle, so the flag can still be read after the native object is gone.
    auto* box = static_cast<RefBox*>(lua_newuserdata(L, sizeof(RefBox)));
    ::new (static_cast<void*>(box)) RefBox{{chosen.info, Holding::Reference}, chosen.ptr, std::move(handle)};
    SetBoxMetatable(L, chosen.info);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_pushvalue(L, -2);
    lua_rawset(L, cache);
    lua_remove(L, cache);
}

void* NewValueStorage(lua_State* L, size_t size, const ClassInfo* info) {
    // Checked before allocating, so a throw leaves nothing on the stack. The memory returned is
    // raw and its userdata lies on top; the caller fills it, then calls SetBoxMetatable.
    if (!PushMetatable(L, info))
        throw ScriptError("native type " + (info->name.empty() ? "?" : info->name) + " is not bound");
    lua_pop(L, 1);
    return lua_newuserdata(L, size);
}

void SetBoxMetatable(lua_State* L, const ClassInfo* info) {
    // The result is not tested: `info` has to be bound in this state, or the box would not be at
    // -2 below.
    PushMetatable(L, info);
    lua_setmetatable(L, -2);
}

}  // namespace engine::lua
