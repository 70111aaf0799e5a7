// Wall clock (UTC and local, in 100 ns ticks since 0001-01-01) and monotonic clock of the
// engine layer. Every timer of the system reads these, so tests install a ManualClock and
// control time without sleeping. Install and advance only from the main thread; the Now
// functions may be read from any thread.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual int64_t UtcTicks() const = 0;
    // Local time minus UTC, in ticks.
    virtual int64_t LocalOffsetTicks() const = 0;
    virtual double MonotonicSeconds() const = 0;
    // Called by the runtime once per frame with the unscaled frame time.
    virtual void OnFrame(double /*dt*/) {}
};

class SystemClock : public ClockSource {
public:
    int64_t UtcTicks() const override;
    int64_t LocalOffsetTicks() const override;
    double MonotonicSeconds() const override;
};

// A clock that only moves when told to, and with every frame the runtime ticks.
class ManualClock : public ClockSource {
public:
    explicit ManualClock(int64_t utcTicks = kDefaultUtcTicks, int64_t localOffsetTicks = 0);
    int64_t UtcTicks() const override;
    int64_t LocalOffsetTicks() const override { return localOffset_; }
    double MonotonicSeconds() const override { return monotonic_; }
    void OnFrame(double dt) override { Advance(dt); }

    void Advance(double seconds);
    void SetUtcTicks(int64_t ticks) { utc_ = ticks; utcFraction_ = 0; }
    void SetLocalOffsetTicks(int64_t ticks) { localOffset_ = ticks; }

    // 2026-01-01 00:00:00 UTC.
    static constexpr int64_t kDefaultUtcTicks = 639028224000000000LL;

private:
    int64_t utc_;
    double utcFraction_ = 0;
    int64_t localOffset_;
    double monotonic_ = 0;
};

class Clock {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

    static int64_t UtcNowTicks();
    static int64_t LocalNowTicks();
    static int64_t LocalOffsetTicks();
    static double MonotonicSeconds();
    // Milliseconds since 1970-01-01 UTC.
    static int64_t UnixMilliseconds();

    static ClockSource& Source();
    // Replaces the source; nullptr restores the system clock.
    static void Install(std::shared_ptr<ClockSource> source);
    // Installs a fresh ManualClock and returns it.
    static std::shared_ptr<ManualClock> InstallManual();
};

}  // namespace engine
