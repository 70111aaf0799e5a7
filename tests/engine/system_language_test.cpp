/*
 * Checks how locale strings, enumeration values, names and environment variables lead to a system
 * language. The first two tests run through tables of cases, while the third changes the process
 * environment and the static Application state, and puts the environment back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/SystemLanguage.h"

namespace {

using engine::SystemLanguage;

// The region decides between the Chinese variants: CN and SG give simplified, TW and HK
// traditional, and a bare zh the general value. A codeset after the dot or a modifier after the @
// makes no difference, so de_DE@euro is still German.
TEST(SystemLanguageTest, LocalesMapOntoTheEnumeration) {
    struct Case {
        const char* locale;
        SystemLanguage expected;
    } cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"en_US.UTF-8", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},
        {"ko_KR.UTF-8", SystemLanguage::Korean},
        {"th_TH", SystemLanguage::Thai},
        {"fr_CA", SystemLanguage::French},
        {"vi_VN", SystemLanguage::Vietnamese},
        {"ja_JP.UTF-8", SystemLanguage::Japanese},
        {"C", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::SystemLanguageFromLocale(c.locale), c.expected) << c.locale;
}

// Pins the numeric values as well as the names, so reordering the enumeration would fail here.
// Each row is checked from language to name and back.
TEST(SystemLanguageTest, NamesAndCodesOfTheLanguageTable) {
    struct Case {
        SystemLanguage language;
        int code;
        const char* name;
    } cases[] = {
        {SystemLanguage::Chinese, 6, "Chinese"},      {SystemLanguage::ChineseSimplified, 40, "ChineseSimplified"},
        {SystemLanguage::ChineseTraditional, 41, "ChineseTraditional"}, {SystemLanguage::English, 10, "English"},
        {SystemLanguage::German, 15, "German"},       {SystemLanguage::Korean, 23, "Korean"},
        {SystemLanguage::Thai, 36, "Thai"},           {SystemLanguage::French, 14, "French"},
        {SystemLanguage::Vietnamese, 39, "Vietnamese"}, {SystemLanguage::Japanese, 22, "Japanese"},
        {SystemLanguage::Unknown, 42, "Unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.language), c.code) << c.name;
        EXPECT_EQ(engine::SystemLanguageName(c.language), c.name);
        EXPECT_EQ(engine::SystemLanguageFromName(c.name), c.language);
    }
    // A value outside the enumeration gives an empty name, and the name lookup is case sensitive,
    // so lowercase chinese finds nothing.
    EXPECT_EQ(engine::SystemLanguageName(static_cast<SystemLanguage>(99)), "");
    EXPECT_FALSE(engine::SystemLanguageFromName("chinese"));
}

TEST(SystemLanguageTest, EnvironmentPrecedenceAndReset) {
    std::string saved[3];
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // getenv returns null for an unset variable, which std::string can't take, hence the fallback
    // to an empty string.
    for (int i = 0; i < 3; ++i) saved[i] = std::getenv(names[i]) ? std::getenv(names[i]) : "";
    // An empty LC_ALL is passed over, so LC_MESSAGES decides and wins over LANG. Once LC_ALL has a
    // value, it comes before both.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(engine::SystemLanguageFromEnvironment(), SystemLanguage::Korean);
    setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(engine::SystemLanguageFromEnvironment(), SystemLanguage::ChineseTraditional);

    // Thai matches none of the variables, so the value after Reset can only have been read from
    // the environment.
    engine::Application::systemLanguage = SystemLanguage::Thai;
    engine::Application::Reset();
    EXPECT_EQ(engine::Application::systemLanguage, SystemLanguage::ChineseTraditional);
    // Reached even when a check above fails, because EXPECT macros don't leave the test.
    for (int i = 0; i < 3; ++i) {
        if (saved[i].empty())
            unsetenv(names[i]);
        else
            setenv(names[i], saved[i].c_str(), 1);
    }
    // Reads the restored environment again, so the language set up here doesn't leak into later
    // tests.
    engine::Application::Reset();
}

}  // namespace
