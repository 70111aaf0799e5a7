// Hostile scripts through the real script host: the suite in data/hostile_scripts.lua (removed
// library functions, the debug library, native addresses and raw memory, protocol files from
// anywhere or nested too deep, blocking sockets and raw descriptors, the heap's budget,
// precompiled chunks, unbounded recursion, out-of-range numbers), and scripts that destroy their
// own host on every path by which a script runs.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/io/Files.h"
#include "engine/lua/LuaAllocator.h"
#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/ScriptLoader.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "frame/LuaManager.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::LogType;
using engine::lua::LuaValue;
using engine::lua::MemoryScriptSource;
using qv::LuaManager;

class HostileScriptsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::RegisterBindings();
        scripts = std::make_shared<MemoryScriptSource>();
        qv::LuaLoader::SetScriptSource(scripts);
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<LuaManager>(qv::ManagerName::Lua);
        ASSERT_TRUE(host);
    }
    std::shared_ptr<MemoryScriptSource> scripts;
    engine::Ref<LuaManager> host;
};

TEST_F(HostileScriptsTest, EachHostileScriptMeetsItsCleanError) {
    // A small budget, so the cases that take all the memory they can stay small.
    struct Budget {
        Budget() { engine::lua::SetScriptMemoryLimit(size_t{64} << 20); }
        ~Budget() { engine::lua::SetScriptMemoryLimit(engine::lua::kDefaultScriptMemoryLimit); }
    } budget;
    auto suite = engine::Files::ReadAllText(std::string(QV_SOURCE_DIR) + "/tests/bindings/data/hostile_scripts.lua");
    ASSERT_TRUE(suite.has_value());
    scripts->Add("Hostile.lua", *suite);
    scripts->Add("Main.lua", "function Main() end");
    ASSERT_TRUE(host->InitStart());
    // A precompiled script in the bundles, as a tampered bundle would carry it.
    ASSERT_TRUE(host->DoString("Hostile = require 'Hostile'; __dump = string.dump(function() return 1 end)"));
    scripts->Add("Compiled.lua", host->LuaVM()->GetTable("_G").Get("__dump").AsString());

    log.Clear();
    auto results = host->CallFunction("Hostile.Run");
    ASSERT_TRUE(results && results->size() == 2);
    EXPECT_EQ((*results)[0].AsString(), "") << "failed cases";
    EXPECT_EQ((*results)[1].AsInteger(), 98) << "cases run";
    EXPECT_TRUE(log.Contains("precompiled chunk refused")) << "the host's own refusal is logged";
    EXPECT_TRUE(host->IsStarted());
    EXPECT_TRUE(host->DoString("assert(1 + 1 == 2)")) << "the state goes on";
}

// What scripts reach of the host cannot turn the watchdog off or run a script where it cannot
// stop it: each case would run for ever, and is stopped at the limit with the watchdog's error
// while the host goes on.
TEST_F(HostileScriptsTest, NothingAScriptCallsUnhooksTheWatchdog) {
    struct Limit {
        Limit() { engine::lua::SetScriptTimeLimit(0.2); }
        ~Limit() { engine::lua::SetScriptTimeLimit(engine::lua::kDefaultScriptTimeLimit); }
    } limit;
    scripts->Add("Main.lua", "function Main() end");
    ASSERT_TRUE(host->InitStart());
    struct Case {
        const char* name;
        const char* code;
    } cases[] = {
        {"the profiler started", "require('LuaProfiler'):start()\nwhile true do end"},
        {"the profiler started and stopped", "local P = require('LuaProfiler')\nP:start() P:stop()\nwhile true do end"},
        {"the host's profiler attached and detached",
         "local host = GameObject.Find('GameManager'):GetComponent('LuaManager')\n"
         "host:AttachProfiler() host:DetachProfiler() host:AttachProfiler()\nwhile true do end"},
        {"a looping message handler", "xpcall(function() while true do end end, function(e) while true do end end)"},
        {"a message handler that catches the stop",
         "while true do\n  xpcall(function() while true do end end, "
         "function(e) return e end)\nend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_FALSE(host->LuaVM()->DoString(c.code, "=loop"));
        auto errors = log.Lines(LogType::Exception);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("script call ran longer than 0.2 s: stopped"), std::string::npos)
            << errors.front();
        host->DetachProfiler();
        EXPECT_TRUE(host->DoString("require('LuaProfiler'):stop() after = 40 + 2"));
        EXPECT_EQ(host->LuaVM()->GetTable("_G").Get("after").AsInteger(), 42) << "the state goes on";
    }
    // The profiler still counts beside the watchdog.
    host->AttachProfiler();
    ASSERT_TRUE(host->DoString("function Work() return 1 end for i = 1, 10 do Work() end"));
    host->DetachProfiler();
    ASSERT_TRUE(
        host->DoString("Counted = 0 for _, row in ipairs(require('LuaProfiler'):report()) do "
                       "if row[1]:find('^Work@') then Counted = row[2] end end"));
    EXPECT_GE(host->LuaVM()->GetTable("_G").Get("Counted").AsInteger(), 10);
}

