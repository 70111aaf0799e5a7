// The classes bound for scripts, run from Lua through the client's script host: one
// table-driven script per subsystem (tests/bindings/data), stopping at the first wrong answer.
#include <gtest/gtest.h>

#include <fstream>
#include <lua.hpp>
#include <memory>
#include <string>

#include "bindings/Bindings.h"
#include "engine/assets/Template.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/MessageDelivery.h"
#include "engine/graphics/SystemInfo.h"
#include "engine/io/Dns.h"
#include "engine/io/Files.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/ScriptLoader.h"
#include "foundation/Client.h"
#include "foundation/DebugConfig.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "frame/LuaBehaviour.h"
#include "frame/LuaManager.h"
#include "frame/ThreadManager.h"
#include "net/Guild.h"
#include "net/Player.h"
#include "net/RecordHooks.h"
#include "platform/DeviceStandIn.h"
#include "platform/SDKManager.h"
#include "platform/SDKPushXG.h"
#include "platform/ThinkingData.h"
#include "render/DelayTimeRemove.h"
#include "resources/PoolCtrl.h"
#include "resources/PoolModule.h"
#include "resources/ResourceManager.h"
#include "resources/ResourcesSetup.h"
#include "tests/support/EngineTest.h"

namespace {

// The log of the running test, for the scripts' `LogCount(text)`: lines containing the text.
qvtest::LogCapture*& ScriptLog() {
    // A function-local static handed out by reference, so SetUp can assign it and TearDown can
    // clear it. LogCount is a plain C function registered with Lua and has no fixture to ask, so
    // it finds the log here; the pointer is null whenever no test of this suite is running.
    static qvtest::LogCapture* log = nullptr;
    return log;
}

// Raises a Lua error when the argument is neither a string nor a number. Without a running log the
// answer is -1 instead of 0, so a script that expects no matching lines fails rather than passing
// by accident.
int LogCount(lua_State* L) {
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    qvtest::LogCapture* log = ScriptLog();
    lua_pushinteger(L, log ? static_cast<lua_Integer>(log->Count(std::string(text, size))) : -1);
    return 1;
}

std::string ReadData(const std::string& name) {
    return engine::Files::ReadAllText(std::string(QV_TEST_DATA_DIR) + "/" + name).value_or("");
}

// Each test gets its own script host with the bindings registered, check.lua run and LogCount
// defined before its body starts. A failed ASSERT in SetUp leaves the later steps undone and gtest
// skips the body, but TearDown still runs.
class ScriptSuiteTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::RegisterBindings();
        qv::RegisterResourcesWithFrame();
        // The loader is served from memory with a Main that does nothing, put in place before
        // InitStart, so starting the host brings in no client scripts.
        auto scripts = std::make_shared<engine::lua::MemoryScriptSource>();
        scripts->Add("Main.lua", "function Main() end");
        qv::LuaLoader::SetScriptSource(scripts);
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
        ASSERT_NE(host, nullptr);
        host->InitStart();
        // Runs in the same Lua state as the suite scripts, so the globals it defines stay visible
        // to them.
        ASSERT_TRUE(host->DoString(ReadData("check.lua")));
        ScriptLog() = &log;
        lua_pushcfunction(host->LuaVM()->L(), &LogCount);
        lua_setglobal(host->LuaVM()->L(), "LogCount");
    }
    void TearDown() override {
        // Cleared before the base class tears down: the static outlives this fixture, while the
        // log it points to does not.
        ScriptLog() = nullptr;
        EngineTest::TearDown();
    }
    // Taking the base pointer lets managers, components and game objects go through one call. The
    // entry lands in _G, so a script reads it as an ordinary global.
    void SetGlobal(const char* name, engine::Object* o) {
        host->LuaVM()->GetTable("_G").Set(name, engine::lua::LuaValue(o));
    }
    // Runs the suite script; its first wrong answer is the logged failure.
    void RunSuite(const std::string& file) {
        // Emptied first, so that LogCount and the lines printed on failure cover this script
        // alone. The check is an EXPECT, so the native checks after a failed script still run and
        // report.
        log.Clear();
        EXPECT_TRUE(host->DoString(ReadData(file))) << file << ":\n" << testing::PrintToString(log.Lines());
    }
    // Set in SetUp from AddManager and never deleted here.
    qv::LuaManager* host = nullptr;
};

