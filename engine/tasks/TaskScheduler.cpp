/*
 * Keeps a flat list of shared task records, each owning one coroutine frame, and resumes a frame
 * once its current wait is over. The await_transform overloads turn what a task awaits into a
 * TaskWait; Run asks Ready about it on each pass and Step resumes the task. An awaited child is a
 * record of its own that its parent polls through the done flag. Stopping sets that flag first and
 * destroys the frame when it is not executing; Sweep drops finished records after a pass.
 */
#include "engine/tasks/TaskScheduler.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskHost.h"
#include "engine/core/Time.h"

namespace engine {

using Kind = TaskWait::Kind;

namespace detail {

// The frame stamp is what makes Ready refuse the wait for the rest of the current frame.
TaskWait MakeWait(Kind kind, double until) {
    TaskWait w;
    w.kind = kind;
    w.frame = Time::frameCount;
    w.until = until;
    return w;
}

namespace {
// Built on first use and never freed, so it also works during static initialisation and shutdown.
std::unordered_map<int, std::function<bool()>>& Predicates() {
    static auto* predicates = new std::unordered_map<int, std::function<bool()>>();
    return *predicates;
}
int g_nextPredicate = 1;

// Components reach the scheduler through core's task-host hooks, installed as soon as this code
// is linked in.
[[maybe_unused]] const bool g_hostInstalled = TaskHost::Install({
    [](Component* host, Task task) { return TaskScheduler::Instance().Start(host, std::move(task)); },
    [](Coroutine c) { TaskScheduler::Instance().Stop(c); },
    [](const Component* host) { TaskScheduler::Instance().StopAll(host); },
});
}  // namespace

int StorePredicate(std::function<bool()> predicate) {
    int slot = g_nextPredicate++;
    Predicates().emplace(slot, std::move(predicate));
    return slot;
}

// Removes the predicate, so a slot can be taken once. An unknown slot gives an empty function,
// which Ready counts as a condition already met.
std::function<bool()> TakePredicate(int slot) {
    auto it = Predicates().find(slot);
    if (it == Predicates().end()) return {};
    auto fn = std::move(it->second);
    Predicates().erase(it);
    return fn;
}

// A child that ended in its first step does not suspend the parent at all.
bool ChildWait::await_ready() const noexcept { return !child || child->done; }

TaskWait ChildWait::MakeChildWait(std::shared_ptr<TaskState> child) {
    TaskWait w = MakeWait(Kind::Child);
    w.child = std::move(child);
    return w;
}

}  // namespace detail

detail::SimpleWait Task::promise_type::await_transform(NextFrame) {
    return {detail::MakeWait(Kind::NextFrame)};
}
detail::SimpleWait Task::promise_type::await_transform(EndOfFrame) {
    return {detail::MakeWait(Kind::EndOfFrame)};
}
detail::SimpleWait Task::promise_type::await_transform(WaitForSeconds w) {
    // At time 10 a wait of 1.5 ends in the first frame at or past 11.5. Zero or negative seconds
    // still cost one frame.
    return {detail::MakeWait(Kind::ScaledTime, Time::timeAsDouble + w.seconds)};
}
detail::SimpleWait Task::promise_type::await_transform(WaitForSecondsRealtime w) {
    return {detail::MakeWait(Kind::RealTime, Time::realtimeSinceStartupAsDouble() + w.seconds)};
}
detail::SimpleWait Task::promise_type::await_transform(WaitUntil w) {
    auto wait = detail::MakeWait(Kind::Condition);
    wait.condition = detail::TakePredicate(w.slot);
    return {std::move(wait)};
}
detail::SimpleWait Task::promise_type::await_transform(WaitWhile w) {
    auto wait = detail::MakeWait(Kind::Condition);
    // Negated so that both kinds of predicate wait share Kind::Condition; a missing predicate ends
    // the wait.
    wait.condition = [p = detail::TakePredicate(w.slot)] { return !p || !p(); };
    return {std::move(wait)};
}
detail::SimpleWait Task::promise_type::await_transform(const std::shared_ptr<AsyncOperation>& op) {
    auto wait = detail::MakeWait(Kind::Operation);
    wait.operation = op;
    return {std::move(wait)};
}
detail::ChildWait Task::promise_type::await_transform(Task&& child) {
    // The child runs its first step right here, nested inside the step of its parent.
    return {TaskScheduler::Instance().StartChild(state, std::move(child))};
}

TaskScheduler& TaskScheduler::Instance() {
    static auto* scheduler = new TaskScheduler();
    return *scheduler;
}

Coroutine TaskScheduler::Start(Component* host, Task task) {
    if (!task.valid()) return {};
    if (!host) {
        Debug::LogError("[Task] Coroutine couldn't be started without a host component");
        return {};
    }
    GameObject* go = host->gameObject();
    if (!go || !go->activeInHierarchy()) {
        Debug::LogError("[Task] Coroutine couldn't be started because the game object '" +
                        (go ? go->name() : std::string("?")) + "' is inactive!");
        return {};
    }
    auto state = Launch(host, host->GetInstanceID(), std::move(task));
    // Ids start at 1, so 0 matches no task: it marks one that already ended in its first step.
    return Coroutine{state->done ? 0 : state->id};
}

// The child takes over the parent's host, so StopAll and the check for a destroyed host reach it
// too.
std::shared_ptr<TaskState> TaskScheduler::StartChild(TaskState* parent, Task task) {
    Component* host = parent ? parent->host.get() : nullptr;
    return Launch(host, parent ? parent->hostId : 0, std::move(task));
}

// The record is linked to the promise and listed before the first step, because that step may
// already start children or stop this very task. hostId is kept beside the reference to tell a
// destroyed host (id set, reference empty) from no host (id 0).
std::shared_ptr<TaskState> TaskScheduler::Launch(Component* host, int hostId, Task task) {
    auto state = std::make_shared<TaskState>();
    state->id = nextId_++;
    state->host = Ref<Component>(host);
    state->hostId = hostId;
    state->handle = task.Release();
    state->handle.promise().state = state.get();
    tasks_.push_back(state);
    Step(*state);
    return state;
}

void TaskScheduler::Step(TaskState& s) {
    if (s.done || !s.handle) return;
    s.running = true;
    ++depth_;
    s.handle.resume();
    --depth_;
    s.running = false;
    if (s.done) {
        // Stopped during its own step: the frame could not be destroyed then.
        Finish(s);
        return;
    }
    if (s.handle.done()) {
        // An exception ends this task alone: it is logged, and a waiting parent goes on as after a
        // normal end.
        if (auto ex = s.handle.promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                Debug::LogException(std::string("[Task] ") + e.what());
            } catch (...) {
                Debug::LogException("[Task] unknown exception");
            }
        }
        s.done = true;
        Finish(s);
    }
}

