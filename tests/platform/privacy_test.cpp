// The privacy gate and window: the gate over the package switch, the stored settings, the
// privacy configuration and the window template; paging, the buttons, the background and the
// refusal box. The window is the package's own template.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "foundation/BundleConfigLoader.h"
#include "foundation/PlayerPrefsX.h"
#include "foundation/StringConst.h"
#include "platform/PrivacyResMgr.h"
#include "platform/UI_PrivacyRes_Panel_Update.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::PrivacyResMgr;
using qv::UI_PrivacyRes_Panel_Update;

// Runs the privacy gate over a package record, stored settings and a configuration file, then
// drives the opened window by firing its buttons. The fixture fills the links of PrivacyResMgr
// with functions that build the panel from the template and keep message boxes in a list, so a
// test plays the user by calling ok or cancel on a kept box. Files and settings must be ready
// before CheckShowPrivacy, which reads them and opens the panel within the call. Consent is static
// state, so tests that loop over cases initialise the runtime before each one.
constexpr const char* kGoodCfg = R"({
  "blackBGAlpha": 128, "strOk": "OK!", "strRefuse": "No", "strRefuseMsg": "Really quit?",
  "strNext": "Next", "strFirst": "First", "privacyTitle": "Terms",
  "privacyContent": ["page one", "page two", "page three"]})";

// A message box that was asked for but not shown. A box with one button has an empty cancel, which
// must not be called.
struct Box {
    std::string content;
    std::function<void()> ok;
    std::function<void()> cancel;
};

class PrivacyTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The template refers to its controller by this name, so the type has to be registered
        // before the first Instantiate.
        engine::ComponentRegistry::Register<UI_PrivacyRes_Panel_Update>("UI_PrivacyRes_Panel_Update");
        std::filesystem::create_directories(qv::BundleConfigLoader::FolderPath());
        // A reference to the manager's own links, so the assignments below take effect there and
        // last until TearDown puts default ones back.
        auto& l = PrivacyResMgr::links();
        // Builds the panel and calls done before returning, which is why Open can look for the
        // controller right after the gate has answered.
        l.createLocalPanel = [this](const std::string& path, std::function<void(engine::GameObject*)> done) {
            panelsAsked.push_back(path);
            auto text = engine::Files::ReadAllText(std::string(QV_SOURCE_DIR) + "/content/package/Resources/" +
                                                   path + ".prefab");
            // On a missing template this leaves the lambda only: done is not called and window
            // stays null.
            ASSERT_TRUE(text);
            auto tree = nlohmann::json::parse(*text);
            // Emptying the root's component list gives a panel that exists but has no controller,
            // the last case of the gate test.
            if (!withController) tree["components"] = nlohmann::json::array();
            // Set before done runs, so a panel closed from inside done leaves window null and not
            // pointing at a destroyed object.
            window = engine::Template("panel", tree).Instantiate();
            done(window);
        };
        l.closePanel = [this](engine::GameObject* panel, bool keep) {
            EXPECT_TRUE(keep);
            ++closedPanels;
            // Destroyed at once and not at the end of a frame, as these tests run no ticks; window
            // is cleared with it so that Ctrl answers null.
            engine::Object::DestroyImmediate(panel);
            window = nullptr;
        };
        // Nothing is answered here. The test decides later which of the two functions to call.
        l.showOkCancelBox = [this](const std::string& content, std::function<void()> ok, std::function<void()> cancel) {
            boxes.push_back({content, std::move(ok), std::move(cancel)});
        };
        l.showOkBox = [this](const std::string& content, std::function<void()> ok) {
            boxes.push_back({content, std::move(ok), nullptr});
        };
        // Only counts: closed boxes stay in the list, so a second refusal is found at index 1.
        l.closeMessageBox = [this] { ++closedBoxes; };
    }
    void TearDown() override {
        // The installed functions capture this fixture and must not outlive it.
        PrivacyResMgr::links() = PrivacyResMgr::Links();
        EngineTest::TearDown();
    }
    // An empty record text means no record, and any earlier one is deleted. An empty configuration
    // text writes nothing but leaves an existing file alone, so a caller that wants it missing has
    // to remove it first.
    void Package(const std::string& record, const std::string& cfgName = "", const std::string& cfgText = "") {
        auto folder = qv::BundleConfigLoader::FolderPath();
        std::filesystem::remove(folder + "PkgCustomCfg.json");
        if (!record.empty()) engine::Files::WriteFileAtomic(folder + "PkgCustomCfg.json", record);
        if (!cfgName.empty() && !cfgText.empty()) engine::Files::WriteFileAtomic(folder + cfgName, cfgText);
    }
    // Null both without a window and for a window whose template had no controller.
    UI_PrivacyRes_Panel_Update* Ctrl() const {
        return window ? window->GetComponent<UI_PrivacyRes_Panel_Update>() : nullptr;
    }
    // A button without a text child gives "?", so the comparison fails with a readable value and
    // no null pointer is followed.
    static std::string Label(engine::GameObject* button) {
        auto* t = button->GetComponentInChildren<engine::Text>(true);
        return t ? t->text() : "?";
    }
    static void Click(engine::GameObject* button) { button->GetComponent<engine::Button>()->onClick.Invoke(); }
    // The settings are JSON text held inside a JSON string, so they are parsed a second time here.
    // A value of another type is returned as it is.
    static nlohmann::json Stored() {
        nlohmann::json v = qv::PlayerPrefsX::Get(PrivacyResMgr::GameSettingKey);
        return v.is_string() ? nlohmann::json::parse(v.get<std::string>()) : v;
    }
    // Opens the window over the good configuration, with `cfg` in its place when given.
    UI_PrivacyRes_Panel_Update* Open(const std::string& cfg = kGoodCfg) {
        Package(R"({"isShowPrivacyWin": 1, "privacyConfigName": "p.json"})", "p.json", cfg);
        // These checks do not stop the test, so the answer can be null and callers assert it
        // before use.
        EXPECT_TRUE(PrivacyResMgr::CheckShowPrivacy());
        EXPECT_NE(Ctrl(), nullptr);
        return Ctrl();
    }

    std::vector<std::string> panelsAsked;
    engine::GameObject* window = nullptr;
    bool withController = true;
    std::vector<Box> boxes;
    int closedPanels = 0;
    int closedBoxes = 0;
};