TEST_F(ScriptSuiteTest, Frame) {
    auto* gm = qv::AppFacade::Instance().AddManager<qv::GameManager>(qv::ManagerName::Game);
    ASSERT_NE(gm, nullptr);
    SetGlobal("GM", gm);
    SetGlobal("LM", host);
    // The feature check answers at once: on for "x", off for anything else.
    qv::FrameLinks::Get().checkFunctionState = [](std::string name, std::function<void(bool)> done) -> engine::Task {
        done(name == "x");
        co_return;
    };
    // Taken as a baseline because the queue may already hold events; the script has to add exactly
    // one.
    const size_t before = qv::ThreadManager::PendingEvents();
    RunSuite("frame.lua");
    EXPECT_EQ(qv::ThreadManager::PendingEvents(), before + 1) << "the script's event is queued";
    EXPECT_EQ(qv::AppConst::SocketPort, 8080);
    EXPECT_TRUE(qv::GameManager::IsPrivacyOk);
}

TEST_F(ScriptSuiteTest, Foundation) {
    const std::string packed = std::string(QV_BINARY_DIR) + "/package/Linux/lua_base.vanta3d";
    // The sample package comes from a separate build step, so its absence skips the test instead
    // of failing it.
    if (!engine::Files::FileExists(packed)) GTEST_SKIP() << "sample package not built";
    auto bundle = engine::AssetBundle::LoadFromFile(packed);
    ASSERT_TRUE(bundle);
    // The script gets the bundle's name as a string, not the bundle object, so the bundle has to
    // stay loaded until the script has run.
    host->LuaVM()->GetTable("_G").Set("BUNDLE", engine::lua::LuaValue(bundle->name()));
    const std::string config = qv::Client::ConfigResourcePath();
    // Cutting at the last slash leaves the folder, "a/b" for "a/b/c.json". An ofstream does not
    // create missing folders, so this has to come before the write.
    engine::Files::CreateDirectories(config.substr(0, config.rfind('/')));
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before the script runs.
    std::ofstream(config) << R"({"Languages": ["en", "de"]})";
    ASSERT_TRUE(qv::DebugConfig::Instance().Load(std::string_view(R"({"gm_view_flag": 1, "config_type": "beta"})")));
    RunSuite("foundation.lua");
    ASSERT_TRUE(qv::Client::Client_Config());
    EXPECT_EQ(qv::Client::Client_Config()->GameID, "scripted") << "written through the script's record";
    EXPECT_EQ(qv::Client::Zone, 12);
    bundle->Unload(true);
}

TEST_F(ScriptSuiteTest, Resources) {
    // This test adds no resource manager itself; it relies on SetUp having left one in place.
    ASSERT_NE(qv::ResourceManager::GetInst(), nullptr);
    SetGlobal("RM", qv::ResourceManager::GetInst());
    auto* ctrl = engine::GameObject::Create("PoolHost")->AddComponent<qv::PoolCtrl>();
    SetGlobal("POOLCTRL", ctrl);
    // A pool made outside the resource manager: ClearPoolByList asks to release it (logged as
    // never preloaded), a name without a pool is passed over.
    ASSERT_NE(qv::PoolModule::Get()->CreatePool(
                  "PooledX", std::make_shared<engine::Template>("PooledX", nlohmann::json{{"name", "PooledX"}}), 0,
                  false, nullptr, nullptr),
              nullptr);
    RunSuite("resources.lua");
}

