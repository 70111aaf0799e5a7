// What the resources subsystem's registration links to the script host: the 64-bit switch that
// picks the script bundles, DoString for script tracebacks, and the script loader's source,
// the bundle manager's LoadLua.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/lua/ScriptLoader.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/LuaManager.h"
#include "resources/ResourceManager.h"
#include "resources/ResourcesSetup.h"
#include "tests/resources/BundleFixture.h"

namespace {

using qv::AssetBundleModule;
using qv::LuaLoader;
using qv::ResourceManager;
using qv::ResourcesLinks;

class SetupLinksTest : public qvtest::BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        ResourceManager::Reset();
        bool ready = false;
        ResourceManager::GetInst()->LoadResource([&] { ready = true; });
        for (int i = 0; i < 60 && !ready; ++i) Tick();
        ASSERT_TRUE(ready);
        qv::RegisterResourcesWithFrame();
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
        ASSERT_NE(host, nullptr);
        log.Clear();
    }
    void TearDown() override {
        LuaLoader::is64 = sizeof(void*) == 8;
        BundleTest::TearDown();
    }
    // The text of a global of the host's state, or "<none>".
    std::string Global(const std::string& name) {
        if (!host->DoString("function __get() return tostring(" + name + ") end")) return "<none>";
        auto r = host->CallFunction("__get");
        return r && !r->empty() ? (*r)[0].ToString() : "<none>";
    }
    // The script bundle of a folder for the current pointer width.
    static std::string LuaBundle(const std::string& stem) { return stem + (LuaLoader::is64 ? "_64" : "") + ".vanta3d"; }

    qv::LuaManager* host = nullptr;
};

TEST_F(SetupLinksTest, The64BitSwitchOfTheLoaderPicksTheScriptBundles) {
    EXPECT_EQ(ResourcesLinks::LuaIs64(), LuaLoader::is64);
    ASSERT_TRUE(AssetBundleModule::LoadedBundles().count("lua_64.vanta3d"));
    AssetBundleModule::RemoveAssetBundle("lua_64.vanta3d");

    LuaLoader::is64 = true;
    EXPECT_TRUE(ResourcesLinks::LuaIs64());
    EXPECT_EQ(ResourceManager::LoadLuaFile("Main"), std::nullopt);
    EXPECT_TRUE(log.Contains("[LoadAssetBundleSync]must preload before use this method:lua_64.vanta3d,Main.lua"));

    LuaLoader::is64 = false;
    EXPECT_FALSE(ResourcesLinks::LuaIs64());
    auto main = ResourceManager::LoadLuaFile("Main");
    ASSERT_TRUE(main);
    EXPECT_EQ(std::string(main->begin(), main->end()), "return \"main\"\n");
}

TEST_F(SetupLinksTest, ScriptTracebacksRunThroughTheRegisteredHost) {
    // Before the host has a state, the chunk goes nowhere.
    ResourcesLinks::LogScriptStack(true);
    host->InitStart();
    ASSERT_TRUE(host->IsStarted());
    ASSERT_TRUE(
        host->DoString("Debug = {LogError = function(t) __seen = 'E:' .. t end,"
                       " LogWarning = function(t) __seen = 'W:' .. t end}"));
    ResourcesLinks::LogScriptStack(true);
    EXPECT_EQ(Global("__seen").rfind("E:stack traceback:", 0), 0u) << Global("__seen");
    ResourcesLinks::LogScriptStack(false);
    EXPECT_EQ(Global("__seen").rfind("W:stack traceback:", 0), 0u) << Global("__seen");
    EXPECT_TRUE(scripts.empty()) << "the fixture's recorder was replaced";

    ResourcesLinks::Get().doString("__direct = 42");
    EXPECT_EQ(Global("__direct"), "42");

    qv::AppFacade::Instance().RemoveManager(qv::ManagerName::Lua);
    Tick();
    ResourcesLinks::Get().doString("__direct = 1");  // no host: nothing runs
}

TEST_F(SetupLinksTest, TheHostReadsEveryScriptThroughTheBundleManager) {
    EXPECT_NE(std::dynamic_pointer_cast<engine::lua::FunctionScriptSource>(LuaLoader::ScriptSource()), nullptr);
    host->InitStart();
    ASSERT_TRUE(host->IsStarted());
    // "Main.lua" came from the script bundle (the fixture's defines no Main function).
    EXPECT_TRUE(log.Contains("[LuaManager] \"Main.lua\" defines no function Main"));
    EXPECT_TRUE(host->DoFile("Base/Game_C"));

    // Without its bundle the bundle manager answers, and says that it must be preloaded.
    const std::string bundle = LuaBundle("lua_base");
    ASSERT_TRUE(AssetBundleModule::LoadedBundles().count(bundle));
    AssetBundleModule::RemoveAssetBundle(bundle);
    log.Clear();
    EXPECT_FALSE(host->DoFile("Base/Game_C"));
    EXPECT_TRUE(log.Contains("[LoadAssetBundleSync]must preload before use this method:" + bundle + ",Game_C.lua"));
}

}  // namespace
