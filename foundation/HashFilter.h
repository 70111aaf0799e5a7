// Finds and masks listed words in UTF-16 text by looking every substring up in a hash set:
// exact units, shortest words first. A simple reference for the other filters.
// Not thread-safe: fill it once, then read it from one thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/HashStringSet.h"

namespace qv {

class HashFilter {
public:
    // An empty word is ignored; any length is accepted.
    void AddKey(std::u16string_view word);

    bool HasBadWord(std::u16string_view text) const;
    // The shortest word found, the leftmost of that length; empty when none.
    std::u16string FindOne(std::u16string_view text) const;
    // Every occurrence, in order of length and then start, overlapping ones included.
    std::vector<std::u16string> FindAll(std::u16string_view text) const;
    // A copy with every unit of every occurrence overwritten by `mask`.
    std::u16string Replace(std::u16string_view text, char16_t mask) const;

private:
    template <typename OnMatch>
    void Scan(std::u16string_view text, OnMatch&& onMatch) const;

    int m_maxLength = 0;
    HashStringSet m_words;
};

}  // namespace qv
