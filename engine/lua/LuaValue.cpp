/*
 * Moves values between Lua stack slots and the variant inside a LuaValue. Read picks the
 * alternative from the slot's Lua type, and PushAny visits the alternative held and pushes its Lua
 * counterpart. The accessors never raise: an alternative they do not cover gives a neutral default
 * such as 0, an empty text or null.
 */
#include "engine/lua/LuaValue.h"

#include <cmath>
#include <limits>
#include <lua.hpp>

#include "engine/core/Component.h"
#include "engine/lua/LuaInt64.h"
#include "engine/lua/LuaObjects.h"

namespace engine::lua {

// Returns the variant itself so the constructor's member is built in place, without a move.
LuaValue::Variant LuaValue::Read(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return Variant(std::in_place_type<bool>, lua_toboolean(L, index) != 0);
        case LUA_TNUMBER:
            return Variant(std::in_place_type<double>, static_cast<double>(lua_tonumber(L, index)));
        case LUA_TSTRING: {
            size_t len = 0;
            // The type check comes first because lua_tolstring would turn a number in the slot
            // into a string in place. The length is kept so texts with embedded zeros survive.
            const char* s = lua_tolstring(L, index, &len);
            return Variant(std::in_place_type<std::string>, s, len);
        }
        case LUA_TUSERDATA: {
            int64_t i = 0;
            // A box becomes an exact integer; userdata that is neither a box nor a bound object
            // stays a handle.
            if (Int64::Is(L, index) && Int64::Get(L, index, i)) return Variant(std::in_place_type<int64_t>, i);
            if (IsBoundObject(L, index)) return Variant(std::in_place_type<Ref<Object>>, ToObject(L, index));
            return Variant(std::in_place_type<LuaRef>, LuaRef::FromStack(L, index));
        }
        default:
            return Variant(std::in_place_type<LuaRef>, LuaRef::FromStack(L, index));
    }
}

void LuaValue::PushNumber(lua_State* L, double d) { lua_pushnumber(L, d); }

// Integers go out through Int64::Push because a double is exact only up to 2^53. The last branch
// takes Ref<Object>, so a new alternative needs its own branch before it.
void LuaValue::PushAny(lua_State* L) const {
    std::visit(
        [L](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                lua_pushnil(L);
            else if constexpr (std::is_same_v<V, bool>)
                lua_pushboolean(L, v);
            else if constexpr (std::is_same_v<V, int64_t>)
                Int64::Push(L, v);
            else if constexpr (std::is_same_v<V, double>)
                lua_pushnumber(L, v);
            else if constexpr (std::is_same_v<V, std::string>)
                lua_pushlstring(L, v.data(), v.size());
            else if constexpr (std::is_same_v<V, LuaRef>)
                v.Push(L);
            else
                PushObject(L, v.get());
        },
        v_);
}

bool LuaValue::AsBool() const {
    // Only the nil alternative counts here, so 0, an empty text and a destroyed object are all
    // true.
    if (IsNil()) return false;
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return true;
}

double LuaValue::AsNumber() const {
    if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v_)) return *d;
    return 0;
}

int64_t LuaValue::AsInteger() const {
    if (auto* i = std::get_if<int64_t>(&v_)) return *i;
    if (auto* d = std::get_if<double>(&v_)) {
        // NaN would pass both range comparisons below, and casting it is undefined.
        if (!std::isfinite(*d)) return 0;
        // The bounds are 2^63 and -2^63. The lower one fits int64_t and is let through, the upper
        // one does not; -3.7 gives -3.
        if (*d >= 9.2233720368547758e18 || *d < -9.2233720368547758e18) return 0;
        return static_cast<int64_t>(*d);
    }
    return 0;
}

const std::string& LuaValue::AsString() const {
    // Static, so the returned reference outlives the call.
    static const std::string empty;
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    return empty;
}

Object* LuaValue::AsObject() const {
    if (auto* o = std::get_if<Ref<Object>>(&v_)) return o->get();
    return nullptr;
}

LuaRef LuaValue::AsRef() const {
    if (auto* r = std::get_if<LuaRef>(&v_)) return *r;
    return {};
}

std::string LuaValue::ToString() const {
    if (IsNil()) return "nil";
    if (IsBool()) return AsBool() ? "true" : "false";
    if (auto* i = std::get_if<int64_t>(&v_)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v_)) {
        char buf[32];
        // Whole numbers print without a fraction: 12.0 gives "12".
        snprintf(buf, sizeof buf, "%.14g", *d);
        return buf;
    }
    if (IsString()) return AsString();
    if (auto* o = std::get_if<Ref<Object>>(&v_)) {
        if (!o->get()) return "null";
        // A component as its type and the object it is on (its own name is empty).
        if (const auto* c = dynamic_cast<const Component*>(o->get())) return c->TypeName() + ": " + c->objectName();
        return o->get()->name();
    }
    // Only a handle is left here, so std::get cannot throw; one without a state reads as "nil".
    lua_State* L = std::get<LuaRef>(v_).State();
    return L ? lua_typename(L, std::get<LuaRef>(v_).Type()) : "nil";
}

}  // namespace engine::lua
