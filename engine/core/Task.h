// Cooperative tasks as C++20 coroutines, hosted by a component and resumed by the player loop.
//
//   engine::Task Blink(Light* l) { while (true) { l->Toggle(); co_await engine::WaitForSeconds{0.5f}; } }
//   component->StartCoroutine(Blink(light));
//
// The first step runs inside StartCoroutine, up to the first co_await. A task can wait for the
// next frame, the end of the frame, scaled or real seconds, a condition (checked once per
// frame), another task (which starts at once, hosted by the same component) or an async
// operation. Tasks stop when their host is destroyed or its object deactivated. Main thread only.
//
// Keep non-trivial temporaries out of a co_await expression: the compiler in use destroys some
// of them twice. Build a predicate that owns something in a statement of its own:
//   engine::WaitUntil ready([state] { return state->ready; });
//   co_await ready;
// and await operations held in variables (`co_await op;`).
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Task;
struct TaskState;

struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
namespace detail {
// Predicates are parked in the scheduler and the awaitable keeps only their slot, so the
// awaitables stay trivially destructible: this compiler destroys some temporaries of a
// co_await expression twice, which is harmless only for trivial types.
int StorePredicate(std::function<bool()> predicate);
std::function<bool()> TakePredicate(int slot);
}  // namespace detail

struct WaitUntil {
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, WaitUntil>)
    WaitUntil(F&& predicate) : slot(detail::StorePredicate(std::function<bool()>(std::forward<F>(predicate)))) {}
    int slot;
};
struct WaitWhile {
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, WaitWhile>)
    WaitWhile(F&& predicate) : slot(detail::StorePredicate(std::function<bool()>(std::forward<F>(predicate)))) {}
    int slot;
};

// What a suspended task waits for.
struct TaskWait {
    enum class Kind { None, NextFrame, EndOfFrame, ScaledTime, RealTime, Condition, Child, Operation };
    Kind kind = Kind::None;
    int frame = 0;          // frame in which the wait began
    double until = 0;       // for the time waits
    std::function<bool()> condition;
    std::shared_ptr<TaskState> child;
    std::shared_ptr<AsyncOperation> operation;
};

namespace detail {
// Stores the wait in the promise; the coroutine then suspends back to the scheduler.
struct SimpleWait {
    TaskWait wait;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Waits for a child task that already ran its first step; no suspension when it finished.
struct ChildWait {
    std::shared_ptr<TaskState> child;
    bool await_ready() const noexcept;
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept { h.promise().wait = MakeChildWait(child); }
    void await_resume() const noexcept {}
    static TaskWait MakeChildWait(std::shared_ptr<TaskState> child);
};

TaskWait MakeWait(TaskWait::Kind kind, double until = 0);
}  // namespace detail

class Task {
public:
    struct promise_type {
        TaskWait wait;
        std::exception_ptr exception;
        TaskState* state = nullptr;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        detail::SimpleWait await_transform(NextFrame);
        detail::SimpleWait await_transform(EndOfFrame);
        detail::SimpleWait await_transform(WaitForSeconds w);
        detail::SimpleWait await_transform(WaitForSecondsRealtime w);
        detail::SimpleWait await_transform(WaitUntil w);
        detail::SimpleWait await_transform(WaitWhile w);
        // Await an operation held in a variable (`co_await op;`), not a temporary.
        detail::SimpleWait await_transform(const std::shared_ptr<AsyncOperation>& op);
        template <class Op>
        detail::SimpleWait await_transform(const std::shared_ptr<Op>& op) {
            return await_transform(std::static_pointer_cast<AsyncOperation>(op));
        }
        detail::ChildWait await_transform(Task&& child);
        detail::ChildWait await_transform(Task& child) { return await_transform(std::move(child)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Task() { if (handle_) handle_.destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// The handle StartCoroutine returns; StopCoroutine takes it.
struct Coroutine {
    int id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
