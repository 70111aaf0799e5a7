// Conversions between native values and the Lua stack, used by the bound functions:
//   Stack<T>::Push(L, value)   pushes one value
//   Stack<T>::Is(L, index)     true when the value can be read as T (overload choice)
//   Stack<T>::Get(L, index)    reads it, or throws ArgError
// Booleans are strict (nil reads as false), integers are checked for range, 64-bit integers
// keep their value (see LuaInt64.h), texts are strict (numbers are not texts), byte arrays are
// byte strings, engine object pointers read nil and destroyed objects as null, engine object
// references refuse them, classes bound by reference travel by pointer (see LuaObjects.h) and
// other class types are value boxes.
// Main thread only (the state's thread).
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaInt64.h"
#include "engine/lua/LuaObjects.h"
#include "engine/lua/LuaValue.h"

namespace engine::lua {

// A bad argument: the index and what was expected.
class ArgError : public ScriptError {
public:
    ArgError(int index, const std::string& text) : ScriptError(text), index(index) {}
    int index;
};

[[noreturn]] inline void ThrowArg(lua_State* L, int index, const char* expected) {
    throw ArgError(index, std::string(expected) + " expected, got " + luaL_typename(L, index));
}

template <class T, class Enable = void>
struct Stack;

template <>
struct Stack<bool> {
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool Is(lua_State* L, int i) { return lua_isboolean(L, i) || lua_isnoneornil(L, i); }
    // Strict as the other types: a string, number, table or function is refused (`"no"` and 0
    // would read as true); nil and a missing argument read as false.
    static bool Get(lua_State* L, int i) {
        if (!lua_isboolean(L, i) && !lua_isnoneornil(L, i)) ThrowArg(L, i, "boolean");
        return lua_toboolean(L, i) != 0;
    }
};

// Integers that a double holds exactly (up to 32 bits).
template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && (sizeof(T) < 8)>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) ThrowArg(L, i, "number");
        double d = lua_tonumber(L, i);
        if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<T>::min()) ||
            d > static_cast<double>(std::numeric_limits<T>::max())) {
            throw ArgError(i, "number out of range");
        }
        return static_cast<T>(d);
    }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && (sizeof(T) == 8)>> {
    static void Push(lua_State* L, T v) {
        // Unsigned values above the signed range keep their bits in the box (no rounding).
        Int64::Push(L, static_cast<int64_t>(v));
    }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER || Int64::Is(L, i); }
    static T Get(lua_State* L, int i) {
        int64_t v = 0;
        if (lua_type(L, i) == LUA_TSTRING || !Int64::Get(L, i, v)) ThrowArg(L, i, "integer");
        return static_cast<T>(v);
    }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) ThrowArg(L, i, "number");
        return static_cast<T>(lua_tonumber(L, i));
    }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void Push(lua_State* L, T v) { Stack<U>::Push(L, static_cast<U>(v)); }
    static bool Is(lua_State* L, int i) { return Stack<U>::Is(L, i); }
    static T Get(lua_State* L, int i) { return static_cast<T>(Stack<U>::Get(L, i)); }
};

template <>
struct Stack<std::string> {
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TSTRING) ThrowArg(L, i, "string");
        size_t len = 0;
        const char* s = lua_tolstring(L, i, &len);
        return std::string(s, len);
    }
};

template <>
struct Stack<std::string_view> {
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    // Valid while the value stays on the stack (the length of the call).
    static std::string_view Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TSTRING) ThrowArg(L, i, "string");
        size_t len = 0;
        const char* s = lua_tolstring(L, i, &len);
        return std::string_view(s, len);
    }
};

template <>
struct Stack<const char*> {
    static void Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static const char* Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TSTRING) ThrowArg(L, i, "string");
        return lua_tostring(L, i);
    }
};

template <>
struct Stack<LuaValue> {
    static void Push(lua_State* L, const LuaValue& v) { v.Push(L); }
    static bool Is(lua_State*, int) { return true; }
    static LuaValue Get(lua_State* L, int i) { return LuaValue::FromStack(L, i); }
};

template <>
struct Stack<LuaRef> {
    static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
    static bool Is(lua_State*, int) { return true; }
    static LuaRef Get(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
};

template <>
struct Stack<LuaFunction> {
    static void Push(lua_State* L, const LuaFunction& v) { v.Push(L); }
    static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
    static LuaFunction Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArg(L, i, "function");
        return LuaFunction(LuaRef::FromStack(L, i));
    }
};

