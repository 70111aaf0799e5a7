#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "foundation/Client.h"
#include "foundation/DebugConfig.h"
#include "foundation/DebugLog.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::DebugConfig;

class DebugConfigTest : public qvtest::EngineTest {
protected:
    DebugConfig& Load(const std::string& json) {
        DebugConfig& config = DebugConfig::Instance();
        EXPECT_TRUE(config.Load(std::string_view(json))) << json;
        return config;
    }
};

// One switch, one file member, the getter's answer.
struct ReaderCase {
    const char* member;  // the member of "debug.json", or "" for an empty file
    std::function<std::string(DebugConfig&)> get;
    const char* expected;
};

std::string B(bool b) { return b ? "true" : "false"; }
std::string I(int32_t v) { return std::to_string(v); }

TEST_F(DebugConfigTest, ReadersAnswerByTheirRules) {
    const auto payFlag = [](DebugConfig& c) { return B(c.PayDebugFlag()); };
    const auto internal = [](DebugConfig& c) { return B(c.IsOpenInternalPay()); };
    const auto level = [](DebugConfig& c) { return I(c.GetMGPayOpenLevel()); };
    const auto language = [](DebugConfig& c) { return B(c.HasLanguageType()); };
    const auto logView = [](DebugConfig& c) { return I(c.LogViewFlag()); };
    const auto payValue = [](DebugConfig& c) { return c.GetPayDebugValue(); };
    const auto scene = [](DebugConfig& c) { return I(c.LoginSceneType()); };
    const auto imgTime = [](DebugConfig& c) { return I(c.GetResLoadingShowNextImgTime()); };
    const auto configType = [](DebugConfig& c) { return c.GetConfigType().value_or("<none>"); };
    const auto battle = [](DebugConfig& c) { return c.BattleReplayIP().value_or("<none>"); };
    const ReaderCase cases[] = {
        // strict integers
        {R"("pay_debug_flag": 1)", payFlag, "true"},
        {R"("pay_debug_flag": 2)", payFlag, "false"},
        {R"("pay_debug_flag": "1")", payFlag, "true"},
        {R"("pay_debug_flag": 0.6)", payFlag, "true"},  // rounded
        {R"("pay_debug_flag": true)", payFlag, "true"},
        {"", payFlag, "false"},
        {R"("log_view_flag": 2.5)", logView, "2"},  // halves to even
        {R"("log_view_flag": 3.5)", logView, "4"},
        {R"("log_view_flag": null)", logView, "0"},
        {R"("log_view_flag": " -7 ")", logView, "-7"},
        {"", scene, "1"},
        {R"("login_scene_type": 3)", scene, "3"},
        {"", imgTime, "4"},
        {R"("Res_loading_show_next_img_time": 9)", imgTime, "9"},
        {"", language, "true"},
        {R"("has_language_type": 0)", language, "false"},
        {R"("has_language_type": 5)", language, "true"},
        // lenient integers
        {R"("internalpay": "1")", internal, "true"},
        {R"("internalpay": 1.0)", internal, "true"},
        {R"("internalpay": 1.5)", internal, "false"},
        {R"("internalpay": true)", internal, "false"},
        {"", level, "2147483647"},
        {R"("mg_pay_open_level": "abc")", level, "0"},
        {R"("mg_pay_open_level": 30)", level, "30"},
        {R"("mg_pay_open_level": 3000000000)", level, "0"},
        // texts
        {"", payValue, "1"},
        {R"("pay_debug_flag_value": 6)", payValue, "6"},
        {R"("pay_debug_flag_value": 2.0)", payValue, "2"},
        {R"("pay_debug_flag_value": false)", payValue, "False"},
        {R"("pay_debug_flag_value": [1,2])", payValue, "[1,2]"},
        {"", configType, ""},
        {R"("config_type": null)", configType, "<none>"},
        {R"("config_type": "cn_a")", configType, "cn_a"},
        {"", battle, "<none>"},
        {R"("battle_replay_ip": "10.0.0.1")", battle, "10.0.0.1"},
    };
    for (const ReaderCase& c : cases) {
        DebugConfig& config = Load(std::string("{") + c.member + "}");
        EXPECT_EQ(c.get(config), c.expected) << c.member;
    }
}