// Destroying the host closes the state while the script that did it is still running: the rest
// of that script and of every call below it is dropped, nothing crashes, and the state closes
// once the outermost call is back in native code.
TEST_F(HostileScriptsTest, AScriptThatDestroysItsOwnHostFailsCleanly) {
    const std::string destroyObject = "GameObject.DestroyImmediate(GameObject.Find('GameManager'))";
    const std::string destroyHost =
        "GameObject.DestroyImmediate(GameObject.Find('GameManager'):GetComponent('LuaManager'))";
    struct Case {
        std::string name;
        std::string destroy;  // the statement that destroys the host
        // How the script is reached once the host started; gives whether the call reported
        // success (empty: from Main itself).
        std::function<bool()> reach;
    } cases[] = {
        {"Main destroys the object", destroyObject, nullptr},
        {"Main destroys the component", destroyHost, nullptr},
        {"native Util.CallMethod", destroyObject,
         [] { return qv::Util::CallMethod("Hostile", "Destroy").has_value(); }},
        {"script Util.CallMethod", destroyHost,
         [] { return qv::Util::CallMethod("Hostile", "ThroughCallMethod").has_value(); }},
        {"the profiler module", destroyHost,
         [this] {
             host->AttachProfiler();
             EXPECT_TRUE(host->DoString("require('LuaProfiler').stop = function() Hostile.Destroy() end"));
             host->DetachProfiler();
             return false;
         }},
        {"a script waiting across frames", destroyObject,
         [this] {
             EXPECT_TRUE(host->DoString("coroutine.start(function() coroutine.step(1); Hostile.Destroy() end)"));
             TickFrames(2);
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!engine::GameObject::Find("GameManager")) engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<LuaManager>(qv::ManagerName::Lua);
        ASSERT_TRUE(host);
        const std::string body = "Debug.Log('[hostile] before'); " + c.destroy + "; Debug.Log('[hostile] after')";
        scripts->Add("Main.lua",
                     "Hostile = {}\n"
                     "function Hostile.Destroy() " +
                         body +
                         " end\n"
                         "function Hostile.ThroughCallMethod() Util.CallMethod('Hostile', 'Destroy');"
                         " Debug.Log('[hostile] after the call') end\n"
                         "function Main() " +
                         (c.reach ? std::string() : body) + " end");
        log.Clear();
        const bool started = host->InitStart();
        if (c.reach) {
            ASSERT_TRUE(started);
            EXPECT_FALSE(c.reach());
        } else {
            EXPECT_FALSE(started);
            EXPECT_TRUE(log.Contains("[LuaManager] Main closed the host: the script state did not start"));
        }
        EXPECT_FALSE(host) << "the host is gone";
        EXPECT_EQ(log.Count("[hostile] before"), 1u);
        EXPECT_FALSE(log.Contains("[hostile] after")) << "the rest of the script did not run";
        EXPECT_TRUE(log.Contains("[Lua] the script state was closed while one of its scripts ran"));
        EXPECT_TRUE(log.Lines(LogType::Exception).empty()) << log.Lines(LogType::Exception).front();
        EXPECT_FALSE(qv::Util::CallMethod("Hostile", "Destroy").has_value());
        Tick();
    }
}

// The game manager's start stops with a logged error when the script state does not start, for
// whatever reason "Main.lua" gives, and the next start tries again.
TEST_F(HostileScriptsTest, AFailedScriptStartStopsTheGameStart) {
    auto* game = qv::AppFacade::Instance().AddManager<qv::GameManager>(qv::ManagerName::Game);
    ASSERT_TRUE(game);
    struct Case {
        const char* name;
        const char* main;  // the text of "Main.lua"; null: none
        const char* why;   // the host's logged reason
    } cases[] = {
        {"missing", nullptr, "[LuaManager] \"Main.lua\" failed: the script state did not start"},
        {"failing", "error('broken on load')", "[LuaManager] \"Main.lua\" failed: the script state did not start"},
        {"without Main", "function NotMain() end",
         "[LuaManager] \"Main.lua\" defines no function Main: the script state did not start"},
        {"Main failing", "function Main() error('broken in Main') end",
         "[LuaManager] Main failed: the script state did not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripts = std::make_shared<MemoryScriptSource>();
        qv::LuaLoader::SetScriptSource(scripts);
        if (c.main) scripts->Add("Main.lua", c.main);
        scripts->Add("PreLoad.lua", "Debug.Log('[hostile] PreLoad ran')");
        log.Clear();
        game->StartLuaGame();
        EXPECT_TRUE(log.Contains(c.why));
        EXPECT_TRUE(log.Contains("[GameManager] the script state did not start: the script game does not start"));
        EXPECT_FALSE(log.Contains("[hostile] PreLoad ran")) << "the start stopped at the host";
        EXPECT_FALSE(qv::GameManager::initialize);
    }
    // Once "Main.lua" is sound, the next start goes on past the host.
    scripts->Add("Main.lua", "function Main() end");
    log.Clear();
    game->StartLuaGame();
    EXPECT_TRUE(log.Contains("[hostile] PreLoad ran"));
    EXPECT_FALSE(log.Contains("[GameManager] the script state did not start"));
}

}  // namespace
