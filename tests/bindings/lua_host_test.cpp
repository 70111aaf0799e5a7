// The script host: start-up order with the client constants, calls by name, the bundle-only
// loader with its refused names and bundle naming, the frame pump and the profiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/lua/ScriptLoader.h"
#include "foundation/DebugConfig.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/LuaManager.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::lua::LuaValue;
using engine::lua::MemoryScriptSource;
using qv::LuaLoader;
using qv::LuaManager;

// Runs the script host against scripts kept in memory, so each test decides what "Main.lua" and
// its modules contain. SetUp registers the bindings, installs the script source and adds the host
// through the facade, but does not start it. A test therefore adds "Main.lua" first, then calls
// Start, and only after that reads script state through Global. The loader tests partly go without
// a started host and ask the loader or its naming function directly.
class LuaHostTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::RegisterBindings();
        scripts = std::make_shared<MemoryScriptSource>();
        LuaLoader::SetScriptSource(scripts);
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<LuaManager>(qv::ManagerName::Lua);
        ASSERT_NE(host, nullptr);
    }
    std::string Global(const std::string& expr) {
        auto r = host->CallFunction("__eval", std::array{LuaValue(expr)});
        return r && !r->empty() ? (*r)[0].ToString() : "<none>";
    }
    // Starting loads "Main.lua", so the test must have added it by now. The helper is defined
    // afterwards because it needs the running state. A failed ASSERT leaves only this function,
    // not the test that called it.
    void Start() {
        ASSERT_TRUE(host->InitStart());
        ASSERT_TRUE(host->DoString("function __eval(e) return tostring(loadstring('return ' .. e)()) end"));
    }
    std::shared_ptr<MemoryScriptSource> scripts;
    // Not owned here. The test that removes the host from the facade goes on with a pointer to the
    // new one.
    LuaManager* host = nullptr;
};

TEST_F(LuaHostTest, ConstantsChunkIsExactAndLogged) {
    log.Clear();
    const std::string chunk = qv::ClientConst::SetClientConst();
    // The whole text is compared, so the order of the lines and the last line break count as well.
    EXPECT_EQ(chunk,
              "MODULE_GAMECLIENT = true\n"
              "ENABLE_MULITYLANGUAGE = true\n"
              "ENABLE_MULITYLANGUAGE_NEW = true\n"
              "USE_NEW_CHANNEL = true\n"
              "USE_NEW_REIVEW_MODE = true\n"
              "USE_REIVEW_2D3DUI_COEXIST_MODE = true\n"
              "GM_GAMECLIENT = false\n"
              "GAMECLIENT_OVERSEA = true\n"
              "OVERSEA_NEW = true\n"
              "GAMECENTER_NEWCLIENTMARK = true\n"
              "GAMECLIENT_WINDOWS = false\n"
              "VERSION_2_0_0_OR_NEWER = true\n"
              "VERSION_2_0_1_OR_NEWER = true\n"
              "VERSION_2_0_2_OR_NEWER = true\n"
              "VERSION_2_0_3_OR_NEWER = true\n"
              "VERSION_2_0_4_OR_NEWER = true\n");
    EXPECT_EQ(log.Lines(engine::LogType::Log), std::vector<std::string>{"Current Version: VERSION_2_0_4_OR_NEWER"});
}

TEST_F(LuaHostTest, DebugSwitchesAddTheirConstants) {
    ASSERT_TRUE(qv::DebugConfig::Instance().Load(
        std::string_view(R"({"gm_view_flag": 1, "internalpay": "1", "tolva_giftcenter_activity": 1})")));
    const std::string chunk = qv::ClientConst::SetClientConst();
    // Each searched text spans neighbouring lines, which pins the places of the added ones:
    // INTERNAL_PAY straight after GM_GAMECLIENT, and GAMECENTER_OPEN straight after
    // GAMECENTER_NEWCLIENTMARK.
    EXPECT_NE(chunk.find("USE_REIVEW_2D3DUI_COEXIST_MODE = true\nGM_GAMECLIENT = true\nINTERNAL_PAY = true\n"
                         "GAMECLIENT_OVERSEA = true\n"),
              std::string::npos)
        << chunk;
    EXPECT_NE(chunk.find("GAMECENTER_NEWCLIENTMARK = true\nGAMECENTER_OPEN = true\nGAMECLIENT_WINDOWS = false\n"),
              std::string::npos)
        << chunk;
    // A GM flag other than exactly 1 is off.
    ASSERT_TRUE(qv::DebugConfig::Instance().Load(std::string_view(R"({"gm_view_flag": 2})")));
    EXPECT_NE(qv::ClientConst::SetClientConst().find("GM_GAMECLIENT = false\n"), std::string::npos);
}

