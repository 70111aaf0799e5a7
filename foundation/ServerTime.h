// The server's clock as two millisecond offsets against the device clock (UTC and local wall
// clock), set from the server's time message. Main thread only; the engine's reset zeroes them.
#pragma once

#include <cstdint>

#include "engine/core/Clock.h"

namespace qv {

class ServerTime {
public:
    // 1970-01-01 00:00:00 in ticks.
    static constexpr int64_t Epoch = engine::Clock::kUnixEpochTicks;
    static inline int64_t LocalOffsetMs = 0;
    static inline int64_t UtcOffsetMs = 0;

    // Server UTC and server local milliseconds since 1970; each offset is cut toward zero.
    static void Init(double serverTimeMs, double serverLocalTimeMs);
    // Server UTC milliseconds since 1970 (0 if the sum would be negative).
    static uint64_t GetCurTime();
    // Server local wall-clock milliseconds since 1970.
    static uint64_t GetCurLocalTime();

    // Device times as fractional milliseconds since Epoch.
    static double DeviceUtcMs();
    static double DeviceLocalMs();

    static void Reset() { LocalOffsetMs = UtcOffsetMs = 0; }
};

}  // namespace qv
