// Finds and masks listed words in UTF-16 text, matching units exactly (case-sensitive, no
// normalisation); per-unit bit masks reject most start positions after one or two reads, and a
// table of prefix hashes ends most other walks after two or three units.
// Not thread-safe: fill it once, then read it from one thread (const calls may run together).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/HashStringSet.h"
#include "foundation/WordMatches.h"

namespace qv {

class FastFilter : public WordMatches<FastFilter> {
public:
    static constexpr size_t kMaxWordLength = 16;

    FastFilter();

    // Adds a word of 1 to 16 units; an empty word is ignored (returns true). A longer word is
    // refused with "参数最大16个字符" and leaves the filter unchanged: the message goes to
    // *error when the caller asks for it, else to the error log; returns false.
    bool AddKey(std::u16string_view word, std::string* error = nullptr);

    // HasBadWord, FindOne, FindAll and Replace come from WordMatches. Every occurrence of every
    // listed word counts, overlapping and nested ones included, in order of start and then
    // length: FindOne gives the word at the leftmost start, the shortest there.

    int MaxLength() const { return m_maxLength; }
    int WordCount() const { return m_words.Count(); }

private:
    using Masks = std::array<uint16_t, 65536>;
    // Two bits per bucket of range hashes: kPrefixBit when some word begins with a range of
    // that hash (two units or more, the whole word included), kWordBit when some word has it.
    // A clear prefix bit ends the walk from a start; a clear word bit saves the set lookup.
    // 2^20 buckets keep false hits at a few percent for 10,000 words.
    static constexpr int kBloomBits = 20;
    static constexpr uint64_t kPrefixBit = 1, kWordBit = 2;
    using Bloom = std::array<uint64_t, (size_t{1} << kBloomBits) / 32>;
    static uint32_t BloomIndex(uint32_t rolling);
    static uint64_t BloomBits(const Bloom& bloom, uint32_t index) {
        return (bloom[index >> 5] >> ((index & 31) * 2)) & 3u;
    }

    // Calls onMatch(start, length) for each occurrence in order of start, then length; stops
    // when it returns false.
    friend class WordMatches<FastFilter>;
    template <typename OnMatch>
    void Scan(std::u16string_view text, OnMatch&& onMatch) const;

    int m_maxLength = 0;
    HashStringSet m_words;
    std::unique_ptr<Masks> m_charMasks;   // bit j: the unit occurs at position j of some word
    std::unique_ptr<Masks> m_startMasks;  // bit n-1: the unit starts a word of length n
    std::unique_ptr<Masks> m_endMasks;    // bit n-1: the unit ends a word of length n
    std::unique_ptr<Bloom> m_hashBloom;   // prefix and word bits by BloomIndex of the range hash
};

extern template class WordMatches<FastFilter>;

}  // namespace qv