TEST_F(PrivacyTest, TheGateOverSwitchSettingsConfigurationAndTemplate) {
    const std::string on = R"({"isShowPrivacyWin": 1, "privacyConfigName": "p.json"})";
    struct Case {
        const char* name;
        std::string record;             // "" : no customisation record
        std::optional<std::string> stored;  // the settings object's JSON text; none: absent
        std::string cfg;                // "" : no file
        bool controller;
        // What is expected: the gate's answer, a window with its controller, the box with text
        // 208, and HasShowPrivacy afterwards. A true answer does not promise a window: with an
        // unusable configuration the gate still answers true and shows the box.
        bool answer, window, box208, hasShown;
    };
    // Consent is the presence of the ShowPrivacy key and not its value, since 0 counts as well as
    // "True". It also goes before the configuration: with consent stored, a missing file gives
    // false and no box.
    const Case cases[] = {
        {"switched off", R"({"isShowPrivacyWin": 0, "privacyConfigName": "p.json"})", std::nullopt, kGoodCfg, true,
         false, false, false, false},
        {"no record", "", std::nullopt, kGoodCfg, true, false, false, false, false},
        {"nothing stored", on, std::nullopt, kGoodCfg, true, true, true, false, false},
        {"empty text stored", on, "", kGoodCfg, true, true, true, false, false},
        {"other keys only", on, R"({"GraphicLevel": 1})", kGoodCfg, true, true, true, false, false},
        {"consent stored", on, R"({"ShowPrivacy": 0})", kGoodCfg, true, false, false, false, true},
        {"damaged settings", on, "not json", kGoodCfg, true, true, true, false, false},
        {"settings no object", on, "[1]", kGoodCfg, true, true, true, false, false},
        {"config missing", on, std::nullopt, "", true, true, false, true, false},
        {"config not json", on, std::nullopt, "{oops", true, true, false, true, false},
        {"config no pages", on, std::nullopt, R"({"strOk": "x"})", true, true, false, true, false},
        {"config empty pages", on, std::nullopt, R"({"privacyContent": []})", true, true, false, true, false},
        {"config empty first page", on, std::nullopt, R"({"privacyContent": ["", "b"]})", true, true, false, true,
         false},
        {"config missing but consent", on, R"({"ShowPrivacy": "True"})", "", true, false, false, false, true},
        {"no name", R"({"isShowPrivacyWin": 1})", std::nullopt, "", true, true, false, true, false},
        {"template without controller", on, std::nullopt, kGoodCfg, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime::Initialize();
        // Package writes no file for an empty text, so one left by the case before would hide
        // "config missing".
        std::filesystem::remove(qv::BundleConfigLoader::FolderPath() + "p.json");
        Package(c.record, "p.json", c.cfg);
        qv::PlayerPrefsX::DeleteKey(PrivacyResMgr::GameSettingKey);
        if (c.stored) {
            // Written past PlayerPrefsX on purpose: its Set would wrap the text as a valid JSON
            // string, and the stored value itself would not be damaged. The "[1]" case does go
            // through Set and gives readable text that is no object.
            if (*c.stored == "not json")
                engine::PlayerPrefs::SetString(PrivacyResMgr::GameSettingKey, "not json");
            else
                qv::PlayerPrefsX::Set(PrivacyResMgr::GameSettingKey, nlohmann::json(*c.stored));
        }
        // Taken after the case's settings are in place, to show below that the gate only reads
        // them.
        const nlohmann::json before = qv::PlayerPrefsX::Get(PrivacyResMgr::GameSettingKey);
        boxes.clear();
        window = nullptr;
        withController = c.controller;

        EXPECT_EQ(PrivacyResMgr::CheckShowPrivacy(), c.answer);
        EXPECT_EQ(Ctrl() != nullptr, c.window);
        // Has to stop the test on a mismatch, because boxes[0] is read next.
        ASSERT_EQ(boxes.size(), c.box208 ? 1u : 0u);
        if (c.box208) {
            EXPECT_EQ(boxes[0].content, qv::StringConst::GetText(208).value());
            EXPECT_TRUE(log.Contains("[PrivacyResMgr] cannot ask for privacy consent"));
            // The box has one way out, and taking it asks the application to quit.
            boxes[0].ok();
            EXPECT_TRUE(engine::Application::quitRequested());
        }
        EXPECT_EQ(PrivacyResMgr::HasShowPrivacy, c.hasShown);
        EXPECT_EQ(qv::PlayerPrefsX::Get(PrivacyResMgr::GameSettingKey), before) << "nothing stored by the gate";
        if (c.record.empty()) {
            EXPECT_TRUE(log.Contains("no customisation record"));
        }
    }
}

TEST_F(PrivacyTest, AcceptingKeepsTheOtherKeysAndDamagedSettingsStartFresh) {
    // Stored as text, the form in which the gate and the save step expect the settings.
    qv::PlayerPrefsX::Set(PrivacyResMgr::GameSettingKey, nlohmann::json(R"({"GraphicLevel": 1, "Mine": "x"})"));
    auto* ctrl = Open();
    ASSERT_TRUE(ctrl);
    Click(ctrl->m_Privacy_Btn_1.get());
    EXPECT_TRUE(PrivacyResMgr::HasShowPrivacy);
    // The key is added with the text "True", not a boolean, and the two foreign keys survive.
    EXPECT_EQ(Stored(), (nlohmann::json{{"GraphicLevel", 1}, {"Mine", "x"}, {"ShowPrivacy", "True"}}));
    EXPECT_EQ(closedPanels, 1);
    EXPECT_TRUE(log.Contains("ButtonFunc:Privacy_Btn_1"));

    // Unreadable settings cannot be merged, so saving begins from an empty object and ShowPrivacy
    // is the single key left.
    engine::PlayerPrefs::SetString(PrivacyResMgr::GameSettingKey, "{broken");
    PrivacyResMgr::SaveGameSettingPrivacyKey();
    EXPECT_EQ(Stored(), (nlohmann::json{{"ShowPrivacy", "True"}}));
}

TEST_F(PrivacyTest, PagesAdvanceAndWrapOnTheLastPagesButton) {
    auto* ctrl = Open();
    ASSERT_TRUE(ctrl);
    engine::GameObject* pageButton = ctrl->m_Privacy_Btn_3.get();
    std::vector<std::pair<std::string, std::string>> seen;
    // Three pages and four rounds: the fourth reads page one again, which proves the wrap.
    for (int i = 0; i < 4; ++i) {
        seen.emplace_back(ctrl->m_Privacy_Content->text(), Label(pageButton));
        // Scrolls the text away first; otherwise the position would be zero anyway and the check
        // after the click would prove nothing.
        ctrl->m_Privacy_Content_rt->SetAnchoredPosition({0, -300});
        Click(pageButton);
        EXPECT_EQ(ctrl->m_Privacy_Content_rt->anchoredPosition(), glm::vec2(0, 0)) << "each page starts at its top";
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"page one", "Next"}, {"page two", "Next"}, {"page three", "First"}, {"page one", "Next"}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(pageButton->activeSelf());
    EXPECT_EQ(ctrl->m_Privacy_Title->text(), "Terms");
    EXPECT_EQ(Label(ctrl->m_Privacy_Btn_1.get()), "OK!");
    EXPECT_EQ(Label(ctrl->m_Privacy_Btn_2.get()), "No");
}

TEST_F(PrivacyTest, OnePageHidesThePageButton) {
    // With a single page there is nowhere to go, so the button is hidden even though the
    // configuration gives it a label.
    auto* ctrl = Open(R"({"strNext": "Next", "privacyContent": ["only"]})");
    ASSERT_TRUE(ctrl);
    EXPECT_FALSE(ctrl->m_Privacy_Btn_3->activeSelf());
    EXPECT_EQ(ctrl->m_Privacy_Content->text(), "only");
    // No dialog texts are configured, so the window opens directly on the privacy page.
    EXPECT_TRUE(ctrl->m_Node_Privacy->activeSelf());
    EXPECT_FALSE(ctrl->m_Node_Dialog->activeSelf());
}

TEST_F(PrivacyTest, TheFirstDialogLeadsToThePageOrAcceptsAtOnce) {
    // The dialog texts make the window open on the dialog. Its second button has no text of its
    // own here and takes strOk, "Yes".
    const std::string cfg = R"({"dialogTitle": "Hello", "dialogContent": "Read first", "dialogBtn1Str": "Read",
                               "strOk": "Yes", "privacyContent": ["p"]})";
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accept" : "read");
        engine::Runtime::Initialize();
        // A stored consent would close the gate, and Open would find no window.
        qv::PlayerPrefsX::DeleteKey(PrivacyResMgr::GameSettingKey);
        auto* ctrl = Open(cfg);
        ASSERT_TRUE(ctrl);
        EXPECT_TRUE(ctrl->m_Node_Dialog->activeSelf());
        EXPECT_FALSE(ctrl->m_Node_Privacy->activeSelf());
        EXPECT_TRUE(ctrl->m_Dialog_Title_Root->activeSelf());
        EXPECT_EQ(ctrl->m_Dialog_Title->text(), "Hello");
        EXPECT_EQ(ctrl->m_Dialog_Content->text(), "Read first");
        EXPECT_EQ(Label(ctrl->m_Dialog_Btn_1.get()), "Read");
        EXPECT_EQ(Label(ctrl->m_Dialog_Btn_2.get()), "Yes");
        if (accept) {
            // Accepting in the dialog counts as full consent: the window closes without the page
            // having been shown.
            Click(ctrl->m_Dialog_Btn_2.get());
            EXPECT_TRUE(PrivacyResMgr::HasShowPrivacy);
            EXPECT_EQ(window, nullptr);
        } else {
            Click(ctrl->m_Dialog_Btn_1.get());
            EXPECT_FALSE(ctrl->m_Node_Dialog->activeSelf());
            EXPECT_TRUE(ctrl->m_Node_Privacy->activeSelf());
            // Going on to the page is not consent yet; that takes the accept button there.
            EXPECT_FALSE(PrivacyResMgr::HasShowPrivacy);
        }
    }
}

