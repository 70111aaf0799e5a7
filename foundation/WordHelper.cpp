/*
 * Maps UTF-16 text one unit at a time, by constant tables and fixed offsets, so that different
 * spellings of a word compare as equal. The functions that rewrite a text pass a per-unit function
 * to MapUnits, while HasNontext stops at the first unit it rejects. ToSenseWord is the shared
 * normaliser: HasNontext and RemoveNontext judge a unit by its result, and ToSenseIllegalWords
 * returns that result.
 */
#include "foundation/WordHelper.h"

#include <array>
#include <cstdint>

#include "engine/core/Utf.h"

namespace qv {

namespace hanzi {
// Generated from a published simplified/traditional mapping (foundation/WordHelperTables.cpp,
// tools/gen_hanzi_table.py): entry k is the form of U+4E00 + k.
extern const char16_t kSimplifiedTable[20903];
extern const char16_t kTraditionalTable[20903];
}  // namespace hanzi

namespace {

// The range holds 0x9FA5 - 0x4E00 + 1 = 20902 units, so the largest index taken into the tables is
// 20901, inside their 20903 entries. IsIdeograph must guard every table access.
constexpr char16_t kIdeographFirst = 0x4E00;
constexpr char16_t kIdeographLast = 0x9FA5;

bool IsIdeograph(char16_t u) { return u >= kIdeographFirst && u <= kIdeographLast; }

// Runs of nine fancy forms of the digits 1 to 9; ⓪ (U+24EA) is the only fancy zero.
constexpr std::array<char16_t, 7> kFancyNineRuns = {0x2460, 0x2474, 0x2488, 0x2776, 0x2780, 0x278A, 0x3220};

// Expects a unit already through ToSenseWord: a plain 'A' fails here, but passes once lower-cased.
bool IsTextUnit(char16_t u) {
    return u == 0x0000 || u == 0x0001 || u == u' ' || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') ||
           IsIdeograph(u) || (u >= 0xAC00 && u <= 0xD7AF);
}

// One unit in, one unit out, so an index into the result points to the same place in the input.
// The halves of a surrogate pair reach fn separately.
template <typename Fn>
std::u16string MapUnits(std::u16string_view text, Fn fn) {
    std::u16string out(text);
    for (char16_t& u : out) u = fn(u);
    return out;
}

}  // namespace

char16_t WordHelper::FancyDigit(char16_t unit) {
    if (unit == 0x24EA) return u'0';
    for (char16_t first : kFancyNineRuns) {
        // U+2462 (③) lies 2 above 0x2460 and gives '1' + 2 = '3'; U+2469 (⑩) is 9 above and falls
        // outside the run.
        if (unit >= first && unit < first + 9) return static_cast<char16_t>(u'1' + (unit - first));
    }
    // 0 can stand for "none" because even the fancy zero returns the character '0', which is 0x30.
    return 0;
}

char16_t WordHelper::ToSimplified(char16_t unit) {
    return IsIdeograph(unit) ? hanzi::kSimplifiedTable[unit - kIdeographFirst] : unit;
}

char16_t WordHelper::ToTraditional(char16_t unit) {
    return IsIdeograph(unit) ? hanzi::kTraditionalTable[unit - kIdeographFirst] : unit;
}

char16_t WordHelper::ToSenseWord(char16_t unit) {
    if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit + (u'a' - u'A'));
    if (char16_t digit = FancyDigit(unit)) return digit;
    if (IsIdeograph(unit)) return hanzi::kSimplifiedTable[unit - kIdeographFirst];
    if (unit >= 0xFF00 && unit <= 0xFF5E) {
        // U+FF21 less 0xFEE0 is 0x41, 'A', which the next step lowers to 'a'; U+FF00 becomes a
        // space.
        auto ascii = static_cast<char16_t>(unit - 0xFEE0);
        if (ascii >= u'A' && ascii <= u'Z') ascii = static_cast<char16_t>(ascii + (u'a' - u'A'));
        return ascii;
    }
    return unit;
}

bool WordHelper::HasNontext(std::u16string_view text) {
    for (char16_t u : text) {
        if (!IsTextUnit(ToSenseWord(u))) return true;
    }
    return false;
}

std::u16string WordHelper::RemoveNontext(std::u16string_view text) {
    // The normalised unit is only tested and the original is kept, so a full-width letter stays
    // full width. U+0001 itself passes the test, so a second run changes nothing.
    return MapUnits(text, [](char16_t u) { return IsTextUnit(ToSenseWord(u)) ? u : char16_t{0x0001}; });
}

std::u16string WordHelper::ToSenseIllegalWords(std::u16string_view text) {
    return MapUnits(text, [](char16_t u) { return ToSenseWord(u); });
}

std::u16string WordHelper::ToSBC(std::u16string_view text) {
    return MapUnits(text, [](char16_t u) -> char16_t {
        // The space needs its own case: the common offset would give U+FF00, not the ideographic
        // space U+3000.
        if (u == u' ') return 0x3000;
        // Only '!'-'~' have full-width forms; control characters would land on unrelated letters.
        if (u >= 0x21 && u <= 0x7E) return static_cast<char16_t>(u + 0xFEE0);
        return u;
    });
}

std::u16string WordHelper::ToDBC(std::u16string_view text) {
    return MapUnits(text, [](char16_t u) -> char16_t {
        if (u == 0x3000) return u' ';
        if (u >= 0xFF01 && u <= 0xFF5E) return static_cast<char16_t>(u - 0xFEE0);
        return u;
    });
}

std::u16string WordHelper::ToTraditionalChinese(std::u16string_view text) { return MapUnits(text, ToTraditional); }

std::u16string WordHelper::ToSimplifiedChinese(std::u16string_view text) { return MapUnits(text, ToSimplified); }

std::u16string WordHelper::TransitionToNumberString(std::u16string_view text) {
    return MapUnits(text, [](char16_t u) {
        char16_t digit = FancyDigit(u);
        return digit ? digit : u;
    });
}

std::u16string WordHelper::ToUtf16(std::string_view utf8) { return engine::Utf8ToUtf16(utf8); }

std::string WordHelper::ToUtf8(std::u16string_view utf16) { return engine::Utf16ToUtf8(utf16); }

}  // namespace qv
