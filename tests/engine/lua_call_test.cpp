// Calls from native code into a state: nesting beyond the limit becomes a Lua error in the
// script that made the call, and a state closed from under its own running script stays alive
// until that script has returned to native code, then closes.
#include <gtest/gtest.h>

#include <chrono>
#include <lua.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::LogType;
using engine::lua::kMaxScriptDepth;
using engine::lua::LuaFunction;
using engine::lua::LuaState;
using engine::lua::LuaValue;

// Holds a script function as a native callback, as the engine's controls do.
struct CallbackHolder {
    static std::function<void()>& Held() {
        static std::function<void()> f;
        return f;
    }
};

class LuaCallTest : public qvtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        state = std::make_unique<LuaState>();
        Register("mark", Mark);
        Register("reenter", Reenter);
        Register("close_state", CloseFromScript);
        Register("depth", Depth);
        Register("busy", Busy);
    }
    void TearDown() override {
        CallbackHolder::Held() = nullptr;
        state.reset();
        EngineTest::TearDown();
    }
    void Register(const char* name, lua_CFunction f) {
        lua_pushlightuserdata(state->L(), this);
        lua_pushcclosure(state->L(), f, 1);
        lua_setglobal(state->L(), name);
    }
    static LuaCallTest& Self(lua_State* L) {
        return *static_cast<LuaCallTest*>(lua_touserdata(L, lua_upvalueindex(1)));
    }
    // mark(text): notes the text natively, where it survives the state.
    static int Mark(lua_State* L) {
        Self(L).marks.emplace_back(luaL_checkstring(L, 1));
        return 0;
    }
    // reenter(name, ...): calls the global function `name` through the state, as a native
    // service called from a script does; gives whether it ran.
    static int Reenter(lua_State* L) {
        LuaCallTest& t = Self(L);
        engine::lua::LuaValues args;
        for (int i = 2; i <= lua_gettop(L); ++i) args.emplace_back(L, i);
        bool ran = t.state->CallPath(luaL_checkstring(L, 1), args).has_value();
        lua_pushboolean(L, ran);
        return 1;
    }
    // close_state(): what a script that destroys its own host does: the owner drops the state.
    static int CloseFromScript(lua_State* L) {
        LuaCallTest& t = Self(L);
        t.state.reset();
        t.marks.push_back("closed");
        return 0;
    }
    // finalizer(f): a userdata whose collection calls f (scripts have no newproxy).
    static int Finalizer(lua_State* L) {
        luaL_checktype(L, 1, LUA_TFUNCTION);
        lua_newuserdata(L, 1);
        lua_createtable(L, 0, 1);
        lua_pushvalue(L, 1);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        return 1;
    }
    // busy(ms, sleep): spends that long in native code, asleep or spinning.
    static int Busy(lua_State* L) {
        const auto span = std::chrono::duration<double, std::milli>(luaL_checknumber(L, 1));
        if (lua_toboolean(L, 2)) {
            std::this_thread::sleep_for(span);
        } else {
            const auto until = std::chrono::steady_clock::now() + span;
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        return 0;
    }
    static int Depth(lua_State* L) {
        lua_pushinteger(L, engine::lua::ScriptDepth(L));
        return 1;
    }
    std::unique_ptr<LuaState> state;
    std::vector<std::string> marks;
};

