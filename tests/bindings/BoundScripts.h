// A Lua state with every registered binding unit, for tests that drive native components from
// a script: open it after the runtime is up, close it before the runtime goes.
#pragma once

#include <lua.hpp>
#include <memory>
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/Object.h"
#include "engine/lua/LuaBinder.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"

namespace qvtest {

class BoundScripts {
public:
    void Open() {
        qv::RegisterBindings();
        state = std::make_unique<engine::lua::LuaState>();
        engine::lua::LuaBinder::BindAll(state->L());
    }
    void Close() { state.reset(); }
    // Makes the object the script global `name`.
    void Push(const char* name, engine::Object* o) {
        engine::lua::LuaValue(o).Push(state->L());
        lua_setglobal(state->L(), name);
    }
    bool Run(const std::string& code) { return state->DoString(code); }

    std::unique_ptr<engine::lua::LuaState> state;
};

}  // namespace qvtest
