/*
 * Counts decoded-texture bytes against a limit in two atomics, so threads can reserve and release
 * without a lock.
 */
#include "engine/assets/TextureBudget.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<uint64_t> g_inUse{0};
std::atomic<uint64_t> g_limit{TextureBudget::kDefaultLimit};

}  // namespace

bool TextureBudget::Reserve(uint64_t bytes, std::string& error) {
    const uint64_t limit = g_limit.load();
    uint64_t used = g_inUse.load();
    do {
        // Subtracts because used + bytes could wrap around: with a limit of 100 and 80 in use, 30
        // is refused as 80 > 70. A failed exchange below reloads used, so this check runs again on
        // the new count.
        if (bytes > limit || used > limit - bytes) {
            error = std::to_string(bytes) + " bytes of pixels would pass the decoded-texture budget of " +
                    std::to_string(limit) + " bytes (" + std::to_string(used) + " in use)";
            return false;
        }
    } while (!g_inUse.compare_exchange_weak(used, used + bytes));
    return true;
}

void TextureBudget::Release(uint64_t bytes) { g_inUse.fetch_sub(bytes); }

uint64_t TextureBudget::InUse() { return g_inUse.load(); }

uint64_t TextureBudget::Limit() { return g_limit.load(); }

void TextureBudget::SetLimit(uint64_t bytes) { g_limit.store(bytes); }

void TextureBudget::Reset() { g_limit.store(kDefaultLimit); }

}  // namespace engine