TEST_F(LuaCallTest, NestingBeyondTheLimitFailsTheDeepestScriptOnly) {
    // Each level of `dive` is a native call into the state, as Util.CallMethod calling itself is.
    ASSERT_TRUE(
        state->DoString("calls = 0\n"
                        "function dive(n)\n"
                        "  deepest = n\n"
                        "  assert(depth() == n)\n"
                        "  reenter('dive', n + 1)\n"
                        "  returned = (returned or 0) + 1\n"
                        "end"));
    // The profiler's call counts go on across the error.
    lua_pushcfunction(state->L(), engine::lua::CountCalls);
    lua_setglobal(state->L(), "count_calls");
    ASSERT_TRUE(
        state->DoString("counts = {} count_calls(counts)\n"
                        "function total() local n = 0 for _, c in pairs(counts) do n = n + c end return n end"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        log.Clear();
        ASSERT_TRUE(state->DoString("deepest, returned = 0, 0; dive(1)"));
        auto g = state->GetTable("_G");
        EXPECT_EQ(g.Get("deepest").AsInteger(), kMaxScriptDepth);
        EXPECT_EQ(g.Get("returned").AsInteger(), kMaxScriptDepth - 1) << "the deepest level stops at the call";
        auto errors = log.Lines(LogType::Exception);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("script calls nested deeper than 200 levels"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("in function 'dive'"), std::string::npos) << "raised in the script";
        EXPECT_EQ(engine::lua::ScriptDepth(state->L()), 0);
        ASSERT_TRUE(state->DoString("local before = total() for i = 1, 5 do tostring(i) end calls = total() - before"));
        EXPECT_GE(g.Get("calls").AsInteger(), 5) << "the profiler's counting goes on";
    }
}

TEST_F(LuaCallTest, ClosingUnderARunningScriptWaitsForItToReturn) {
    // Each case closes the state from inside a script reached a different way; the rest of that
    // script, and of every script below it, does not run, and the state really closes (its
    // finalizer runs) only once the outermost call is back in native code.
    struct Case {
        const char* name;
        std::function<bool(LuaState&)> run;
    } cases[] = {
        {"chunk", [](LuaState& s) { return s.DoString("mark('before'); close_state(); mark('after')"); }},
        {"function by path", [](LuaState& s) { return s.CallPath("run", {}).has_value(); }},
        {"held function",
         [](LuaState& s) {
             LuaFunction run = s.GetFunction("run");
             return run.Call().has_value();
         }},
        {"nested", [](LuaState& s) { return s.DoString("reenter('run'); mark('after outer')"); }},
        {"native callback",
         [](LuaState& s) {
             engine::lua::Class<CallbackHolder>(s.L(), "Holder").Static("Hold", [](std::function<void()> f) {
                 CallbackHolder::Held() = std::move(f);
             });
             if (!s.DoString("Holder.Hold(run)")) return true;
             CallbackHolder::Held()();
             return false;
         }},
        {"in a coroutine",
         [](LuaState& s) { return s.DoString("coroutine.resume(coroutine.create(run)); mark('after')"); }},
        {"caught by the script",
         [](LuaState& s) { return s.DoString("for i = 1, 3 do pcall(run) end mark('after')"); }},
        {"compiled loop",
         [](LuaState& s) {
             return s.DoString(
                 "local x = 0\n"
                 "for i = 1, 200000 do x = x + i % 7; if i == 100000 then run() end end\n"
                 "mark('after loop')");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = std::make_unique<LuaState>();
        Register("mark", Mark);
        Register("reenter", Reenter);
        Register("close_state", CloseFromScript);
        Register("finalizer", Finalizer);
        ASSERT_TRUE(
            state->DoString("function run() mark('before'); close_state(); mark('after') end\n"
                            "__finalized = finalizer(function() mark('finalized') end)"));
        LuaFunction held = state->GetFunction("run");
        marks.clear();
        log.Clear();
        EXPECT_FALSE(c.run(*state));
        EXPECT_EQ(marks, (std::vector<std::string>{"before", "closed", "finalized"}));
        EXPECT_FALSE(held.IsAlive()) << "handles read as closed at once";
        EXPECT_TRUE(log.Lines(LogType::Exception).empty()) << log.Lines(LogType::Exception).front();
        EXPECT_TRUE(log.Contains("[Lua] the script state was closed while one of its scripts ran"));
    }
}

TEST_F(LuaCallTest, AClosingStateRefusesNewCalls) {
    // A native service that, after closing the state, is asked to call it again (the destroy
    // hooks of other components reach scripts too).
    ASSERT_TRUE(
        state->DoString("function run() close_state_and_call() mark('after') end\n"
                        "function probe() mark('probe ran') end"));
    static LuaFunction probe;
    probe = state->GetFunction("probe");
    lua_pushlightuserdata(state->L(), this);
    lua_pushcclosure(
        state->L(),
        [](lua_State* L) {
            lua_State* main = Self(L).state->L();
            Self(L).state.reset();
            Self(L).marks.push_back(probe.Call().has_value() ? "called" : "refused");
            // A raw entry through the helper, with a function of the closing state.
            lua_pushvalue(main, LUA_GLOBALSINDEX);
            lua_getfield(main, -1, "probe");
            lua_remove(main, -2);
            Self(L).marks.push_back(engine::lua::ProtectedCall(main, 0, 0) ? "called" : "refused");
            return 0;
        },
        1);
    lua_setglobal(state->L(), "close_state_and_call");
    marks.clear();
    log.Clear();
    EXPECT_FALSE(state->CallPath("run", {}).has_value());
    EXPECT_EQ(marks, (std::vector<std::string>{"refused", "refused"}));
    probe = LuaFunction();
}

// A script call that runs past the limit is stopped with an error at its own line, wherever the
// loop is, and the state goes on. Each case is a loop that would never end.
TEST_F(LuaCallTest, ARunawayScriptIsStoppedAndTheStateGoesOn) {
    struct Limit {
        Limit() { engine::lua::SetScriptTimeLimit(0.2); }
        ~Limit() { engine::lua::SetScriptTimeLimit(engine::lua::kDefaultScriptTimeLimit); }
    } limit;
    struct Case {
        const char* name;
        const char* code;
        const char* where;  // of the first error; a nested call's stop fails its caller too
    } cases[] = {
        {"an empty loop", "while true do end", "loop:1:"},
        {"a numeric loop that would compile", "local n = 0\nfor i = 1, math.huge do n = n + i end", "loop:2:"},
        {"a loop in a coroutine", "local co = coroutine.wrap(function()\n  while true do end\nend)\nco()", "loop:2:"},
        {"a loop that catches its own errors", "while true do\n  pcall(function() while true do end end)\nend",
         "loop:2:"},
        {"a loop in a function called back from native code", "reenter('spin')", "spin:1:"},
        {"a looping message handler", "xpcall(function() while true do end end,\nfunction() while true do end end)",
         "loop:2:"},
        {"a loop of long native calls (asleep)", "while true do\n  busy(17, true) spins = spins + 1\nend", "loop:2:"},
        {"a loop of long native calls (spinning)", "while true do\n  busy(17) spins = spins + 1\nend", "loop:2:"},
    };
    ASSERT_TRUE(state->DoString("function spin() while true do end end", "=spin"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        ASSERT_TRUE(state->DoString("spins = 0"));
        EXPECT_FALSE(state->DoString(c.code, "=loop"));
        // A body of 17 ms reaches 0.2 s in 12 rounds, the limit and half a second in 41; the stop
        // comes at the first instruction after the call that crossed the limit (a look at the
        // clock every few thousand instructions came hundreds of rounds later). A busy machine
        // makes rounds longer, not more.
        EXPECT_LE(state->GetTable("_G").Get("spins").AsInteger(), 40);
        auto errors = log.Lines(LogType::Exception);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(std::string(c.where) + " script call ran longer than 0.2 s: stopped"),
                  std::string::npos)
            << errors.front();
        ASSERT_TRUE(state->DoString("after = 40 + 2"));
        EXPECT_EQ(state->GetTable("_G").Get("after").AsInteger(), 42);
        EXPECT_EQ(engine::lua::ScriptDepth(state->L()), 0);
    }
    // The compiler stays off, whatever the scripts ask.
    EXPECT_FALSE(state->DoString("jit.on()"));
    EXPECT_TRUE(log.Contains("'jit.on' is not available to scripts"));
}

}  // namespace
