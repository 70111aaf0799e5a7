#include "engine/core/TaskHost.h"

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Constant-initialised, so installing from another file's static start-up is safe in any order.
constinit TaskHost::Hooks g_hooks;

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
    if (g_hooks.stop) g_hooks.stop(c);
}

void TaskHost::StopAll(const Component* host) {
    if (g_hooks.stopAll) g_hooks.stopAll(host);
}

}  // namespace engine
