// The player loop. Tick(dt) runs one frame in this fixed order:
//   1. time        the clock advances (manual clocks move by dt), Time is updated (capped, scaled)
//   2. input       early hooks: injected input, web request polling, async loads
//   3. start       Start of components that are active and enabled and not yet started, then
//                  the fixed physics steps the frame's scaled time reached (FixedUpdate.h)
//   4. update      Update of every started, active and enabled component
//   5. tasks       cooperative tasks whose waits are over
//   6. late        LateUpdate
//   7. end         late hooks, then the render phase (Camera::RenderAll: each enabled camera,
//                  lowest depth first, with its image effects), then the immediate-mode GUI
//                  passes (GUI.h), then tasks waiting for the end of the frame
//   8. destroy     deferred destructions whose time has come
// Run() drives Tick from real time at the target frame rate until Application::Quit.
// The loop is the top of the engine, the only code that knows every part; the parts below
// register their hooks and reset handlers with RuntimeHooks (core/), which AddHook and
// AddResetHandler here forward to. Main thread only.
#pragma once

#include <functional>

#include "engine/core/RuntimeHooks.h"

namespace engine {

struct RuntimeOptions {
    // Use a ManualClock that moves only with Tick's dt (tests, deterministic runs).
    bool manualClock = true;
};

class Runtime {
public:
    // Resets the whole engine state: objects, scenes, tasks, time, settings, hooks.
    static void Initialize(const RuntimeOptions& options = {});
    static void Shutdown();
    static bool IsInitialized() { return RuntimeHooks::IsInitialized(); }

    static void Tick(double dt);
    // Ticks `frames` frames of `dt` each.
    static void TickFrames(int frames, double dt);
    // Real-time loop until Application::Quit (or maxFrames > 0 frames); returns the exit code.
    static int Run(int maxFrames = 0);

    // A hook run every frame in the given phase; returns an id for RemoveHook.
    static int AddHook(FramePhase phase, std::function<void()> hook) {
        return RuntimeHooks::AddHook(phase, std::move(hook));
    }
    static void RemoveHook(int id) { RuntimeHooks::RemoveHook(id); }
    // Called by Shutdown/Initialize so engine facilities can drop their state.
    static void AddResetHandler(std::function<void()> handler) { RuntimeHooks::AddResetHandler(std::move(handler)); }
};

}  // namespace engine
