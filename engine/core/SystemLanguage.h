// The device's language as the engine names it: a fixed enumeration with stable codes (the
// codes are stored and compared by higher layers) and each value's name as text. Stateless;
// any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// "ChineseSimplified" for SystemLanguage::ChineseSimplified; "" for a code outside the enumeration.
std::string SystemLanguageName(SystemLanguage language);
// The value of that exact name (case-sensitive), or none.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);
// A POSIX locale name ("zh_CN.UTF-8", "de_DE@euro", "en") read as a language: "zh_CN" and
// "zh_SG" are simplified Chinese, "zh_TW" and "zh_HK" traditional, a bare "zh" Chinese; "C",
// "POSIX", empty and unlisted languages are Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);
// The language of the process's locale: the first non-empty of LC_ALL, LC_MESSAGES and LANG.
SystemLanguage SystemLanguageFromEnvironment();

}  // namespace engine
