/*
 * Drives coroutine tasks through a host component, one simulated frame at a time, and checks when
 * they resume, end or are dropped. StartCoroutine runs a task up to its first wait before it
 * returns; after that, Tick and TickFrames move it on. The tasks report through references to
 * locals or to the fixture's steps vector, so those variables have to outlive the task. Strings
 * such as "second@1" carry the frame number and so pin the frame as well as the order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tasks/TaskScheduler.h"
#include "tests/support/EngineTest.h"

namespace {

struct Host : engine::Component {};

class TasksTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = engine::GameObject::Create("host");
        host = go->AddComponent<Host>();
    }
    engine::GameObject* go = nullptr;
    Host* host = nullptr;
    std::vector<std::string> steps;
};

// The coroutine keeps a reference, not a copy, so the vector has to live until the last step has
// run.
engine::Task Steps(std::vector<std::string>& out) {
    out.push_back("first");
    co_await engine::NextFrame{};
    out.push_back("second@" + std::to_string(engine::Time::frameCount));
    co_await engine::NextFrame{};
    out.push_back("third@" + std::to_string(engine::Time::frameCount));
}

TEST_F(TasksTest, FirstStepRunsInsideStartThenOnePerFrame) {
    auto c = host->StartCoroutine(Steps(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(engine::TaskScheduler::Instance().IsRunning(c));
    // Each Tick resumes one NextFrame wait: the first gives "second@1", the second gives "third@2"
    // and lets the body run out, which ends the handle.
    Tick();
    Tick();
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second@1", "third@2"}));
    EXPECT_FALSE(engine::TaskScheduler::Instance().IsRunning(c));
}

engine::Task WaitScaled(float seconds, int& doneFrame) {
    co_await engine::WaitForSeconds{seconds};
    doneFrame = engine::Time::frameCount;
}

engine::Task WaitReal(float seconds, int& doneFrame) {
    co_await engine::WaitForSecondsRealtime{seconds};
    doneFrame = engine::Time::frameCount;
}

TEST_F(TasksTest, ScaledWaitFollowsTimeScaleRealWaitDoesNot) {
    int scaled = -1, real = -1;
    // At half speed a 0.25 s frame adds 0.125 s of scaled time, so the scaled wait needs 1 / 0.125
    // = 8 frames and the real one 1 / 0.25 = 4. After six frames only the real wait is over; -1
    // means not finished yet.
    engine::Time::timeScale = 0.5f;
    host->StartCoroutine(WaitScaled(1.0f, scaled));
    host->StartCoroutine(WaitReal(1.0f, real));
    // 0.25 s frames: scaled time moves 0.125 per frame.
    for (int i = 0; i < 6; ++i) Tick(0.25);
    EXPECT_EQ(real, 4);
    EXPECT_EQ(scaled, -1);
    for (int i = 0; i < 4; ++i) Tick(0.25);
    EXPECT_EQ(scaled, 8);
}

engine::Task WaitCondition(std::shared_ptr<bool> flag, bool& done) {
    // Built in its own statement: the predicate owns a shared pointer.
    engine::WaitUntil untilSet([flag] { return *flag; });
    co_await untilSet;
    done = true;
}

TEST_F(TasksTest, ConditionIsCheckedOncePerFrame) {
    auto flag = std::make_shared<bool>(false);
    int checks = 0;
    bool done = false;
    // The lambda captures nothing and takes what it needs as parameters. Parameters are kept in
    // the coroutine's own frame, while captures would live in the lambda object and be lost with
    // it.
    auto counting = [](std::shared_ptr<bool> f, int& n, bool& d) -> engine::Task {
        engine::WaitUntil counted([f, &n] {
            ++n;
            return *f;
        });
        co_await counted;
        d = true;
    };
    host->StartCoroutine(counting(flag, checks, done));
    TickFrames(3);
    // Three checks for three frames; a further check inside the start call would make it four.
    EXPECT_EQ(checks, 3);
    EXPECT_FALSE(done);
    *flag = true;
    Tick();
    EXPECT_TRUE(done);
    bool done2 = false;
    // The flag is already true, so only the wait for the next frame's check can hold this task
    // back.
    host->StartCoroutine(WaitCondition(flag, done2));
    EXPECT_FALSE(done2);  // never inside the start call
    Tick();
    EXPECT_TRUE(done2);
}

engine::Task Child(std::vector<std::string>& out) {
    out.push_back("child-1");
    co_await engine::NextFrame{};
    out.push_back("child-2");
}

engine::Task Parent(std::vector<std::string>& out) {
    out.push_back("parent-1");
    // The Child temporary lives until the co_await expression is complete, so it survives the
    // frames in which the parent is suspended.
    co_await Child(out);
    out.push_back("parent-2");
}

TEST_F(TasksTest, AwaitingAnotherTaskStartsItAtOnceAndResumesAfterIt) {
    host->StartCoroutine(Parent(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"parent-1", "child-1"}));
    // One wait needs fewer than three frames: the order of the steps is pinned here, not the frame
    // in which the parent goes on.
    TickFrames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"parent-1", "child-1", "child-2", "parent-2"}));
}

// Taking the shared pointer by value keeps the operation alive for as long as the task waits on
// it.
engine::Task AwaitOperation(std::shared_ptr<engine::AsyncOperation> op, bool& done) {
    co_await op;
    done = true;
}

TEST_F(TasksTest, AwaitsAsyncOperation) {
    auto op = std::make_shared<engine::AsyncOperation>();
    bool done = false;
    host->StartCoroutine(AwaitOperation(op, done));
    TickFrames(2);
    EXPECT_FALSE(done);
    op->Complete();
    Tick();
    EXPECT_TRUE(done);
}

engine::Task EndOfFrameTask(std::vector<std::string>& out) {
    co_await engine::EndOfFrame{};
    out.push_back("eof@" + std::to_string(engine::Time::frameCount));
}

TEST_F(TasksTest, EndOfFrameResumesInTheSameFrame) {
    struct Late : engine::Component {
        std::vector<std::string>* out;
        void LateUpdate() override { out->push_back("late@" + std::to_string(engine::Time::frameCount)); }
    };
    auto* late = engine::GameObject::Create("late")->AddComponent<Late>();
    late->out = &steps;
    // Frame 1 runs LateUpdate once and the clear drops its "late@1", so the comparison holds frame
    // 2 alone, where the end-of-frame step has to follow LateUpdate.
    Tick();
    steps.clear();
    host->StartCoroutine(EndOfFrameTask(steps));
    Tick();
    EXPECT_EQ(steps, (std::vector<std::string>{"late@2", "eof@2"}));
}

// Counts once in the start call and once per frame after it, so n frames leave the count at n + 1.
engine::Task Forever(int& count) {
    for (;;) {
        ++count;
        co_await engine::NextFrame{};
    }
}

TEST_F(TasksTest, StopOneAndStopAll) {
    int a = 0, b = 0;
    auto ca = host->StartCoroutine(Forever(a));
    host->StartCoroutine(Forever(b));
    Tick();
    // By now both counts are 2. The next Tick moves only b, to 3.
    host->StopCoroutine(ca);
    Tick();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    host->StopAllCoroutines();
    Tick();
    EXPECT_EQ(b, 3);
    EXPECT_EQ(engine::TaskScheduler::Instance().Count(), 0u);
}

TEST_F(TasksTest, TasksDieWithDeactivatedOrDestroyedHost) {
    int a = 0;
    host->StartCoroutine(Forever(a));
    go->SetActive(false);
    Tick();
    EXPECT_EQ(a, 1);
    go->SetActive(true);
    Tick();
    EXPECT_EQ(a, 1);  // not restarted

    int b = 0;
    host->StartCoroutine(Forever(b));
    // Neither go nor host is used after this; the count of 1 comes from the start call alone.
    engine::Object::DestroyImmediate(go);
    Tick();
    EXPECT_EQ(b, 1);
}

TEST_F(TasksTest, DisablingTheComponentKeepsItsTasks) {
    int a = 0;
    host->StartCoroutine(Forever(a));
    // Unlike deactivating the object, this leaves the task running: one from the start call plus
    // two frames gives 3.
    host->SetEnabled(false);
    TickFrames(2);
    EXPECT_EQ(a, 3);
}

TEST_F(TasksTest, InactiveHostCannotStartTasks) {
    int a = 0;
    go->SetActive(false);
    auto c = host->StartCoroutine(Forever(a));
    // The handle tests as false and the body is not even entered, so the count stays at 0.
    EXPECT_FALSE(c);
    EXPECT_EQ(a, 0);
    EXPECT_TRUE(log.Contains("is inactive"));
}

engine::Task SelfStopping(Host* h, int& count) {
    ++count;
    // The stop does not cut off the code that is running: the body goes on to its next co_await
    // and is not resumed from there, so the second increment is never reached.
    h->StopAllCoroutines();
    co_await engine::NextFrame{};
    ++count;
}

TEST_F(TasksTest, StoppingItselfEndsAtTheNextWait) {
    int count = 0;
    host->StartCoroutine(SelfStopping(host, count));
    TickFrames(2);
    EXPECT_EQ(count, 1);
}

engine::Task Throws() {
    // Waiting first makes the throw happen inside Tick and not inside the start call.
    co_await engine::NextFrame{};
    throw std::runtime_error("task failed");
}

TEST_F(TasksTest, ExceptionInTaskIsLoggedAndEndsIt) {
    auto c = host->StartCoroutine(Throws());
    Tick();
    EXPECT_TRUE(log.Contains("task failed"));
    EXPECT_FALSE(engine::TaskScheduler::Instance().IsRunning(c));
}

}  // namespace
