// The script state: native libraries, protected calls with tracebacks, held functions and
// tables, 64-bit integers and the loader-only `require`.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/ScriptLoader.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::LogType;
using engine::lua::LuaFunction;
using engine::lua::LuaState;
using engine::lua::LuaTable;
using engine::lua::LuaValue;

// Gives each test a fresh state with the native libraries open, so globals such as Mod or __bytes
// don't reach another test. Eval() brings a snippet's result back as text, which lets a test
// compare Lua values without converting each type.
class LuaStateTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        state = std::make_unique<LuaState>();
        state->OpenNativeLibraries();
    }
    void TearDown() override {
        state.reset();
        EngineTest::TearDown();
    }
    // Runs `code` that must return one value; gives it as text.
    std::string Eval(const std::string& code) {
        // The snippet becomes the body of a function called at once, so it can have its own locals
        // and its own return. Its value goes through the global __result because DoString reports
        // just success or failure. The closing " end)())" sits on the same line, so the snippet
        // must not end in a Lua comment. If the chunk fails, __result keeps the text of an earlier
        // Eval, so look at this expectation first.
        EXPECT_TRUE(state->DoString("__result = tostring((function() " + code + " end)())")) << code;
        return state->GetTable("_G").Get("__result").AsString();
    }
    std::unique_ptr<LuaState> state;
};

