// When a switch collects memory (mode, ForceGC, NextGotoGC, the 600 s interval), the window in
// which the bundle layer sees it, and the clean-up calls in order.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/core/Clock.h"
#include "engine/core/MemoryCleanup.h"
#include "engine/core/Time.h"
#include "resources/ResourcesLinks.h"
#include "tests/scenes/SchedulerFixture.h"

namespace {

using qv::SceneSchedulerGCMode;
using qvtest::SchedulerTest;

TEST_F(SchedulerTest, TheModeAndTheFlagsDecideWhichSwitchesCollect) {
    struct Row {
        SceneSchedulerGCMode mode;
        bool force, next;
        double wait;  // real seconds before the switch
        bool collects;
    };
    using M = SceneSchedulerGCMode;
    const Row rows[] = {
        {M::ALWAYS, false, false, 0, false},
        {M::ALWAYS, true, false, 0, true},
        {M::ALWAYS, false, true, 0, true},
        {M::ON_CHANGE_SCENE, true, false, 0, false},
        {M::ON_CHANGE_SCENE, false, true, 0, true},
        {M::TIME_INTERVAL, false, true, 10, false},
        {M::TIME_INTERVAL, false, true, 601, true},
        {M::TIME_INTERVAL, true, false, 601, false},
    };
    lua_register(state.L(), "gcNow", [](lua_State* L) {
        lua_pushboolean(L, qv::SceneSchedulerNative::IsGCInThisLoading());
        return 1;
    });
    ASSERT_TRUE(state.DoString("function atFinish() gcAtFinish = gcNow() end"));
    RegisterSampleGroups();
    Switch(1);
    Settle();
    int alias = 1;
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(i++);
        S::GCMode = row.mode;
        S::LastGCTime = engine::Time::realtimeSinceStartup();
        dynamic_cast<engine::ManualClock&>(engine::Clock::Source()).Advance(row.wait);
        S::SetForceGC(row.force);
        if (row.next) S::NextGotoGC();
        engine::MemoryCleanup::Clear();
        log.Clear();

        alias = alias == 1 ? 3 : 1;
        S::Goto(alias, {}, state.GetFunction("atFinish"), {}, 0);
        EXPECT_EQ(S::IsGCInThisLoading(), row.collects) << "decided in the first step, inside Goto";
        EXPECT_EQ(qv::ResourcesLinks::IsGCInThisLoading(), row.collects) << "the bundle layer's view";
        ASSERT_TRUE(TickUntil([] { return !S::IsBusy(); }, 240));
        EXPECT_TRUE(state.DoString("assert(gcAtFinish == false)")) << "cleared just before onFinished";
        EXPECT_FALSE(S::NextGotoGCFlag) << "cleared by the switch, collecting or not";
        EXPECT_FALSE(S::IsGCInThisLoading());
        const std::vector<std::string> expected =
            row.collects ? std::vector<std::string>{"GC.Collect", "Caching.ClearCache", "Resources.UnloadUnusedAssets"}
                         : std::vector<std::string>{};
        EXPECT_EQ(engine::MemoryCleanup::Steps(), expected);
        EXPECT_EQ(log.Contains("[SceneSchedulerGCMode.TIME_INTERVAL GC]"),
                  row.mode == M::TIME_INTERVAL && row.collects);
        Settle();
    }
}

TEST_F(SchedulerTest, TheModeFollowsTheDeviceMemoryLevel) {
    struct Row {
        qv::DeviceLevel level;
        SceneSchedulerGCMode mode;
    };
    const Row rows[] = {
        {qv::DeviceLevel::Low, SceneSchedulerGCMode::ALWAYS},
        {qv::DeviceLevel::Medium, SceneSchedulerGCMode::ON_CHANGE_SCENE},
        {qv::DeviceLevel::High, SceneSchedulerGCMode::TIME_INTERVAL},
    };
    for (const Row& row : rows) {
        memoryLevel = row.level;
        dynamic_cast<engine::ManualClock&>(engine::Clock::Source()).Advance(5);
        auto* other = engine::GameObject::Create("Scheduler")->AddComponent<qv::SceneSchedulerNative>();
        EXPECT_EQ(S::GCMode, row.mode);
        EXPECT_EQ(S::Instance(), other);
        EXPECT_FLOAT_EQ(S::LastGCTime, engine::Time::realtimeSinceStartup());
    }
}

}  // namespace