TEST_F(PrivacyTest, BackgroundOpacityFollowsTheConfiguration) {
    // The value is divided by 255 and limited to 1: 128 gives about 0.502, and 300 gives 1 rather
    // than 1.18.
    const std::pair<int, float> cases[] = {{0, 0.0f}, {128, 128.0f / 255.0f}, {255, 1.0f}, {300, 1.0f}};
    for (const auto& [alpha, expected] : cases) {
        engine::Runtime::Initialize();
        auto* ctrl = Open(R"({"blackBGAlpha": )" + std::to_string(alpha) + R"(, "privacyContent": ["p"]})");
        ASSERT_TRUE(ctrl);
        EXPECT_FLOAT_EQ(ctrl->m_Image_BlackBG->color().a, expected) << alpha;
        EXPECT_EQ(glm::vec3(ctrl->m_Image_BlackBG->color()), glm::vec3(0, 0, 0));
    }
    engine::Runtime::Initialize();
    // A negative value means leave the background alone, unlike 0, which makes it fully
    // transparent.
    auto* ctrl = Open(R"({"blackBGAlpha": -1, "privacyContent": ["p"]})");
    ASSERT_TRUE(ctrl);
    EXPECT_EQ(ctrl->m_Image_BlackBG->color(), engine::Color(0, 0, 0, 1)) << "the template's colour";
}

