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

template class WordMatches<HashFilter>;

}  // namespace qv
