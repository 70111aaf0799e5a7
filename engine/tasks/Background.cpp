/*
 * Feeds one mutex-guarded queue to worker threads that are added as the load grows. Start stamps a
 * job with the current frame and queues it; a worker takes the oldest, runs it outside the lock
 * and sets its done flag, and ready() holds the result back until the frame count has moved on.
 */
#include "engine/tasks/Background.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Time.h"

namespace engine {
namespace {

// The workers come with the first jobs and stay until the process ends.
class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& worker : workers_) worker.join();
    }
    // With one worker idle, a first job is left to it (1 > 1 fails), but a second one queued
    // before it wakes adds a thread (2 > 1).
    void Start(std::shared_ptr<BackgroundJobBase> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(job));
            ++pending_;
            // A new worker while the queue holds more jobs than idle workers can take.
            if (static_cast<int>(workers_.size()) < Background::MaxWorkers && static_cast<int>(queue_.size()) > idle_)
                workers_.emplace_back([this] { Work(); });
        }
        wake_.notify_one();
    }
    void WaitIdle() {
        std::unique_lock<std::mutex> lock(mutex_);
        idleWake_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            --idle_;
            // Stopping does not end a worker while jobs are queued: the queue is drained first.
            if (queue_.empty()) return;
            std::shared_ptr<BackgroundJobBase> job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            job->RunOnWorker();
            // Dropped before relocking, so that a job whose last handle this is gets destroyed
            // outside the mutex.
            job.reset();
            lock.lock();
            if (--pending_ == 0) idleWake_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idleWake_;
    std::deque<std::shared_ptr<BackgroundJobBase>> queue_;
    std::vector<std::thread> workers_;
    int pending_ = 0;
    int idle_ = 0;
    bool stopping_ = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void BackgroundJobBase::RunOnWorker() {
    try {
        Execute();
    } catch (...) {
    }
    // Pairs with the acquire in done(): an owner that sees the flag also sees the result written
    // before it.
    done_.store(true, std::memory_order_release);
}

bool BackgroundJobBase::ready() const { return done() && Time::frameCount > startFrame_; }

void Background::Start(std::shared_ptr<BackgroundJobBase> job) {
    job->startFrame_ = Time::frameCount;
    ThePool().Start(std::move(job));
}

void Background::WaitIdle() { ThePool().WaitIdle(); }

}  // namespace engine
