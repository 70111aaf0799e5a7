// A fresh runtime with the in-process phone installed and the SDK manager made (with its
// receiver object); script calls by name are recorded instead of run.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/lua/LuaValue.h"
#include "foundation/Util.h"
#include "platform/DeviceStandIn.h"
#include "platform/SDKManager.h"
#include "tests/support/EngineTest.h"

namespace qvtest {

class PlatformTest : public EngineTest {
protected:
    struct ScriptCall {
        std::string function;  // module + "." + function
        std::vector<std::string> texts;
    };

    void SetUp() override {
        EngineTest::SetUp();
        device.Install();
        qv::SDKManager::Instance();
        ScriptCalls().clear();
        qv::Util::SetScriptCaller([](const std::string& module, const std::string& function,
                                     std::span<const engine::lua::LuaValue> args)
                                      -> std::optional<engine::lua::LuaValues> {
            ScriptCall call{module + "." + function, {}};
            for (const auto& a : args) call.texts.push_back(a.IsString() ? a.AsString() : "?");
            ScriptCalls().push_back(call);
            return engine::lua::LuaValues{};
        });
    }
    void TearDown() override {
        qv::Util::SetScriptCaller(nullptr);
        EngineTest::TearDown();
    }

    static std::vector<ScriptCall>& ScriptCalls() {
        static std::vector<ScriptCall> calls;
        return calls;
    }

    qv::DeviceStandIn device;
};

}  // namespace qvtest