TEST_F(LuaHostTest, ConstantsAreSetBeforeMainRunsAndMainIsCalledOnce) {
    // Seen is filled while the file's top level runs, before Main is called, so the constants must
    // be in place before "Main.lua" is even loaded.
    scripts->Add(
        "Main.lua",
        "Seen = tostring(MODULE_GAMECLIENT) .. tostring(GAMECLIENT_OVERSEA) .. tostring(VERSION_2_0_4_OR_NEWER)"
        " .. tostring(GAMECLIENT_WINDOWS) .. tostring(GM_GAMECLIENT) .. tostring(INTERNAL_PAY)"
        " .. tostring(GAMECENTER_OPEN)\n"
        "MainCalls = 0\n"
        "function Main() MainCalls = MainCalls + 1 end");
    Start();
    // The two nils are INTERNAL_PAY and GAMECENTER_OPEN: without their debug switches the
    // constants chunk leaves them out instead of setting them to false.
    EXPECT_EQ(Global("Seen"), "truetruetruefalsefalsenilnil");
    EXPECT_EQ(Global("MainCalls"), "1");
    EXPECT_EQ(Global("type(require('cjson').encode)"), "function") << "native libraries are open";
    EXPECT_EQ(Global("type(Util.VersionCompare)"), "function") << "the native classes are bound";
}

TEST_F(LuaHostTest, CallsByNameMissingIsSilentRaisingIsLogged) {
    scripts->Add("Main.lua",
                 "function Main() end Mod = {} function Mod.Boom() error('kaboom') end "
                 "function Mod.Sum(a, b) return a + b, 'extra' end");
    Start();
    log.Clear();
    // Two ways to be missing: a table without that function, and a name whose table does not exist
    // at all.
    EXPECT_FALSE(host->CallFunction("Mod.Missing").has_value());
    EXPECT_FALSE(host->CallFunction("NoModule.Fn").has_value());
    EXPECT_TRUE(log.Lines().empty()) << "a missing function is not logged";

    EXPECT_FALSE(host->CallFunction("Mod.Boom").has_value());
    auto ex = log.Lines(engine::LogType::Exception);
    ASSERT_EQ(ex.size(), 1u);
    EXPECT_NE(ex[0].find("kaboom"), std::string::npos);
    EXPECT_NE(ex[0].find("stack traceback:"), std::string::npos);

    // Both of Sum's results come back, 5 and 'extra', so a caller has to expect more than one
    // value.
    auto sum = qv::Util::CallMethod("Mod", "Sum", std::array{LuaValue(2), LuaValue(3)});
    ASSERT_TRUE(sum && sum->size() == 2) << "Util.CallMethod goes through the registered host";
    EXPECT_EQ((*sum)[0].AsInteger(), 5);
    EXPECT_TRUE(host->CallMethod("Mod", "Sum") == false) << "adding nils raises, logged, reported as failure";
}

TEST_F(LuaHostTest, UtilCallMethodFromScriptsPassesEveryValueBothWays) {
    // Count returns the number of its arguments ahead of the arguments themselves, so six going in
    // come back as seven values: "6,a,2,true,4,e,6". A nil or a dropped value on either way would
    // show in that text.
    scripts->Add("Main.lua",
                 "function Main() end Mod = {} "
                 "function Mod.Count(...) return select('#', ...), ... end "
                 "function Mod.Many() local t = {} for i = 1, 7999 do t[i] = i end return unpack(t) end");
    Start();
    log.Clear();
    // More arguments and results than the lists keep inline.
    EXPECT_EQ(Global("(function(...) local o = {} for i = 1, select('#', ...) do o[i] = tostring((select(i, ...))) end "
                     "return table.concat(o, ',') end)(Util.CallMethod('Mod', 'Count', 'a', 2, true, 4, 'e', 6))"),
              "6,a,2,true,4,e,6");
    // select('#') counts values, which tells no result at all (0) from a single nil (1).
    EXPECT_EQ(Global("select('#', Util.CallMethod('Mod', 'Missing', 1))"), "0");
    EXPECT_TRUE(log.Lines().empty());

    // Thousands of results reach a coroutine's own, smaller stack whole.
    EXPECT_EQ(Global("coroutine.wrap(function() return select('#', Util.CallMethod('Mod', 'Many')) end)()"), "7999");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LuaHostTest, UtilCallMethodFollowsTheFacade) {
    scripts->Add("Main.lua", "function Main() end Mod = {} function Mod.One() return 1 end");
    Start();
    ASSERT_TRUE(qv::Util::CallMethod("Mod", "One").has_value());
    qv::AppFacade::Instance().RemoveManager(qv::ManagerName::Lua);
    EXPECT_FALSE(qv::Util::CallMethod("Mod", "One").has_value())
        << "a removed host is not called, even before it is gone";
    // The frame lets the removed host go before another is added under the same name.
    Tick();
    auto* next = qv::AppFacade::Instance().AddManager<LuaManager>(qv::ManagerName::Lua);
    ASSERT_NE(next, nullptr);
    // Started directly, since Start works on the fixture's old pointer. The script source is
    // unchanged, so the new state loads the same "Main.lua" and defines Mod again.
    next->InitStart();
    EXPECT_TRUE(qv::Util::CallMethod("Mod", "One").has_value()) << "the new host is found";
}

