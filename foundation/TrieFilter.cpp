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
            if (node->m_end && !onMatch(i, j - i + 1)) return;
        }
    }
}

bool TrieFilter::HasBadWord(std::u16string_view text) const {
    bool found = false;
    Scan(text, [&](size_t, size_t) {
        found = true;
        return false;
    });
    return found;
}

std::u16string TrieFilter::FindOne(std::u16string_view text) const {
    std::u16string word;
    Scan(text, [&](size_t start, size_t length) {
        word.assign(text.substr(start, length));
        return false;
    });
    return word;
}

std::vector<std::u16string> TrieFilter::FindAll(std::u16string_view text) const {
    std::vector<std::u16string> words;
    Scan(text, [&](size_t start, size_t length) {
        words.emplace_back(text.substr(start, length));
        return true;
    });
    return words;
}

std::u16string TrieFilter::Replace(std::u16string_view text, char16_t mask) const {
    std::u16string out(text);
    // Every start is walked, also those inside a masked run, so a word that begins inside a
    // longer one and runs past it is masked whole.
    size_t maskedUntil = 0;
    Scan(text, [&](size_t start, size_t length) {
        for (size_t k = std::max(start, maskedUntil); k < start + length; ++k) out[k] = mask;
        maskedUntil = std::max(maskedUntil, start + length);
        return true;
    });
    return out;
}

}  // namespace qv
