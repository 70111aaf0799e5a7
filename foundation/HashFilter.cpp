#include "foundation/HashFilter.h"

#include <algorithm>

namespace qv {

void HashFilter::AddKey(std::u16string_view word) {
    if (word.empty()) return;
    if (m_words.Add(word)) m_maxLength = std::max(m_maxLength, static_cast<int>(word.size()));
}

// Calls onMatch(start, length) for each occurrence in order of length, then start; stops when
// it returns false. No word is longer than m_maxLength, so longer ranges are not looked up.
template <typename OnMatch>
void HashFilter::Scan(std::u16string_view text, OnMatch&& onMatch) const {
    const size_t longest = std::min(static_cast<size_t>(m_maxLength), text.size());
    for (size_t n = 1; n <= longest; ++n) {
        for (size_t i = 0; i + n <= text.size(); ++i) {
            if (m_words.Contains(text, i, n) && !onMatch(i, n)) return;
        }
    }
}

bool HashFilter::HasBadWord(std::u16string_view text) const {
    bool found = false;
    Scan(text, [&](size_t, size_t) {
        found = true;
        return false;
    });
    return found;
}

std::u16string HashFilter::FindOne(std::u16string_view text) const {
    std::u16string word;
    Scan(text, [&](size_t start, size_t length) {
        word.assign(text.substr(start, length));
        return false;
    });
    return word;
}

std::vector<std::u16string> HashFilter::FindAll(std::u16string_view text) const {
    std::vector<std::u16string> words;
    Scan(text, [&](size_t start, size_t length) {
        words.emplace_back(text.substr(start, length));
        return true;
    });
    return words;
}

std::u16string HashFilter::Replace(std::u16string_view text, char16_t mask) const {
    std::u16string out(text);
    // Matches are tested on the input, not on the partly masked copy: masking a short word
    // first must not hide a longer one that contains it.
    Scan(text, [&](size_t start, size_t length) {
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(start), length, mask);
        return true;
    });
    return out;
}

}  // namespace qv