TEST_F(ScriptSuiteTest, Net) {
    // The handlers have to exist before the native calls below. Each stores what it was given in a
    // global, so net.lua can check the arguments afterwards.
    ASSERT_TRUE(
        host->DoString("Player = {} Guild = {} Rpc = {} "
                       "function Player.OnLogin(p) SeenLogin = p end "
                       "function Player.OnValueChange(...) SeenValue = {...} end "
                       "function Guild.OnValueChange(...) SeenGuild = {...} end "
                       "function Rpc.OnCallScript(b) RpcPayload = b end"));
    qv::Player& player = qv::Player::Self();
    player.SetNickName("Ash");
    // 2^53 + 1 is 9007199254740993, the first whole number a double cannot hold; it would round to
    // 9007199254740992. An id that passed through a plain floating-point number would therefore
    // come back changed.
    player.SetId((uint64_t{1} << 53) + 1);
    player.OnLogin();
    qv::RecordHooks::Get().playerOnValueChange(player.GetLua(), 5, 2.0, 0);
    qv::RecordHooks::Get().guildOnValueChange(qv::Guild::Self().GetLua(), 1, (int64_t{1} << 53) + 1, 0);
    // The zero in second place catches any conversion that treats the payload as a C string, which
    // would end after the "r" instead of keeping all four bytes.
    const uint8_t payload[] = {'r', 0, 'p', 'c'};
    player.OnRemoteScriptCall(payload);
    // Fatal and ahead of the suite, so a hook that never fired is reported as such and not as a
    // wrong value in net.lua.
    ASSERT_TRUE(host->DoString("assert(SeenLogin and SeenValue and SeenGuild, 'hooks reached the scripts')"));
    RunSuite("net.lua");
    // The player was named "Ash" above, so "Misty" can only come from the script.
    EXPECT_EQ(player.NickName(), "Misty");
    EXPECT_EQ(qv::Guild::Self().name(), "Rockets");

    // The value report also reaches the channel-SDK manager natively.
    ASSERT_FALSE(qv::SDKManager::roleAttribute());
    qv::RecordHooks::Get().sdkOnValueChanged(17, 1, 0);
    ASSERT_TRUE(qv::SDKManager::roleAttribute()) << "a VIP rise makes a new role record";
    EXPECT_EQ(qv::SDKManager::roleAttribute()->roleName, "Misty");
}

TEST_F(ScriptSuiteTest, Platform) {
    // A local of the test body, so it is destroyed before the fixture's TearDown runs.
    qv::DeviceStandIn device;
    device.Install();
    engine::SystemInfo::systemMemorySize = 4096;
    engine::SystemInfo::deviceModel = "Phone X";
    engine::SystemInfo::graphicsDeviceName = "Chip 9";
    // Every host name resolves to the same fixed answer, so the result does not depend on a
    // network.
    engine::Dns::SetResolver([](const std::string&) {
        return std::vector<engine::HostAddress>{{engine::AddressFamily::InterNetwork, "192.0.2.7"}};
    });
    engine::Application::identifier = "com.qv.client";
    // The table is stored by column: each key holds an array, and the entries at position 0
    // together form the single row. Its package_name equals the identifier set just above.
    const std::string table =
        R"({"id": [1], "package_name": ["com.qv.client"], "xg_app_id": [15], "xg_app_key": ["k"],)"
        R"( "xg_channel_id": ["c"], "xg_channel_key": ["ck"]})";
    // The lambda keeps its own copy of the table and ignores the requested path, giving the text
    // back as raw bytes.
    qv::SDKPushXG::SetConfigSource(
        [table](const std::string&) { return std::optional<std::vector<uint8_t>>(std::in_place, table.begin(), table.end()); });
    auto* push = qv::AppFacade::Instance().AddManager<qv::SDKPushXG>(qv::ManagerName::PushMgr);
    ASSERT_NE(push, nullptr);
    Tick();
    qv::SDKManager::Instance();
    // Gives the script a known starting role. The name "Red" differs from the "Green" expected in
    // the last report, so that report must carry the changed name.
    qv::SDKManager::roleAttribute() = qv::SDKManager::RoleAttribute{42, 13, "Red", "1700", ""};
    RunSuite("platform.lua");

    // What reached the phone: the payment, the purchase report, the tutorial and the name change.
    std::vector<std::string> sent;
    // Keeps the calls in the order they were made and drops the device's other calls, so the
    // positions checked below are those of the script's own steps.
    for (const auto& call : device.calls())
        if (call.method == "PayItem" || call.method == "SubmitGameData") sent.push_back(call.args.at(0));
    // Fatal, because the checks below index up to sent[3].
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_NE(sent[0].find(R"("pay_type":"3")"), std::string::npos);
    // One substring over four neighbouring fields, so it also pins their order in the JSON text,
    // not just their values.
    EXPECT_NE(sent[1].find(R"("data_type":"5","real_price":"6","item_name":"gems","bill_number":"o-2")"),
              std::string::npos);
    EXPECT_NE(sent[2].find(R"("data_type":"6")"), std::string::npos);
    EXPECT_NE(sent[3].find(R"("data_type":"204")"), std::string::npos);
    EXPECT_NE(sent[3].find(R"("role_name":"Green")"), std::string::npos);
    EXPECT_EQ(qv::ThinkingData::GroupID(), 12);
    EXPECT_EQ(engine::Application::targetFrameRate, 30);
    const std::string pushLog = engine::Files::ReadAllText(qv::SDKPushXG::PushLogPath()).value_or("");
    EXPECT_NE(pushLog.find("accept_from:8, accept_to22, title:Title"), std::string::npos);
    EXPECT_NE(pushLog.find("--Remove one:uid:7"), std::string::npos);
    EXPECT_EQ(pushLog.find("uid:9"), std::string::npos) << "the log is off after DisableDebug";

    // The device's pay answer reaches the script's callback.
    TickFrames(2);
    ASSERT_TRUE(host->DoString("assert(PayAnswers[1] == 0, 'pay answer ' .. tostring(PayAnswers[1]))"));

    // The push token, quotes and all, reaches MessagePush:RequestSubmitTokenAndPhone with 1, and
    // stays out of the log.
    const std::string token = R"(tok"en'-"9)";
    // Drops the earlier lines, so the two log checks at the end see only this delivery.
    log.Clear();
    // The message is addressed by object name and handled on the following Tick. Taking the name
    // from the manager's own object keeps the test independent of where that manager sits.
    engine::MessageDelivery::Post(push->gameObject()->name(), "CallbackXG_SUC", token);
    Tick();
    ASSERT_TRUE(host->DoString(R"(assert(PushToken and PushToken[1] == true and PushToken[3] == 1, 'token call'))"));
    // The token is fetched and compared natively, which avoids escaping its quotes inside a Lua
    // chunk.
    auto seen = host->LuaVM()->GetTable("PushToken").Get(2);
    ASSERT_TRUE(seen.IsString());
    EXPECT_EQ(seen.AsString(), token);
    // A line must have been logged at all, otherwise the missing token in the next check would
    // prove nothing.
    EXPECT_TRUE(log.Contains("param:"));
    EXPECT_FALSE(log.Contains("tok\"en"));
}

