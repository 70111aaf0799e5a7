// The profiler overlay's data: frame-rate windows with carry-over, the single long frame, the
// memory figures in mebibytes and the engine profiler switched with the component.
#include "engine/runtime/Profiler.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "diagnostics/QVProfiler.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::QVProfiler;

class ProfilerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        profiler = engine::GameObject::Create("Profiler")->AddComponent<QVProfiler>();
        profiler->RefreshAction = [this] { ++refreshes; };
    }
    QVProfiler* profiler = nullptr;
    int refreshes = 0;
};

TEST_F(ProfilerTest, SteadyFiftyFramesASecondRefreshOnceASecond) {
    Tick(0.02);  // Start runs before the first Update
    refreshes = 0;
    for (int second = 1; second <= 3; ++second) {
        TickFrames(50, 0.02);
        EXPECT_EQ(refreshes, second);
        EXPECT_NEAR(profiler->FPS(), 50.0f, 1.0f);
    }
}

TEST_F(ProfilerTest, FramesLongerThanTheIntervalRefreshEveryFrame) {
    profiler->RefreshInterval = 0.01f;
    Tick(0.02);
    refreshes = 0;
    for (int i = 1; i <= 5; ++i) {
        Tick(0.02);
        EXPECT_FLOAT_EQ(profiler->FPS(), 50.0f);
        EXPECT_EQ(refreshes, i);
    }
    // Those frames never entered the window: a 1 s window now needs its own four 0.3 s frames.
    profiler->RefreshInterval = 1.0f;
    TickFrames(3, 0.3);
    EXPECT_EQ(refreshes, 5);
    Tick(0.3);
    EXPECT_EQ(refreshes, 6);
}

TEST_F(ProfilerTest, TheRemainderCarriesIntoTheNextWindow) {
    // Four frames of 0.3 s: 1.2 s, rate 4 / 1.2, 0.2 s carried; three more frames reach 1.1 s.
    for (int i = 0; i < 4; ++i) profiler->Measure(0.3f);
    EXPECT_EQ(refreshes, 1);
    EXPECT_NEAR(profiler->FPS(), 4.0f / 1.2f, 1e-4f);
    for (int i = 0; i < 3; ++i) profiler->Measure(0.3f);
    EXPECT_EQ(refreshes, 2);
    EXPECT_NEAR(profiler->FPS(), 3.0f / 1.1f, 1e-4f);
}

TEST_F(ProfilerTest, ZeroLengthFramesAreSkipped) {
    profiler->RefreshInterval = 0.0f;
    profiler->Measure(0.0f);
    EXPECT_EQ(profiler->FPS(), 0.0f);
    EXPECT_EQ(refreshes, 0);
    profiler->Measure(0.25f);
    EXPECT_FLOAT_EQ(profiler->FPS(), 4.0f);
}

TEST_F(ProfilerTest, DisablingStopsMeasuringAndTheProfilerThenResumesTheWindow) {
    Tick(0.3);  // Start and the first measured frame
    EXPECT_TRUE(engine::Profiler::enabled);
    TickFrames(2, 0.3);  // 0.9 s in the window
    profiler->SetEnabled(false);
    EXPECT_FALSE(engine::Profiler::enabled);
    TickFrames(10, 0.3);
    EXPECT_EQ(refreshes, 0);
    profiler->SetEnabled(true);
    EXPECT_TRUE(engine::Profiler::enabled);
    TickFrames(2, 0.3);  // 1.2 s at the first: the window kept its three frames
    EXPECT_EQ(refreshes, 1);
    EXPECT_NEAR(profiler->FPS(), 4.0f / 1.2f, 1e-4f);
}

TEST_F(ProfilerTest, MemoryFiguresReadInMebibytes) {
    EXPECT_FLOAT_EQ(QVProfiler::ToMiB(524288), 0.5f);
    EXPECT_FLOAT_EQ(QVProfiler::ToMiB(3u << 20), 3.0f);
    // The C heap's figures (the sanitizers' allocator may report none): reserved covers used.
    EXPECT_GE(profiler->TotalAllocMemory(), profiler->TotalUsedMemory());

    EXPECT_EQ(profiler->ManagedUsedMemory(), 0.0f);  // no script state registered
    engine::lua::LuaState state;
    engine::Profiler::SetScriptState(&state);
    const float before = profiler->ManagedUsedMemory();
    EXPECT_NEAR(before, state.MemoryKilobytes() / 1024.0f, 1.0f / 1024.0f);
    ASSERT_TRUE(state.DoString("big = {} for i = 1, 200000 do big[i] = i end"));
    EXPECT_GT(profiler->ManagedUsedMemory(), before + 1.0f);
    EXPECT_EQ(profiler->ManagedAllocMemory(), profiler->ManagedUsedMemory());
    state.Close();
    EXPECT_EQ(profiler->ManagedUsedMemory(), 0.0f);
}

}  // namespace
}  // namespace qvtest
