/*
 * Steps frames of chosen length and checks how the static Time values and the Clock follow. Tick
 * feeds one frame into Time and also moves the manual clock, so both can be compared with exact
 * sums. The last test reads the system clock instead and needs no fixture.
 */
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "tests/support/EngineTest.h"

namespace {

class TimeTest : public qvtest::EngineTest {};

TEST_F(TimeTest, FrameTimeIsCappedAtAThirdOfASecond) {
    Tick(5.0);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(engine::Time::time, 1.0f / 3.0f);
    EXPECT_EQ(engine::Time::frameCount, 1);
}

TEST_F(TimeTest, TimeScaleScalesOnlyScaledTime) {
    engine::Time::timeScale = 0;
    TickFrames(10, 0.1);
    EXPECT_FLOAT_EQ(engine::Time::time, 0);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime, 0);
    // Ten frames of 0.1 s add up to 1 s unscaled while scaled time stands still; the next frame
    // then adds 0.1 * 2 = 0.2.
    EXPECT_NEAR(engine::Time::unscaledTime, 1.0, 1e-6);
    engine::Time::timeScale = 2;
    Tick(0.1);
    EXPECT_NEAR(engine::Time::time, 0.2, 1e-6);
}

TEST_F(TimeTest, ManualClockMovesWithFramesAndOnDemand) {
    double before = engine::Time::realtimeSinceStartupAsDouble();
    int64_t utcBefore = engine::Clock::UtcNowTicks();
    TickFrames(60, 1.0 / 60.0);
    EXPECT_NEAR(engine::Time::realtimeSinceStartupAsDouble() - before, 1.0, 1e-9);
    // One second is 1e7 ticks of 100 ns; the tolerance is a single tick, for rounding.
    EXPECT_NEAR(static_cast<double>(engine::Clock::UtcNowTicks() - utcBefore), 1e7, 1.0);

    // The cast to a reference throws if another kind of clock is installed.
    auto& clock = dynamic_cast<engine::ManualClock&>(engine::Clock::Source());
    clock.SetUtcTicks(engine::Clock::kUnixEpochTicks + 1000 * engine::Clock::kTicksPerMillisecond);
    EXPECT_EQ(engine::Clock::UnixMilliseconds(), 1000);
    clock.SetLocalOffsetTicks(8 * 3600 * engine::Clock::kTicksPerSecond);
    EXPECT_EQ(engine::Clock::LocalNowTicks() - engine::Clock::UtcNowTicks(), 8 * 3600 * engine::Clock::kTicksPerSecond);
}

TEST_F(TimeTest, FixedTimeIsTheLastFixedStepReached) {
    struct Case {
        double frame;
        float fixedTime;
    };
    // Frames of 0.03 s: 0.03 → 0.02, 0.06 → 0.06, 0.09 → 0.08.
    const Case cases[] = {{0.03, 0.02f}, {0.03, 0.06f}, {0.03, 0.08f}};
    for (const Case& c : cases) {
        Tick(c.frame);
        EXPECT_NEAR(engine::Time::fixedTime, c.fixedTime, 1e-6f);
    }
    engine::Time::timeScale = 0;
    // With a time scale of 0 even a long frame reaches no new fixed step.
    Tick(0.5);
    EXPECT_NEAR(engine::Time::fixedTime, 0.08f, 1e-6f);
}

TEST(SystemClockTest, TicksAgreeWithUnixTime) {
    engine::SystemClock clock;
    int64_t unixSeconds = (clock.UtcTicks() - engine::Clock::kUnixEpochTicks) / engine::Clock::kTicksPerSecond;
    // The two clocks are read one after the other and cut to whole seconds, hence the margin.
    EXPECT_NEAR(static_cast<double>(unixSeconds), static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace
