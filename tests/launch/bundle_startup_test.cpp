// The bundle start-up on the sample package through the launcher's update module: the way the
// client comes up (file list verified, manifest from the package, resident preloads).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "frame/FrameLinks.h"
#include "launch/LaunchSetup.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/LoadedAB.h"
#include "resources/ResourceManager.h"
#include "tests/launch/SamplePackage.h"
#include "tests/support/EngineTest.h"

namespace {

class BundleStartUpTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qvtest::UseSamplePackageCopy(tempDir);
    }
    void TearDown() override {
        qv::ResourceUpdateModuleLink::Set(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(BundleStartUpTest, SamplePackageComesUpWithItsResidentBundles) {
    qv::RegisterLaunchWithFrame();
    qv::ResourceUpdateModule::Create();
    ASSERT_NE(qv::ResourceUpdateModule::GetInst(), nullptr);
    bool ready = false;
    qv::ResourceManager::GetInst()->LoadResource([&] { ready = true; });
    for (int i = 0; i < 120 && !qv::BundleLoadManager::IsBundleInitOk(); ++i) Tick();
    ASSERT_TRUE(ready);
    EXPECT_TRUE(log.Contains("[BundleLoad]Initialize finish."));
    const auto& loaded = qv::AssetBundleModule::LoadedBundles();
    for (const char* name : {"lua.vanta3d", "lua_64.vanta3d", "lua_base.vanta3d", "lua_base_64.vanta3d",
                             "shader.vanta3d", "se.vanta3d", "lua_config_client.vanta3d", "lua_config_normal.vanta3d",
                             "lua_config_proto.vanta3d", "lua_config_ui.vanta3d", "lua_config_string.vanta3d"}) {
        EXPECT_TRUE(loaded.count(name)) << name;
    }
    EXPECT_TRUE(qv::ResourceUpdateModule::GetInst()->IsFileListMd5Ok());
    EXPECT_EQ(qv::AssetBundleModule::GetInst()->TemplateTable().at("ui_test_panel"), "ui_common.vanta3d");
    auto main = qv::ResourceManager::LoadLuaFile("Main");
    ASSERT_TRUE(main);
    std::shared_ptr<engine::Template> panel;
    qv::ResourceManager::LoadPrefabAsync("UI_Test_Panel", [&](std::shared_ptr<engine::Template> t) { panel = t; });
    for (int i = 0; i < 10 && !panel; ++i) Tick();
    ASSERT_TRUE(panel);
    EXPECT_EQ(log.Count("[ABDownloadTask]"), 0u);
}

TEST_F(BundleStartUpTest, DamagedFileListIsNotTrusted) {
    engine::Files::WriteFileAtomic(tempDir + "/package/Linux/FileList.json.md5", std::string_view("0000"));
    qv::RegisterLaunchWithFrame();
    qv::ResourceUpdateModule::Create();
    auto* update = qv::ResourceUpdateModule::GetInst();
    update->TryDownloadFileTxt(true);
    EXPECT_FALSE(update->IsFileListMd5Ok());
    EXPECT_EQ(update->GetVerifiedFileListEntry("se.vanta3d"), std::nullopt);
    EXPECT_TRUE(log.Contains("FileList.json does not match FileList.json.md5"));
}

// An update module of an iOS special package.
class SpecialPackageModule : public qv::ResourceUpdateModule {
public:
    bool IsIOSSPMode() const override { return true; }
};

TEST_F(BundleStartUpTest, TheFrameAsksTheLiveUpdateModuleForTheReviewMode) {
    qv::RegisterLaunchWithFrame();
    qv::ResourceUpdateModule::Create();
    const auto& isReviewMode = qv::FrameLinks::Get().isReviewMode;
    ASSERT_TRUE(isReviewMode);
    EXPECT_FALSE(isReviewMode()) << "the launcher's module is no special package";

    auto* special = engine::GameObject::Create("Special")->AddComponent<SpecialPackageModule>();
    EXPECT_TRUE(isReviewMode());
    engine::Object::Destroy(special->gameObject());
    Tick();
    EXPECT_FALSE(isReviewMode()) << "the module that went took the link with it";
}

}  // namespace
