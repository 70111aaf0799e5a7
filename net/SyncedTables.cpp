/*
 * Lookups go through find, so asking for a missing key adds no entry and leaves Count alone.
 */
#include "net/SyncedTables.h"

namespace qv {

int64_t SyncedValues::GetValue(uint32_t key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

int64_t SyncedValues::Store(uint32_t key, int64_t value) {
    // A missing key is created at 0, so a first value of 5 gives a difference of 5.
    int64_t& slot = values_[key];
    const int64_t old = slot;
    slot = value;
    // Differences wrap like the server's 64-bit arithmetic instead of overflowing.
    return static_cast<int64_t>(static_cast<uint64_t>(value) - static_cast<uint64_t>(old));
}

int64_t SyncedVars::GetVar(uint32_t high, uint32_t low) const {
    auto it = vars_.find(static_cast<uint64_t>(high) << 32 | low);
    return it == vars_.end() ? 0 : it->second;
}

}  // namespace qv
