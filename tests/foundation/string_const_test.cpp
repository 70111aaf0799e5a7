#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/Client.h"
#include "foundation/LanguageMgr.h"
#include "foundation/StringConst.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::LanguageMgr;
using qv::StringConst;

class StringConstTest : public qvtest::EngineTest {
protected:
    static void Use(const char* language) { LanguageMgr::Instance().SetSavedLanguage(language); }
};

std::multiset<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{\d+(:[^}]*)?\})");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

TEST_F(StringConstTest, TextsFollowTheCurrentVariant) {
    struct Case {
        const char* language;
        int id;
        const char* text;
    } cases[] = {
        {"Korean", 209, "페이스북"},
        {"English", 209, "Facebook"},
        {"Thai", 209, "Facebook"},
        {"Chinese", 106, "确定"},
        {"ChineseSimplified", 304, "前往更新"},
        {"ChineseTraditional", 104, "連接伺服器中..."},
        {"German", 210, "Andere\nDownloads"},
        {"Thai", 304, "อัพเดทต่อไป"},
        {"Thai", 107, "ยกเลิก"},
        {"French", 106, "Déterminer"},
        {"Vietnamese", 107, "Hủy"},
        {"English", 301, "{0:0.00}MB file need to be updated\nplease make sure to have WIFI"},
    };
    for (const auto& c : cases) {
        Use(c.language);
        EXPECT_EQ(StringConst::GetText(c.id), c.text) << c.language << " " << c.id;
    }
}

TEST_F(StringConstTest, UnknownVariantFallsBackToEnglishAndUnknownIdsGiveNone) {
    // A configured list that is present but empty chooses no language: the variant is "".
    ASSERT_TRUE(qvtest::WriteText(qv::Client::ConfigResourcePath(), R"({"Languages": []})"));
    ASSERT_EQ(LanguageMgr::Instance().Variant(), "");
    EXPECT_EQ(StringConst::GetText(106), "CONFIRM");
    EXPECT_TRUE(log.Contains("找不到语言配置："));

    for (const char* language : {"English", "Korean", "Chinese"}) {
        Use(language);
        for (int id : {112, 0, 305, 200, 100}) EXPECT_FALSE(StringConst::GetText(id)) << language << " " << id;
    }
    EXPECT_FALSE(StringConst::CSLanguageTypeList());
    StringConst::SaveCSLanguageTypeToFile("cn");
    EXPECT_FALSE(StringConst::CSLanguageTypeList());
}

TEST_F(StringConstTest, WholeTableHasEveryIdWithTheEnglishPlaceholders) {
    const auto& dict = StringConst::LanguageDict();
    std::vector<int> ids;
    for (int i = 101; i <= 111; ++i) ids.push_back(i);
    for (int i = 201; i <= 210; ++i) ids.push_back(i);
    for (int i = 301; i <= 304; ++i) ids.push_back(i);
    ASSERT_EQ(dict.size(), 8u);
    const auto& en = dict.at("en");
    for (const char* variant : {"cn", "en", "tw", "kr", "de", "th", "fr", "vi"}) {
        ASSERT_TRUE(dict.count(variant)) << variant;
        const auto& table = dict.at(variant);
        EXPECT_EQ(table.size(), 25u) << variant;
        for (int id : ids) {
            ASSERT_TRUE(table.count(id)) << variant << " " << id;
            EXPECT_FALSE(table.at(id).empty());
            EXPECT_EQ(Placeholders(table.at(id)), Placeholders(en.at(id))) << variant << " " << id;
        }
    }
    EXPECT_EQ(dict.at("cn").at(101), "客户端版本号不匹配或者找不到渠道号:\n Url[{0}]\nClient.version[{1}],Channel[{2}]");
}

}  // namespace
