/*
 * Keeps a once-a-day mark as a date text in the player preferences, so a flag lapses by itself
 * when the local date changes.
 */
#include "foundation/DailyFlag.h"

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/UtilityHelp.h"

namespace qv {

bool DailyFlag::HasFlag(const std::string& key) {
    if (!engine::PlayerPrefs::HasKey(key)) return false;
    const std::string text = engine::PlayerPrefs::GetString(key, "");
    auto date = UtilityHelp::ParseDateTime(text);
    if (!date) {
        engine::Debug::LogWarning("[DailyFlag] \"" + key + "\" holds no date: " + text);
        return false;
    }
    // Both sides are cut to the day: a flag set at 23:59 lapses a minute later.
    return UtilityHelp::DateOfTicks(*date) == UtilityHelp::DateOfTicks(engine::Clock::LocalNowTicks());
}

void DailyFlag::SetFlag(const std::string& key) {
    engine::PlayerPrefs::SetString(key, UtilityHelp::FormatDate(engine::Clock::LocalNowTicks()));
}

uint64_t DailyFlag::ZeroClickRemained() {
    const int64_t now = engine::Clock::LocalNowTicks();
    const int64_t midnight = UtilityHelp::DateOfTicks(now) + UtilityHelp::kTicksPerDay;
    // Division drops the fraction, so the last part-second of the day gives 0.
    return static_cast<uint64_t>((midnight - now) / engine::Clock::kTicksPerSecond);
}

}  // namespace qv
