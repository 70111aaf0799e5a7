#include "foundation/WordHelper.h"

#include <array>
#include <cstdint>

namespace qv {

namespace hanzi {
// Generated from a published simplified/traditional mapping (foundation/WordHelperTables.cpp,
// tools/gen_hanzi_table.py): entry k is the form of U+4E00 + k.
extern const char16_t kSimplifiedTable[20903];
extern const char16_t kTraditionalTable[20903];
}  // namespace hanzi

namespace {

constexpr char16_t kIdeographFirst = 0x4E00;
constexpr char16_t kIdeographLast = 0x9FA5;

bool IsIdeograph(char16_t u) { return u >= kIdeographFirst && u <= kIdeographLast; }

// Runs of nine fancy forms of the digits 1 to 9; ⓪ (U+24EA) is the only fancy zero.
constexpr std::array<char16_t, 7> kFancyNineRuns = {0x2460, 0x2474, 0x2488, 0x2776, 0x2780, 0x278A, 0x3220};

bool IsTextUnit(char16_t u) {
    return u == 0x0000 || u == 0x0001 || u == u' ' || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') ||
           IsIdeograph(u) || (u >= 0xAC00 && u <= 0xD7AF);
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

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
        if (unit >= first && unit < first + 9) return static_cast<char16_t>(u'1' + (unit - first));
    }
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
    return MapUnits(text, [](char16_t u) { return IsTextUnit(ToSenseWord(u)) ? u : char16_t{0x0001}; });
}

std::u16string WordHelper::ToSenseIllegalWords(std::u16string_view text) {
    return MapUnits(text, [](char16_t u) { return ToSenseWord(u); });
}

std::u16string WordHelper::ToSBC(std::u16string_view text) {
    return MapUnits(text, [](char16_t u) -> char16_t {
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

std::u16string WordHelper::ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int need;
        uint32_t cp;
        // Bounds of the second byte exclude overlong forms, surrogates and values above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            unsigned char c = j < n ? s[j] : 0;
            unsigned char min = k == 0 ? lo : 0x80, max = k == 0 ? hi : 0xBF;
            if (j >= n || c < min || c > max) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            i = j;  // the valid prefix of a broken sequence is one invalid subpart
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i = j;
    }
    return out;
}

std::string WordHelper::ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3);
    for (size_t i = 0; i < utf16.size(); ++i) {
        char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            uint32_t cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace qv
