// The per-frame hook lists: every component is registered here when added, so the player loop
// can run Start, Update and LateUpdate over them and broadcast the application notices.
// Additions during a pass take part from the next pass; removals during a pass leave a hole
// that is compacted afterwards. Hooks that throw are logged and the pass goes on.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class Component;

class Lifecycle {
public:
    static void Register(Component* c);
    static void Unregister(Component* c);

    static void RunStart();
    static void RunUpdate();
    static void RunLateUpdate();
    static void BroadcastPause(bool paused);
    static void BroadcastFocus(bool focused);
    static void BroadcastQuit();

    // Calls a hook of a component, logging what it throws.
    static void Invoke(Component* c, const std::function<void()>& hook, const char* hookName);

    static size_t Count();
    static void Clear();

private:
    static void Compact();
    // Runs `hook` over the active and enabled components (only started ones when asked).
    template <class Hook>
    static void Pass(bool startedOnly, const char* hookName, Hook hook);
};

}  // namespace engine
