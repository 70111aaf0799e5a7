// The list of binding units: each exposed native class registers one function that binds it
// into a state; BindAll runs them all, in the order they were added, when a script host
// starts a state. Units are added once per process (adding a name again replaces it).
// Main thread only.
#pragma once

#include <functional>
#include <string>

struct lua_State;

namespace engine::lua {

class LuaBinder {
public:
    using BindFunction = std::function<void(lua_State*)>;
    static void Add(const std::string& name, BindFunction bind);
    static void BindAll(lua_State* L);
    static bool Has(const std::string& name);
};

}  // namespace engine::lua