TEST_F(LuaHostTest, WithoutStateEverythingIsANoOp) {
    // The host exists but has no state yet; these calls must fail quietly, just as they do after
    // Close below.
    EXPECT_FALSE(host->DoString("x = 1"));
    EXPECT_FALSE(host->CallFunction("Main").has_value());
    scripts->Add("Main.lua", "function Main() end");
    Start();
    host->Close();
    EXPECT_FALSE(host->IsStarted());
    EXPECT_FALSE(host->DoString("x = 1")) << "DoString after Close does nothing";
    EXPECT_FALSE(qv::Util::CallMethod("Main", "x").has_value());
}

// The cases turn on the end of the name, compared without regard to case and with a trailing
// ".lua" ignored: "logic_s.lua" is refused like "Logic_S". The underscore belongs to the ending,
// so "GS" passes, and so does "Logic_SS", which ends in "_SS" and not in "_S".
TEST_F(LuaHostTest, LoaderRefusesServerScriptsInAnyCase) {
    struct Case {
        const char* name;
        bool refused;
    } cases[] = {
        {"Battle_GS", true}, {"battle_gs", true},    {"Base/Login_GC", true}, {"X_LS", true},
        {"Proto_C2S", true}, {"Proto_c2s", true},    {"Logic_S", true},       {"logic_s.lua", true},
        {"Logic_SS", false}, {"Base/Game_C", false}, {"GS", false},           {"Main.lua", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LuaLoader::IsRefusedName(c.name), c.refused) << c.name;

    scripts->Add("Main.lua", "function Main() end");
    // The source does hold this script, so the failures below come from its name and not from a
    // missing file.
    scripts->Add("Secret_S", "return 1");
    Start();
    LuaLoader loader;
    std::string error;
    EXPECT_FALSE(loader.ReadFile("Secret_S", &error).has_value());
    EXPECT_EQ(error, "can't read Secret_S: invalid client file");
    // pcall gives false and then the message, and select picks the message. The match cuts the
    // loader's sentence out of the longer text that require raises; the dot in "can.t" stands for
    // the apostrophe, which would end the quoted pattern.
    EXPECT_EQ(Global("select(2, pcall(require, 'Secret_s')):match('can.t read [%w_/]+: invalid client file')"),
              "can't read Secret_s: invalid client file");
    log.Clear();
    EXPECT_FALSE(host->DoFile("Secret_S"));
    EXPECT_TRUE(log.Contains("can't read Secret_S: invalid client file"));
}

TEST_F(LuaHostTest, BundleNamingOfScripts) {
    struct Case {
        const char* name;
        bool is64;
        const char* bundle;
        const char* asset;
    } cases[] = {
        {"Main", false, "Lua.vanta3d", "Main.lua"},
        {"Main.lua", true, "Lua_64.vanta3d", "Main.lua"},
        {"Base/Game_C", false, "Lua_Base.vanta3d", "Game_C.lua"},
        {"Base/Game_C.lua", true, "Lua_Base_64.vanta3d", "Game_C.lua"},
        {"UI/Login/Panel", false, "Lua_UI_Login.vanta3d", "Panel.lua"},
    };
    // The folders name the bundle and the last part names the asset: "UI/Login/Panel" gives
    // "Lua_UI_Login" and "Panel.lua". A name without a folder falls to plain "Lua", "_64" goes
    // before the extension when is64 is set, and ".lua" is added only where the name lacks it.
    for (const Case& c : cases) {
        auto a = engine::lua::LuaBundleFor(c.name, c.is64);
        EXPECT_EQ(a.bundle, c.bundle) << c.name;
        EXPECT_EQ(a.asset, c.asset) << c.name;
    }
    EXPECT_EQ(LuaLoader::is64, sizeof(void*) == 8);
}

TEST_F(LuaHostTest, AddBundleSearchesABundleOfTheDataFolder) {
    const std::string packed = std::string(QV_BINARY_DIR) + "/package/Linux/lua_base.vanta3d";
    // The sample package is a product of the build, so without it the test is skipped and does not
    // fail.
    if (!engine::Files::FileExists(packed)) GTEST_SKIP() << "sample package not built";
    engine::Files::CreateDirectories(qv::Util::DataPath() + "lua");
    std::filesystem::copy_file(packed, qv::Util::DataPath() + "lua/lua_base.vanta3d");

    LuaLoader loader;
    EXPECT_FALSE(loader.AddBundle("lua/Lua_Missing.vanta3d"));
    // Asked for in mixed case although the copied file is all lower case. The loader then lists
    // the bundle by its lower-case name, with neither folder nor extension.
    ASSERT_TRUE(loader.AddBundle("lua/Lua_Base.vanta3d"));
    EXPECT_EQ(loader.searchBundles().count("lua_base"), 1u);
    std::string error;
    // The in-memory source holds no Base/Game_C, so the text does not come from there.
    auto text = loader.ReadFile("Base/Game_C", &error);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("function Game.OnInitOK"), std::string::npos);
}

