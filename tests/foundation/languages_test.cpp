/*
 * Tests how the current language is chosen and how localized texts are read, without real string
 * files. The fixture hooks LanguageService::links(), and the first LanguageService::Instance()
 * call loads the tables, so a test fills files before it makes that call. LanguageMgr is mostly
 * tested through local objects that combine a list of supported languages with the device's
 * language. The last test joins the two sides through the singletons and the slots that
 * InstallLanguageSources sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Client.h"
#include "foundation/DebugConfig.h"
#include "foundation/LanguageMgr.h"
#include "foundation/LanguageService.h"
#include "foundation/LanguageText.h"
#include "foundation/Util.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::SystemLanguage;
using qv::LanguageMgr;
using qv::LanguageService;
using qv::TextType;

// Fixture whose members act as the outside world. The hooks capture this, so a change to files or
// review counts at the next load, while requested and scripts record what the code asked for.
class LanguagesTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::systemLanguage = SystemLanguage::English;
        auto& links = LanguageService::links();
        // The path is recorded before the lookup, so requested also holds paths that were not
        // found. A path absent from files plays a missing file.
        links.loadStringFile = [this](const std::string& path) -> std::optional<std::vector<uint8_t>> {
            requested.push_back(path);
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return std::vector<uint8_t>(it->second.begin(), it->second.end());
        };
        links.isReviewMode = [this] { return review; };
        links.runScript = [this](const std::string& chunk) { scripts.push_back(chunk); };
    }
    void Configure(const std::string& languagesJson) {
        ASSERT_TRUE(qvtest::WriteText(qv::Client::ConfigResourcePath(), "{\"Languages\": " + languagesJson + "}"));
    }

    std::map<std::string, std::string> files;
    std::vector<std::string> requested;
    std::vector<std::string> scripts;
    bool review = false;
};

// The device's language wins if it is listed, otherwise the first usable slot is taken: Korean
// beats German in front of it, and a Japanese device gets ChineseSimplified. A ChineseSimplified
// device matches the entry Chinese but not the entry ChineseSimplified, so the second row ends at
// English. A list with only an unsupported name and a null both end at Chinese, while an empty
// list leaves the name empty.
TEST_F(LanguagesTest, ConfiguredListAndDeviceChooseTheCurrentLanguage) {
    struct Case {
        const char* languages;
        SystemLanguage device;
        const char* name;
        const char* variant;
    } cases[] = {
        {"[\"Japanese\"]", SystemLanguage::English, "Chinese", "cn"},
        {"[\"English\", \"ChineseSimplified\"]", SystemLanguage::ChineseSimplified, "English", "en"},
        {"[\"English\", \"Chinese\"]", SystemLanguage::ChineseSimplified, "Chinese", "cn"},
        {"[\"ChineseSimplified\", \"English\"]", SystemLanguage::Japanese, "ChineseSimplified", "cn"},
        {"[\"German\", \"Korean\"]", SystemLanguage::Korean, "Korean", "kr"},
        {"[\"English\", \"ChineseTraditional\"]", SystemLanguage::ChineseTraditional, "ChineseTraditional", "tw"},
        {"[]", SystemLanguage::Thai, "", ""},
        {"null", SystemLanguage::Thai, "Chinese", "cn"},
    };
    for (const auto& c : cases) {
        Configure(c.languages);
        // List, reset and device must all be in place before the manager is built, since the
        // expected language depends on both inputs.
        qv::Client::Reset();
        engine::Application::systemLanguage = c.device;
        LanguageMgr m;
        EXPECT_EQ(m.LanguageName(), c.name) << c.languages;
        EXPECT_EQ(m.Variant(), c.variant) << c.languages;
    }
    EXPECT_TRUE(log.Contains("【Language】配置了不支持的语言：Japanese"));
}

TEST_F(LanguagesTest, SupportListSlotsAndLaterChanges) {
    LanguageMgr m;
    ASSERT_EQ(m.Configs().size(), 9u);
    m.SetSupport({"English", "Japanese", "Korean"}, true);
    ASSERT_EQ(m.SupportList().size(), 3u);
    // A name without a configuration keeps its place as an empty slot, so Korean stays at index 2,
    // the value IsSupport returns.
    EXPECT_FALSE(m.SupportList()[1].has_value());
    EXPECT_EQ(m.IsSupport(static_cast<int32_t>(SystemLanguage::Korean)), 2);
    EXPECT_EQ(m.IsSupport(static_cast<int32_t>(SystemLanguage::Thai)), -1);
    EXPECT_EQ(m.LanguageName(), "English");  // the device's language

    // From the debug switches: the device's language is not listed, so nothing moves, even
    // though English is no longer supported.
    m.SetSupport({"German", "Thai"}, false);
    EXPECT_EQ(m.LanguageName(), "English");
    // A supported current language is kept over the first slot.
    m.SetSupport({"German", "English"}, true);
    EXPECT_EQ(m.LanguageName(), "English");
    // An empty list is ignored, so the two slots from the call before remain.
    m.SetSupport({}, true);
    EXPECT_EQ(m.SupportList().size(), 2u);

    // A saved language needs a configuration but no place in the support list: Korean is taken
    // while the list holds German and English. Japanese has no configuration, so Korean stays.
    m.SetSavedLanguage("Korean");
    EXPECT_EQ(m.Variant(), "kr");
    m.SetSavedLanguage("Japanese");
    EXPECT_EQ(m.Variant(), "kr");
    EXPECT_TRUE(log.Contains("找不到有效的语言配置：Japanese"));

    EXPECT_EQ(m.FindVariant("ChineseTraditional", false), "tw");
    EXPECT_EQ(m.FindVariant("ChineseTraditional", true), "tw");
    EXPECT_FALSE(m.FindVariant("Japanese", false));
}

TEST_F(LanguagesTest, UnusedVariants) {
    LanguageMgr m;
    // Variants are compared as sets because their order does not matter here; the marker keeps an
    // absent result apart from an empty list.
    auto set = [](std::optional<std::vector<std::string>> v) {
        return v ? std::set<std::string>(v->begin(), v->end()) : std::set<std::string>{"<none>"};
    };
    EXPECT_EQ(set(m.GetUnusedVariant("English")), (std::set<std::string>{"cn", "tw", "de", "kr", "th", "fr", "vi"}));
    std::set<std::string> notChinese{"tw", "en", "de", "kr", "th", "fr", "vi"};
    EXPECT_EQ(set(m.GetUnusedVariant("Chinese")), notChinese);
    EXPECT_EQ(set(m.GetUnusedVariant("ChineseSimplified")), notChinese);
    // A set would hide a variant listed twice, so the raw length is checked too.
    EXPECT_EQ(m.GetUnusedVariant("ChineseSimplified")->size(), 7u);
    EXPECT_FALSE(m.GetUnusedVariant("Japanese"));
    EXPECT_FALSE(m.GetUnusedVariant("Klingon"));
}

TEST_F(LanguagesTest, FilesAreReadInOrderAndABadRowEndsItsFile) {
    // Id 2 comes twice. Reading stops at the second one, so the first text stays and the valid row
    // with id 3 is lost.
    files["string/StringConfig_Hint"] = R"({"id": [1, 2, 2, 3], "string": ["one", "two", "again", "three"]})";
    files["string/StringConfig_Interface"] = R"({"id": [5, "x", 7], "string": ["five", "bad", "seven"], "k": [0,0,0]})";
    // Row 2 has a number where a text is due, which ends the file there but keeps row 1.
    files["string/StringConfig_Item"] = R"({"id": [1, 2], "string": ["sword", 9]})";
    files["string/StringConfig_Review"] = R"({"id": [1], "string": ["review"]})";
    LanguageService& s = LanguageService::Instance();
    // Creating the service loads the tables at once, in this order. A missing file does not stop
    // the ones after it, and with review off the review file is not even requested.
    EXPECT_EQ(requested, (std::vector<std::string>{"string/StringConfig_Hint", "string/StringConfig_Interface",
                                                   "string/StringConfig_Dialogue", "string/StringConfig_Task",
                                                   "string/StringConfig_Item", "string/StringConfig_Unit",
                                                   "string/StringConfig_Skill", "string/StringConfig_Activity",
                                                   "string/StringConfig_Name"}));
    EXPECT_EQ(s.GetFromFile(TextType::HINT, 1), "one");
    EXPECT_EQ(s.GetFromFile(TextType::HINT, 2), "two");
    EXPECT_EQ(s.GetFromFile(TextType::HINT, 3), "ERROR_TEXT");
    EXPECT_TRUE(log.Contains("[ReadTextAsset]string/StringConfig_Hint format error,id:2"));
    // An id that is no integer makes the table reader refuse the whole file.
    EXPECT_EQ(s.GetFromFile(TextType::INTERFACE, 5), "ERROR_TEXT");
    EXPECT_TRUE(log.Contains("table rejected"));
    EXPECT_EQ(s.GetFromFile(TextType::ITEM, 1), "sword");
    EXPECT_EQ(s.GetFromFile(TextType::ITEM, 2), "ERROR_TEXT");
    EXPECT_TRUE(log.Contains("[ReadTextAsset]string/StringConfig_Item format error,id:2"));
    EXPECT_TRUE(log.Contains("Localization Files Not Found :string/StringConfig_Task"));
    EXPECT_EQ(s.Table(TextType::TASK), nullptr);
    EXPECT_EQ(s.GetFromFile(TextType::REVIEW, 1), "ERROR_TEXT");

    // Review mode adds the review texts at the next load.
    review = true;
    // The review flag is read while loading, so the loaded service has to be dropped before
    // Instance can pick up the change.
    LanguageService::Clear();
    EXPECT_EQ(LanguageService::Instance().GetFromFile(TextType::REVIEW, 1), "review");
}

TEST_F(LanguagesTest, MissingTextsWarnRunTheTracebackAndGiveErrorText) {
    files["string/StringConfig_Hint"] = R"({"id": [1], "string": ["one"]})";
    LanguageService& s = LanguageService::Instance();
    // DESC has no table, so this fails on the type; HINT has one and fails on the id.
    EXPECT_EQ(s.GetFromFile(TextType::DESC, 1), "ERROR_TEXT");
    EXPECT_TRUE(log.Contains("Localization Type Not Found : DESC"));
    EXPECT_EQ(s.GetFromFile(TextType::HINT, 42), "ERROR_TEXT");
    EXPECT_TRUE(log.Contains("HINT Localization ID Not Found : 42"));
    EXPECT_EQ(scripts, (std::vector<std::string>(2, "Debug.LogWarning(debug.traceback())")));
    EXPECT_EQ(s.GetFromFile(TextType::HINT, 1), "one");
    EXPECT_EQ(scripts.size(), 2u);
}

TEST_F(LanguagesTest, FormattedTextsAndTheirFailures) {
    files["string/StringConfig_Hint"] = R"({"id": [1, 2], "string": ["{0}/{1}", "{0:0.00} MB"]})";
    LanguageService& s = LanguageService::Instance();
    qv::FormatArg one[] = {3};
    qv::FormatArg two[] = {3, "7"};
    qv::FormatArg size[] = {1.5};
    EXPECT_EQ(s.GetFromFileWithParam(TextType::HINT, 1, two), "3/7");
    EXPECT_EQ(s.GetFromFileWithParam(TextType::HINT, 2, size), "1.50 MB");
    // The pattern needs {1} but gets one argument. Here that yields error markup with type and id,
    // whereas StringFormat::FormatArgs leaves such a placeholder as written.
    EXPECT_EQ(s.GetFromFileWithParam(TextType::HINT, 1, one), "<color=red>GetFromFileWithParam Error:HINT,1</color>");
}

TEST_F(LanguagesTest, LanguageTextAndAcceptedLanguages) {
    files["string/StringConfig_Interface"] = R"({"id": [0, 3], "string": ["zero", "three"]})";
    EXPECT_EQ(LanguageService::Default(), "Chinese");
    // The name is logged as invalid yet still becomes the default, and the texts stay readable.
    LanguageService::Instance().SetLanguage("English");
    EXPECT_TRUE(log.Contains("Invalid Language English"));
    EXPECT_EQ(LanguageService::Default(), "English");
    EXPECT_EQ(LanguageService::Instance().GetFromFile(TextType::INTERFACE, 3), "three");

    struct Case {
        int id;
        const char* shown;
    } cases[] = {{0, "zero"}, {3, "three"}, {-1, "template"}};
    for (const auto& c : cases) {
        auto* go = engine::GameObject::Create("label");
        auto* text = go->AddComponent<engine::Text>();
        text->SetText("template");
        auto* lt = go->AddComponent<qv::LanguageText>();
        lt->ID = c.id;
        // The id is set after AddComponent, so the label is checked only after a tick. Id 0 is a
        // real text; -1 keeps the template and leaves Localization null.
        Tick();
        EXPECT_EQ(text->text(), c.shown) << c.id;
        EXPECT_EQ(lt->Localization != nullptr, c.id >= 0);
    }
}

TEST_F(LanguagesTest, LanguageImageAsksForItsSpriteOnlyWithAnId) {
    std::vector<std::string> calls;
    LanguageService::links().setImageSprite = [&](engine::Image* image, int32_t category, int32_t id, int32_t unused) {
        calls.push_back(std::string(image ? "image" : "none") + ":" + std::to_string(category) + ":" +
                        std::to_string(id) + ":" + std::to_string(unused));
    };
    // Id 0 means no sprite, so only 12 reaches the hook.
    for (int id : {0, 12}) {
        auto* go = engine::GameObject::Create("icon");
        go->AddComponent<engine::Image>();
        auto* li = go->AddComponent<qv::LanguageImage>();
        li->ImageId = id;
        li->CfgType = qv::UIConfigTypeEnum::Icon;
    }
    Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"image:1:12:0"}));
}

TEST_F(LanguagesTest, FoundationSlotsReachTheLanguages) {
    files["string/StringConfig_Interface"] = R"({"id": [16, 17, 18, 19], "string": ["秒", "分", "时", "天"]})";
    qv::InstallLanguageSources();
    // 90061 seconds are 1 day, 1 hour, 1 minute and 1 second. The two largest units are kept,
    // padded to two digits, with the unit names from ids 19 and 18.
    EXPECT_EQ(qv::Util::ConvertSecondToString(90061, true), "01天01时");
    ASSERT_TRUE(qv::DebugConfig::links().setLanguageSupport);
    engine::Application::systemLanguage = SystemLanguage::German;
    // The singleton exists before the slot is called, so the call changes a live manager. German
    // is listed second but wins as the device's language.
    LanguageMgr::Instance();
    qv::DebugConfig::links().setLanguageSupport({"Thai", "German"});
    EXPECT_EQ(LanguageMgr::Instance().LanguageName(), "German");
}

}  // namespace
