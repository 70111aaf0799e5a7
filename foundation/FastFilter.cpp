#include "foundation/FastFilter.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace qv {

namespace {

const std::string& LengthError() {
    static const std::string message = "参数最大" + std::to_string(FastFilter::kMaxWordLength) + "个字符";
    return message;
}

}  // namespace

FastFilter::FastFilter()
    : m_charMasks(std::make_unique<Masks>()),
      m_startMasks(std::make_unique<Masks>()),
      m_endMasks(std::make_unique<Masks>()),
      m_hashBloom(std::make_unique<Bloom>()) {}

uint32_t FastFilter::BloomIndex(uint32_t rolling) {
    // The polynomial hash keeps little spread in its low bits; a multiplicative mix moves it up.
    return (rolling * 0x9E3779B1u) >> (32 - kBloomBits);
}

bool FastFilter::AddKey(std::u16string_view word, std::string* error) {
    if (word.size() > kMaxWordLength) {
        if (error)
            *error = LengthError();
        else
            engine::Debug::LogError("[FastFilter] " + LengthError());
        return false;
    }
    if (word.empty()) return true;
    m_maxLength = std::max(m_maxLength, static_cast<int>(word.size()));
    for (size_t j = 0; j < word.size(); ++j) (*m_charMasks)[word[j]] |= static_cast<uint16_t>(1u << j);
    auto lengthBit = static_cast<uint16_t>(1u << (word.size() - 1));
    (*m_startMasks)[word.front()] |= lengthBit;
    (*m_endMasks)[word.back()] |= lengthBit;
    Bloom& bloom = *m_hashBloom;
    uint32_t rolling = 0;
    for (size_t n = 1; n <= word.size(); ++n) {
        rolling = rolling * 31u + word[n - 1];
        uint32_t index = BloomIndex(rolling);
        uint64_t bits = (n >= 2 ? kPrefixBit : 0) | (n == word.size() ? kWordBit : 0);
        bloom[index >> 5] |= bits << ((index & 31) * 2);
    }
    m_words.Add(word);
    return true;
}

template <typename OnMatch>
void FastFilter::Scan(std::u16string_view text, OnMatch&& onMatch) const {
    if (m_maxLength == 0) return;
    const Masks& charMasks = *m_charMasks;
    const Masks& startMasks = *m_startMasks;
    const Masks& endMasks = *m_endMasks;
    const Bloom& bloom = *m_hashBloom;
    const size_t size = text.size();
    // Every start is tried: a word may begin inside a candidate that failed further on.
    for (size_t i = 0; i < size; ++i) {
        const char16_t first = text[i];
        const unsigned starts = startMasks[first];
        if (starts == 0) continue;
        // Bit 0 of a start mask comes only from the one-unit word that is this very unit.
        if ((starts & 1u) && !onMatch(i, 1)) return;
        if ((starts >> 1) == 0) continue;
        const size_t end = std::min(i + static_cast<size_t>(m_maxLength), size);
        uint32_t rolling = first;  // HashStringSet's hash of text[i, i + n), sign bit not yet cleared
        for (size_t n = 2; i + n <= end; ++n) {
            const char16_t c = text[i + n - 1];
            const unsigned bit = 1u << (n - 1);
            // No listed word has c at this position, so none of this length or longer starts here.
            if ((charMasks[c] & bit) == 0) break;
            rolling = rolling * 31u + c;
            const uint64_t seen = BloomBits(bloom, BloomIndex(rolling));
            if ((seen & kPrefixBit) == 0) break;  // no listed word begins with these n units
            if ((endMasks[c] & starts & bit) && (seen & kWordBit) &&
                m_words.Contains(text, i, n, static_cast<int32_t>(rolling & 0x7FFFFFFFu))) {
                if (!onMatch(i, n)) return;
            }
            if ((starts >> n) == 0) break;  // no longer word begins with this unit
        }
    }
}

template class WordMatches<FastFilter>;

}  // namespace qv
