// Runs the cooperative tasks of all components: starts them (first step inside the call),
// resumes them in the player loop's task phases, and stops them with their hosts.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace engine {

class Component;

struct TaskState {
    int id = 0;
    Ref<Component> host;
    int hostId = 0;
    Task::Handle handle;
    bool done = false;
    bool running = false;
};

class TaskScheduler {
public:
    static TaskScheduler& Instance();

    Coroutine Start(Component* host, Task task);
    void Stop(Coroutine c);
    void StopAll(const Component* host);
    // Resumes every task whose wait (other than end of frame) is over.
    void RunFrame();
    // Resumes the tasks waiting for the end of the frame.
    void RunEndOfFrame();
    // Stops every task (runtime reset).
    void Clear();

    bool IsRunning(Coroutine c) const;
    size_t Count() const;

    // Used by the awaitables.
    std::shared_ptr<TaskState> StartChild(TaskState* parent, Task task);

private:
    std::shared_ptr<TaskState> Launch(Component* host, int hostId, Task task);
    void Step(TaskState& s);
    void Finish(TaskState& s);
    void StopState(TaskState& s);
    bool Ready(const TaskState& s, bool endOfFrame) const;
    void Run(bool endOfFrame);
    void Sweep();

    std::vector<std::shared_ptr<TaskState>> tasks_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
