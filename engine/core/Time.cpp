/*
 * Keeps the frame clock in static fields. BeginFrame adds the capped delta to double-precision
 * totals, copies them into the float fields, then counts the fixed steps the scaled total has
 * reached. Reset must come first with a monotonic reading, because the real-time getters subtract
 * it.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Clock.h"

namespace engine {

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::time = 0;
float Time::unscaledTime = 0;
float Time::timeScale = 1;
float Time::maximumDeltaTime = 1.0f / 3.0f;
int Time::frameCount = 0;
double Time::timeAsDouble = 0;
double Time::unscaledTimeAsDouble = 0;
float Time::fixedDeltaTime = 0.02f;
float Time::fixedTime = 0;
int Time::fixedStepsThisFrame = 0;
double Time::start_ = 0;
namespace {
double fixedTimeAsDouble = 0;
}

float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() { return Clock::MonotonicSeconds() - start_; }

void Time::Reset(double monotonicStart) {
    deltaTime = unscaledDeltaTime = time = unscaledTime = 0;
    timeAsDouble = unscaledTimeAsDouble = 0;
    timeScale = 1;
    maximumDeltaTime = 1.0f / 3.0f;
    fixedDeltaTime = 0.02f;
    fixedTime = 0;
    fixedStepsThisFrame = 0;
    fixedTimeAsDouble = 0;
    frameCount = 0;
    start_ = monotonicStart;
}

void Time::BeginFrame(double rawDelta) {
    // A negative delta counts as zero, and a 2 s hitch advances time by only 1/3 s at the default
    // cap. The cap must not be negative, since std::clamp needs ordered bounds.
    double capped = std::clamp(rawDelta, 0.0, static_cast<double>(maximumDeltaTime));
    double scale = std::max(0.0f, timeScale);
    unscaledDeltaTime = static_cast<float>(capped);
    deltaTime = static_cast<float>(capped * scale);
    unscaledTimeAsDouble += capped;
    timeAsDouble += capped * scale;
    unscaledTime = static_cast<float>(unscaledTimeAsDouble);
    time = static_cast<float>(timeAsDouble);
    // Fixed steps reached by this frame's scaled time; a step reached to within rounding counts.
    fixedStepsThisFrame = 0;
    if (fixedDeltaTime > 0) {
        // With a 0.02 step, totals of 0 and 0.05 give two steps, and the remaining 0.01 carries
        // over to a later frame.
        while (fixedTimeAsDouble + fixedDeltaTime <= timeAsDouble + 1e-7) {
            fixedTimeAsDouble += fixedDeltaTime;
            ++fixedStepsThisFrame;
        }
    }
    fixedTime = static_cast<float>(fixedTimeAsDouble);
    ++frameCount;
}

}  // namespace engine