TEST_F(DebugConfigTest, EveryGetterAnswersItsDefaultBeforeAnyLoad) {
    DebugConfig& c = DebugConfig::Instance();
    EXPECT_EQ(c.LogViewFlag(), 0);
    EXPECT_EQ(c.GMViewFlag(), 0);
    EXPECT_FALSE(c.PayDebugFlag());
    EXPECT_EQ(c.GetPayDebugValue(), "1");
    EXPECT_EQ(c.LoginSceneType(), 1);
    EXPECT_EQ(c.GetConfigType(), "");
    EXPECT_EQ(c.GetDefaultUIConfigType(), "");
    EXPECT_TRUE(c.HasLanguageType());
    EXPECT_FALSE(c.IsResLoadingShow());
    EXPECT_EQ(c.GetMGPayOpenLevel(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(c.GetCWRequestUrl(), "");
    EXPECT_EQ(c.GetPayCallbackUrl(), "");
    EXPECT_FALSE(c.ConfigStr().has_value());
    int32_t type = 5;
    std::string u1 = "x", u2 = "y";
    EXPECT_FALSE(c.GetResLoadingShowBtnState(type, u1, u2));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(u1, "");
    EXPECT_EQ(u2, "");
}

TEST_F(DebugConfigTest, UnreadableValueIsLoggedAndGivesTheDefault) {
    DebugConfig& c = Load(R"({"pay_debug_flag": "yes", "gm_view_flag": [1], "log_view_flag": 1e12})");
    EXPECT_FALSE(c.PayDebugFlag());
    EXPECT_EQ(c.GMViewFlag(), 0);
    EXPECT_EQ(c.LogViewFlag(), 0);
    EXPECT_EQ(log.Count("[DebugConfig]"), 3u);
}

TEST_F(DebugConfigTest, LoadingSetsReviewModeLoadingPicturesAndLanguages) {
    int reviewCalls = 0;
    std::vector<std::string> languages;
    std::string pictures;
    DebugConfig::links().setIOSSPMode = [&] { ++reviewCalls; };
    DebugConfig::links().setLanguageSupport = [&](const std::vector<std::string>& l) { languages = l; };
    DebugConfig::links().playLoadingImages = [&](int32_t type, const std::string& a, const std::string& b, int32_t t) {
        pictures = std::to_string(type) + "|" + a + "|" + b + "|" + std::to_string(t);
    };
    Load(R"({"config_type": "cn_ios_sp_2", "languages": ["en", "de"], "Res_loading_show_img_type": 1,
             "Res_loading_show_button_type": 2, "Res_loading_show_button_url_1": "http://u1",
             "Res_loading_show_next_img_time": 6})");
    EXPECT_EQ(reviewCalls, 1);
    EXPECT_EQ(languages, (std::vector<std::string>{"en", "de"}));
    EXPECT_EQ(pictures, "2|http://u1||6");

    pictures.clear();
    languages.clear();
    Load(R"({"config_type": "CN_IOS_SP"})");  // case-sensitive
    EXPECT_EQ(reviewCalls, 1);
    EXPECT_TRUE(pictures.empty());
    EXPECT_TRUE(languages.empty());
}

TEST_F(DebugConfigTest, FailuresInsideParseLeaveTheEarlierSettingsAndApplyNothing) {
    int pictureCalls = 0, languageCalls = 0;
    DebugConfig::links().playLoadingImages = [&](int32_t, const std::string&, const std::string&, int32_t) {
        ++pictureCalls;
    };
    DebugConfig::links().setLanguageSupport = [&](const std::vector<std::string>&) { ++languageCalls; };
    struct Case {
        const char* text;
    };
    const Case cases[] = {
        {R"({"config_type": 5, "languages": ["en"]})"},
        {R"({"languages": "en"})"},
        {R"({"languages": ["en", 2]})"},
        {R"({"Res_loading_show_img_type": 1, "Res_loading_show_button_type": "x", "languages": ["en"]})"},
        {R"({"Res_loading_show_img_type": 1, "Res_loading_show_next_img_time": "soon"})"},
        {R"([1, 2])"},
    };
    DebugConfig& c = Load(R"({"gm_view_flag": 3})");
    for (const Case& k : cases) {
        EXPECT_FALSE(c.Load(std::string_view(k.text))) << k.text;
        EXPECT_EQ(c.GMViewFlag(), 3) << k.text;
        EXPECT_EQ(c.ConfigStr(), R"({"gm_view_flag": 3})") << k.text;
    }
    EXPECT_EQ(pictureCalls, 0);
    EXPECT_EQ(languageCalls, 0);
}

TEST_F(DebugConfigTest, NullFileKeepsTheEarlierSettings) {
    qv::DebugLog::SetEnableState(true, false);  // the facade's error lines are checked
    DebugConfig& c = Load(R"({"gm_view_flag": 3})");
    EXPECT_TRUE(c.Load(std::string_view("null")));
    EXPECT_TRUE(log.Contains("Debug Parse Error:base node is not dictionary"));
    EXPECT_EQ(c.GMViewFlag(), 3);
    EXPECT_EQ(c.ConfigStr(), "null");
    c.Clear();
    EXPECT_EQ(c.GMViewFlag(), 0);
    EXPECT_EQ(c.ConfigStr(), "null");
}

// A switch file nested far deeper than any real one is refused by the reader, not walked.
TEST_F(DebugConfigTest, DeeplyNestedFileIsAFailedLoad) {
    DebugConfig& c = Load(R"({"gm_view_flag": 3})");
    const std::string deep = R"({"gm_view_flag": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
    EXPECT_FALSE(c.Load(std::string_view(deep)));
    EXPECT_TRUE(log.Contains("nested deeper than 512 levels"));
    EXPECT_EQ(c.GMViewFlag(), 3);
}

class PayCallbackTest : public DebugConfigTest {
protected:
    void SetUp() override {
        DebugConfigTest::SetUp();
        ASSERT_TRUE(qvtest::WriteText(qv::Client::ConfigResourcePath(), std::string_view(R"({"Sdkid": 4})")));
        qv::Client::SetSDKChannelSource([] { return 7; });  // Channel 50007
    }
};

TEST_F(PayCallbackTest, LastMatchingEntryWinsAndStaysCached) {
    DebugConfig& c = Load(R"({"channels": [
        {"sdk_id": 4, "channel_id": 50007, "pay_callback_url": "U1"},
        {"sdk_id": 5, "channel_id": 50007, "pay_callback_url": "X"},
        {"sdk_id": 4, "channel_id": null, "pay_callback_url": "Y"},
        {"sdk_id": "4", "channel_id": 50007, "pay_callback_url": "U2"}
    ]})");
    EXPECT_EQ(c.GetPayCallbackUrl(), "U2");
    Load(R"({"gm_view_flag": 1})");
    EXPECT_EQ(c.GetPayCallbackUrl(), "U2");
}

