// A Lua state with every registered binding unit, for tests that drive native components from
// a script: open it after the runtime is up, close it before the runtime goes.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>
#include <memory>
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/Object.h"
#include "engine/lua/LuaBinder.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"
#include "tests/support/EngineTest.h"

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

// A test on the engine with the bound scripts open for its whole length.
class BoundScriptsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scripts.Open();
        state = scripts.state.get();
    }
    void TearDown() override {
        scripts.Close();
        EngineTest::TearDown();
    }
    // The script global `name` as its script text.
    std::string Global(const std::string& name) {
        EXPECT_TRUE(state->DoString("__text = tostring(" + name + ")"));
        return state->GetTable("_G").Get("__text").AsString();
    }

    BoundScripts scripts;
    engine::lua::LuaState* state = nullptr;
};

}  // namespace qvtest
