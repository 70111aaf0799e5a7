// PlayerPrefsX for scripts: Get and Set take any script value kept as JSON (tables as objects,
// or as arrays when their keys are 1..n), HasKey, DeleteKey and the daily tick stamps.
#include <cmath>
#include <lua.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/Debug.h"
#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaClass.h"
#include "foundation/PlayerPrefsX.h"

namespace qv {
namespace {

// Scripts are outside input: nesting is bounded.
constexpr int kMaxDepth = 32;

// Converts the value at index and leaves the stack at its old height on a normal return. A throw
// may leave table keys and values behind; Set then raises a Lua error, which discards them.
nlohmann::json ToJson(lua_State* L, int index, int depth) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) != 0;
        case LUA_TNUMBER: {
            // JSON has no infinities or NaN; the integer test comes only once the value is
            // known to fit (a cast of anything outside the int64 range is undefined).
            const double d = lua_tonumber(L, index);
            if (!std::isfinite(d)) throw engine::lua::ScriptError("numbers must be finite, got " + std::to_string(d));
            constexpr double kTwo63 = 9223372036854775808.0;
            // The upper bound is strict because 2^63 itself does not fit in int64_t. 3.0 is stored
            // as the integer 3, while 2.5 stays a double.
            if (d >= -kTwo63 && d < kTwo63 && d == std::trunc(d)) return static_cast<int64_t>(d);
            return d;
        }
        case LUA_TSTRING: {
            size_t len = 0;
            // The explicit length keeps zero bytes inside the string.
            const char* s = lua_tolstring(L, index, &len);
            return std::string(s, len);
        }
        case LUA_TTABLE: {
            // The outermost table has depth 0, so 32 levels of tables pass and a 33rd throws.
            if (depth >= kMaxDepth) throw engine::lua::ScriptError("value nested too deeply");
            // A relative index would shift as soon as keys and values are pushed. With 5 slots in
            // use, -1 becomes 5 + (-1) + 1 = 5.
            int abs = index > 0 ? index : lua_gettop(L) + index + 1;
            size_t n = lua_objlen(L, abs);
            // An empty table has length 0 and so becomes an object, not an array.
            nlohmann::json out = n > 0 ? nlohmann::json::array() : nlohmann::json::object();
            lua_pushnil(L);
            while (lua_next(L, abs)) {
                if (n > 0 && lua_type(L, -2) == LUA_TNUMBER) {
                    double k = lua_tonumber(L, -2);
                    // The range test comes before the cast to size_t, and the last comparison
                    // turns away fractions such as 1.5.
                    if (k >= 1 && k <= static_cast<double>(n) && k == static_cast<double>(static_cast<size_t>(k))) {
                        // Lua's key 1 goes to slot 0. Writing beyond the array's end makes the
                        // JSON library fill the gap with nulls.
                        out[static_cast<size_t>(k) - 1] = ToJson(L, -1, depth + 1);
                        lua_pop(L, 1);
                        continue;
                    }
                }
                if (out.is_array()) {
                    // Mixed keys: keep everything as an object of texts.
                    nlohmann::json object = nlohmann::json::object();
                    // Slot 0 turns back into the key "1", the number the script used.
                    for (size_t i = 0; i < out.size(); ++i) object[std::to_string(i + 1)] = out[i];
                    out = std::move(object);
                }
                // lua_tostring changes a number into a string in place, which would confuse
                // lua_next, so it works on a copy of the key.
                lua_pushvalue(L, -2);
                // A number key is kept as text: 5 becomes "5" and is read back as a string. A key
                // that is neither string nor number gives null here and is stored under the empty
                // text.
                std::string key = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
                lua_pop(L, 1);
                out[key] = ToJson(L, -1, depth + 1);
                lua_pop(L, 1);
            }
            return out;
        }
        default:
            return nullptr;
    }
}

