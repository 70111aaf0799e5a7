/*
 * Derives the server's time from the device clock plus the offsets stored by Init. Until Init
 * runs, and again after a reset, the offsets are zero and the getters give the device's own time.
 */
#include "foundation/ServerTime.h"

#include "engine/runtime/Runtime.h"

namespace qv {
namespace {

const bool g_registered = [] {
    engine::Runtime::AddResetHandler([] { ServerTime::Reset(); });
    return true;
}();

// Converting a negative double to an unsigned type is undefined, hence the clamp to 0.
uint64_t ToUnsigned(double ms) { return ms <= 0 ? 0 : static_cast<uint64_t>(ms); }

}  // namespace

// A tick is 100 ns, so 10,000 ticks make one millisecond.
double ServerTime::DeviceUtcMs() { return static_cast<double>(engine::Clock::UtcNowTicks() - Epoch) * 0.0001; }

double ServerTime::DeviceLocalMs() { return static_cast<double>(engine::Clock::LocalNowTicks() - Epoch) * 0.0001; }

void ServerTime::Init(double serverTimeMs, double serverLocalTimeMs) {
    (void)g_registered;
    UtcOffsetMs = static_cast<int64_t>(serverTimeMs - DeviceUtcMs());
    LocalOffsetMs = static_cast<int64_t>(serverLocalTimeMs - DeviceLocalMs());
}

uint64_t ServerTime::GetCurTime() { return ToUnsigned(DeviceUtcMs() + static_cast<double>(UtcOffsetMs)); }

uint64_t ServerTime::GetCurLocalTime() { return ToUnsigned(DeviceLocalMs() + static_cast<double>(LocalOffsetMs)); }

}  // namespace qv
