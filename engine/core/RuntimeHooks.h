// The registry of the frame loop's hooks and of the engine's reset handlers. Every part of the
// engine registers here; the frame loop (engine/runtime/Runtime.cpp, the top of the engine)
// runs them, and Runtime's own AddHook and AddResetHandler are this registry. Main thread only.
#pragma once

#include <functional>

namespace engine {

enum class FramePhase { Input, PostLateUpdate };

class RuntimeHooks {
public:
    // A hook run every frame in the given phase; returns an id for RemoveHook.
    static int AddHook(FramePhase phase, std::function<void()> hook);
    static void RemoveHook(int id);
    // Called by the runtime's Initialize and Shutdown so engine facilities can drop their state.
    static void AddResetHandler(std::function<void()> handler);

    // For the frame loop: runs the hooks of one phase in the order they were added.
    static void Run(FramePhase phase);
    // Drops every hook (a new session starts with none).
    static void Clear();
    static void RunResetHandlers();
    static bool IsInitialized();
    static void SetInitialized(bool initialized);
};

}  // namespace engine
