// Jobs on plain data (bytes, paths) run on at most four worker threads, so that hashing and
// flushed file writes do not hold up the frame. A job must not touch engine objects or the log
// of the main thread's state; it only computes and writes files. Its owner starts it on the main
// thread and reads the result there once ready() holds, which is never before the next frame
// (a task waits with `engine::WaitUntil ready([job] { return job->ready(); }); co_await ready;`).
// An owner that goes away drops its handle and the result with it; the job itself still runs to
// its end. The runtime's reset waits for running jobs.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class BackgroundJobBase {
public:
    virtual ~BackgroundJobBase() = default;
    // The job has ended and a frame has begun since it was started. Main thread only.
    bool ready() const;
    bool done() const { return done_.load(std::memory_order_acquire); }
    // Runs the job and marks it done (a failure inside it ends it as far as it got). Workers only.
    void RunOnWorker();

protected:
    friend class Background;
    virtual void Execute() = 0;
    std::atomic<bool> done_{false};
    int startFrame_ = 0;
};

template <class T>
class BackgroundJob : public BackgroundJobBase {
public:
    explicit BackgroundJob(std::function<T()> work) : work_(std::move(work)) {}
    // REQUIRES: done().
    T& result() { return result_; }

private:
    void Execute() override {
        result_ = work_();
        work_ = nullptr;
    }
    std::function<T()> work_;
    T result_{};
};

class Background {
public:
    static constexpr int MaxWorkers = 4;
    // Queues the job; a worker runs it as soon as one is free.
    static void Start(std::shared_ptr<BackgroundJobBase> job);
    // Blocks until no job is queued or running.
    static void WaitIdle();
};

template <class T>
std::shared_ptr<BackgroundJob<T>> RunInBackground(std::function<T()> work) {
    auto job = std::make_shared<BackgroundJob<T>>(std::move(work));
    Background::Start(job);
    return job;
}

}  // namespace engine
