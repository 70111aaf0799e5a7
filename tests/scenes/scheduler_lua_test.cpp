// The scheduler as the scripts reach it through the binding layer.
#include <gtest/gtest.h>

#include "bindings/Bindings.h"
#include "engine/lua/LuaBinder.h"
#include "tests/scenes/SchedulerFixture.h"

namespace {

// Binds the native classes into the fixture's Lua state, so these tests call the scheduler by its
// script name and then check the C++ side.
class SchedulerLuaTest : public qvtest::SchedulerTest {
protected:
    void SetUp() override {
        // The base SetUp has to come first, because BindAll below works on the state that the
        // fixture holds.
        SchedulerTest::SetUp();
        qv::RegisterBindings();
        engine::lua::LuaBinder::BindAll(state.L());
    }
    // A Lua assert that fails makes DoString return false, and the script text is printed to show
    // which chunk it was.
    void Run(const std::string& code) { EXPECT_TRUE(state.DoString(code)) << code; }
};

TEST_F(SchedulerLuaTest, ScriptsRegisterSwitchAndQueryTheScheduler) {
    Run(R"(
        local S = SceneSchedulerNative
        S.AddScene(1, "Scene_Town")
        S.SetMainScene(1, "Scene_Town")
        S.AddScene(2, "Scene_Guild")
        S.SetMainScene(2, "Scene_Guild")
        S.SetPreloadScene(2)
        S.SetNeedLoading(false, true)
        S.SetFadeDuration(0.25)
        S.SetForceGC(true)
        S.NextGotoGC()
    )");
    EXPECT_FALSE(Sched().NeedLoading);
    // The script passed (false, true): the first value lands in NeedLoading, the second in
    // KeepLoading.
    EXPECT_TRUE(Sched().KeepLoading);
    EXPECT_FLOAT_EQ(Sched().FadeDuration, 0.25f);
    EXPECT_TRUE(Sched().ForceGC);
    EXPECT_TRUE(S::NextGotoGCFlag);
    EXPECT_TRUE(Sched().Groups.at(2)->NeedPreload);

    // order and busyAtOnce are globals on purpose: the functions fill order in later frames and a
    // separate chunk reads both.
    Run(R"(
        order = {}
        SceneSchedulerNative.Goto(1,
            function() order[#order + 1] = "loaded" end,
            function() order[#order + 1] = "finished" end,
            function(arg) order[#order + 1] = "check"; return true end,
            0.5)
        busyAtOnce = SceneSchedulerNative.IsBusy()
    )");
    ASSERT_TRUE(TickUntil([] { return !S::IsBusy(); }, 240));
    Run(R"(
        local S = SceneSchedulerNative
        assert(busyAtOnce == true)
        assert(table.concat(order, ",") == "check,loaded,finished", table.concat(order, ","))
        assert(S.IsBusy() == false)
        assert(S.Find("TownRoot/Npc_root/Npc_1").name == "Npc_1")
        assert(S.Find("GuildRoot").name == "GuildRoot")
        assert(S.Find("Nowhere") == nil)
        local p = S.GetLoadProgress()
        assert(math.abs(p - 0.5) < 1e-6, p)
        S.ClearScene(1)
    )");
    // Clearing one alias unloads its scene but keeps the loader entry; at() would throw if the
    // entry were gone.
    EXPECT_FALSE(Sched().SceneLoaders.at("Scene_Town")->IsLoaded());
    // Without an argument the groups themselves go, and the temporary scene becomes the active
    // one.
    Run("SceneSchedulerNative.ClearScene()");
    EXPECT_TRUE(Sched().Groups.empty());
    EXPECT_TRUE(Active("_TEMPSCENE_"));
    // Script functions may be nil.
    Run(R"(
        SceneSchedulerNative.AddScene(3, "Scene_Guild")
        SceneSchedulerNative.SetMainScene(3, "Scene_Guild")
        SceneSchedulerNative.Goto(3, nil, nil, nil, 0)
    )");
    ASSERT_TRUE(TickUntil([] { return !S::IsBusy(); }, 240));
    EXPECT_EQ(Sched().CurrentAlias, 3);
}

}  // namespace
