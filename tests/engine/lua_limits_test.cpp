// The script host's bounds on what a script can take: the heap's budget (and the collector's
// options), the text load gathers from a reader and the nesting of protocol texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/lua/LuaAllocator.h"
#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::LogType;
using engine::lua::LuaState;

constexpr size_t kMiB = size_t{1} << 20;

class LuaLimitsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::lua::SetScriptMemoryLimit(64 * kMiB);
        engine::lua::SetScriptTimeLimit(0.2);
        state = std::make_unique<LuaState>();
        state->OpenNativeLibraries();
    }
    void TearDown() override {
        state.reset();
        engine::lua::SetScriptMemoryLimit(engine::lua::kDefaultScriptMemoryLimit);
        engine::lua::SetScriptTimeLimit(engine::lua::kDefaultScriptTimeLimit);
        EngineTest::TearDown();
    }
    // Runs `code` as a function body in a protected call: "error: <message>" when it raised,
    // else its results as text joined by spaces. After an error the garbage is collected first,
    // so the answer can be built under the budget.
    std::string Run(const std::string& code) {
        const std::string wrapped =
            "local ok, a, b = pcall(function() " + code +
            " end)\n"
            "if not ok then collectgarbage() end\n"
            "__result = ok and (tostring(a) .. (b ~= nil and ' ' .. tostring(b) or '')) or 'error: ' .. tostring(a)";
        EXPECT_TRUE(state->DoString(wrapped, "=case")) << code;
        return state->GetTable("_G").Get("__result").AsString();
    }
    std::unique_ptr<LuaState> state;
};

// A script that outgrows the budget meets "not enough memory" where it allocates, whether it
// asks for one block far past it (never touched) or grows step by step; the host logs it,
// collects the garbage after the call, and the state goes on.
TEST_F(LuaLimitsTest, AScriptPastTheHeapBudgetFailsAndTheStateGoesOn) {
    struct Case {
        const char* name;
        const char* code;
        bool keeps;  // holds what it took in a global
    } cases[] = {
        {"a 2 GiB string upper-cased", "return string.rep('x', 2^31 - 4096):upper()", false},
        {"a table that grows for ever", "local t = {} while true do t[#t + 1] = {} end", false},
        {"a string that doubles for ever", "local s = 'x' while true do s = s .. s end", false},
        {"a buffer that grows for ever",
         "local b = require('string.buffer').new() while true do b:put(('z'):rep(65536)) end", false},
        {"strings kept in a global", "for i = 1, 1e9 do big[i] = ('y'):rep(4096) .. i end", true},
    };
    engine::lua::SetScriptTimeLimit(0);  // however slow the machine, the budget is what stops them
    // Set beforehand, so that storing the error and clearing the global allocate nothing.
    ASSERT_TRUE(state->DoString("__error, big, after = false, {}, 0"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        ASSERT_TRUE(state->DoString(std::string("__error = select(2, pcall(function() ") + c.code + " end))"))
            << testing::PrintToString(log.Lines());
        EXPECT_EQ(state->GetTable("_G").Get("__error").AsString(), "not enough memory");
        EXPECT_TRUE(log.Contains("[Lua] a script reached the heap's budget of 64 MiB"));
        if (!c.keeps) {
            EXPECT_LT(engine::lua::HeapBytes(state->L()), 16 * kMiB) << "the host collected the garbage";
        }
        ASSERT_TRUE(state->DoString("big = nil; after = 40 + 2"));
        EXPECT_EQ(state->GetTable("_G").Get("after").AsInteger(), 42) << "the state goes on";
        state->Collect();
        EXPECT_LT(engine::lua::HeapBytes(state->L()), 16 * kMiB);
        ASSERT_TRUE(state->DoString("big = {}"));
    }
    // Native code outside script calls is never refused: such an error would have no
    // protected call to go to.
    const std::string large(96 * kMiB, 'n');
    lua_pushlstring(state->L(), large.data(), large.size());
    EXPECT_GT(engine::lua::HeapBytes(state->L()), 96 * kMiB);
    EXPECT_EQ(lua_objlen(state->L(), -1), large.size());
    lua_pop(state->L(), 1);
    // A budget of 0 is none.
    engine::lua::SetScriptMemoryLimit(0);
    EXPECT_EQ(Run("return #string.rep('x', 80 * 2^20)"), "83886080");
}

TEST_F(LuaLimitsTest, CollectGarbageTakesOnlyCollectStepAndCount) {
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return collectgarbage()", "0"},
        {"return collectgarbage('collect')", "0"},
        {"return type(collectgarbage('count'))", "number"},
        {"return type(collectgarbage('step', 10))", "boolean"},
        {"return collectgarbage('stop')",
         "error: collectgarbage('stop') is not available to scripts: only \"collect\", \"step\" and \"count\""},
        {"return collectgarbage('restart')", "error: collectgarbage('restart') is not available to scripts"},
        {"return collectgarbage('setpause', 1000)", "error: collectgarbage('setpause') is not available to scripts"},
        {"return collectgarbage('setstepmul', 1)", "error: collectgarbage('setstepmul') is not available to scripts"},
    };
    for (const Case& c : cases) {
        const std::string got = Run(c.code);
        EXPECT_EQ(got.substr(0, std::string(c.expected).size()), c.expected) << c.code;
    }
}

