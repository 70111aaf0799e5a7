// Clocks and debug dumps of the network code. GetTickCount is wall-clock time for the fields
// that carry times; intervals (heartbeat, connector) use MonotonicMs, which never jumps with
// the wall clock. Both read the engine clock, so tests drive them with a manual clock. Any
// thread may call these.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qv {

class NetUtil {
public:
    // Milliseconds since 1970-01-01 00:00 UTC, fractions dropped.
    static uint64_t GetTickCount();
    // Milliseconds of the engine's monotonic clock, rounded to the nearest millisecond.
    static uint64_t MonotonicMs();

    // Two-line dumps of one packet (head and bytes) to the engine log, for debugging. The
    // bodies of login and token messages (ids 3, 4 and 5) carry a password or a token
    // signature: only their head and length are shown.
    static void PrintDataSend(std::span<const uint8_t> packet);
    static void PrintDataRecv(std::span<const uint8_t> packet);
    // The byte list of a dump: every byte as two upper-case hex digits and a space.
    static std::string DumpBytes(std::span<const uint8_t> packet);
    static bool IsSecretId(uint16_t id) { return id == 3 || id == 4 || id == 5; }
};

}  // namespace qv
