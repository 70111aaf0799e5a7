#include "engine/lua/LuaObjects.h"

#include <lua.hpp>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"

namespace engine::lua {
namespace {

// Registry keys: their addresses are unique light userdata.
char kCacheKey;
char kBoxMarker;

std::unordered_map<std::type_index, const ClassInfo*>& ObjectTypes() {
    static std::unordered_map<std::type_index, const ClassInfo*> types;
    return types;
}

int IsNull(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    if (!null && IsBoundObject(L, 1)) null = ToObject(L, 1) == nullptr;
    lua_pushboolean(L, null);
    return 1;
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

void OpenObjects(lua_State* L) {
    lua_pushlightuserdata(L, &kCacheKey);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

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
    lua_pop(L, 2);
    return ours ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

bool IsBoundObject(lua_State* L, int index) {
    Box* box = ToBox(L, index);
    return box && box->info->isObject;
}

Object* ToObject(lua_State* L, int index) {
    Box* box = ToBox(L, index);
    if (!box || !box->info->isObject) return nullptr;
    return static_cast<ObjectBox*>(box)->ref.get();
}

void PushObject(lua_State* L, Object* object, const ClassInfo* fallback) {
    if (!object || !object->handle() || !object->handle()->object) {
        lua_pushnil(L);
        return;
    }
    const ClassInfo* info = nullptr;
    auto it = ObjectTypes().find(std::type_index(typeid(*object)));
    if (it != ObjectTypes().end() && PushMetatable(L, it->second)) {
        lua_pop(L, 1);
        info = it->second;
    } else if (fallback && PushMetatable(L, fallback)) {
        lua_pop(L, 1);
        info = fallback;
    } else {
        info = &ClassOf<Object>();
    }

    lua_pushlightuserdata(L, &kCacheKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    int cache = lua_gettop(L);
    lua_rawgeti(L, cache, object->GetInstanceID());
    if (Box* box = ToBox(L, -1)) {
        if (box->info->isObject && static_cast<ObjectBox*>(box)->ref.get() == object) {
            lua_remove(L, cache);
            return;
        }
    }
    lua_pop(L, 1);
    auto* box = static_cast<ObjectBox*>(lua_newuserdata(L, sizeof(ObjectBox)));
    ::new (static_cast<void*>(box)) ObjectBox{{info}, Ref<Object>(object)};
    SetBoxMetatable(L, info);
    lua_pushvalue(L, -1);
    lua_rawseti(L, cache, object->GetInstanceID());
    lua_remove(L, cache);
}

void* NewValueStorage(lua_State* L, size_t size, const ClassInfo* info) {
    if (!PushMetatable(L, info))
        throw ScriptError("native type " + (info->name.empty() ? "?" : info->name) + " is not bound");
    lua_pop(L, 1);
    return lua_newuserdata(L, size);
}

void SetBoxMetatable(lua_State* L, const ClassInfo* info) {
    PushMetatable(L, info);
    lua_setmetatable(L, -2);
}

}  // namespace engine::lua
