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
      m_endMasks(std::make_unique<Masks>()) {}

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
    m_words.Add(word);
    return true;
}

template <typename OnMatch>
void FastFilter::Scan(std::u16string_view text, OnMatch&& onMatch) const {
    if (m_maxLength == 0) return;
    const Masks& charMasks = *m_charMasks;
    const Masks& startMasks = *m_startMasks;
    const Masks& endMasks = *m_endMasks;
    const size_t size = text.size();
    // Every start is tried: a word may begin inside a candidate that failed further on.
    for (size_t i = 0; i < size; ++i) {
        const unsigned starts = startMasks[text[i]];
        if (starts == 0) continue;
        const size_t end = std::min(i + static_cast<size_t>(m_maxLength), size);
        for (size_t n = 1; i + n <= end; ++n) {
            const char16_t c = text[i + n - 1];
            const unsigned bit = 1u << (n - 1);
            // No listed word has c at this position, so none of this length or longer starts here.
            if ((charMasks[c] & bit) == 0) break;
            if ((endMasks[c] & bit) && (starts & bit) && m_words.Contains(text, i, n)) {
                if (!onMatch(i, n)) return;
            }
            if ((starts >> n) == 0) break;  // no longer word begins with this unit
        }
    }
}

bool FastFilter::HasBadWord(std::u16string_view text) const {
    bool found = false;
    Scan(text, [&](size_t, size_t) {
        found = true;
        return false;
    });
    return found;
}

std::u16string FastFilter::FindOne(std::u16string_view text) const {
    std::u16string word;
    Scan(text, [&](size_t start, size_t length) {
        word.assign(text.substr(start, length));
        return false;
    });
    return word;
}

std::vector<std::u16string> FastFilter::FindAll(std::u16string_view text) const {
    std::vector<std::u16string> words;
    Scan(text, [&](size_t start, size_t length) {
        words.emplace_back(text.substr(start, length));
        return true;
    });
    return words;
}

std::u16string FastFilter::Replace(std::u16string_view text, char16_t mask) const {
    std::u16string out(text);
    // Matches are tested on the input; masking the union of all of them leaves no part of a
    // listed word readable.
    size_t maskedUntil = 0;
    Scan(text, [&](size_t start, size_t length) {
        for (size_t k = std::max(start, maskedUntil); k < start + length; ++k) out[k] = mask;
        maskedUntil = std::max(maskedUntil, start + length);
        return true;
    });
    return out;
}

}  // namespace qv
