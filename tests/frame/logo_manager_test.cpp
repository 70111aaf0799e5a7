/*
 * Starts a LogoManager in a small launcher scene and checks which links it calls, what it logs and
 * when it activates the update object. The fixture swaps the links for lambdas that append one
 * text per call to a shared list, so a single comparison covers both the content and the order of
 * the calls. Stored settings and the splash time have to be in place before the first tick. The
 * first start in a process behaves differently from later ones, so a test that needs several first
 * starts must begin a new session in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "foundation/BundleConfigLoader.h"
#include "foundation/LanguageMgr.h"
#include "foundation/PlayerPrefsX.h"
#include "frame/LogoManager.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::LogoManager;

class LogoManagerTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Install();
    }
    // A new runtime session (a new process, as far as the logo start can tell).
    void Fresh() {
        engine::Runtime::Initialize();
        // Makes the setting absent, which a case with a null text counts on because it stores
        // nothing itself.
        qv::PlayerPrefsX::DeleteKey(LogoManager::GameSettingKey);
        Install();
        calls.clear();
    }
    // The lambdas capture this fixture, so they serve only while it lives; SetUp puts in new ones
    // for each test.
    void Install() {
        auto& l = LogoManager::links();
        l.ensureUIRoot = [this] { calls.push_back("ui"); };
        l.applyGraphicLevel = [this](int level) { calls.push_back("level " + std::to_string(level)); };
        // Answers within the call itself: done gets a fresh object, or failed runs when panelLoads
        // is false, so no asset is loaded.
        l.createPanel = [this](const std::string& path, std::function<void(engine::GameObject*)> done, bool local,
                               std::function<void()> failed) {
            calls.push_back("panel " + path + (local ? " local" : ""));
            if (panelLoads)
                done(engine::GameObject::Create("UI_Logo_Panel"));
            else if (failed)
                failed();
        };
    }
    // Must run before the launcher's first tick. to_string prints six decimals, so 1.5f is written
    // as 1.500000.
    void Splash(float seconds) {
        ASSERT_TRUE(qvtest::WriteText(qv::BundleConfigLoader::FolderPath() + "PkgCustomCfg.json",
                                      "{\"splashShowTime\": " + std::to_string(seconds) + "}"));
    }
    // A launcher scene: the logo start and its inactive resource-update object.
    LogoManager* Launcher() {
        update = engine::GameObject::Create("ResourceUpdate");
        // Starts inactive, so a later activeSelf() of true can only come from the logo start.
        update->SetActive(false);
        auto* logo = engine::GameObject::Create("Logo")->AddComponent<LogoManager>();
        logo->m_ResourceUpdate = update;
        return logo;
    }

    std::vector<std::string> calls;
    bool panelLoads = true;
    engine::GameObject* update = nullptr;
};

TEST_F(LogoManagerTest, StoredGameSettingApplied) {
    // A readable object leads to one level call: the stored level, or 2 when GraphicLevel is
    // absent or unusable, as with "high" and 2.5. An array or broken text leads to no level call
    // and leaves the language at Chinese.
    struct Case {
        const char* stored;  // null: no setting
        std::vector<std::string> applied;
        const char* language;
        const char* logged;
    } cases[] = {
        {nullptr, {}, "Chinese", "===> LogoManager start PlayerPrefsX GameSetting False"},
        {R"({"LanguageType": "Korean"})", {"level 2"}, "Korean", "===> LogoManager start lv: 2"},
        {R"({"GraphicLevel": 1, "LanguageType": 5})", {"level 1"}, "Chinese", "找不到有效的语言配置："},
        {R"({"GraphicLevel": "high"})", {"level 2"}, "Chinese", "GraphicLevel is no 32-bit integer"},
        {R"({"GraphicLevel": 2.5})", {"level 2"}, "Chinese", "GraphicLevel is no 32-bit integer"},
        {R"([1, 2])", {}, "Chinese", "GameSetting is no JSON object"},
        {R"(not json)", {}, "Chinese", "GameSetting is no JSON object"},
    };
    for (const auto& c : cases) {
        // Every case needs a first start; in an already used session the panel call would be
        // missing.
        Fresh();
        if (c.stored) qv::PlayerPrefsX::Set(LogoManager::GameSettingKey, std::string(c.stored));
        Launcher();
        Tick();
        std::vector<std::string> expected = {"ui"};
        expected.insert(expected.end(), c.applied.begin(), c.applied.end());
        expected.push_back("panel UIPrefab/UI_Logo_Panel local");
        EXPECT_EQ(calls, expected) << (c.stored ? c.stored : "none");
        EXPECT_EQ(qv::LanguageMgr::Instance().LanguageName(), c.language) << (c.stored ? c.stored : "none");
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
    // A stored value that is no text counts as no setting.
    calls.clear();
    // No new session begins here, so this is a later start and no panel is requested. The missing
    // level call shows that the stored 7 was not applied.
    qv::PlayerPrefsX::Set(LogoManager::GameSettingKey, 7);
    Launcher();
    Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"ui"}));
    EXPECT_TRUE(log.Contains("GameSetting is no text"));
}

TEST_F(LogoManagerTest, SplashWaitThenActivationOncePerProcess) {
    Splash(1.5f);
    Launcher();
    Tick();
    EXPECT_TRUE(LogoManager::links().createPanel != nullptr);
    TickFrames(80);  // 1.35 s
    EXPECT_FALSE(update->activeSelf());
    // 101 frames by now, 101 / 60 = 1.68 s, which is past the 1.5 s splash.
    TickFrames(20);
    EXPECT_TRUE(update->activeSelf());
    EXPECT_FALSE(LogoManager::IsFirstStart());

    // A later start in the same process skips the logo and activates at once.
    calls.clear();
    // Launcher() points update at a new inactive object, so the check below is not met by the one
    // activated earlier.
    Launcher();
    Tick();
    EXPECT_TRUE(update->activeSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"ui"}));
}

TEST_F(LogoManagerTest, ZeroSplashStillWaitsAFrame) {
    Splash(0);
    LogoManager* logo = Launcher();
    Tick();
    EXPECT_FALSE(update->activeSelf());
    Tick();
    EXPECT_TRUE(update->activeSelf());
    (void)logo;
}

TEST_F(LogoManagerTest, DestructionDuringTheSplashActivatesNothing) {
    Splash(1.0f);
    LogoManager* logo = Launcher();
    Tick();
    // The update object is a separate object, so it outlives the logo and can still be read after
    // the 1 s splash would have ended.
    engine::Object::Destroy(logo->gameObject());
    TickFrames(90);
    EXPECT_FALSE(update->activeSelf());
}

TEST_F(LogoManagerTest, MissingLogoPanelStillStartsTheUpdate) {
    // A long splash, so that activation in the first frame proves the wait was skipped and had not
    // simply run out.
    Splash(1.5f);
    panelLoads = false;
    Launcher();
    Tick();
    // The splash is skipped: the update object is active in the first frame.
    EXPECT_TRUE(update->activeSelf());
    EXPECT_TRUE(log.Contains("[LogoManager] the logo panel UIPrefab/UI_Logo_Panel cannot be loaded"));
    EXPECT_FALSE(LogoManager::IsFirstStart());
}

}  // namespace