// Pushes exactly one value on every path, nil included, because the callers store whatever is on
// top.
void PushJson(lua_State* L, const nlohmann::json& v, int depth) {
    if (depth >= kMaxDepth || !lua_checkstack(L, 4)) {
        lua_pushnil(L);
        return;
    }
    if (v.is_boolean()) {
        lua_pushboolean(L, v.get<bool>());
    } else if (v.is_number_integer()) {
        // Integers are tested before is_number, which is true for them as well and would turn them
        // into doubles.
        engine::lua::Push(L, v.get<int64_t>());
    } else if (v.is_number()) {
        lua_pushnumber(L, v.get<double>());
    } else if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        lua_pushlstring(L, s.data(), s.size());
    } else if (v.is_array()) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t i = 0; i < v.size(); ++i) {
            PushJson(L, v[i], depth + 1);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    } else if (v.is_object()) {
        lua_createtable(L, 0, static_cast<int>(v.size()));
        for (auto it = v.begin(); it != v.end(); ++it) {
            lua_pushlstring(L, it.key().data(), it.key().size());
            // A JSON null is pushed as nil, and assigning nil leaves the key out of the table.
            PushJson(L, it.value(), depth + 1);
            lua_rawset(L, -3);
        }
    } else {
        lua_pushnil(L);
    }
}

// The key is checked first, while no C++ object is alive. The error is raised only after the try
// block, since lua_error does not return and may jump past destructors; the flag carries the
// failure out.
int Get(lua_State* L) {
    luaL_checkstring(L, 1);
    bool failed = false;
    {
        try {
            PushJson(L, PlayerPrefsX::Get(lua_tostring(L, 1)), 0);
        } catch (const std::exception& e) {
            lua_pushstring(L, e.what());
            failed = true;
        }
    }
    if (failed) return lua_error(L);
    return 1;
}

// A value JSON cannot hold is stored as null, which reads back as the fixed message of a null
// document: the line that wrote it is named beside it.
void NoteUnstorable(lua_State* L) {
    const int type = lua_type(L, 2);
    // Looks at the outer value alone; an unstorable value inside a table becomes null without a
    // log line.
    if (type == LUA_TBOOLEAN || type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TTABLE) return;
    const std::string where = engine::lua::RunningScriptWhere();
    engine::Debug::LogError(std::string("[PlayerPrefsX] Set \"") + lua_tostring(L, 1) + "\": a value of type " +
                            luaL_typename(L, 2) + " cannot be stored" + (where.empty() ? "" : " (" + where + ")"));
}

int Set(lua_State* L) {
    luaL_checkstring(L, 1);
    bool failed = false;
    {
        try {
            NoteUnstorable(L);
            // The conversion finishes before PlayerPrefsX::Set is entered, so a value that throws
            // leaves the stored one untouched.
            PlayerPrefsX::Set(lua_tostring(L, 1), ToJson(L, 2, 0));
        } catch (const std::exception& e) {
            lua_pushfstring(L, "PlayerPrefsX.Set: %s", e.what());
            failed = true;
        }
    }
    if (failed) return lua_error(L);
    return 0;
}

}  // namespace

void BindPlayerPrefsX(lua_State* L) {
    // Get and Set are raw Lua functions because their value can be of several types; they read the
    // stack and report errors themselves. The others have fixed signatures and are bound by
    // pointer.
    engine::lua::Class<PlayerPrefsX>(L, "PlayerPrefsX")
        .Raw("Get", Get, "(key: string) -> any")
        .Note("the value stored under key, or nil; the key alone (no default)")
        .Raw("Set", Set, "(key: string, value: any)")
        .Note("stores value (a number, string, boolean or table of them) as JSON under key")
        .Static("HasKey", &PlayerPrefsX::HasKey)
        .Args({"key"})
        .Static("DeleteKey", &PlayerPrefsX::DeleteKey)
        .Args({"key"})
        .Static("SaveNowTickByKey", &PlayerPrefsX::SaveNowTickByKey)
        .Static("ChecIsNewDayByKey", &PlayerPrefsX::ChecIsNewDayByKey);
}

}  // namespace qv
