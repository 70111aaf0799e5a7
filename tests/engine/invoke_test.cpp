/*
 * Exercises delayed calls requested through Component::Invoke, driving the engine clock by hand
 * with fixed frame steps. The fixture puts a bare component on one object, and each callback notes
 * the frame it ran in, so the tests check both whether a call fired and when. Ticks are what let a
 * waiting call run; the tests also cover scaled time, cancelling, deactivation and destruction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

namespace {

class Probe : public engine::Component {};

class InvokeTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        qvtest::EngineTest::SetUp();
        go = engine::GameObject::Create("invoker");
        probe = go->AddComponent<Probe>();
    }
    // The frame numbers the calls ran in.
    std::vector<int> fired;
    void Record() { fired.push_back(engine::Time::frameCount); }
    engine::GameObject* go = nullptr;
    Probe* probe = nullptr;
};

TEST_F(InvokeTest, FiresOnTheFrameReachingTheDelay) {
    struct Case {
        float delay;
        int frame;  // frames after the request
    };
    // A call fires in the first frame whose summed time reaches the delay, at 0.25 per tick: 0.3
    // is missed at 0.25 and met at 0.5, so frame 2. Zero still waits for frame 1.
    const Case cases[] = {{0.0f, 1}, {0.25f, 1}, {0.3f, 2}, {0.5f, 2}, {1.0f, 4}};
    for (const Case& c : cases) {
        fired.clear();
        int asked = engine::Time::frameCount;
        probe->Invoke("call", c.delay, [this] { Record(); });
        EXPECT_TRUE(probe->IsInvoking("call"));
        TickFrames(6, 0.25);
        ASSERT_EQ(fired.size(), 1u) << c.delay;
        EXPECT_EQ(fired[0] - asked, c.frame) << c.delay;
        EXPECT_FALSE(probe->IsInvoking());
    }
}

TEST_F(InvokeTest, ScaledTimeAndAZeroDelayNeverRunInTheAskingFrame) {
    engine::Time::timeScale = 0.5f;
    // At half speed a tick adds 0.125, so 0.25 takes two ticks.
    probe->Invoke("half", 0.25f, [this] { Record(); });
    TickFrames(1, 0.25);
    EXPECT_TRUE(fired.empty());
    TickFrames(2, 0.25);
    EXPECT_EQ(fired.size(), 1u);
    // Asked from inside a call: still not the same frame.
    fired.clear();
    probe->Invoke("outer", 0, [this] {
        Record();
        probe->Invoke("inner", 0, [this] { Record(); });
    });
    Tick(0.25);
    Tick(0.25);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], fired[0] + 1);
}

TEST_F(InvokeTest, CancelDropsByNameOrAll) {
    probe->Invoke("a", 0.25f, [this] { Record(); });
    probe->Invoke("b", 0.25f, [this] { Record(); });
    probe->CancelInvoke("a");
    EXPECT_FALSE(probe->IsInvoking("a"));
    EXPECT_TRUE(probe->IsInvoking("b"));
    probe->CancelInvoke();
    EXPECT_FALSE(probe->IsInvoking());
    TickFrames(3, 0.25);
    EXPECT_TRUE(fired.empty());
}

TEST_F(InvokeTest, InactiveHoldsTheWaitAndDestructionDropsIt) {
    probe->Invoke("held", 0.75f, [this] { Record(); });
    Tick(0.25);
    go->SetActive(false);
    TickFrames(4, 0.25);
    EXPECT_TRUE(fired.empty());
    go->SetActive(true);
    // Ticks spent inactive don't count: 0.25 passed before, this one makes 0.5, and the next
    // reaches 0.75.
    Tick(0.25);
    EXPECT_TRUE(fired.empty());
    Tick(0.25);
    EXPECT_EQ(fired.size(), 1u);

    probe->Invoke("dropped", 0, [this] { Record(); });
    engine::Object::DestroyImmediate(probe);
    TickFrames(2, 0.25);
    EXPECT_EQ(fired.size(), 1u);
}

}  // namespace
