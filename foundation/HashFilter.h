// Finds and masks listed words in UTF-16 text by looking every substring up in a hash set:
// exact units, shortest words first. A simple reference for the other filters.
// Not thread-safe: fill it once, then read it from one thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/HashStringSet.h"
#include "foundation/WordMatches.h"

namespace qv {

class HashFilter : public WordMatches<HashFilter> {
public:
    // An empty word is ignored; any length is accepted.
    void AddKey(std::u16string_view word);

    // HasBadWord, FindOne, FindAll and Replace come from WordMatches. Occurrences, overlapping
    // ones included, come in order of length and then start: FindOne gives the shortest word
    // found, the leftmost of that length.

private:
    friend class WordMatches<HashFilter>;
    template <typename OnMatch>
    void Scan(std::u16string_view text, OnMatch&& onMatch) const;

    int m_maxLength = 0;
    HashStringSet m_words;
};

extern template class WordMatches<HashFilter>;

}  // namespace qv