// load with a reader gathers the pieces in the script heap: past the cap it gives nil and the
// error, and before that the budget counts them.
TEST_F(LuaLimitsTest, LoadFromAReaderIsCappedAndCountedAgainstTheBudget) {
    engine::lua::SetScriptTimeLimit(0);
    const char* endless = "local piece = ('x'):rep(4 * 2^20) return load(function() return piece end)";
    EXPECT_EQ(Run(endless), "error: not enough memory");
    engine::lua::SetScriptMemoryLimit(512 * kMiB);
    EXPECT_EQ(Run(endless), "nil load: the reader function gave more than 64 MiB of text");
    state->Collect();
    // Under the cap the pieces join as before.
    EXPECT_EQ(Run("local parts = {'return ', '40', ' + ', '2'} local i = 0"
                  " return load(function() i = i + 1 return parts[i] end)()"),
              "42");
}

// Every text the protocol importer parses is scanned first: deeper than 64 levels of brackets
// it answers nil and the error, for pb.load texts, pb.loadfile files and their imports alike.
TEST_F(LuaLimitsTest, DeeplyNestedProtocolTextsAreRefusedBeforeTheParse) {
    auto nested = [](int levels, const std::string& open) {
        std::string text = "syntax = \"proto2\";\n";
        for (int i = 0; i < levels; ++i) text += open;
        for (int i = 0; i < levels; ++i) text += "}";
        return text;
    };
    const std::string deep = "definitions nested deeper than 64 levels";
    const std::string data = engine::Application::persistentDataPath();
    std::filesystem::create_directories(data + "/proto");
    std::ofstream(data + "/proto/Deep.proto") << nested(100000, "message A {");
    std::ofstream(data + "/proto/Imports.proto")
        << "syntax = \"proto2\"; import \"Deep.proto\"; message Top { optional int32 a = 1; }";
    std::ofstream(data + "/proto/Shallow.proto") << nested(20, "message B {");
    struct Case {
        const char* name;
        std::string code;
        std::string expected;  // the start of the answer
    } cases[] = {
        {"100,000 nested messages",
         "return require('pb').load(string.rep('message A {', 100000) .. string.rep('}', 100000))", "nil "},
        {"65 nested messages", "return require('pb').load(string.rep('message A {', 65) .. string.rep('}', 65))",
         "nil "},
        {"20 nested messages load",
         "return require('pb').load(string.rep('message C {', 20) .. string.rep('}', 20), 'c.proto')", "true"},
        // The parser's own bound on messages (lower) answers: the scan let the text through.
        {"64 nested messages reach the parser",
         "return require('pb').load(string.rep('message E {', 64) .. string.rep('}', 64), 'e.proto')", "nil e.proto:"},
        {"stray closers do not lower the count",
         "return require('pb').load(string.rep('message A { > ] ', 100000), 'stray.proto')", "nil "},
        {"nested option values",
         "return require('pb').load('option (x) = ' .. string.rep('{ a: ', 100000), 'opt.proto')", "nil "},
        {"brackets in strings and comments do not count",
         "return require('pb').load('// ' .. string.rep('{', 1000) .. '\\n/* ' .. string.rep('{', 1000) .. "
         "' */ message D { optional string s = 1 [default = \"' .. string.rep('{', 1000) .. '\"]; }', 'd.proto')",
         "true"},
        {"a file", "return require('pb').loadfile('" + data + "/proto/Deep.proto')", "nil Deep.proto:0:1: " + deep},
        {"an import", "return require('pb').loadfile('" + data + "/proto/Imports.proto')",
         "nil Deep.proto:0:1: " + deep},
        {"a file of 20 levels", "return require('pb').loadfile('" + data + "/proto/Shallow.proto')", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = Run(c.code);
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << got;
        if (c.expected == "nil ") {
            EXPECT_NE(got.find(deep), std::string::npos) << got;
        }
        if (c.expected == "nil e.proto:") {
            EXPECT_EQ(got.find(deep), std::string::npos) << got;
        }
    }
}

}  // namespace