TEST_F(PrivacyTest, RefusingAsksThenCancelKeepsTheWindowAndOkQuitsWithoutStoring) {
    auto* ctrl = Open();
    ASSERT_TRUE(ctrl);
    // Moves to page two first, so that a window kept after cancel can be told from one opened
    // afresh on page one.
    Click(ctrl->m_Privacy_Btn_3.get());
    Click(ctrl->m_Privacy_Btn_2.get());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].content, "Really quit?");
    boxes[0].cancel();
    EXPECT_EQ(closedBoxes, 1);
    // Stops here if the window is gone, since ctrl would then point at a destroyed component.
    ASSERT_NE(Ctrl(), nullptr);
    EXPECT_EQ(ctrl->m_Privacy_Content->text(), "page two");
    EXPECT_FALSE(engine::Application::quitRequested());

    Click(ctrl->m_Privacy_Btn_2.get());
    ASSERT_EQ(boxes.size(), 2u);
    boxes[1].ok();
    // One close for the cancel and one for this ok.
    EXPECT_EQ(closedBoxes, 2);
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_FALSE(PrivacyResMgr::HasShowPrivacy);
    // With no key stored, the gate will ask again at the next start.
    EXPECT_FALSE(qv::PlayerPrefsX::HasKey(PrivacyResMgr::GameSettingKey));
}

}  // namespace
