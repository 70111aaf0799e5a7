// RenderStats: counters of the render allocations, so tests and the profiler see leaks of
// textures and temporaries. Main thread only.
#pragma once

namespace engine {

class RenderStats {
public:
    // Render textures created and not released (pooled temporaries included).
    static int liveTextures;
    // Temporaries handed out by GetTemporary and not given back.
    static int heldTemporaries;
    // Blits recorded since the session started.
    static int blits;

    static void Reset() { liveTextures = heldTemporaries = blits = 0; }
};

}  // namespace engine
