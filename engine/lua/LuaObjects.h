// The userdata of bound native classes. Every box starts with the class it was made for;
// engine objects are held through Ref<Object>, so a destroyed object reads as nil-like (its
// properties read nil, IsNull(obj) is true, passing it to native code gives null) and calling
// a method on it raises a clear script error instead of touching freed memory. Value types
// (vectors, colours, plain records) are copied into their box and destroyed with it.
// An engine object pushed twice gives the same userdata while the script holds it.
// Main thread only (the state's thread).
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

struct lua_State;

namespace engine::lua {

// A registered class; one per native type, shared by every state (metatables are per state).
struct ClassInfo {
    std::string name;
    const ClassInfo* base = nullptr;
    bool isObject = false;
    bool IsA(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base) {
            if (c == other) return true;
        }
        return false;
    }
};

template <class T>
ClassInfo& ClassOf() {
    static ClassInfo info;
    return info;
}

// A script error raised from inside a bound function: caught at the boundary and turned into
// a Lua error once no native frame with live objects is left.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Box {
    const ClassInfo* info;
};
struct ObjectBox : Box {
    Ref<Object> ref;
};
template <class T>
struct ValueBox : Box {
    T value;
};

// The class metatable in this state, pushed; false (nothing pushed) when not registered here.
bool PushMetatable(lua_State* L, const ClassInfo* info);
// Makes the per-state tables the boxes need (identity cache, base "Object" class, IsNull).
void OpenObjects(lua_State* L);
// Registers the native type of an engine object class for pushes by dynamic type.
void RegisterObjectType(const std::type_info& type, const ClassInfo* info);

// The box at `index`, or null when the value is not a bound userdata.
Box* ToBox(lua_State* L, int index);
bool IsBoundObject(lua_State* L, int index);
// The live engine object at `index`; null for nil, destroyed objects and other values.
Object* ToObject(lua_State* L, int index);
// Pushes an engine object as its most derived registered class (`fallback` when its own type
// is not registered in this state); nil for null or destroyed objects.
void PushObject(lua_State* L, Object* object, const ClassInfo* fallback = nullptr);

// Allocates a value box of T in this state's metatable of T; throws ScriptError when T is
// not registered here.
template <class T, class... A>
T* NewValue(lua_State* L, A&&... args);

// Helpers for NewValue, kept out of line.
void* NewValueStorage(lua_State* L, size_t size, const ClassInfo* info);
void SetBoxMetatable(lua_State* L, const ClassInfo* info);

template <class T, class... A>
T* NewValue(lua_State* L, A&&... args) {
    const ClassInfo* info = &ClassOf<T>();
    void* mem = NewValueStorage(L, sizeof(ValueBox<T>), info);
    auto* box = static_cast<ValueBox<T>*>(mem);
    box->info = info;
    ::new (static_cast<void*>(&box->value)) T(std::forward<A>(args)...);
    SetBoxMetatable(L, info);
    return &box->value;
}

}  // namespace engine::lua
