/*
 * Edits the joiner's text in place and returns the joiner so that calls can be chained; ToLower
 * instead works on a copy. The overloads without a range cover the whole text, and ranges count
 * bytes.
 */
#include "foundation/StringJoiner.h"

#include <algorithm>

#include "foundation/UtilityHelp.h"

namespace qv {
namespace {

void ReplaceIn(std::string& s, std::string_view oldText, std::string_view newText, size_t start, size_t end) {
    // An empty text matches everywhere, so the loop could go on without end.
    if (oldText.empty()) return;
    size_t pos = start;
    while ((pos = s.find(oldText, pos)) != std::string::npos && pos + oldText.size() <= end) {
        s.replace(pos, oldText.size(), newText);
        // Skipping the inserted text keeps "a" to "aa" from matching its own output.
        pos += newText.size();
        // The end shifts with the text: "ab" to "c" moves an end of 6 to 5.
        end = end + newText.size() - oldText.size();
    }
}

}  // namespace

int StringJoiner::Length() const { return UtilityHelp::GetStringLength(builder); }

StringJoiner& StringJoiner::Replace(std::string_view oldText, std::string_view newText) {
    ReplaceIn(builder, oldText, newText, 0, builder.size());
    return *this;
}

StringJoiner& StringJoiner::Replace(std::string_view oldText, std::string_view newText, size_t start, size_t count) {
    start = std::min(start, builder.size());
    // Limiting count to the remainder avoids an overflowing start + count.
    ReplaceIn(builder, oldText, newText, start, start + std::min(count, builder.size() - start));
    return *this;
}

StringJoiner& StringJoiner::Replace(char oldChar, char newChar) { return Replace(oldChar, newChar, 0, builder.size()); }

StringJoiner& StringJoiner::Replace(char oldChar, char newChar, size_t start, size_t count) {
    start = std::min(start, builder.size());
    const size_t end = start + std::min(count, builder.size() - start);
    std::replace(builder.begin() + start, builder.begin() + end, oldChar, newChar);
    return *this;
}

StringJoiner StringJoiner::ToLower() const {
    StringJoiner lower;
    lower.builder = builder;
    for (char& c : lower.builder) {
        // Only ASCII letters change; bytes of multi-byte UTF-8 characters lie outside this range.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace qv
