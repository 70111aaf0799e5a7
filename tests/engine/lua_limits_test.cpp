// The script host's bounds on what a script can take: the heap's budget (and the collector's
// options), the text load gathers from a reader, the nesting of protocol texts, and sockets
// that cannot block longer than a call may run or reach a descriptor they did not make.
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

// No socket call holds the client longer than a script call may run: every socket starts with
// the limit as its timeout and cannot wait longer, sleeps and waits past the limit are refused,
// and name look-ups (which no timeout bounds) are not made. Each case answers at once or after
// one timeout of the limit (0.2 s); none depends on how long it took.
TEST_F(LuaLimitsTest, SocketsCannotBlockPastTheLimit) {
    ASSERT_TRUE(
        state->DoString("socket = require 'socket.core'\n"
                        "server = assert(socket.tcp()) assert(server:bind('127.0.0.1', 0))"
                        " assert(server:listen(4))\n"
                        "port = select(2, server:getsockname())\n"
                        "function Listening() local s = assert(socket.tcp()) assert(s:bind('127.0.0.1', 0))"
                        " assert(s:listen(1)) return s end\n"
                        "function Pair() local s = Listening() local c = assert(socket.tcp())"
                        " assert(c:connect('127.0.0.1', select(2, s:getsockname()))) return s, c end",
                        "=setup"));
    struct Case {
        const char* name;
        std::string code;
        std::string expected;  // the start of the answer
    } cases[] = {
        {"a new tcp socket", "return socket.tcp():gettimeout()", "0.2"},
        // The IPv6 ones only where the machine has IPv6.
        {"each constructor",
         "local odd = {} for _, f in ipairs({'tcp', 'tcp4', 'tcp6', 'udp', 'udp4', 'udp6'}) do"
         " local s = socket[f]() if s and s:gettimeout() ~= 0.2 or not s and not f:find('6') then"
         " odd[#odd + 1] = f end end return #odd == 0 and 'all' or table.concat(odd, ',')",
         "all"},
        {"settimeout(nil)", "local s = socket.tcp() s:settimeout(nil) return s:gettimeout()", "0.2"},
        {"a negative timeout", "local s = socket.udp() s:settimeout(-1) return s:gettimeout()", "0.2"},
        {"a longer timeout", "local s = socket.tcp() s:settimeout(120) return s:gettimeout()", "0.2"},
        {"a shorter timeout", "local s = socket.tcp() s:settimeout(0.05) return s:gettimeout()", "0.05"},
        {"an accepted socket", "local s, c = Pair() local a = assert(s:accept()) return a:gettimeout()", "0.2"},
        {"socket.connect", "return socket.connect('127.0.0.1', port):gettimeout()", "0.2"},
        {"socket.sleep(120)", "return socket.sleep(120)",
         "error: socket.sleep: 120 s is longer than the script time limit of 0.2 s"},
        {"socket.sleep(NaN)", "return socket.sleep(0 / 0)", "error: socket.sleep: "},
        {"a linger longer than the limit", "return socket.tcp():setoption('linger', {on = true, timeout = 120})",
         "error: setoption: a linger of 120 s is longer than the script time limit of 0.2 s"},
        {"a short linger", "return socket.tcp4():setoption('linger', {on = true, timeout = 0})", "1"},
        {"a number for a host", "return socket.tcp():connect(1e300, 80)", "error: connect: '1e+300' is a host name"},
        {"a short sleep", "socket.sleep(0.001) return 'slept'", "slept"},
        {"select without a timeout", "return socket.select({server}, nil, nil)",
         "error: socket.select: a timeout is required, at most the script time limit of 0.2 s"},
        {"select without any timeout argument", "return socket.select({server})",
         "error: socket.select: a timeout is required"},
        {"select for ever", "return socket.select({server}, nil, -1)", "error: socket.select: a timeout is required"},
        {"select longer than the limit", "return socket.select({server}, nil, 120)",
         "error: socket.select: a timeout of 120 s is longer than the script time limit of 0.2 s"},
        {"select within the limit", "local r, w, e = socket.select({Listening()}, nil, 0) return #r, e", "0 timeout"},
        {"the dns reverse look-ups", "return socket.dns.tohostname('127.0.0.1')",
         "error: 'socket.dns.tohostname' is not available to scripts: a name look-up cannot be bounded"},
        {"getnameinfo", "return socket.dns.getnameinfo('127.0.0.1')",
         "error: 'socket.dns.getnameinfo' is not available to scripts"},
        {"toip of a name", "return socket.dns.toip('example.invalid')",
         "error: socket.dns.toip: 'example.invalid' is a host name: scripts give numeric addresses"},
        {"getaddrinfo of a name", "return socket.dns.getaddrinfo('localhost')",
         "error: socket.dns.getaddrinfo: 'localhost' is a host name"},
        {"getaddrinfo of an address", "return socket.dns.getaddrinfo('127.0.0.1')[1].addr", "127.0.0.1"},
        {"gethostname stays", "return type(socket.dns.gethostname())", "string"},
        {"connect to a host name", "return socket.tcp():connect('example.invalid', 80)",
         "error: connect: 'example.invalid' is a host name"},
        {"socket.connect to a host name", "return socket.connect('localhost', 80)",
         "error: socket.connect: 'localhost' is a host name"},
        {"bind to a host name", "return socket.tcp():bind('localhost', 0)", "error: bind: 'localhost' is a host name"},
        {"a service name", "return socket.tcp():connect('127.0.0.1', 'http')",
         "error: connect: 'http' is not a port number"},
        {"setpeername to a host name", "return socket.udp():setpeername('example.invalid', 53)",
         "error: setpeername: 'example.invalid' is a host name"},
        {"sendto a host name", "return socket.udp():sendto('x', 'example.invalid', 53)",
         "error: sendto: 'example.invalid' is a host name"},
        {"sendto an address", "local u = socket.udp() local n = u:sendto('x', '127.0.0.1', port) u:close() return n",
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = Run(c.code);
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << got;
    }
    // A wait on a peer that never answers ends when the call's time is up: the socket's own
    // timeout (the limit) answers, or the watchdog stops the call at that same moment; which of
    // the two comes first is a matter of scheduling, and neither waits longer.
    for (const char* code : {"local s, c = Pair() return c:receive()", "return Listening():accept()",
                             "local s, c = Pair() local a = assert(s:accept()) return select(2, a:receive(1))"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(state->DoString("__result = nil", "=reset"));
        const std::string wrapped = std::string("local a, b = (function() ") + code +
                                    " end)()\n__result = tostring(a) .. ' ' .. tostring(b)";
        if (state->DoString(wrapped, "=wait")) {
            const std::string got = state->GetTable("_G").Get("__result").AsString();
            EXPECT_NE(got.find("timeout"), std::string::npos) << got;
        } else {
            EXPECT_TRUE(log.Contains("script call ran longer than 0.2 s: stopped"));
        }
    }
    // With the watchdog off nothing is cut.
    engine::lua::SetScriptTimeLimit(0);
    EXPECT_EQ(Run("local s = socket.tcp() s:settimeout(120) return s:gettimeout()"), "120 -1");
}

// Scripts reach only the descriptors of the sockets they made: no setfd on any kind of socket,
// select takes socket objects only, and the class metatables stay hidden, so not even a socket's
// own methods can be swapped. Opening the library again gives the same bounded table.
TEST_F(LuaLimitsTest, SocketsTouchNoDescriptorTheyDidNotMake) {
    ASSERT_TRUE(
        state->DoString("socket = require 'socket.core'\n"
                        "server = assert(socket.tcp()) assert(server:bind('127.0.0.1', 0))"
                        " assert(server:listen(4))\n"
                        "client = assert(socket.tcp()) assert(client:connect('127.0.0.1', select(2, "
                        "server:getsockname())))\n"
                        "accepted = assert(server:accept())\n"
                        "connected = socket.udp() assert(connected:setpeername('127.0.0.1', 9))",
                        "=setup"));
    const std::string refused = "error: 'setfd' is not available to scripts";
    struct Case {
        const char* name;
        std::string code;
        std::string expected;
    } cases[] = {
        {"setfd of a new tcp socket", "return socket.tcp():setfd(1)", refused},
        {"setfd of a server", "return server:setfd(1)", refused},
        {"setfd of a client", "return client:setfd(1)", refused},
        {"setfd of an accepted socket", "return accepted:setfd(1)", refused},
        {"setfd of a udp socket", "return socket.udp():setfd(1)", refused},
        {"setfd of a connected udp socket", "return connected:setfd(1)", refused},
        {"getfd stays", "return type(client:getfd())", "number"},
        {"a socket's metatable", "return getmetatable(client)", "false"},
        {"select of a table posing as a socket",
         "return socket.select({{getfd = function() return 1 end, dirty = function() return true end}}, nil, 0)",
         "error: socket.select: entry 1 of argument 1 is a table, not a socket"},
        {"select of a number", "return socket.select(nil, {client, 1}, 0)",
         "error: socket.select: entry 2 of argument 2 is a number, not a socket"},
        {"select of sockets", "local r, w = socket.select(nil, {client}, 0) return w[1] == client", "true"},
        {"the library opened again", "return package.preload['socket.core']() == socket", "true"},
        {"setfd after the library opened again", "package.preload['socket.core']() return socket.tcp():setfd(1)",
         refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = Run(c.code);
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << got;
    }
}

}  // namespace
