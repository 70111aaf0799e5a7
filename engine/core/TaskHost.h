// How components reach the task scheduler, which sits above them: starting and stopping the
// tasks a component hosts. The tasks layer installs the hooks as soon as its code is linked in
// (tasks/TaskScheduler.cpp); until then a task cannot start. Main thread only.
#pragma once

#include "engine/core/Task.h"

namespace engine {

class Component;

class TaskHost {
public:
    struct Hooks {
        Coroutine (*start)(Component* host, Task task) = nullptr;
        void (*stop)(Coroutine c) = nullptr;
        void (*stopAll)(const Component* host) = nullptr;
    };
    static bool Install(const Hooks& hooks);

    static Coroutine Start(Component* host, Task task);
    static void Stop(Coroutine c);
    static void StopAll(const Component* host);
};

}  // namespace engine
