// Finds and masks listed words in UTF-16 text through a character tree; words and text are
// compared after WordHelper::ToSenseWord (letter case, full width, fancy digits, traditional
// forms). Not thread-safe: fill it once, then read it from one thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/WordMatches.h"

namespace qv {

class TrieNode {
public:
    TrieNode() = default;
    TrieNode(const TrieNode&) = delete;
    TrieNode& operator=(const TrieNode&) = delete;
    TrieNode(TrieNode&&) = default;
    TrieNode& operator=(TrieNode&&) = default;
    virtual ~TrieNode() = default;

    // The child under `unit`, or null.
    const TrieNode* TryGetValue(char16_t unit) const;
    // The existing child under `unit`, or a new one added under it.
    TrieNode* Add(char16_t unit);

    bool m_end = false;  // a word ends here

private:
    std::unordered_map<char16_t, std::unique_ptr<TrieNode>> m_values;
};

// The root of its tree.
class TrieFilter : public TrieNode, public WordMatches<TrieFilter> {
public:
    // An empty word is ignored.
    void AddKey(std::u16string_view word);

    // HasBadWord, FindOne, FindAll and Replace come from WordMatches. Occurrences, overlapping
    // and nested ones included, come in order of start and then length; found words are the
    // text's own units: FindOne gives the word at the leftmost start, the shortest there.

private:
    friend class WordMatches<TrieFilter>;
    template <typename OnMatch>
    void Scan(std::u16string_view text, OnMatch&& onMatch) const;
};

extern template class WordMatches<TrieFilter>;

}  // namespace qv