// A script that starts another host hears whether it started.
TEST_F(LuaHostTest, ScriptsGetTheAnswerOfInitStart) {
    scripts->Add("Main.lua", "function Main() end");
    Start();
    auto* other = engine::GameObject::Create("Other")->AddComponent<LuaManager>();
    // Stored as its base type engine::Object; the script can still call InitStart on it, as the
    // lines below do.
    host->LuaVM()->GetTable("_G").Set("Other", LuaValue(static_cast<engine::Object*>(other)));
    // Replaces the text for the next start only: the first host has already loaded its own
    // "Main.lua" and goes on answering Global.
    scripts->Add("Main.lua", "function NotMain() end");
    EXPECT_EQ(Global("Other:InitStart()"), "false");
    scripts->Add("Main.lua", "function Main() end");
    // The same component is started again after its failed start, so a failure must not block a
    // later attempt.
    EXPECT_EQ(Global("Other:InitStart()"), "true");
    other->Close();
}

TEST_F(LuaHostTest, MissingMainScriptIsLoggedAndLeavesAState) {
    log.Clear();
    EXPECT_FALSE(host->InitStart());
    EXPECT_TRUE(log.Contains("cannot open Main.lua"));
    // IsStarted tells that a state exists, not that Main ran; InitStart's answer is the one that
    // reports failure.
    EXPECT_TRUE(host->IsStarted());
}

TEST_F(LuaHostTest, ScriptsWaitAcrossFramesThroughThePump) {
    // The coroutine runs at once up to its first step, so 'start' is logged before any frame.
    // Counter is created below Main in the text but still before Main is called, so UpdateBeat
    // gets the table and passes it as self.
    scripts->Add(
        "Main.lua",
        "function Main() Log = {} coroutine.start(function() Log[#Log + 1] = 'start' "
        "coroutine.step(2) Log[#Log + 1] = 'two frames' coroutine.wait(0.45) Log[#Log + 1] = 'half second' end) "
        "UpdateBeat:Add(function(self) self.n = self.n + 1 end, Counter) end Counter = {n = 0}");
    Start();
    EXPECT_EQ(Global("table.concat(Log, ',')"), "start");
    TickFrames(2, 0.1);
    EXPECT_EQ(Global("table.concat(Log, ',')"), "start,two frames");
    // The wait begins on the second frame. Four more frames give 0.4 s, short of 0.45, and the
    // fifth gives 0.5 s, which leaves half a frame's margin against rounding. Counter has then
    // been called 2 + 5 = 7 times.
    TickFrames(5, 0.1);
    EXPECT_EQ(Global("table.concat(Log, ',')"), "start,two frames,half second");
    EXPECT_EQ(Global("Counter.n"), "7");
    host->Close();
    // The pump is looked for only after one more frame, by which time its destruction must have
    // taken effect.
    Tick();
    EXPECT_EQ(host->gameObject()->GetComponent<engine::lua::LuaLooper>(), nullptr) << "Close destroys the pump";
}

TEST_F(LuaHostTest, ProfilerAttachesAfresh) {
    scripts->Add("Main.lua", "function Main() end function Work() return 1 end");
    Start();
    host->AttachProfiler();
    host->CallFunction("Work");
    host->DetachProfiler();
    // Read after the detach, so stopping the profiler must keep the rows it gathered. require
    // gives the already loaded module, the one the host attached.
    ASSERT_TRUE(host->DoString("local P = require 'LuaProfiler'; Calls = #P:report()"));
    EXPECT_NE(Global("Calls"), "0");
    // After a detach the next attach starts the module again.
    ASSERT_TRUE(host->DoString("package.loaded.LuaProfiler.start = function(self) Restarted = true end"));
    host->AttachProfiler();
    EXPECT_EQ(Global("Restarted"), "true");
    host->DetachProfiler();
}

}  // namespace
