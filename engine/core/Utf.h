#pragma once

#include <string>
#include <string_view>

namespace engine {

// UTF-8 and UTF-16 conversions shared by text layout, word filters and file helpers. Nothing
// invalid passes through: a bad byte sequence, a lone surrogate or a value past U+10FFFF
// becomes U+FFFD (one per maximal invalid subpart when decoding UTF-8).
void AppendUtf8(std::string& out, char32_t codePoint);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine
