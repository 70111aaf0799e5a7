/*
 * Tests the wrapper that refuses a Lua call made too soon after the previous one. Clicks share one
 * static time stamp across wrappers, while a toggle stamp belongs to its wrapper; both are
 * compared with the game time, which the tests set directly through At. Wrappers come from a pool
 * and go back with Release, so a stamp or setting left by an earlier user can matter to the next
 * one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/lua/LuaState.h"
#include "frame/DelayLuaFun.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::DelayLuaFun;

class DelayLuaFunTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        state = std::make_unique<engine::lua::LuaState>();
        ASSERT_TRUE(state->DoString("calls = 0; function count() calls = calls + 1 end; "
                                    "function fail() error('boom') end"));
    }
    void TearDown() override {
        // The Lua state goes before the engine runtime that was set up ahead of it.
        state.reset();
        EngineTest::TearDown();
    }
    DelayLuaFun* Wrap(const char* function, bool delay = true) {
        DelayLuaFun* w = DelayLuaFun::Get();
        w->Func = state->GetFunction(function);
        w->EnableDelay = delay;
        return w;
    }
    int CallsGlobal() { return static_cast<int>(state->GetTable("_G").Get("calls").AsInteger()); }
    // Game time exactly as a 32-bit float, the way the frame start writes it.
    static void At(float t) { engine::Time::time = t; }

    std::unique_ptr<engine::lua::LuaState> state;
};

// Each case stamps at `stamp` (by a click or a toggle call) and asks again at `now`.
TEST_F(DelayLuaFunTest, FloatEdgesOfClicksAndToggles) {
    // The differences are taken in float, so equal-looking gaps differ: 1.2f - 1.0f is about
    // 0.20000005 and passes, 10.2f - 10.0f is about 0.19999981 and is refused.
    struct Case {
        bool toggle;
        float stamp;
        float now;
        bool allowed;
    } cases[] = {
        {false, 1.0f, 1.19f, false}, {false, 1.0f, 1.2f, true},   {false, 10.0f, 10.2f, false},
        {false, 10.0f, 10.21f, true}, {true, 1.0f, 1.19f, false}, {true, 1.0f, 1.21f, true},
        {true, 1.0f, 1.2f, true},
    };
    for (const auto& c : cases) {
        DelayLuaFun* w = Wrap("count");
        At(c.stamp);
        if (c.toggle) {
            // Release hands the same wrapper to the next case with its old toggle stamp; without
            // this reset, a second toggle at 1.0 would be refused.
            w->LastToggleTime = 0;
            ASSERT_TRUE(w->InvokeToggle({}));
            EXPECT_EQ(w->LastToggleTime, c.stamp);
        } else {
            // The shared click stamp of the previous case would otherwise block this one.
            DelayLuaFun::ClearTime();
            ASSERT_TRUE(w->Invoke({}));
            EXPECT_EQ(DelayLuaFun::LastInvokeTime(), c.stamp);
        }
        At(c.now);
        bool allowed = c.toggle ? w->CanInvokeToggle() : w->CanInvoke();
        EXPECT_EQ(allowed, c.allowed) << (c.toggle ? "toggle " : "click ") << c.stamp << " -> " << c.now;
        w->Release();
    }
}

TEST_F(DelayLuaFunTest, FirstCallsAtStartUpStampZero) {
    At(0.1f);
    DelayLuaFun* w = Wrap("count");
    // The initial stamp 0 counts like a call made at time 0, so 0.1 s is still inside the
    // interval.
    EXPECT_TRUE(DelayLuaFun::IsInCountDown());
    EXPECT_FALSE(w->Invoke({}));
    At(0.2f);
    // Exactly the interval after the stamp 0: a click goes through, a fresh toggle does not.
    EXPECT_FALSE(w->CanInvokeToggle());
    EXPECT_TRUE(w->Invoke({}));
    EXPECT_EQ(CallsGlobal(), 1);
    w->Release();
}

TEST_F(DelayLuaFunTest, UndelayedWrapperRunsAlwaysAndStillStamps) {
    At(5.0f);
    DelayLuaFun* free = Wrap("count", false);
    DelayLuaFun* held = Wrap("count");
    EXPECT_TRUE(free->Invoke({}));
    EXPECT_TRUE(free->Invoke({}));
    // The undelayed calls stamped the shared click time, so this wrapper is refused although it
    // has never run.
    EXPECT_FALSE(held->Invoke({}));
    EXPECT_EQ(CallsGlobal(), 2);
    At(5.1f);
    EXPECT_TRUE(DelayLuaFun::IsInCountDown());
    DelayLuaFun::ClearTime();
    EXPECT_TRUE(held->Invoke({}));
    EXPECT_EQ(CallsGlobal(), 3);
    free->Release();
    held->Release();
}

TEST_F(DelayLuaFunTest, TimeScaleZeroHoldsEveryDelayedCall) {
    At(3.0f);
    DelayLuaFun* w = Wrap("count");
    EXPECT_TRUE(w->Invoke({}));
    EXPECT_TRUE(w->InvokeToggle({}));
    engine::Time::timeScale = 0;
    // Thirty frames of 0.1 s pass, but with scale 0 the game time stays at 3.0 and the interval
    // never ends.
    TickFrames(30, 0.1);
    EXPECT_FALSE(w->Invoke({}));
    EXPECT_FALSE(w->InvokeToggle({}));
    EXPECT_EQ(CallsGlobal(), 2);
    w->Release();
}

TEST_F(DelayLuaFunTest, RaisingFunctionStampsNothing) {
    At(2.0f);
    DelayLuaFun* w = Wrap("fail");
    // A raised error is reported as false and logged. Both stamps stay as they were, so a failed
    // call does not hold back the next.
    EXPECT_FALSE(w->Invoke({}));
    EXPECT_FALSE(DelayLuaFun::IsInCountDown());
    EXPECT_FALSE(w->InvokeToggle({}));
    EXPECT_EQ(w->LastToggleTime, 0.0f);
    EXPECT_TRUE(log.Contains("boom"));
    w->Release();
}

TEST_F(DelayLuaFunTest, PoolRecyclesAndRefusesDoubleRelease) {
    At(1.0f);
    DelayLuaFun* a = Wrap("count");
    // This copy of the handle shows that Release ends the Lua reference itself, not just the
    // wrapper's field.
    engine::lua::LuaFunction held = a->Func;
    EXPECT_TRUE(a->InvokeToggle({}));
    a->EnableDelay = false;
    a->Release();
    EXPECT_FALSE(held.IsAlive());
    EXPECT_TRUE(a->IsFree());

    // The recycled wrapper keeps its toggle stamp and is delayed again.
    DelayLuaFun* b = DelayLuaFun::Get();
    ASSERT_EQ(b, a);
    EXPECT_TRUE(b->EnableDelay);
    EXPECT_FALSE(b->Func.IsAlive());
    At(1.1f);
    b->Func = state->GetFunction("count");
    // Refused because the stamp 1.0 survived the recycling and only 0.1 s has passed.
    EXPECT_FALSE(b->InvokeToggle({}));

    // A second release is refused wherever the wrapper sits in the free stack.
    DelayLuaFun* c = DelayLuaFun::Get();
    // The free stack is now b below c. Had the second release of b been accepted, b would be
    // handed out twice; instead the stack gives c, then b, then a new wrapper.
    b->Release();
    c->Release();
    b->Release();
    EXPECT_TRUE(log.Contains("Internal error. Trying to destroy object that is already released to pool."));
    EXPECT_EQ(DelayLuaFun::Get(), c);
    EXPECT_EQ(DelayLuaFun::Get(), b);
    DelayLuaFun* fresh = DelayLuaFun::Get();
    EXPECT_NE(fresh, b);
    EXPECT_NE(fresh, c);
}

}  // namespace
