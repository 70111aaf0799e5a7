// A mutable text that grows in place with "+": adding to a joiner changes that joiner and
// returns it, so chains build one text without copies. One owner at a time; no locks.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/StringFormat.h"

namespace qv {

class StringJoiner {
public:
    StringJoiner() = default;
    StringJoiner(std::string_view text) : builder(text) {}
    StringJoiner(const char* text) : builder(text ? text : "") {}

    operator std::string() const { return builder; }
    const std::string& ToString() const { return builder; }
    // Length in characters (Unicode code points).
    int Length() const;

    // Appends and returns this same joiner.
    StringJoiner& operator+=(std::string_view text) {
        builder += text;
        return *this;
    }
    StringJoiner& operator+=(const FormatArg& value) {
        builder += value.Text();
        return *this;
    }

    // In place; every occurrence, or those inside [start, start + count) (byte offsets).
    StringJoiner& Replace(std::string_view oldText, std::string_view newText);
    StringJoiner& Replace(std::string_view oldText, std::string_view newText, size_t start, size_t count);
    StringJoiner& Replace(char oldChar, char newChar);
    StringJoiner& Replace(char oldChar, char newChar, size_t start, size_t count);

    // A new joiner with the ASCII letters in lower case; this one is unchanged.
    StringJoiner ToLower() const;

private:
    std::string builder;
};

// `a + "b"` appends to `a` itself and yields `a`.
inline StringJoiner& operator+(StringJoiner& joiner, std::string_view text) { return joiner += text; }
inline StringJoiner& operator+(StringJoiner& joiner, const char* text) {
    return joiner += std::string_view(text ? text : "");
}
inline StringJoiner& operator+(StringJoiner& joiner, const std::string& text) {
    return joiner += std::string_view(text);
}
template <class T>
requires(!std::is_convertible_v<const T&, std::string_view>) inline StringJoiner& operator+(StringJoiner& joiner,
                                                                                            const T& value) {
    return joiner += FormatArg(value);
}

}  // namespace qv
