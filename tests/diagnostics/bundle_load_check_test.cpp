// The bundle load check on a copy of the sample package: dependencies before the bundles that
// need them and each once, the "en" variant dropping the loaded "cn" one, scene bundles loaded
// additively only when the scene list names them, damaged and unsafe bundles logged and
// skipped, a missing manifest ending the check without a throw, and the sample scene list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "diagnostics/demos/TestLoadAllAssetBundle.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"
#include "engine/scene/SceneManager.h"
#include "tests/launch/SamplePackage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RawZip.h"

namespace qvtest {
namespace {

using qv::TestLoadAllAssetBundle;

class BundleLoadCheckTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseSamplePackageCopy(tempDir);
        bundles = tempDir + "/package/Linux/";
        sceneList = tempDir + "/SceneInfo.json";
        std::ofstream(sceneList) << R"({"scene_name": ["Scene_Home", "Other"], "ignored": ["Scene_Battle"]})";
    }

    TestLoadAllAssetBundle* Check(bool withList = true) {
        auto* check = engine::GameObject::Create("BundleCheck")->AddComponent<TestLoadAllAssetBundle>();
        if (withList) check->scene_config = sceneList;
        Tick();
        return check;
    }

    // Index of the first log line containing the text; npos when none.
    size_t LineOf(const std::string& text) const {
        auto lines = log.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return std::string::npos;
    }

    std::string bundles;
    std::string sceneList;
};

TEST_F(BundleLoadCheckTest, DependenciesComeFirstAndASharedOneLoadsOnce) {
    auto* check = Check();
    EXPECT_EQ(TestLoadAllAssetBundle::assetBundlePath, engine::Application::dataPath() + "/Linux/");
    // effect needs ui_common, which needs shader.
    size_t shader = LineOf("成功加载出来shader.vanta3d的所有资源");
    size_t common = LineOf("成功加载出来ui_common.vanta3d的所有资源");
    size_t effect = LineOf("已经加载出来资源：effect.vanta3d");
    ASSERT_NE(shader, std::string::npos);
    ASSERT_NE(common, std::string::npos);
    ASSERT_NE(effect, std::string::npos);
    EXPECT_LT(shader, common);
    EXPECT_LT(common, effect);
    EXPECT_EQ(log.Count("开始加载资源shader.vanta3d的所有资源"), 1u);
    EXPECT_EQ(log.Count("开始加载资源ui_common.vanta3d的所有资源"), 1u);
    EXPECT_EQ(log.Count("开始加载资源se.vanta3d的所有资源"), 1u);
    EXPECT_LT(LineOf("成功加载出来se.vanta3d的所有资源"), LineOf("已经加载出来资源：actors.vanta3d"));
    // Every bundle of the manifest but the dropped variant is held; templates were instantiated
    // under the check's object.
    EXPECT_TRUE(TestLoadAllAssetBundle::loaded().count("ui_common.vanta3d"));
    EXPECT_GT(check->transform()->childCount(), 0);
    EXPECT_GT(log.Count("开始实例化资源："), 0u);
    EXPECT_EQ(log.Count("开始实例化资源："), log.Count("实例化资源:"));  // each one succeeded
    EXPECT_EQ(log.Count("【加载AssetBundle】"), 0u);
}

TEST_F(BundleLoadCheckTest, TheEnVariantDropsTheLoadedCnOne) {
    Check();
    EXPECT_TRUE(log.Contains("移除相同的变体资源：ui_lang.vanta3d.en另一个变体资源：ui_lang.vanta3d.cn"));
    const auto& loaded = TestLoadAllAssetBundle::loaded();
    EXPECT_TRUE(loaded.count("ui_lang.vanta3d.en"));
    EXPECT_FALSE(loaded.count("ui_lang.vanta3d.cn"));
    EXPECT_EQ(engine::AssetBundle::FindLoaded("ui_lang.vanta3d.cn"), nullptr);
    // The manifest names no dependency on a variant, so nothing is reported as non-CN.
    EXPECT_FALSE(log.Contains("引用了非CN的变体资源"));

    struct Case {
        const char* name;
        const char* variant;
    } cases[] = {{"ui.vanta3d.cn", "cn"}, {"ui.vanta3d.EN", "EN"}, {"a.b.c.d", "c"}, {"ui.vanta3d", ""}, {"ui", ""}};
    for (const Case& c : cases) EXPECT_EQ(TestLoadAllAssetBundle::VariantOf(c.name), c.variant) << c.name;
}

TEST_F(BundleLoadCheckTest, AListedSceneBundleLoadsItsSceneAdditivelyAnUnlistedOneLogsNotFound) {
    auto* check = Check();
    EXPECT_EQ(check->sceneNames(), (std::vector<std::string>{"Scene_Home", "Other"}));
    EXPECT_EQ(check->GetSceneName("scene_home"), "Scene_Home");
    EXPECT_EQ(check->GetSceneName("scene_battle"), "");
    EXPECT_TRUE(log.Contains("开始加载场景 1：Scene_Home"));
    EXPECT_TRUE(log.Contains("开始加载场景 2：Scene_Home"));
    EXPECT_TRUE(log.Contains("在场景配置SceneInfo.json中未找到场景:scene_battle.vanta3d"));
    const int scenesBefore = engine::SceneManager::sceneCount();
    TickFrames(3);
    EXPECT_EQ(engine::SceneManager::sceneCount(), scenesBefore + 1);
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Scene_Home").isLoaded());
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Scene_Battle").isLoaded());
    EXPECT_NE(engine::GameObject::Find("HomeRoot"), nullptr);
    // The check's own scene stays: the load was additive.
    EXPECT_NE(engine::GameObject::Find("BundleCheck"), nullptr);
}

TEST_F(BundleLoadCheckTest, ADamagedBundleIsLoggedAndSkipped) {
    std::ofstream(bundles + "ui_icons.vanta3d", std::ios::trunc) << "not a zip archive";
    std::filesystem::remove(bundles + "se.vanta3d");
    Check();
    EXPECT_TRUE(log.Contains("【加载AssetBundle】ui_icons.vanta3d加载失败"));
    // A missing dependency is logged as the bundle itself and again for each bundle that
    // depends on it (several sample bundles do).
    EXPECT_GE(log.Count("【加载AssetBundle】se.vanta3d加载失败"), 2u);
    EXPECT_TRUE(log.Contains("已经加载出来资源：actors.vanta3d"));
    EXPECT_LT(LineOf("ui_icons.vanta3d加载失败"), LineOf("已经加载出来资源：ui_lang.vanta3d.en"));
    EXPECT_FALSE(TestLoadAllAssetBundle::loaded().count("ui_icons.vanta3d"));
}

TEST_F(BundleLoadCheckTest, AMissingManifestEndsTheCheckWithoutAThrow) {
    std::filesystem::remove(bundles + "Linux");
    auto* check = Check();
    EXPECT_TRUE(log.Contains("[TestLoadAllAssetBundle] no manifest"));
    EXPECT_TRUE(TestLoadAllAssetBundle::loaded().empty());
    EXPECT_FALSE(check->CheckLoadAllABIsNormal());
}

TEST_F(BundleLoadCheckTest, ManifestNamesThatLeaveTheFolderAreRefused) {
    const std::string manifest = R"({"bundles": ["../escape.vanta3d", "/etc/passwd", "shader.vanta3d"],
                                     "variants": [], "deps": {"shader.vanta3d": ["a/../../b"]}, "hash": {}})";
    const std::string header = R"({"format": 1, "name": "linux", "variant": "", "streamedScene": false,
        "assets": [{"name": "AssetBundleManifest", "type": "AssetBundleManifest", "entry": "assets/m"}]})";
    auto bytes = RawZip({{"bundle.json", header}, {"assets/m", manifest}});
    ASSERT_TRUE(engine::Files::WriteFileAtomic(bundles + "Linux", bytes));
    std::ofstream(tempDir + "/package/escape.vanta3d") << "outside";
    Check();
    EXPECT_TRUE(log.Contains("【加载AssetBundle】../escape.vanta3d加载失败"));
    EXPECT_TRUE(log.Contains("【加载AssetBundle】/etc/passwd加载失败"));
    EXPECT_TRUE(log.Contains("【加载AssetBundle】a/../../b加载失败"));
    EXPECT_TRUE(log.Contains("已经加载出来资源：shader.vanta3d"));
    EXPECT_EQ(TestLoadAllAssetBundle::loaded().size(), 1u);
}

TEST_F(BundleLoadCheckTest, TheDefaultSceneListIsTheSampleTableAndExtraNamesComeFirst) {
    auto* go = engine::GameObject::Create("BundleCheck");
    auto* check = go->AddComponent<TestLoadAllAssetBundle>();
    check->extraSceneNames = {"Extra_One"};
    check->instantiate = false;
    Tick();
    const auto& names = check->sceneNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Extra_One");
    for (const char* scene : {"Scene_Home", "Scene_Battle", "Test_Spline", "Test_Voronoi", "Test_Physics"})
        EXPECT_NE(std::find(names.begin(), names.end(), scene), names.end()) << scene;
    // Without the instantiate flag the templates are loaded but not copied.
    EXPECT_EQ(go->transform()->childCount(), 0);
    EXPECT_GT(log.Count("开始实例化资源："), 0u);
    // The test scene bundles are listed, so none is reported missing.
    EXPECT_FALSE(log.Contains("未找到场景:test_"));
}

}  // namespace
}  // namespace qvtest
