/*
 * Keeps one process-wide list of named binding functions and replays it into a Lua state.
 */
#include "engine/lua/LuaBinder.h"

#include <lua.hpp>
#include <utility>
#include <vector>

namespace engine::lua {
namespace {

// Built on first use, so Add works even during static initialization.
std::vector<std::pair<std::string, LuaBinder::BindFunction>>& Units() {
    static std::vector<std::pair<std::string, LuaBinder::BindFunction>> units;
    return units;
}

}  // namespace

void LuaBinder::Add(const std::string& name, BindFunction bind) {
    for (auto& unit : Units()) {
        if (unit.first == name) {
            // Replaced in place: the unit keeps its position in the binding order.
            unit.second = std::move(bind);
            return;
        }
    }
    Units().emplace_back(name, std::move(bind));
}

void LuaBinder::BindAll(lua_State* L) {
    for (auto& unit : Units()) {
        int top = lua_gettop(L);
        // A unit must not Add a new name here: growing the vector invalidates this loop.
        unit.second(L);
        lua_settop(L, top);
    }
}

bool LuaBinder::Has(const std::string& name) {
    for (auto& unit : Units()) {
        if (unit.first == name) return true;
    }
    return false;
}

}  // namespace engine::lua
