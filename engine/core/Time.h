// Frame timing as the engine's scripts see it. Written by the runtime at the start of each
// frame; read from the main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime;          // scaled, capped frame time
    static float unscaledDeltaTime;  // capped frame time, ignoring timeScale
    static float time;               // scaled time since start
    static float unscaledTime;       // unscaled time since start
    static float timeScale;          // >= 0
    static float maximumDeltaTime;   // the cap on one frame's time (1/3 s)
    static int frameCount;           // frames begun since start
    static double timeAsDouble;
    static double unscaledTimeAsDouble;
    static float fixedDeltaTime;  // the fixed step, 0.02 s of scaled time
    static float fixedTime;       // scaled time of the last fixed step reached
    static int fixedStepsThisFrame;  // fixed steps the current frame's scaled time reached

    // Seconds on the monotonic clock since the runtime started; moves during a frame too.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();

    // Called by the runtime.
    static void Reset(double monotonicStart);
    static void BeginFrame(double rawDelta);

private:
    static double start_;
};

}  // namespace engine