template <>
struct Stack<LuaTable> {
    static void Push(lua_State* L, const LuaTable& v) { v.Push(L); }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
    static LuaTable Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArg(L, i, "table");
        return LuaTable(LuaRef::FromStack(L, i));
    }
};

template <class T>
struct Stack<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v)
            Stack<T>::Push(L, *v);
        else
            lua_pushnil(L);
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::Is(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return std::optional<T>(Stack<T>::Get(L, i));
    }
};

// Byte arrays travel as byte strings (embedded zeros included), never as tables of numbers.
template <>
struct Stack<std::vector<uint8_t>> {
    static void Push(lua_State* L, const std::vector<uint8_t>& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::vector<uint8_t> Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TSTRING) ThrowArg(L, i, "byte string");
        size_t len = 0;
        const auto* s = reinterpret_cast<const uint8_t*>(lua_tolstring(L, i, &len));
        return std::vector<uint8_t>(s, s + len);
    }
};

template <>
struct Stack<std::span<const uint8_t>> {
    static void Push(lua_State* L, std::span<const uint8_t> v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    // Valid while the value stays on the stack (the length of the call).
    static std::span<const uint8_t> Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TSTRING) ThrowArg(L, i, "byte string");
        size_t len = 0;
        const auto* s = reinterpret_cast<const uint8_t*>(lua_tolstring(L, i, &len));
        return std::span<const uint8_t>(s, len);
    }
};

