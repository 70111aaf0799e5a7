// The userdata of bound native classes. Every box starts with the class it was made for and how
// it holds its native object:
//   - engine objects are held through Ref<Object>, so a destroyed object reads as nil-like (its
//     properties read nil, IsNull(obj) is true, passing it to native code gives null) and calling
//     a method on it raises "attempt to use a destroyed X" instead of touching freed memory;
//   - other classes bound by reference (services, managers, records) are held by pointer, under
//     one of two lifetime rules: the class derives from Referenced, whose destructor clears the
//     handle the box reads through (the same nil-like reading as engine objects), or the class is
//     registered as living as long as the state (LivesWithState), so its boxes never dangle;
//   - value types (vectors, colours, plain records) are copied into their box and destroyed with it.
// The same native object pushed twice gives the same userdata while scripts hold it. An object
// whose dynamic type is not bound is pushed as its nearest bound base class.
// Main thread only (the state's thread).
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

struct lua_State;

namespace engine::lua {

// How the boxes of a class hold their native object.
enum class Holding : uint8_t { Value, Object, Reference };

// A registered class; one per native type, shared by every state (metatables are per state).
struct ClassInfo {
    std::string name;
    const ClassInfo* base = nullptr;
    Holding holding = Holding::Value;
    // Reference classes without a handle: registered as living as long as the state.
    bool livesWithState = false;
    // The native pointer as this class turned into the pointer as `base` (classes held by
    // pointer; engine objects are always held as Object*).
    void* (*toBase)(void*) = nullptr;
    // The native pointer as `base` turned into the pointer as this class when the object is one,
    // else null; set when the base class is polymorphic, so pushes find the nearest bound class.
    void* (*fromBase)(void*) = nullptr;
    // Classes registered with this one as their base.
    std::vector<const ClassInfo*> derived;
    // The registry name of the class's metatable in every state that binds it, so a type
    // check is one lookup and a compare of metatables.
    std::string metaName;

    bool IsA(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base) {
            if (c == other) return true;
        }
        return false;
    }
};

// A variable rather than a function-local static, so reaching it costs no guard check.
template <class T>
inline ClassInfo kClassInfo{};
template <class T>
ClassInfo& ClassOf() {
    return kClassInfo<T>;
}

// A script error raised from inside a bound function: caught at the boundary and turned into
// a Lua error once no native frame with live objects is left.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The flag a by-reference box reads through; cleared when the native object goes away.
struct LiveHandle {
    bool alive = true;
};

// Base of native classes that scripts hold by reference with a handle: the destructor clears
// it, so a released object reads nil-like in scripts. A copy is another object with its own
// handle. The handle is made on the first push.
class Referenced {
public:
    Referenced() = default;
    Referenced(const Referenced&) {}
    Referenced& operator=(const Referenced&) { return *this; }
    ~Referenced() {
        if (handle_) handle_->alive = false;
    }
    const std::shared_ptr<LiveHandle>& scriptHandle() const {
        if (!handle_) handle_ = std::make_shared<LiveHandle>();
        return handle_;
    }

private:
    mutable std::shared_ptr<LiveHandle> handle_;
};

template <class T>
constexpr bool kIsReferenced = std::is_base_of_v<Referenced, T>;

struct Box {
    const ClassInfo* info;
    Holding holding;
};
struct ObjectBox : Box {
    Ref<Object> ref;
};
struct RefBox : Box {
    void* ptr;                           // as `info`'s class
    std::shared_ptr<LiveHandle> handle;  // null: lives as long as the state
    void* Get() const { return !handle || handle->alive ? ptr : nullptr; }
};
template <class T>
struct ValueBox : Box {
    T value;
};

// The class metatable in this state, pushed; false (nothing pushed) when not registered here.
bool PushMetatable(lua_State* L, const ClassInfo* info);
// Makes the per-state tables the boxes need (identity caches, base "Object" class, IsNull).
void OpenObjects(lua_State* L);
// Registers the native type of an engine object class for pushes by dynamic type.
void RegisterObjectType(const std::type_info& type, const ClassInfo* info);
// Records `info` as a class derived from `base`, so pushes of a base pointer can find it.
void RegisterDerived(const ClassInfo* base, ClassInfo* info);

// The box at `index`, or null when the value is not a bound userdata.
Box* ToBox(lua_State* L, int index);
// The box at `index` when its metatable is the one of `info` in this state (a compare of
// metatables), else null.
Box* ToExactBox(lua_State* L, int index, const ClassInfo* info);
bool IsBoundObject(lua_State* L, int index);
// The live engine object at `index`; null for nil, destroyed objects and other values.
Object* ToObject(lua_State* L, int index);
// Pushes an engine object as its most derived bound class (its nearest bound base when its own
// type is not bound; `fallback`, the static type, when nothing closer is known); nil for null
// or destroyed objects.
void PushObject(lua_State* L, Object* object, const ClassInfo* fallback = nullptr);
// Pushes a native object by reference as the nearest bound class at or below `info`; `ptr` is
// the pointer as `info`'s class, `identity` the address that names the object (its most
// derived address) and `handle` its live flag (null for classes that live with the state).
void PushReference(lua_State* L, void* ptr, const void* identity, const ClassInfo* info,
                   std::shared_ptr<LiveHandle> handle);
// The pointer of a live by-reference box as `want`'s class; null when the object is gone or the
// box's class is not a `want`.
void* CastReference(const RefBox* box, const ClassInfo* want);
// Drops the state's cached boxes of destroyed engine objects (the scripts' own references stay
// nil-like); returns how many went. Recorded as "Lua.SweepDestroyedObjects".
int SweepDestroyedObjects(lua_State* L);
// True when the box's native object is gone (a destroyed engine object or a released reference).
inline bool IsDeadBox(const Box* box) {
    switch (box->holding) {
        case Holding::Object:
            return static_cast<const ObjectBox*>(box)->ref.get() == nullptr;
        case Holding::Reference:
            return static_cast<const RefBox*>(box)->Get() == nullptr;
        case Holding::Value:
            return false;
    }
    return false;
}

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
    box->holding = Holding::Value;
    ::new (static_cast<void*>(&box->value)) T(std::forward<A>(args)...);
    SetBoxMetatable(L, info);
    return &box->value;
}

}  // namespace engine::lua
