// Character normalisation for word matching (letter case, fancy and full-width digits,
// simplified/traditional ideographs, full/half width) and UTF-8 <-> UTF-16 conversion.
// Stateless over constant tables: any thread may call it.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class WordHelper {
public:
    // The unit a comparison sees: 'A'-'Z' lower-cased, a fancy digit (①, ⑴, ⒈, ❶, ➀, ➊, ㈠, ⓪) as its
    // ASCII digit, an ideograph U+4E00-U+9FA5 as its simplified form, a full-width form
    // U+FF00-U+FF5E as its ASCII counterpart (capitals lower-cased); anything else unchanged.
    static char16_t ToSenseWord(char16_t unit);
    // True when some unit, normalised, is none of U+0000, U+0001, space, '0'-'9', 'a'-'z',
    // U+4E00-U+9FA5, U+AC00-U+D7AF.
    static bool HasNontext(std::u16string_view text);
    // The text with each unit that HasNontext objects to replaced by U+0001; others unchanged.
    static std::u16string RemoveNontext(std::u16string_view text);
    // Every unit through ToSenseWord.
    static std::u16string ToSenseIllegalWords(std::u16string_view text);
    // Half width to full width: space to U+3000, '!'-'~' to U+FF01-U+FF5E.
    static std::u16string ToSBC(std::u16string_view text);
    // Full width to half width: U+3000 to space, U+FF01-U+FF5E to '!'-'~'.
    static std::u16string ToDBC(std::u16string_view text);
    static std::u16string ToTraditionalChinese(std::u16string_view text);
    static std::u16string ToSimplifiedChinese(std::u16string_view text);
    // Each fancy digit replaced by its ASCII digit.
    static std::u16string TransitionToNumberString(std::u16string_view text);

    // A fancy digit's ASCII digit, or 0 when the unit is none.
    static char16_t FancyDigit(char16_t unit);
    static char16_t ToSimplified(char16_t unit);
    static char16_t ToTraditional(char16_t unit);

    // Invalid UTF-8 (bad sequences, overlong forms, encoded surrogates) becomes U+FFFD, one per
    // maximal invalid subpart; a lone surrogate in UTF-16 becomes U+FFFD in UTF-8.
    static std::u16string ToUtf16(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view utf16);
};

}  // namespace qv
