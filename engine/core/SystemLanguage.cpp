/*
 * Maps language values to names and back, and POSIX locale strings to language values. Names come
 * from a table indexed by the enum's number, locales from a separate table of two-letter codes,
 * with Chinese decided by territory. The environment lookup only chooses which variable to pass to
 * the locale parser. Both tables are constant, so no call leaves state behind for another.
 */
#include "engine/core/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

// Position is the enum value, so the order must match the header: index 31 is "SerboCroatian", as
// SystemLanguage::SerboCroatian is 31. Adding a language means changing the enum, this list and
// the array size together; a list shorter than the size still compiles and leaves empty names at
// the end.
constexpr std::array<std::string_view, 43> kNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};

// ISO 639-1 codes of the languages the enumeration lists (Chinese is handled by region).
constexpr std::pair<std::string_view, SystemLanguage> kIsoCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

}  // namespace

std::string SystemLanguageName(SystemLanguage language) {
    // The unsigned cast lets one comparison reject both ends: -1 turns into a huge number and
    // gives the empty string, as 43 does.
    auto code = static_cast<size_t>(language);
    return code < kNames.size() ? std::string(kNames[code]) : std::string();
}

std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        // "Unknown" is itself in the table, so it returns SystemLanguage::Unknown; only a name
        // that is not listed gives no value.
        if (kNames[i] == name) return static_cast<SystemLanguage>(i);
    }
    return std::nullopt;
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // "language[_territory][.codeset][@modifier]"
    locale = locale.substr(0, locale.find_first_of(".@"));
    // With no underscore, find returns npos and the whole text is the language. "zh_TW.UTF-8" was
    // first cut to "zh_TW", and now splits into "zh" and "TW".
    std::string_view language = locale.substr(0, locale.find('_'));
    // The size test guards the substr: for a bare "en" it would start at 3, past the end of a
    // two-character view, and throw.
    std::string_view territory = language.size() < locale.size() ? locale.substr(language.size() + 1) : "";
    // Must come before the table search, since kIsoCodes has no "zh" entry and Chinese would end
    // as Unknown. A territory outside both lists gives plain Chinese.
    if (language == "zh") {
        if (territory == "TW" || territory == "HK" || territory == "MO") return SystemLanguage::ChineseTraditional;
        if (territory == "CN" || territory == "SG") return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    for (const auto& [iso, value] : kIsoCodes) {
        // The match is exact and case-sensitive: "de" is German, while "DE" and "C" fall through
        // to Unknown.
        if (iso == language) return value;
    }
    return SystemLanguage::Unknown;
}

SystemLanguage SystemLanguageFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable that is set and not empty decides, even when it yields Unknown: with
        // LC_ALL=C and LANG=de_DE the result is Unknown, not German.
        if (value && *value) return SystemLanguageFromLocale(value);
    }
    return SystemLanguage::Unknown;
}

}  // namespace engine
