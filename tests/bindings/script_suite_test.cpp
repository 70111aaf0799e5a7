// The classes bound for scripts, run from Lua through the client's script host: one
// table-driven script per subsystem (tests/bindings/data), stopping at the first wrong answer.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "bindings/Bindings.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/ScriptLoader.h"
#include "foundation/Client.h"
#include "foundation/DebugConfig.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "frame/LuaManager.h"
#include "frame/ThreadManager.h"
#include "net/Guild.h"
#include "net/Player.h"
#include "net/RecordHooks.h"
#include "platform/SDKManager.h"
#include "resources/PoolCtrl.h"
#include "resources/ResourceManager.h"
#include "resources/ResourcesSetup.h"
#include "tests/support/EngineTest.h"

namespace {

std::string ReadData(const std::string& name) {
    return engine::Files::ReadAllText(std::string(QV_TEST_DATA_DIR) + "/" + name).value_or("");
}

class ScriptSuiteTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::RegisterBindings();
        qv::RegisterResourcesWithFrame();
        auto scripts = std::make_shared<engine::lua::MemoryScriptSource>();
        scripts->Add("Main.lua", "function Main() end");
        qv::LuaLoader::SetScriptSource(scripts);
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
        ASSERT_NE(host, nullptr);
        host->InitStart();
        ASSERT_TRUE(host->DoString(ReadData("check.lua")));
    }
    void SetGlobal(const char* name, engine::Object* o) {
        host->LuaVM()->GetTable("_G").Set(name, engine::lua::LuaValue(o));
    }
    // Runs the suite script; its first wrong answer is the logged failure.
    void RunSuite(const std::string& file) {
        log.Clear();
        EXPECT_TRUE(host->DoString(ReadData(file))) << file << ":\n" << testing::PrintToString(log.Lines());
    }
    qv::LuaManager* host = nullptr;
};

TEST_F(ScriptSuiteTest, Frame) {
    auto* gm = qv::AppFacade::Instance().AddManager<qv::GameManager>(qv::ManagerName::Game);
    ASSERT_NE(gm, nullptr);
    SetGlobal("GM", gm);
    SetGlobal("LM", host);
    const size_t before = qv::ThreadManager::PendingEvents();
    RunSuite("frame.lua");
    EXPECT_EQ(qv::ThreadManager::PendingEvents(), before + 1) << "the script's event is queued";
    EXPECT_EQ(qv::AppConst::SocketPort, 8080);
    EXPECT_TRUE(qv::GameManager::IsPrivacyOk);
}

TEST_F(ScriptSuiteTest, Foundation) {
    const std::string packed = std::string(QV_BINARY_DIR) + "/package/Linux/lua_base.vanta3d";
    if (!engine::Files::FileExists(packed)) GTEST_SKIP() << "sample package not built";
    auto bundle = engine::AssetBundle::LoadFromFile(packed);
    ASSERT_TRUE(bundle);
    host->LuaVM()->GetTable("_G").Set("BUNDLE", engine::lua::LuaValue(bundle->name()));
    const std::string config = qv::Client::ConfigResourcePath();
    engine::Files::CreateDirectories(config.substr(0, config.rfind('/')));
    std::ofstream(config) << R"({"Languages": ["en", "de"]})";
    ASSERT_TRUE(qv::DebugConfig::Instance().Load(std::string_view(R"({"gm_view_flag": 1, "config_type": "beta"})")));
    RunSuite("foundation.lua");
    ASSERT_TRUE(qv::Client::Client_Config());
    EXPECT_EQ(qv::Client::Client_Config()->GameID, "scripted") << "written through the script's record";
    EXPECT_EQ(qv::Client::Zone, 12);
    bundle->Unload(true);
}

TEST_F(ScriptSuiteTest, Resources) {
    ASSERT_NE(qv::ResourceManager::GetInst(), nullptr);
    SetGlobal("RM", qv::ResourceManager::GetInst());
    auto* ctrl = engine::GameObject::Create("PoolHost")->AddComponent<qv::PoolCtrl>();
    SetGlobal("POOLCTRL", ctrl);
    RunSuite("resources.lua");
}

TEST_F(ScriptSuiteTest, Net) {
    ASSERT_TRUE(
        host->DoString("Player = {} Guild = {} Rpc = {} "
                       "function Player.OnLogin(p) SeenLogin = p end "
                       "function Player.OnValueChange(...) SeenValue = {...} end "
                       "function Guild.OnValueChange(...) SeenGuild = {...} end "
                       "function Rpc.OnCallScript(b) RpcPayload = b end"));
    qv::Player& player = qv::Player::Self();
    player.SetNickName("Ash");
    player.SetId((uint64_t{1} << 53) + 1);
    player.OnLogin();
    qv::RecordHooks::Get().playerOnValueChange(player.GetLua(), 5, 2.0, 0);
    qv::RecordHooks::Get().guildOnValueChange(qv::Guild::Self().GetLua(), 1, (int64_t{1} << 53) + 1, 0);
    const uint8_t payload[] = {'r', 0, 'p', 'c'};
    player.OnRemoteScriptCall(payload);
    ASSERT_TRUE(host->DoString("assert(SeenLogin and SeenValue and SeenGuild, 'hooks reached the scripts')"));
    RunSuite("net.lua");
    EXPECT_EQ(player.NickName(), "Misty");
    EXPECT_EQ(qv::Guild::Self().name(), "Rockets");

    // The value report also reaches the channel-SDK manager natively.
    ASSERT_FALSE(qv::SDKManager::roleAttribute());
    qv::RecordHooks::Get().sdkOnValueChanged(17, 1, 0);
    ASSERT_TRUE(qv::SDKManager::roleAttribute()) << "a VIP rise makes a new role record";
    EXPECT_EQ(qv::SDKManager::roleAttribute()->roleName, "Misty");
}

}  // namespace