TEST_F(LuaStateTest, NativeLibrariesLoadAndWork) {
    // The expected texts pack several checks into one: "x33" is b, the length of a and its third
    // element, and band gives 0xF0F0 & 0x0FF0 = 0x00F0 = 240. The address is numeric, so
    // getaddrinfo needs no name server. The last two entries check only that a function is there;
    // the tests below put both modules to work.
    struct Case {
        const char* what;
        const char* code;
        const char* expected;
    } cases[] = {
        {"cjson round trip",
         "local c = require 'cjson'; local t = c.decode(c.encode({a = {1, 2, 3}, b = 'x'}));"
         " return t.b .. #t.a .. t.a[3]",
         "x33"},
        {"cjson.safe reports",
         "local s = require 'cjson.safe'; local v, e = s.decode('{bad'); return v == nil and e ~= nil", "true"},
        {"lpeg match",
         "local l = require 'lpeg'; local p = l.C(l.R('az')^1) * l.P('=') * l.C(l.R('09')^1);"
         " local k, v = p:match('speed=42'); return k .. ':' .. v",
         "speed:42"},
        {"bit.band", "return require('bit').band(0xF0F0, 0x0FF0)", "240"},
        {"socket address parse",
         "local s = require 'socket.core'; local r = s.dns.getaddrinfo('127.0.0.1');"
         " return r[1].family .. ' ' .. r[1].addr",
         "inet 127.0.0.1"},
        {"pb loaded", "return type(require('pb').encode)", "function"},
        {"protobuf.c loaded", "return type(require('protobuf.c').decode)", "function"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.what;
}

TEST_F(LuaStateTest, ProtobufMessageRoundTripsThroughPb) {
    // pb.loadfile reads the data folders only: the protocol file is copied into the package.
    const std::string proto = engine::Application::dataPath() + "/proto/Packet.proto";
    // copy_file makes no folders and throws if the target already exists, so the folder has to be
    // there and the file must not be.
    std::filesystem::create_directories(engine::Application::dataPath() + "/proto");
    std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/net/proto/Packet.proto", proto);
    // The path is pasted between single quotes in Lua code, so it must hold no quote or backslash.
    // The enum goes in by name and comes back by name, and password, which was not set, reads as
    // nil.
    std::string code = "local pb = require 'pb'; assert(pb.loadfile('" + proto +
                       "'));"
                       " local bytes = assert(pb.encode('Packet.LoginReq', {zone = 7, account = 'ann', mode = "
                       "'MODE_LOGIN_REGISTER'}));"
                       " local m = assert(pb.decode('Packet.LoginReq', bytes));"
                       " return m.zone .. ' ' .. m.account .. ' ' .. m.mode .. ' ' .. tostring(m.password)";
    EXPECT_EQ(Eval(code), "7 ann MODE_LOGIN_REGISTER nil");
    // protobuf.c shares the descriptors; errors come back as values.
    EXPECT_EQ(Eval("local p = require 'protobuf.c'; local v, e = p.encode('Packet.LoginReq', {zone = 'x'});"
                   " return tostring(v) .. ' ' .. e"),
              "nil field 'Packet.LoginReq.zone': int32 expected, got string");
    EXPECT_EQ(Eval("local v, e = require('pb').decode('No.Such', ''); return e"), "unknown message type No.Such");
}

// pb.loadfile and the imports of what it loads read the package and the writable data folder
// only, and a refused path gives the same answer whether or not the file exists.
TEST_F(LuaStateTest, ProtobufFilesComeFromTheDataFoldersOnly) {
    const std::string data = engine::Application::persistentDataPath();
    std::filesystem::create_directories(data + "/proto");
    // Each stream is a temporary that dies at the semicolon, which flushes and closes the file
    // before pb.loadfile opens it.
    std::ofstream(data + "/proto/Inside.proto")
        << "syntax = \"proto2\"; package in; message M { optional int32 a = 1; }";
    // As well formed as Inside.proto, so a refusal can only be about where the file lies.
    std::ofstream(tempDir + "/Outside.proto")
        << "syntax = \"proto2\"; package out; message M { optional int32 a = 1; }";
    // This file is in an allowed folder and only its import climbs out, so it tests the check on
    // imports apart from the one on the path given to loadfile.
    std::ofstream(data + "/proto/Climbs.proto")
        << "syntax = \"proto2\"; import \"../../Outside.proto\"; package up; message N { optional out.M m = 1; }";
    // Malformed but inside the folders: the answer is a real parse error with file, line and
    // column, here 1:1, unlike the fixed text for a refused path.
    std::ofstream(data + "/proto/Broken.proto") << "not a proto file";
    const std::string outside = "pb.loadfile: path outside the data folders: ";
    // The second and sixth paths both hold "..": one climbs from the package folder into the
    // writable one and loads, the other climbs out and is refused. So the check goes by the place
    // a path leads to, not by its spelling.
    struct Case {
        std::string path;
        std::string expected;  // "true", or the start of the error
    } cases[] = {
        {data + "/proto/Inside.proto", "true"},
        {engine::Application::dataPath() + "/../persistent/proto/Inside.proto", "true"},
        {"/etc/passwd", outside + "/etc/passwd"},
        {"/etc/no-such-file", outside + "/etc/no-such-file"},
        {tempDir + "/Outside.proto", outside + tempDir + "/Outside.proto"},
        {data + "/../Outside.proto", outside + data + "/../Outside.proto"},
        {data + "/proto/Climbs.proto", "../../Outside.proto:"},
        {data + "/proto/Broken.proto", "Broken.proto:1:1: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string got =
            Eval("local ok, e = require('pb').loadfile('" + c.path + "'); return ok and 'true' or e");
        // Only the start is compared, since some errors go on with wording that isn't pinned here.
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << got;
    }
    // in.M is known and out.M is not, so the refused file left no type behind, not even through
    // the import in Climbs.proto.
    EXPECT_EQ(Eval("return tostring(require('pb').has('in.M')) .. tostring(require('pb').has('out.M'))"), "truefalse");
}

TEST_F(LuaStateTest, ProtobufFromTextKeepsSixtyFourBitValues) {
    // 2^53 + 1 = 9007199254740993 is the first integer that a double can't hold; as a Lua number
    // it would become 9007199254740992. That is why it is made from text with int64.new and not
    // written as a numeric literal. The last check uses == on the decoded value and the original,
    // so equality has to hold after the trip through bytes.
    std::string code = R"(local pb = require 'pb'
        assert(pb.load('syntax = "proto2"; package t; message M { optional int64 id = 1; repeated int32 xs = 2;'
                       .. ' message Sub { optional string s = 1; } optional Sub sub = 3; }'))
        local big = int64.new('9007199254740993')
        local m = pb.decode('t.M', pb.encode('t.M', {id = big, xs = {1, 2, 3}, sub = {s = 'in'}}))
        return tostring(m.id) .. ' ' .. #m.xs .. ' ' .. m.sub.s .. ' ' .. tostring(m.id == big))";
    EXPECT_EQ(Eval(code), "9007199254740993 3 in true");
}

TEST_F(LuaStateTest, ErrorsBecomeLoggedExceptionsWithTraceback) {
    EXPECT_TRUE(state->DoString("function Fail() local x = nil; return x.field end"));
    // Clears what came before, so the count of one below belongs to the call alone.
    log.Clear();
    LuaFunction fail = state->GetFunction("Fail");
    ASSERT_TRUE(fail.IsAlive());
    // A call that raises gives an empty optional; the error text goes to the log, not to the
    // caller.
    EXPECT_FALSE(fail.Call().has_value());
    auto lines = log.Lines(LogType::Exception);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("attempt to index local 'x'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("stack traceback:"), std::string::npos) << lines[0];
    // The error value must not stay on the stack, where leftovers would pile up with each failed
    // call.
    EXPECT_EQ(lua_gettop(state->L()), 0);

    // Syntax errors and raised errors in chunks are reported the same way, and the state goes on.
    EXPECT_FALSE(state->DoString("this is not lua", "Broken"));
    EXPECT_FALSE(state->DoString("error('raised on purpose')"));
    EXPECT_TRUE(log.Contains("raised on purpose"));
    // Shows that the state still compiles and runs code after a runtime error, a syntax error and
    // a raised one.
    EXPECT_EQ(Eval("return 1 + 1"), "2");
}

// Scripts and native code ask the scripts' debug.traceback for the stack (native code runs
// "Debug.LogWarning(debug.traceback())" in the state); it stays, with its arguments.
TEST_F(LuaStateTest, TracebackStaysForScriptsAndNativeCode) {
    // The trace goes through a local because `return debug.traceback(...)` would be a tail call
    // and drop Where's own frame. With that frame kept, the chunk name "=Places" gives the
    // "Places:1: in function" that is looked for below.
    ASSERT_TRUE(state->DoString("function Where(...) local t = debug.traceback(...); return t end", "=Places"));
    EXPECT_TRUE(Eval("return Where('marked')").starts_with("marked\nstack traceback:\n")) << Eval("return Where('x')");
    EXPECT_NE(Eval("return Where()").find("\n\tPlaces:1: in function"), std::string::npos) << Eval("return Where()");
    // With a coroutine as the first argument, the trace is of that coroutine's stack and the text
    // moves to second place. The coroutine is left suspended at its yield, so it still has a stack
    // to show.
    EXPECT_NE(Eval("local co = coroutine.create(function() coroutine.yield() end); coroutine.resume(co);"
                   " return Where(co, 'in the coroutine')")
                  .find("in the coroutine\nstack traceback:"),
              std::string::npos);
    log.Clear();
    // Calls traceback straight from a chunk, with no script function around it. The empty
    // exception list below shows that asking for a trace isn't treated as an error.
    ASSERT_TRUE(state->DoString("__seen = debug.traceback()"));
    EXPECT_TRUE(state->GetTable("_G").Get("__seen").AsString().starts_with("stack traceback:"));
    EXPECT_TRUE(log.Lines(LogType::Exception).empty());
}

TEST_F(LuaStateTest, CallsByNameResolveEveryTimeAndLeaveTheStackAsFound) {
    ASSERT_TRUE(
        state->DoString("Mod = {Inner = {}} Num = 5 Mod.NotFn = 3 "
                        "function Mod.Add(a, b) return a + b end "
                        "function Mod.Inner.Seven() return 1, 2, 3, 4, 5, 6, 'seven' end "
                        "function Mod.Boom() error('kaboom') end "
                        "function Global(a) return a end"));
    struct Case {
        const char* module;
        const char* function;
        // False both when nothing callable is at the path and when the function raises; `logged`
        // tells the two apart.
        bool answers;
        size_t results;      // when it answers
        const char* logged;  // an exception containing this, or nothing logged when null
    };
    const Case cases[] = {
        {"Mod", "Add", true, 1, nullptr},
        {"Mod.Inner", "Seven", true, 7, nullptr},  // more results than the list keeps inline
        {"", "Global", true, 1, nullptr},
        {"Mod", "Missing", false, 0, nullptr},
        {"Nobody", "Home", false, 0, nullptr},
        {"Mod.Nobody", "Home", false, 0, nullptr},
        {"Num", "Field", false, 0, nullptr},  // a module that is no table
        {"Num.Deeper", "Field", false, 0, nullptr},
        {"Mod", "NotFn", false, 0, nullptr},
        {"Mod", "Boom", false, 0, "kaboom"},
    };
    lua_pushinteger(state->L(), 77);  // a caller's value below the call must stay untouched
    for (const Case& c : cases) {
        const std::string at = std::string(c.module) + "." + c.function;
        log.Clear();
        // All cases get 2 and 3. Lua drops arguments that a function doesn't declare, so Seven and
        // Global work with them unchanged.
        auto r = state->CallPath(c.module, c.function, std::array{LuaValue(2), LuaValue(3)});
        EXPECT_EQ(r.has_value(), c.answers) << at;
        if (r && c.answers) {
            EXPECT_EQ(r->size(), c.results) << at;
        }
        if (c.logged) {
            auto lines = log.Lines(LogType::Exception);
            ASSERT_EQ(lines.size(), 1u) << at;
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("stack traceback:"), std::string::npos) << lines[0];
        } else {
            // A missing path is an ordinary answer that the caller sees in the empty optional, so
            // it makes no log entry.
            EXPECT_TRUE(log.Lines().empty()) << at << " is not logged";
        }
        // One value, and still 77, means the call removed its own function, arguments and results
        // and nothing more, on the failing paths as well.
        EXPECT_EQ(lua_gettop(state->L()), 1) << at;
        EXPECT_EQ(lua_tointeger(state->L(), 1), 77) << at;
    }
    auto seven = state->CallPath("Mod.Inner", "Seven", {});
    ASSERT_TRUE(seven && seven->size() == 7);
    EXPECT_EQ((*seven)[0].AsInteger(), 1);
    EXPECT_EQ((*seven)[6].AsString(), "seven");
    // 2 and 3 give a different answer for each later version of Add: 5 for the sum, then 6 for the
    // product and -1 for the difference, so the number shows which function ran.
    EXPECT_EQ((*state->CallPath("Mod", "Add", std::array{LuaValue(2), LuaValue(3)}))[0].AsInteger(), 5);

    // Replaced functions and reloaded module tables are what the next call reaches.
    ASSERT_TRUE(state->DoString("function Mod.Add(a, b) return a * b end"));
    EXPECT_EQ((*state->CallPath("Mod", "Add", std::array{LuaValue(2), LuaValue(3)}))[0].AsInteger(), 6);
    ASSERT_TRUE(state->DoString("Mod = {Add = function(a, b) return a - b end}"));
    // Here the whole Mod table is new, so a kept reference to the old one would still answer 6.
    EXPECT_EQ((*state->CallPath("Mod", "Add", std::array{LuaValue(2), LuaValue(3)}))[0].AsInteger(), -1);
    ASSERT_TRUE(state->DoString("Mod = nil"));
    EXPECT_FALSE(state->CallPath("Mod", "Add", {}).has_value());
    EXPECT_EQ(lua_gettop(state->L()), 1);
}

TEST_F(LuaStateTest, HeldFunctionsPassSelfFirstWhenSet) {
    // Describe tells the two forms apart by its first argument: a table means self was put in
    // front, and its tag is shown.
    ASSERT_TRUE(
        state->DoString("Mod = {tag = 'mod'} function Mod.Describe(a, b) "
                        "  if type(a) == 'table' then return a.tag .. ':' .. tostring(b) end "
                        "  return 'plain:' .. tostring(a) .. ',' .. tostring(b) end"));
    LuaFunction f = state->GetFunction("Mod.Describe");
    auto plain = f.Call({LuaValue(1), LuaValue("x")});
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ((*plain)[0].AsString(), "plain:1,x");

    // After SetSelf the table takes the first place and the given arguments move up by one, so
    // Call with 5 runs Describe(Mod, 5) and gives "mod:5".
    f.SetSelf(state->GetTable("Mod"));
    auto withSelf = f.Call({LuaValue(5)});
    ASSERT_TRUE(withSelf.has_value());
    EXPECT_EQ((*withSelf)[0].AsString(), "mod:5");
}

TEST_F(LuaStateTest, HandlesDieWithDisposeAndWithTheState) {
    ASSERT_TRUE(state->DoString("function Two() return 1, 'two' end T = {n = 3}"));
    LuaFunction f = state->GetFunction("Two");
    LuaFunction copy = f;
    auto r = f.Call();
    ASSERT_TRUE(r && r->size() == 2);
    EXPECT_EQ((*r)[1].AsString(), "two");

    copy.Dispose();
    EXPECT_FALSE(f.IsAlive()) << "copies share one slot";
    // A call through a dead handle gives an empty optional, the same as a call that raised.
    EXPECT_FALSE(f.Call().has_value());

    // Taken before Close so that the handle outlives the Lua state behind it; afterwards it has to
    // read as nil instead of reaching into that state.
    LuaTable t = state->GetTable("T");
    EXPECT_EQ(t.Get("n").AsInteger(), 3);
    EXPECT_FALSE(state->GetFunction("Missing.Path").IsAlive());
    // TearDown still destroys this object later, so Close has to leave it fit for its destructor.
    state->Close();
    EXPECT_FALSE(t.IsAlive());
    EXPECT_TRUE(t.Get("n").IsNil());
    EXPECT_FALSE(state->DoString("x = 1"));
}

TEST_F(LuaStateTest, SixtyFourBitIntegersKeepTheirValue) {
    ASSERT_TRUE(state->DoString("function Echo(v) return v end function Next(v) return v + 1 end"));
    // The values sit where a double stops being exact: 2^53 - 1 is held exactly, 2^53 + 1 would
    // round to 2^53, and the largest and smallest int64 test the full width and the sign.
    const int64_t values[] = {0, -5, (int64_t{1} << 53) - 1, (int64_t{1} << 53) + 1, INT64_MAX, INT64_MIN};
    for (int64_t v : values) {
        auto r = state->GetFunction("Echo").Call({LuaValue(v)});
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ((*r)[0].AsInteger(), v);
    }
    // Arithmetic in the script has to stay in integers too. Through a double, 9007199254740993
    // would become 9007199254740992, and adding 1 would round back to the same number, so the
    // exact 9007199254740994 shows that nothing was converted.
    auto next = state->GetFunction("Next").Call({LuaValue(int64_t{9007199254740993})});
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ((*next)[0].AsInteger(), int64_t{9007199254740994});
}

TEST_F(LuaStateTest, RequireServesOnlyTheLoader) {
    engine::lua::ScriptLoader loader;
    auto source = std::make_shared<engine::lua::MemoryScriptSource>();
    // Stored with its extension, while scripts ask for Base/Util without one.
    source->Add("Base/Util.lua", "return {answer = 42}");
    loader.beZip = true;
    loader.SetBundleSource(source);
    state->SetLoader(&loader);
    EXPECT_EQ(Eval("return require('Base/Util').answer"), "42");
    EXPECT_EQ(Eval("return require('Base.Util').answer"), "42") << "dots are folder separators";
    // The snippet gives "false named" only if require raised and the message names the missing
    // script; otherwise the message itself comes back, so a failure shows what was said.
    EXPECT_EQ(Eval("local ok, e = pcall(require, 'nothere'); return tostring(ok) .. (e:find(\"no script 'nothere'\") "
                   "and ' named' or e)"),
              "false named");
    EXPECT_EQ(Eval("return package.path .. package.cpath"), "");
}

// Scripts come from downloaded bundles: the state gives them no files, processes or native
// code. Each removed name is gone from the globals, package.loaded and package.preload, and
// reaching it raises an error that names it.
TEST_F(LuaStateTest, SandboxRemovesFilesProcessesAndNativeCode) {
    // The entry with a fresh require clears package.loaded first, so the library has to be fetched
    // again and the method must be unavailable on that copy too.
    struct Case {
        const char* name;
        // A Lua expression that reads with rawget, because an ordinary read of a removed name
        // raises an error. The buffer methods have just "true" here, as only reaching them is
        // tested.
        const char* absent;  // true when the name is nowhere to be found raw
        const char* reach;   // code that reaches it
        // Compared with the end of the message, since Lua may put the chunk name and line in
        // front.
        const char* error;   // what the error says
    } cases[] = {
        {"io", "rawget(_G, 'io') == nil and package.loaded.io == nil and package.preload.io == nil",
         "return io.open('/etc/passwd')", "'io' is not available to scripts"},
        {"require io", "package.loaded.io == nil and package.preload.io == nil", "return require 'io'",
         "module 'io' is not available to scripts"},
        {"jit.util", "package.loaded['jit.util'] == nil and package.preload['jit.util'] == nil",
         "return require('jit.util').funcinfo(print).addr", "module 'jit.util' is not available to scripts"},
        {"jit.profile", "package.loaded['jit.profile'] == nil and package.preload['jit.profile'] == nil",
         "return require('jit.profile').start('f', print)", "module 'jit.profile' is not available to scripts"},
        {"buffer:ref", "true", "local p = require('string.buffer').new():put('abc'):ref(); return p[1e9]",
         "'buffer:ref' is not available to scripts"},
        {"buffer:reserve", "true", "local p = require('string.buffer').new():reserve(8); p[-1e9] = 1",
         "'buffer:reserve' is not available to scripts"},
        {"buffer:commit", "true", "return require('string.buffer').new():commit(100):tostring()",
         "'buffer:commit' is not available to scripts"},
        {"buffer:ref after a fresh require", "true",
         "package.loaded['string.buffer'] = nil; return require('string.buffer').new():ref()",
         "'buffer:ref' is not available to scripts"},
        {"ffi", "rawget(_G, 'ffi') == nil and package.loaded.ffi == nil and package.preload.ffi == nil",
         "return require('ffi').C", "module 'ffi' is not available to scripts"},
        {"loadfile", "rawget(_G, 'loadfile') == nil", "return loadfile('/etc/passwd')",
         "'loadfile' is not available to scripts"},
        {"dofile", "rawget(_G, 'dofile') == nil", "return dofile('/etc/passwd')",
         "'dofile' is not available to scripts"},
        {"package.loadlib", "rawget(package, 'loadlib') == nil", "return package.loadlib('libc.so.6', 'system')",
         "'package.loadlib' is not available to scripts"},
        {"os.execute", "rawget(os, 'execute') == nil", "return os.execute('true')",
         "'os.execute' is not available to scripts"},
        {"os.exit", "rawget(os, 'exit') == nil", "return os.exit(1)", "'os.exit' is not available to scripts"},
        {"os.getenv", "rawget(os, 'getenv') == nil", "return os.getenv('HOME')",
         "'os.getenv' is not available to scripts"},
        {"os.remove", "rawget(os, 'remove') == nil", "return os.remove('x')",
         "'os.remove' is not available to scripts"},
        {"os.rename", "rawget(os, 'rename') == nil", "return os.rename('x', 'y')",
         "'os.rename' is not available to scripts"},
        {"os.tmpname", "rawget(os, 'tmpname') == nil", "return os.tmpname()",
         "'os.tmpname' is not available to scripts"},
        {"os.setlocale", "rawget(os, 'setlocale') == nil", "return os.setlocale('C')",
         "'os.setlocale' is not available to scripts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Eval(std::string("return ") + c.absent), "true");
        // An error comes back as a value, so Eval's own chunk succeeds. If the code ran to its end
        // the result is 'ran', which matches no expected error.
        const std::string result =
            Eval(std::string("local ok, e = pcall(function() ") + c.reach + " end); return ok and 'ran' or e");
        EXPECT_TRUE(result.ends_with(c.error)) << result;
    }
    // The debug library keeps only its traceback: every other member is gone, raw and read.
    const char* debugMembers[] = {"debug",        "getfenv",      "gethook",    "getinfo",   "getlocal",
                                  "getmetatable", "getregistry",  "getupvalue", "setfenv",   "sethook",
                                  "setlocal",     "setmetatable", "setupvalue", "upvalueid", "upvaluejoin"};
    for (const char* member : debugMembers) {
        SCOPED_TRACE(member);
        const std::string m = member;
        // Both the global and the entry in package.loaded are read, since a script can get at the
        // library through either.
        EXPECT_EQ(Eval("return rawget(debug, '" + m + "') == nil and rawget(package.loaded.debug, '" + m + "') == nil"),
                  "true");
        const std::string result =
            Eval("local ok, e = pcall(function() return debug." + m + "(print, 1) end); return ok and 'ran' or e");
        EXPECT_TRUE(result.ends_with("'debug." + m + "' is not available to scripts")) << result;
    }
    // pairs walks the table's own entries, so the count of 1 shows that traceback is the sole one
    // left, even if the list above missed a member.
    EXPECT_EQ(Eval("local n = 0; for k in pairs(debug) do n = n + 1 end; return n .. type(debug.traceback)"),
              "1function");
    // string.buffer keeps its other methods.
    EXPECT_EQ(Eval("local b = require('string.buffer'); local x = b.new():put('a', 1):tostring();"
                   " return x .. b.decode(b.encode({k = 'v'})).k"),
              "a1v");
    // What stays works, and the tables still read nil for names they never had.
    EXPECT_EQ(Eval("return type(os.time()) .. type(os.clock()) .. os.date('!%Y', 0) .. os.difftime(5, 2)"),
              "numbernumber19703");
    // Only the removed names raise. Scripts commonly test whether a name exists by comparing it
    // with nil, so unknown names must go on reading as nil.
    EXPECT_EQ(Eval("return tostring(os.nothing) .. tostring(package.nothing) .. tostring(undefined_global)"),
              "nilnilnil");
}

// Text chunks only: LuaJIT loads precompiled chunks unchecked, so every way a script or a
// bundle can hand one in is refused with the same clear error.
TEST_F(LuaStateTest, PrecompiledChunksAreRefusedEveryWay) {
    ASSERT_TRUE(state->DoString("function __dumped() return 'ran' end; __bytes = string.dump(__dumped)"));
    const std::string bytes = state->GetTable("_G").Get("__bytes").AsString();
    // LuaJIT's bytecode starts with ESC, 'L', 'J'. The check is fatal because the refusals below
    // would mean nothing if these bytes weren't bytecode. The hex escape ends by itself at 'L',
    // which is no hex digit.
    ASSERT_EQ(bytes.substr(0, 3), "\x1bLJ");

    // Straight from native code, also behind a byte-order mark or a "#" line.
    const std::string prefixes[] = {"", "\xEF\xBB\xBF", "#!/usr/bin/luajit\n"};
    for (const std::string& prefix : prefixes) {
        // Traces the length, since the prefixes hold unprintable bytes or a newline: 3 is the
        // byte-order mark and 18 the "#" line.
        SCOPED_TRACE(prefix.size());
        log.Clear();
        EXPECT_FALSE(state->DoString(prefix + bytes, "=Dumped"));
        EXPECT_TRUE(log.Contains("[Lua] Dumped: precompiled chunk refused: scripts load as text only"));
    }

    // Through require, from a script bundle.
    engine::lua::ScriptLoader loader;
    auto source = std::make_shared<engine::lua::MemoryScriptSource>();
    source->Add("Base/Compiled.lua", bytes);
    // A text script in the same bundle shows that the refusal goes by content and not by where the
    // script came from.
    source->Add("Base/Plain.lua", "return 'text'");
    loader.beZip = true;
    loader.SetBundleSource(source);
    state->SetLoader(&loader);
    EXPECT_EQ(Eval("local ok, e = pcall(require, 'Base/Compiled'); return e"),
              "Base/Compiled: precompiled chunk refused: scripts load as text only");
    EXPECT_EQ(Eval("return require 'Base/Plain'"), "text");

    // From scripts: load and loadstring, whatever mode they ask for; a reader function too.
    struct Case {
        const char* call;
        // The first entry gives no chunk name, so Lua makes one from the bytes themselves and only
        // its closing part can be checked. For text that doesn't compile and for a reader that
        // raises, load also returns nil and a message instead of raising.
        const char* expected;  // the end of the result
    } cases[] = {
        {"load(__bytes)", "\"]: precompiled chunk refused: scripts load as text only"},
        {"load(__bytes, '=x', 'b')", "nil x: precompiled chunk refused: scripts load as text only"},
        {"loadstring(__bytes, '@y')", "nil y: precompiled chunk refused: scripts load as text only"},
        {"load(function() local b = __bytes; __bytes = nil; return b end, '=reader')",
         "nil reader: precompiled chunk refused: scripts load as text only"},
        {"load('return 1 +')", "nil [string \"return 1 +\"]:1: unexpected symbol near '<eof>'"},
        {"load(function() error('reader broke') end)", "nil [string \"LuaState\"]:1: reader broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Made again for each case because the reader function sets __bytes to nil after handing
        // it over once; its next call would then return nil, which tells load that the chunk has
        // ended.
        ASSERT_TRUE(state->DoString("__bytes = string.dump(__dumped)"));
        // `f and f()` runs the chunk if one was loaded, so bytecode that got through would show as
        // "ran" instead of "nil".
        const std::string result =
            Eval(std::string("local f, e = ") + c.call + "; return tostring(f and f()) .. ' ' .. tostring(e)");
        EXPECT_TRUE(result.starts_with("nil ") && result.ends_with(c.expected)) << result;
    }
    // Text still loads, in pieces, with a name and with an environment.
    EXPECT_EQ(Eval("local parts = {'return ', 'x', ' * 2'}; local i = 0;"
                   " local f = load(function() i = i + 1; return parts[i] end, '=pieces', 't', {x = 21});"
                   " return f()"),
              "42");
    // A loaded chunk is a function of variable arguments, so `...` is the 7 passed in the call.
    EXPECT_EQ(Eval("return loadstring('return ...')(7)"), "7");
}

}  // namespace
