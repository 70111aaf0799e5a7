// A chained hash set of UTF-16 words whose lookup can test a range of a longer text without
// cutting the range out. Not thread-safe: fill it, then read it from one thread (or from
// several once no one writes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class HashStringSet {
public:
    // False when the word is already present.
    bool Add(std::u16string_view word);
    bool Contains(std::u16string_view word) const;
    // Whether text[start, start + length) equals a stored word. A range that does not lie
    // inside the text answers false.
    bool Contains(std::u16string_view text, size_t start, size_t length) const;
    // The same with the range's hash already known (a scan that extends a range one unit at a
    // time keeps the hash rolling). REQUIRES: hash == Hash(text.substr(start, length)).
    bool Contains(std::u16string_view text, size_t start, size_t length, int32_t hash) const;
    bool Remove(std::u16string_view word);
    void Clear();

    int Count() const { return m_count; }

    // Polynomial hash with multiplier 31 over the units, wrapping in 32 bits, sign bit
    // cleared: a whole word and a range with the same units hash alike.
    static int32_t Hash(std::u16string_view units);
    // The smallest prime of the standard hash-table prime list at least `min`; beyond the
    // list, the next odd prime.
    static int32_t GetPrime(int32_t min);

private:
    struct Slot {
        int32_t hashCode = 0;
        std::u16string value;
        int32_t next = -1;
    };

    int32_t Find(std::u16string_view word, int32_t hash) const;
    void Resize(int32_t capacity);

    std::vector<int32_t> m_buckets;  // first slot of each chain + 1; 0 = empty chain
    int32_t m_count = 0;
    int32_t m_freeList = -1;
    int32_t m_lastIndex = 0;
    std::vector<Slot> m_slots;
};

}  // namespace qv
