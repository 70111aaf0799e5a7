/*
 * Answers time queries through one replaceable source. The static Clock functions forward to the
 * source held by Slot, which starts as the system clock and changes only through Install.
 * ManualClock keeps UTC and monotonic time as separate counters, and Advance moves both.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

int64_t SystemClock::UtcTicks() const {
    using namespace std::chrono;
    auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // A tick is 100 ns, so 1500 ns past the epoch gives 15 ticks.
    return Clock::kUnixEpochTicks + sinceEpoch / 100;
}

int64_t SystemClock::LocalOffsetTicks() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds and includes daylight saving: 3600 becomes 36,000,000,000 ticks.
    return static_cast<int64_t>(local.tm_gmtoff) * Clock::kTicksPerSecond;
}

double SystemClock::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(int64_t utcTicks, int64_t localOffsetTicks)
    : utc_(utcTicks), localOffset_(localOffsetTicks) {}

int64_t ManualClock::UtcTicks() const { return utc_; }

void ManualClock::Advance(double seconds) {
    // Written negated so that NaN is rejected along with zero and negative steps.
    if (!(seconds > 0)) return;
    monotonic_ += seconds;
    // Keep sub-tick remainders so many small frames add up exactly enough.
    double ticks = seconds * Clock::kTicksPerSecond + utcFraction_;
    // A step of 0.00000025 s is 2.5 ticks: 2 reach utc_ and 0.5 waits, so the next such step
    // yields 3.
    double whole = std::floor(ticks);
    utcFraction_ = ticks - whole;
    utc_ += static_cast<int64_t>(whole);
}

namespace {
std::shared_ptr<ClockSource>& Slot() {
    static std::shared_ptr<ClockSource> source = std::make_shared<SystemClock>();
    return source;
}
}  // namespace

ClockSource& Clock::Source() { return *Slot(); }

// Drops the hold on the previous source, so don't keep a reference from Source() across this call.
void Clock::Install(std::shared_ptr<ClockSource> source) {
    Slot() = source ? std::move(source) : std::make_shared<SystemClock>();
}

std::shared_ptr<ManualClock> Clock::InstallManual() {
    auto clock = std::make_shared<ManualClock>();
    Install(clock);
    return clock;
}

int64_t Clock::UtcNowTicks() { return Source().UtcTicks(); }
int64_t Clock::LocalOffsetTicks() { return Source().LocalOffsetTicks(); }
int64_t Clock::LocalNowTicks() { return Source().UtcTicks() + Source().LocalOffsetTicks(); }
double Clock::MonotonicSeconds() { return Source().MonotonicSeconds(); }
int64_t Clock::UnixMilliseconds() { return (UtcNowTicks() - kUnixEpochTicks) / kTicksPerMillisecond; }

}  // namespace engine