TEST_F(PayCallbackTest, MatchWithoutUrlCachesTheEmptyText) {
    DebugConfig& c = Load(R"({"channels": [{"sdk_id": 4, "channel_id": 50007}]})");
    EXPECT_EQ(c.GetPayCallbackUrl(), "");
    Load(R"({"channels": [{"sdk_id": 4, "channel_id": 50007, "pay_callback_url": "late"}]})");
    EXPECT_EQ(c.GetPayCallbackUrl(), "");
}

TEST_F(PayCallbackTest, NoMatchWalksAgainNextTime) {
    DebugConfig& c = Load(R"({"channels": [{"sdk_id": 1, "channel_id": 50007, "pay_callback_url": "no"}]})");
    EXPECT_EQ(c.GetPayCallbackUrl(), "");
    Load(R"({"channels": [{"sdk_id": 4, "channel_id": 50007, "pay_callback_url": "yes"}]})");
    EXPECT_EQ(c.GetPayCallbackUrl(), "yes");
}

TEST_F(PayCallbackTest, ChannelsOfTheWrongShapeAreLogged) {
    DebugConfig& c = Load(R"({"channels": {"sdk_id": 4}})");
    EXPECT_EQ(c.GetPayCallbackUrl(), "");
    Load(R"({"channels": [3]})");
    EXPECT_EQ(c.GetPayCallbackUrl(), "");
    EXPECT_EQ(log.Count("[DebugConfig] \"channels\""), 2u);
}

}  // namespace