// Destroying a frame that is not suspended is undefined behaviour, so a running task is left for
// Step to finish. The handle is cleared before destroy(), since destructors of the frame's locals
// may call back into the scheduler.
void TaskScheduler::Finish(TaskState& s) {
    if (s.running || !s.handle) return;
    auto h = std::exchange(s.handle, {});
    h.destroy();
}

// Walks down the chain of awaited children before destroying anything, because the wait lives
// inside the frame. If A awaits B and B awaits C, the frames go in the order C, B, A.
void TaskScheduler::StopState(TaskState& s) {
    if (s.done) return;
    s.done = true;
    if (s.handle) {
        // A child awaited by this task stops with it.
        auto& wait = s.handle.promise().wait;
        if (wait.kind == Kind::Child && wait.child) StopState(*wait.child);
    }
    Finish(s);
}

void TaskScheduler::Stop(Coroutine c) {
    for (auto& t : tasks_) {
        if (t->id == c.id) StopState(*t);
    }
}

void TaskScheduler::StopAll(const Component* host) {
    if (!host) return;
    int hostId = host->GetInstanceID();
    // Indexed, with a copied pointer, because destructors run by StopState may start tasks and
    // reallocate the list.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        auto t = tasks_[i];
        if (t->hostId == hostId) StopState(*t);
    }
}

bool TaskScheduler::Ready(const TaskState& s, bool endOfFrame) const {
    const TaskWait& w = s.handle.promise().wait;
    // The end-of-frame pass skips the frame check below, so such a wait can end in the frame it
    // began.
    if (endOfFrame) return w.kind == Kind::EndOfFrame;
    if (w.kind == Kind::EndOfFrame) return false;
    // Every wait lasts at least until the next frame.
    if (Time::frameCount <= w.frame) return false;
    switch (w.kind) {
        case Kind::None:
        case Kind::NextFrame: return true;
        case Kind::ScaledTime: return Time::timeAsDouble >= w.until;
        case Kind::RealTime: return Time::realtimeSinceStartupAsDouble() >= w.until;
        case Kind::Condition: return !w.condition || w.condition();
        case Kind::Child: return !w.child || w.child->done;
        case Kind::Operation: return !w.operation || w.operation->isDone();
        case Kind::EndOfFrame: return false;
    }
    return false;
}

void TaskScheduler::Run(bool endOfFrame) {
    // Tasks started while running wait for a later pass.
    size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        // The copy keeps the record alive while its step runs.
        auto t = tasks_[i];
        if (t->done || !t->handle || t->running) continue;
        // The host was destroyed: its task is stopped without being resumed.
        if (t->hostId != 0 && !t->host) {
            StopState(*t);
            continue;
        }
        if (Ready(*t, endOfFrame)) Step(*t);
    }
    Sweep();
}

void TaskScheduler::RunFrame() { Run(false); }
void TaskScheduler::RunEndOfFrame() { Run(true); }

void TaskScheduler::Sweep() {
    // A pass begun inside a task's step must not shrink the list that the outer pass is indexing.
    if (depth_ > 0) return;
    std::erase_if(tasks_, [](const std::shared_ptr<TaskState>& t) { return t->done && !t->running; });
}

// The size is read again each round, so tasks started by destructors are stopped as well. nextId_
// is not reset, so old Coroutine values do not match later tasks.
void TaskScheduler::Clear() {
    for (size_t i = 0; i < tasks_.size(); ++i) {
        auto t = tasks_[i];
        StopState(*t);
    }
    tasks_.clear();
}

// False for an id that is unknown or already swept.
bool TaskScheduler::IsRunning(Coroutine c) const {
    for (auto& t : tasks_) {
        if (t->id == c.id) return !t->done;
    }
    return false;
}

size_t TaskScheduler::Count() const {
    return std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->done; });
}

}  // namespace engine