// LOGGED() gives the lines logged since the last LOGGED(true), which clears them.
int Logged(lua_State* L) {
    // The log comes from the closure's first upvalue, bound in the test below, so this function
    // needs no global of its own.
    auto* log = static_cast<qvtest::LogCapture*>(lua_touserdata(L, lua_upvalueindex(1)));
    // A missing argument counts as false, so a bare LOGGED() lists the lines and only a true
    // argument clears them.
    if (lua_toboolean(L, 1)) {
        log->Clear();
        return 0;
    }
    const std::vector<std::string> lines = log->Lines();
    lua_createtable(L, static_cast<int>(lines.size()), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        lua_pushlstring(L, lines[i].data(), lines[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Every mistake of the error table meets its exact message, naming the script's own line.
TEST_F(ScriptSuiteTest, ErrorsNameTheMistakeAndTheScriptLine) {
    // Panels' script component, as the client registers it at start.
    engine::ComponentRegistry::Register<qv::LuaBehaviour>("LuaBehaviour");
    auto* go = engine::GameObject::Create("ErrorsHost");
    go->AddComponent<qv::DelayTimeRemove>();
    SetGlobal("GO", go);
    SetGlobal("TIMER", go->GetComponent<qv::DelayTimeRemove>());
    SetGlobal("LM", host);
    lua_State* L = host->LuaVM()->L();
    // A light userdata is a bare pointer that Lua neither owns nor frees, so LOGGED may be called
    // only while this fixture lives. The closure call that follows takes it off the stack as its
    // upvalue.
    lua_pushlightuserdata(L, &log);
    lua_pushcclosure(L, Logged, 1);
    lua_setglobal(L, "LOGGED");
    // The leading "@" tells Lua the chunk name is a file name, so messages begin with
    // "script_errors.lua:" and the line number instead of a quoted piece of the source.
    EXPECT_TRUE(host->LuaVM()->DoString(ReadData("script_errors.lua"), "@script_errors.lua"))
        << testing::PrintToString(log.Lines());
}

}  // namespace
