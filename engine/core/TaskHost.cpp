#include "engine/core/TaskHost.h"

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Constant-initialised, so installing from another file's static start-up is safe in any order.
constinit TaskHost::Hooks g_hooks;

// Stopping without a scheduler does nothing (no task can have started): said once.
void NoSchedulerToStop() {
    static bool said = false;
    if (said) return;
    said = true;
    Debug::LogWarning("[Task] no task scheduler: there is no task to stop");
}

}  // namespace

bool TaskHost::Install(const Hooks& hooks) {
    g_hooks = hooks;
    return true;
}

Coroutine TaskHost::Start(Component* host, Task task) {
    if (g_hooks.start) return g_hooks.start(host, std::move(task));
    Debug::LogError("[Task] no task scheduler: the task does not start");
    return {};
}

void TaskHost::Stop(Coroutine c) {
    if (g_hooks.stop)
        g_hooks.stop(c);
    else
        NoSchedulerToStop();
}

void TaskHost::StopAll(const Component* host) {
    if (g_hooks.stopAll)
        g_hooks.stopAll(host);
    else
        NoSchedulerToStop();
}

}  // namespace engine
