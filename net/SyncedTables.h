// The two server-synced tables a synced record (the player, the guild) keeps: values by 32-bit
// key and variables by 64-bit key, both 64-bit signed and 0 for a key never synced. The
// record's own table classes derive from these and add how a change is announced. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace qv {

class SyncedValues {
public:
    // 0 for a key never synced.
    int64_t GetValue(uint32_t key) const;
    void Init() { values_.clear(); }
    size_t Count() const { return values_.size(); }

protected:
    // Applies a values-sync message's entries in order. Unless the message's source is negative,
    // each entry that changes its value calls announce(key, difference, source) before the next
    // entry is applied, so a handler sees the table as of that entry.
    template <class Message, class Announce>
    void ApplySync(const Message& message, Announce&& announce);

private:
    // Stores one entry and gives the difference to what the key held before (0 when unchanged).
    int64_t Store(uint32_t key, int64_t value);

    std::unordered_map<uint32_t, int64_t> values_;
};

class SyncedVars {
public:
    // The variable of key (high << 32) | low; 0 when missing.
    int64_t GetVar(uint32_t high, uint32_t low) const;
    void OnSync(uint64_t key, int64_t value) { vars_[key] = value; }
    void Clear() { vars_.clear(); }
    void Init() { vars_.clear(); }
    size_t Count() const { return vars_.size(); }

private:
    std::unordered_map<uint64_t, int64_t> vars_;
};

template <class Message, class Announce>
void SyncedValues::ApplySync(const Message& message, Announce&& announce) {
    const int32_t source = message.source();
    for (const auto& entry : message.values()) {
        const int64_t diff = Store(entry.key(), entry.value());
        if (source < 0 || diff == 0) continue;
        announce(entry.key(), diff, source);
    }
}

}  // namespace qv
