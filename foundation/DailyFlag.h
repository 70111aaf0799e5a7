// Flags that count as set only on the local calendar day they were set ("yyyy-MM-dd" in the
// stored settings), and the seconds left until the next local midnight. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Clock.h"

namespace qv {

class DailyFlag {
public:
    // 1970-01-01 00:00:00 in ticks, without a time zone.
    static constexpr int64_t BeginTime = engine::Clock::kUnixEpochTicks;

    // The stored date is today's local date. False without the key or for a text that is no
    // date (logged with "[DailyFlag]").
    static bool HasFlag(const std::string& key);
    static void SetFlag(const std::string& key);
    // Whole seconds from now to the next local midnight: 86400 at 00:00:00 exactly.
    static uint64_t ZeroClickRemained();
};

}  // namespace qv
