// Jobs on the worker threads: a result is read on the main thread in a later frame, never more
// than four run at once, a task waiting for a job stopped with its host drops the result, and
// the runtime's reset waits for running jobs.
#include "engine/tasks/Background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/EngineTest.h"

namespace {

struct Host : engine::Component {};

// Holds jobs until released, and counts how many run together.
struct Gate {
    // Guards open; running and most are atomics, so a test can poll them without taking the lock.
    std::mutex mutex;
    std::condition_variable wake;
    bool open = false;
    std::atomic<int> running{0}, most{0};
    int Pass(int value) {
        const int now = ++running;
        // Raises most to now unless another job has already put it higher. A failed exchange
        // reloads seen, so with most at 2 and now at 3 the loop retries until 3 is stored or a
        // value of 3 or more is seen.
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return open; });
        --running;
        return value;
    }
    void Open() {
        {
            // The flag changes under the mutex, so a job cannot test it, miss the notify and then
            // sleep for good.
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        wake.notify_all();
    }
};

class BackgroundTest : public qvtest::EngineTest {};

TEST_F(BackgroundTest, ResultIsReadInALaterFrameAndAtMostFourRunAtOnce) {
    // Jobs hold the gate by reference, so it has to outlive them; WaitIdle below sees to that once
    // the gate is open.
    Gate gate;
    std::vector<std::shared_ptr<engine::BackgroundJob<int>>> jobs;
    for (int i = 0; i < 10; ++i) jobs.push_back(engine::RunInBackground<int>([&gate, i] { return gate.Pass(i); }));
    // Four workers take four jobs; the others wait in the queue.
    for (int i = 0; i < 200 && gate.running < engine::Background::MaxWorkers; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Gives a fifth job time to start if the limit did not hold, before the exact count is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gate.running.load(), engine::Background::MaxWorkers);
    gate.Open();
    engine::Background::WaitIdle();
    EXPECT_LE(gate.most.load(), engine::Background::MaxWorkers);
    // done() turns true when the work ends, but ready() stays false until a new frame begins, even
    // with all workers idle.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(jobs[i]->done());
        EXPECT_FALSE(jobs[i]->ready()) << "not in the frame it was started in";
    }
    Tick();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(jobs[i]->ready());
        EXPECT_EQ(jobs[i]->result(), i);
    }
}

// The job is taken by value so the task shares its ownership; both vectors are references and must
// outlive the task.
engine::Task WaitForJob(std::shared_ptr<engine::BackgroundJob<int>> job, std::vector<int>& seen,
                        std::vector<std::thread::id>& threads) {
    engine::WaitUntil ready([job] { return job->ready(); });
    co_await ready;
    seen.push_back(job->result());
    threads.push_back(std::this_thread::get_id());
}

TEST_F(BackgroundTest, TaskResumesOnTheMainThreadAndAStoppedOneDropsTheResult) {
    auto* first = engine::GameObject::Create("first")->AddComponent<Host>();
    auto* second = engine::GameObject::Create("second")->AddComponent<Host>();
    std::vector<int> seen;
    auto shared = std::make_shared<int>(5);
    // Once shared is reset, the lambda's copy is the only strong owner, so watch expires exactly
    // when the job's function is destroyed.
    std::weak_ptr<int> watch = shared;
    auto kept = engine::RunInBackground<int>([] { return 1; });
    auto dropped = engine::RunInBackground<int>([shared] { return *shared; });
    shared.reset();
    std::vector<std::thread::id> threads;
    first->StartCoroutine(WaitForJob(kept, seen, threads));
    second->StartCoroutine(WaitForJob(dropped, seen, threads));
    // Gives up the test's own handle, otherwise it would keep the job and its captured value alive
    // past the stop.
    dropped.reset();
    second->StopAllCoroutines();
    engine::Background::WaitIdle();
    for (int i = 0; i < 3; ++i) Tick();
    // Only the 1 from kept arrives; the 5 from the stopped task must not show up in any of the
    // three frames.
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_EQ(threads, (std::vector<std::thread::id>{std::this_thread::get_id()})) << "resumed on the main thread";
    EXPECT_TRUE(watch.expired()) << "the stopped task's job and what it held are gone";
}

TEST_F(BackgroundTest, ResetWaitsForRunningJobs) {
    std::atomic<bool> finished{false};
    auto job = engine::RunInBackground<bool>([&finished] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
        return true;
    });
    // The job sleeps for 50 ms before it sets finished, so a shutdown that did not wait would
    // return with the flag still false.
    engine::Runtime::Shutdown();
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(job->done());
    // Brings the runtime back up after the explicit shutdown, so the test leaves it initialized.
    engine::Runtime::Initialize();
}

}  // namespace