// Key/value lists come from script tables walked as pairs (in the table's own order) and go
// back as tables.
template <class K, class V>
struct Stack<std::vector<std::pair<K, V>>> {
    static void Push(lua_State* L, const std::vector<std::pair<K, V>>& v) {
        lua_createtable(L, 0, static_cast<int>(v.size()));
        for (const auto& [k, val] : v) {
            Stack<K>::Push(L, k);
            Stack<V>::Push(L, val);
            lua_rawset(L, -3);
        }
    }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static std::vector<std::pair<K, V>> Get(lua_State* L, int i) {
        if (!lua_istable(L, i)) ThrowArg(L, i, "table");
        const int abs = i > 0 ? i : lua_gettop(L) + i + 1;
        const int top = lua_gettop(L);
        std::vector<std::pair<K, V>> out;
        lua_pushnil(L);
        while (lua_next(L, abs)) {
            try {
                // A number key is read as text when K is a text, without touching the key
                // lua_next walks with.
                lua_pushvalue(L, -2);
                if constexpr (std::is_same_v<K, std::string>) {
                    if (lua_type(L, -1) == LUA_TNUMBER) lua_tostring(L, -1);
                }
                K key = Stack<K>::Get(L, -1);
                lua_pop(L, 1);
                out.emplace_back(std::move(key), Stack<V>::Get(L, -1));
            } catch (const ArgError& e) {
                lua_settop(L, top);
                throw ArgError(abs, std::string("entry: ") + e.what());
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

// Arrays travel as sequences (1-based tables).
template <class T>
struct Stack<std::vector<T>> {
    static void Push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t k = 0; k < v.size(); ++k) {
            if constexpr (std::is_same_v<T, bool>)
                Stack<bool>::Push(L, static_cast<bool>(v[k]));
            else
                Stack<T>::Push(L, v[k]);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static std::vector<T> Get(lua_State* L, int i) {
        if (!lua_istable(L, i)) ThrowArg(L, i, "table");
        int abs = i > 0 ? i : lua_gettop(L) + i + 1;
        std::vector<T> out;
        size_t n = lua_objlen(L, abs);
        out.reserve(n);
        for (size_t k = 1; k <= n; ++k) {
            lua_rawgeti(L, abs, static_cast<int>(k));
            try {
                out.push_back(Stack<T>::Get(L, -1));
            } catch (const ArgError& e) {
                lua_pop(L, 1);
                throw ArgError(abs, std::string("element ") + std::to_string(k) + ": " + e.what());
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

// The native object behind a box of an engine object class, with its class check.
template <class T>
T* CastObject(Box* box) {
    Object* o = static_cast<ObjectBox*>(box)->ref.get();
    if (!o) return nullptr;
    if (box->info == &ClassOf<T>()) return static_cast<T*>(o);
    return dynamic_cast<T*>(o);
}

// The engine object box at `i` (the exact class by one pointer compare, else any object box).
template <class T>
ObjectBox* ObjectBoxAt(lua_State* L, int i) {
    Box* box = ToExactBox(L, i, &ClassOf<T>());
    if (!box) box = ToBox(L, i);
    return box && box->holding == Holding::Object ? static_cast<ObjectBox*>(box) : nullptr;
}

// Engine objects by pointer: nil and destroyed objects read as null.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    using U = std::remove_cv_t<T>;
    static void Push(lua_State* L, T* v) { PushObject(L, const_cast<U*>(v), &ClassOf<U>()); }
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return true;
        ObjectBox* box = ObjectBoxAt<U>(L, i);
        if (!box) return false;
        Object* o = box->ref.get();
        return !o || dynamic_cast<T*>(o) != nullptr;
    }
    static T* Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        ObjectBox* box = ObjectBoxAt<U>(L, i);
        if (!box) ThrowArg(L, i, ClassOf<U>().name.c_str());
        if (!box->ref.get()) return nullptr;
        T* t = CastObject<U>(box);
        if (!t) throw ArgError(i, ClassOf<U>().name + " expected, got " + box->info->name);
        return t;
    }
};

template <class T>
struct Stack<Ref<T>> {
    static void Push(lua_State* L, const Ref<T>& v) { Stack<T*>::Push(L, v.get()); }
    static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
    static Ref<T> Get(lua_State* L, int i) { return Ref<T>(Stack<T*>::Get(L, i)); }
};

// Engine objects by reference (method receivers): a destroyed object is an error.
template <class T>
struct Stack<T, std::enable_if_t<std::is_class_v<T> && std::is_base_of_v<Object, T>>> {
    static void Push(lua_State* L, T& v) { Stack<T*>::Push(L, &v); }
    static bool Is(lua_State* L, int i) {
        ObjectBox* box = ObjectBoxAt<T>(L, i);
        if (!box) return false;
        Object* o = box->ref.get();
        return !o || dynamic_cast<T*>(o) != nullptr;
    }
    static T& Get(lua_State* L, int i) {
        ObjectBox* box = ObjectBoxAt<T>(L, i);
        if (!box) ThrowArg(L, i, ClassOf<T>().name.c_str());
        if (!box->ref.get()) throw ArgError(i, "attempt to use a destroyed " + box->info->name);
        T* t = CastObject<T>(box);
        if (!t) throw ArgError(i, ClassOf<T>().name + " expected, got " + box->info->name);
        return *t;
    }
};

// Shared engine objects (assets) travel as the object; reading one back shares its owner.
template <class T>
struct Stack<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static void Push(lua_State* L, const std::shared_ptr<T>& v) { Stack<T*>::Push(L, v.get()); }
    static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        T* p = Stack<T*>::Get(L, i);
        if (!p) return nullptr;
        if constexpr (requires { p->weak_from_this(); }) {
            if (auto owner = p->weak_from_this().lock()) return std::shared_ptr<T>(owner, p);
        }
        throw ArgError(i, "shared " + ClassOf<T>().name + " expected");
    }
};

template <class T>
struct IsWrapper : std::false_type {};
template <class T>
struct IsWrapper<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Object, T>> {};
template <class K, class V>
struct IsWrapper<std::vector<std::pair<K, V>>> : std::true_type {};
template <class T>
struct IsWrapper<std::optional<T>> : std::true_type {};
template <class T>
struct IsWrapper<std::vector<T>> : std::true_type {};
template <class T>
struct IsWrapper<Ref<T>> : std::true_type {};
template <class T>
struct IsWrapper<std::span<T>> : std::true_type {};
template <class R, class... A>
struct IsWrapper<std::function<R(A...)>> : std::true_type {};

template <class T>
constexpr bool kIsValueClass =
    std::is_class_v<T> && !std::is_base_of_v<Object, T> && !IsWrapper<T>::value && !std::is_same_v<T, std::string> &&
    !std::is_same_v<T, std::string_view> && !std::is_same_v<T, LuaValue> && !std::is_same_v<T, LuaRef> &&
    !std::is_same_v<T, LuaFunction> && !std::is_same_v<T, LuaTable>;

// Classes whose instances can be copied into a value box.
template <class T>
constexpr bool kCanBox = std::is_copy_constructible_v<T> && !std::is_abstract_v<T> && std::is_destructible_v<T>;

// The address that names a native object, the same whichever base it is seen through.
template <class T>
const void* IdentityOf(const T* v) {
    if constexpr (std::is_polymorphic_v<T>)
        return dynamic_cast<const void*>(v);
    else
        return v;
}

// The native T behind a box, or null when it holds none; `dead` tells a T that is gone.
template <class T>
T* FromBox(Box* box, bool& dead) {
    const ClassInfo* want = &ClassOf<T>();
    if constexpr (std::is_base_of_v<Object, T>) {
        if (box->holding != Holding::Object) return nullptr;
        T* t = CastObject<T>(box);
        dead = !t && !static_cast<ObjectBox*>(box)->ref.get();
        return t;
    } else {
        if (box->holding == Holding::Reference) {
            auto* ref = static_cast<RefBox*>(box);
            if (!ref->Get()) {
                dead = box->info->IsA(want);
                return nullptr;
            }
            return static_cast<T*>(CastReference(ref, want));
        }
        if constexpr (kCanBox<T>) {
            // A value box is read only as its own class.
            if (box->holding == Holding::Value && box->info == want) return &static_cast<ValueBox<T>*>(box)->value;
        }
        return nullptr;
    }
}

// The native T behind the box at `i`, or null when it is none; `dead` tells a T that is gone.
template <class T>
T* ClassPointer(lua_State* L, int i, bool& dead) {
    Box* box = ToExactBox(L, i, &ClassOf<T>());
    if (!box) box = ToBox(L, i);
    return box ? FromBox<T>(box, dead) : nullptr;
}

// Other classes: value types (vectors, colours, records) are copied in on push and read in
// place; classes bound by reference (Referenced, or registered as living with the state) are
// pushed by pointer or reference only.
template <class T>
struct Stack<T, std::enable_if_t<kIsValueClass<T>>> {
    static void Push(lua_State* L, const T& v) {
        static_assert(!kIsReferenced<T>, "a class held by reference is pushed by pointer or reference");
        if (ClassOf<T>().holding == Holding::Reference)
            throw ScriptError(ClassOf<T>().name + " is held by reference, not copied");
        NewValue<T>(L, v);
    }
    static bool Is(lua_State* L, int i) {
        bool dead = false;
        return ClassPointer<T>(L, i, dead) != nullptr || dead;
    }
    static T& Get(lua_State* L, int i) {
        bool dead = false;
        if (T* p = ClassPointer<T>(L, i, dead)) return *p;
        const std::string& want = ClassOf<T>().name;
        if (dead) throw ArgError(i, "attempt to use a destroyed " + want);
        ThrowArg(L, i, want.empty() ? "value" : want.c_str());
    }
};

template <class T>
struct Stack<T*, std::enable_if_t<kIsValueClass<T>>> {
    using U = std::remove_cv_t<T>;
    static void Push(lua_State* L, T* v) {
        if (!v) {
            lua_pushnil(L);
            return;
        }
        const ClassInfo* info = &ClassOf<U>();
        if constexpr (kIsReferenced<U>) {
            PushReference(L, const_cast<U*>(v), IdentityOf<U>(v), info, v->scriptHandle());
        } else {
            if (info->holding == Holding::Reference) {
                PushReference(L, const_cast<U*>(v), IdentityOf<U>(v), info, nullptr);
                return;
            }
            if constexpr (kCanBox<U>)
                NewValue<U>(L, *v);
            else
                throw ScriptError((info->name.empty() ? std::string("native type") : info->name) +
                                  " is not bound by reference");
        }
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<U>::Is(L, i); }
    // nil and a released object read as null.
    static T* Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        bool dead = false;
        if (U* p = ClassPointer<U>(L, i, dead)) return p;
        if (dead) return nullptr;
        const std::string& want = ClassOf<U>().name;
        ThrowArg(L, i, want.empty() ? "value" : want.c_str());
    }
};

// Pushes a native result of any supported type. A class object given as an lvalue goes by its
// pointer, so classes held by reference are pushed as themselves (value types are still copied).
template <class T>
void Push(lua_State* L, T&& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, char*>)
        Stack<const char*>::Push(L, value);
    else if constexpr (std::is_lvalue_reference_v<T> && (kIsValueClass<D> || std::is_base_of_v<Object, D>))
        Stack<std::remove_reference_t<T>*>::Push(L, &value);
    else
        Stack<D>::Push(L, value);
}

}  // namespace engine::lua
