/*
 * Stores a set of UTF-16 words in two vectors of equal size: buckets hold the head of each chain,
 * and slots hold the words, linked by index. A bucket stores index + 1 so that 0 means empty,
 * while a slot's next is a plain index with -1 as the end. Freed slots form a chain of their own
 * from m_freeList, marked by a hashCode of -1, and Add reuses them before it takes a fresh slot.
 * Lookups hash the word and walk a single chain in Find.
 */
#include "foundation/HashStringSet.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qv {

namespace {

// The prime list that hash tables commonly grow through; each is roughly 1.2 times the last.
constexpr std::array<int32_t, 72> kPrimes = {
    3,      7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,    163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,   1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,  14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631, 130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(int32_t n) {
    if (n < 2) return false;
    if (n % 2 == 0) return n == 2;
    // d is 64 bits wide because d * d leaves the int32_t range once d reaches 46341.
    for (int64_t d = 3; d * d <= n; d += 2) {
        if (n % d == 0) return false;
    }
    return true;
}

}  // namespace

// Clearing the top bit keeps the result non-negative, as the bucket remainder and the -1 of freed
// slots require. For "ab" it is 97 * 31 + 98 = 3105, which falls into bucket 0 of 3.
int32_t HashStringSet::Hash(std::u16string_view units) {
    uint32_t h = 0;
    for (char16_t u : units) h = h * 31u + u;
    return static_cast<int32_t>(h & 0x7FFFFFFFu);
}

int32_t HashStringSet::GetPrime(int32_t min) {
    for (int32_t p : kPrimes) {
        if (p >= min) return p;
    }
    for (int32_t n = min | 1; n < std::numeric_limits<int32_t>::max(); n += 2) {
        if (IsPrime(n)) return n;
    }
    return min;
}

int32_t HashStringSet::Find(std::u16string_view word, int32_t hash) const {
    if (m_buckets.empty()) return -1;
    for (int32_t i = m_buckets[hash % static_cast<int32_t>(m_buckets.size())] - 1; i >= 0; i = m_slots[i].next) {
        const Slot& slot = m_slots[i];
        if (slot.hashCode == hash && slot.value == word) return i;
    }
    return -1;
}

bool HashStringSet::Contains(std::u16string_view word) const { return Find(word, Hash(word)) >= 0; }

bool HashStringSet::Contains(std::u16string_view text, size_t start, size_t length) const {
    // Subtracting avoids the wraparound that start + length could have.
    if (start > text.size() || length > text.size() - start) return false;
    std::u16string_view range = text.substr(start, length);
    return Find(range, Hash(range)) >= 0;
}

// hash must be what Hash gives for the range, sign bit cleared; with another value a stored word
// is missed.
bool HashStringSet::Contains(std::u16string_view text, size_t start, size_t length, int32_t hash) const {
    if (start > text.size() || length > text.size() - start) return false;
    return Find(text.substr(start, length), hash) >= 0;
}

void HashStringSet::Resize(int32_t capacity) {
    std::vector<Slot> slots(capacity);
    for (int32_t i = 0; i < m_lastIndex; ++i) slots[i] = std::move(m_slots[i]);
    // Relink in slot order so chains keep the order a fresh build would give.
    std::vector<int32_t> buckets(capacity, 0);
    for (int32_t i = 0; i < m_lastIndex; ++i) {
        if (slots[i].hashCode < 0) continue;  // a freed slot (only while the free list is non-empty)
        int32_t b = slots[i].hashCode % capacity;
        slots[i].next = buckets[b] - 1;
        buckets[b] = i + 1;
    }
    m_slots = std::move(slots);
    m_buckets = std::move(buckets);
}

bool HashStringSet::Add(std::u16string_view word) {
    if (m_buckets.empty()) {
        int32_t size = GetPrime(0);
        m_buckets.assign(size, 0);
        m_slots.assign(size, Slot{});
    }
    int32_t hash = Hash(word);
    if (Find(word, hash) >= 0) return false;

    int32_t index;
    if (m_freeList >= 0) {
        index = m_freeList;
        m_freeList = m_slots[index].next;
    } else {
        if (m_lastIndex == static_cast<int32_t>(m_slots.size())) {
            // With no free slot left, m_count equals the capacity: 3 words ask for 6 and get 7,
            // then 14 gives 17. Doubling stops at 2^30, where it would overflow int32_t.
            int32_t wanted = m_count >= (1 << 30) ? m_count : m_count * 2;
            Resize(GetPrime(wanted));
        }
        index = m_lastIndex++;
    }
    // Computed after any Resize, since that changes the bucket count.
    int32_t bucket = hash % static_cast<int32_t>(m_buckets.size());
    Slot& slot = m_slots[index];
    slot.hashCode = hash;
    slot.value.assign(word);
    slot.next = m_buckets[bucket] - 1;
    m_buckets[bucket] = index + 1;
    ++m_count;
    return true;
}

bool HashStringSet::Remove(std::u16string_view word) {
    if (m_buckets.empty()) return false;
    int32_t hash = Hash(word);
    int32_t bucket = hash % static_cast<int32_t>(m_buckets.size());
    int32_t prev = -1;
    for (int32_t i = m_buckets[bucket] - 1; i >= 0; prev = i, i = m_slots[i].next) {
        Slot& slot = m_slots[i];
        if (slot.hashCode != hash || slot.value != word) continue;
        // Without a predecessor the word heads its chain, so the bucket is rewritten as index + 1;
        // a next of -1 thus becomes 0, empty.
        if (prev < 0)
            m_buckets[bucket] = slot.next + 1;
        else
            m_slots[prev].next = slot.next;
        slot.hashCode = -1;
        slot.value.clear();
        slot.next = m_freeList;
        // Removing the last word drops the free list too, so that Add starts again at slot 0.
        if (--m_count == 0) {
            m_lastIndex = 0;
            m_freeList = -1;
        } else {
            m_freeList = i;
        }
        return true;
    }
    return false;
}

void HashStringSet::Clear() {
    // m_lastIndex is 0 only when no word is stored, and then the buckets are already 0. Otherwise
    // the words go but the capacity is kept.
    if (m_lastIndex == 0) return;
    for (int32_t i = 0; i < m_lastIndex; ++i) m_slots[i] = Slot{};
    std::fill(m_buckets.begin(), m_buckets.end(), 0);
    m_lastIndex = 0;
    m_count = 0;
    m_freeList = -1;
}

}  // namespace qv
