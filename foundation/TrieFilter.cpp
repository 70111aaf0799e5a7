/*
 * Stores each word as a path of UTF-16 units and finds words by walking the tree from every
 * position of the text. AddKey and Scan fold units through the same ToSenseWord, without which
 * paths and text would not meet.
 */
#include "foundation/TrieFilter.h"

#include <algorithm>

#include "foundation/WordHelper.h"

namespace qv {

const TrieNode* TrieNode::TryGetValue(char16_t unit) const {
    auto it = m_values.find(unit);
    return it == m_values.end() ? nullptr : it->second.get();
}

TrieNode* TrieNode::Add(char16_t unit) {
    auto& child = m_values[unit];
    if (!child) child = std::make_unique<TrieNode>();
    return child.get();
}

void TrieFilter::AddKey(std::u16string_view word) {
    if (word.empty()) return;
    TrieNode* node = this;
    for (char16_t u : word) node = node->Add(WordHelper::ToSenseWord(u));
    node->m_end = true;
}

// Calls onMatch(start, length) for each occurrence in order of start, then length; stops when
// it returns false.
template <typename OnMatch>
void TrieFilter::Scan(std::u16string_view text, OnMatch&& onMatch) const {
    for (size_t i = 0; i < text.size(); ++i) {
        const TrieNode* node = this;
        for (size_t j = i; j < text.size(); ++j) {
            node = node->TryGetValue(WordHelper::ToSenseWord(text[j]));
            if (!node) break;
            // The walk goes on past a match to find longer words: with "ab" and "abc" listed,
            // "xabc" reports (1, 2), then (1, 3).
            if (node->m_end && !onMatch(i, j - i + 1)) return;
        }
    }
}

template class WordMatches<TrieFilter>;

}  // namespace qv
