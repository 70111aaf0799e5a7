// Profiler: the engine's profiling switch and its memory figures, in bytes. The C heap figures
// come from the allocator's own statistics; the managed heap is the script state's collector
// (the state that registered itself with SetScriptState). Main thread only.
#pragma once

#include <cstddef>

namespace engine {

namespace lua {
class LuaState;
}

class Profiler {
public:
    // Whether the profiler records; diagnostics overlays switch it while they are shown.
    static bool enabled;

    // Bytes the C heap has reserved from the system (arena plus mapped blocks).
    static std::size_t GetTotalReservedMemory();
    // Bytes of the C heap handed out to the program.
    static std::size_t GetTotalAllocatedMemory();
    // The script collector's heap: LuaJIT keeps no figure apart from what is in use, so the
    // heap size and its used part read the same count. 0 without a registered state.
    static std::size_t GetManagedHeapSize();
    static std::size_t GetManagedUsedSize();

    // The state whose collector the managed figures read (not owned; null clears it).
    static void SetScriptState(const lua::LuaState* state);
    static const lua::LuaState* ScriptState();

    // Back to the start-up state (disabled, no script state); run by the runtime's reset.
    static void Reset();
};

}  // namespace engine
