// Scene switches stepped frame by frame on the sample scenes: the displays, the shown and
// hidden sets, the active scene, refusals, preload groups and clearing.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "resources/AssetBundleModule.h"
#include "tests/scenes/SchedulerFixture.h"

namespace {

using qvtest::SchedulerTest;

// What the player sees during a switch: nothing, the fade alone, or the Loading scene together
// with its panel.
enum class Display { None, Fade, Scene };

// The rows form one sequence: each switch starts from the scenes and the alias that the row before
// it left behind. Reordering them changes which groups are already loaded, and with that the
// expected display.
TEST_F(SchedulerTest, SwitchesShowTheTargetHideTheRestAndPickTheirDisplay) {
    RegisterSampleGroups();
    struct Row {
        const char* what;
        int alias;
        bool needLoading, keepLoading;
        bool bundleInFlight;
        Display display;
        bool town, home;  // shown
        const char* active;
    };
    const Row rows[] = {
        {"first switch from alias 0, scenes to load", 1, true, false, false, Display::Scene, true, false, "Scene_Town"},
        {"a loader shared with alias 1; the home from its bundle", 2, true, false, false, Display::Scene, true, true,
         "Scene_Home"},
        {"back to a loaded group", 1, true, false, false, Display::None, true, false, "Scene_Town"},
        {"KeepLoading on a loaded group", 2, true, true, false, Display::Fade, true, true, "Scene_Home"},
        {"no loading wanted, but bundles loading", 1, false, false, true, Display::Fade, true, false, "Scene_Town"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        S::SetNeedLoading(row.needLoading, row.keepLoading);
        // Starts a bundle load that has nothing to do with the target group. The target is loaded
        // and no loading is wanted, yet the pending bundle alone is enough to bring up the fade.
        if (row.bundleInFlight) {
            qv::AssetBundleModule::GetInst()->LoadSceneAsync("Scene_Battle", {});
            ASSERT_TRUE(qv::AssetBundleModule::IsLoadingAB());
        }
        // Switch reports what was on display while it ran, so the three flags below are checked
        // against that record and not against the state after the end.
        Seen seen = Switch(row.alias, "s");
        EXPECT_EQ(Calls(), "s.loaded;s.finished;");
        // Scene sets both loadingScene and panel, Fade sets only fade, and None leaves the three
        // false. A row therefore also fails when two displays appear together.
        EXPECT_EQ(seen.loadingScene, row.display == Display::Scene);
        EXPECT_EQ(seen.panel, row.display == Display::Scene);
        EXPECT_EQ(seen.fade, row.display == Display::Fade);
        EXPECT_EQ(Sched().CurrentAlias, row.alias);
        EXPECT_EQ(Shown("Scene_Town", "TownRoot"), row.town);
        EXPECT_EQ(Shown("Scene_Home", "HomeRoot"), row.home);
        EXPECT_TRUE(Active(row.active));
        // With nothing to load and nothing to display, the switch completes during the call
        // itself, so no frame is counted.
        if (row.display == Display::None) {
            EXPECT_EQ(seen.frames, 0) << "finished inside Goto";
        }
        // The displays may outlast the switch by some frames; they are checked for removal only
        // after settling, which also gives the next row a clean start.
        Settle();
        EXPECT_FALSE(engine::SceneManager::GetSceneByName("Loading").IsValid());
        EXPECT_FALSE(qv::LoadingManager::LoadingPanel);
        EXPECT_FALSE(qv::UI_FadeInOut_Manager::IsExist());
    }
    // The town's canvas and game manager roots went at its load; its other roots stay.
    EXPECT_EQ(Root("Scene_Town", "UICanvas"), nullptr);
    EXPECT_EQ(Root("Scene_Town", "GameManager"), nullptr);
    EXPECT_NE(Root("Scene_Town", "TownLight"), nullptr);
    // The home scene came from its bundle.
    EXPECT_TRUE(Sched().SceneLoaders.at("Scene_Home")->BundleLoaded());
}

// Covers two different refusals: a Goto while another switch runs, and a Goto to the alias that is
// already current.
TEST_F(SchedulerTest, ASecondGotoInTheSameFrameIsRefusedAndTheRunningSwitchKeepsItsFunctions) {
    RegisterSampleGroups();
    S::Goto(3, Mark("first.loaded"), Mark("first.finished"), {}, 0);
    ASSERT_TRUE(S::IsBusy());
    engine::lua::LuaFunction refusedLoaded = Mark("second.loaded");
    // The function is kept in a local so that its release can be checked after the refused call.
    S::Goto(1, refusedLoaded, Mark("second.finished"), {}, 0);
    // The message names scene 0 although the switch to 3 is running: CurrentAlias still holds the
    // old group until the switch ends.
    EXPECT_TRUE(log.Contains("[SceneLoad] Scene(0) is loading... you can NOT go to the specified scene(1)"));
    EXPECT_FALSE(refusedLoaded.IsAlive()) << "a refused Goto releases its functions";
    ASSERT_TRUE(TickUntil([] { return !S::IsBusy(); }, 240));
    // Only the first pair ran; had the refused call replaced the stored functions, the second
    // names would show up here.
    EXPECT_EQ(Calls(), "first.loaded;first.finished;");
    EXPECT_EQ(Sched().CurrentAlias, 3);
    EXPECT_FALSE(Sched().OnFinished.IsAlive()) << "the switch released its functions at its end";

    // Alias 3 is current now, so the call is refused without starting a switch, and its loaded
    // function is not called either.
    S::Goto(3, Mark("again.loaded"), {}, {}, 0);
    EXPECT_TRUE(log.Contains("[SceneLoad] Scene(3) is the current scene."));
    EXPECT_FALSE(S::IsBusy());
    EXPECT_EQ(Calls(), "");
}

// Group 3 is marked for preload and then loaded by the switch to group 1, which must show only its
// own scene.
TEST_F(SchedulerTest, APreloadGroupLoadsWithTheNextSwitchAndStaysHidden) {
    RegisterSampleGroups();
    S::SetPreloadScene(3);
    Switch(1);
    // Loaded and shown are separate states: the guild scene is in memory while its root stays
    // hidden.
    EXPECT_TRUE(Sched().SceneLoaders.at("Scene_Guild")->IsLoaded());
    EXPECT_FALSE(Shown("Scene_Guild", "GuildRoot"));
    EXPECT_TRUE(Shown("Scene_Town", "TownRoot"));
    EXPECT_TRUE(Active("Scene_Town"));
    Settle();
    // The later switch to the preloaded group swaps the two: the guild root is shown, the town
    // root hidden.
    Switch(3);
    EXPECT_TRUE(Shown("Scene_Guild", "GuildRoot"));
    EXPECT_FALSE(Shown("Scene_Town", "TownRoot"));
    EXPECT_TRUE(Active("Scene_Guild"));
}

// A full clear in the middle of a switch has to reset the busy, loading and GC states, the groups,
// the loaders and the loading display, and must leave no callback pending.
TEST_F(SchedulerTest, ClearSceneMidSwitchStopsItAndTheNextSwitchRemovesTheTemporaryScene) {
    RegisterSampleGroups();
    S::Goto(2, Mark("cut.loaded"), Mark("cut.finished"), {}, 0);
    // Two frames bring the switch under way without finishing it; the assertion after it guards
    // that assumption.
    TickFrames(2);
    ASSERT_TRUE(S::IsBusy());
    S::ClearScene();
    EXPECT_FALSE(S::IsBusy());
    EXPECT_FALSE(S::IsInLoading());
    EXPECT_FALSE(S::IsGCInThisLoading());
    // The full clear sets the alias back to 0, unlike clearing a single group, which keeps it.
    EXPECT_EQ(Sched().CurrentAlias, 0);
    EXPECT_TRUE(Sched().Groups.empty());
    EXPECT_TRUE(Sched().SceneLoaders.empty());
    EXPECT_TRUE(Active("_TEMPSCENE_"));
    EXPECT_FALSE(qv::LoadingManager::LoadingPanel);
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Loading").IsValid());
    // Thirty more frames give a leftover step of the cut switch time to call its functions; none
    // may arrive.
    TickFrames(30);
    EXPECT_EQ(Calls(), "");

    // The clear emptied the groups, so they must be registered again before alias 3 can be
    // reached.
    RegisterSampleGroups();
    Switch(3, "next");
    EXPECT_EQ(Calls(), "next.loaded;next.finished;");
    // The temporary scene only stood in while no group was loaded; the next completed switch
    // unloads it.
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("_TEMPSCENE_").IsValid());
    EXPECT_TRUE(Active("Scene_Guild"));
}

// Clearing one group unloads its scenes but does not touch CurrentAlias, so the scheduler still
// regards that group as the current one.
TEST_F(SchedulerTest, ClearingTheShownGroupKeepsItsAliasSoGotoToItIsRefused) {
    RegisterSampleGroups();
    Switch(1);
    Settle();
    S::ClearScene(1);
    EXPECT_FALSE(Sched().SceneLoaders.at("Scene_Town")->IsLoaded());
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Scene_Town").IsValid());
    EXPECT_EQ(Sched().CurrentAlias, 1);
    S::Goto(1, {}, {}, {}, 0);
    EXPECT_TRUE(log.Contains("[SceneLoad] Scene(1) is the current scene."));
    EXPECT_FALSE(S::IsBusy());
    // Another group's switch loads it again with new roots.
    Switch(2);
    // Group 2 shares the town scene with group 1, so switching to it loads the town that the clear
    // had unloaded.
    EXPECT_TRUE(Shown("Scene_Town", "TownRoot"));
}

// Two incomplete targets end differently: an undefined alias is refused before anything starts,
// while a group without a main scene is switched to but leaves the active scene alone.
TEST_F(SchedulerTest, UndefinedGroupsAndAGroupWithoutMainSceneEndCleanly) {
    RegisterSampleGroups();
    S::Goto(9, Mark("x.loaded"), {}, {}, 0);
    EXPECT_TRUE(log.Contains("[SceneLoad] to-scene(9) is undefined"));
    EXPECT_FALSE(S::IsBusy());
    EXPECT_EQ(Calls(), "");

    S::AddScene(4, "Scene_Guild");  // no main scene
    Switch(1);
    Switch(4, "nomain");
    EXPECT_TRUE(log.Contains("[SceneLoad] to-scene(4) has no main scene; the active scene stays"));
    EXPECT_EQ(Calls(), "nomain.loaded;nomain.finished;");
    // Alias 4 becomes current, yet the town stays the active scene, because the group names no
    // main scene to take over.
    EXPECT_TRUE(Active("Scene_Town"));
    EXPECT_EQ(Sched().CurrentAlias, 4);
}

// A failed load must still end the switch, or the scheduler would stay busy and refuse later
// calls.
TEST_F(SchedulerTest, AScenThatCannotLoadEndsTheSwitchAndTheNextOneRetries) {
    S::AddScene(5, "Scene_Missing");
    S::SetMainScene(5, "Scene_Missing");
    Switch(5, "miss");
    EXPECT_TRUE(log.Contains("[SceneLoad]"));
    EXPECT_FALSE(Sched().SceneLoaders.at("Scene_Missing")->IsLoaded());
    // The alias stays at 0. Had it become 5, the second switch would be refused as current and
    // would not try the load again.
    EXPECT_EQ(Sched().CurrentAlias, 0);
    EXPECT_EQ(Calls(), "miss.finished;") << "the scripts' loading screen ends; nothing was loaded";
    Settle();
    EXPECT_FALSE(qv::LoadingManager::LoadingPanel);
    // The next switch asks again (and fails again the same way).
    log.Clear();
    Switch(5);
    EXPECT_TRUE(log.Contains("[SceneLoad] scene(5) could not be loaded"));
}

// The same failure with a group on screen: the target is given up, and the town stays shown,
// active and current.
TEST_F(SchedulerTest, AScenThatCannotLoadLeavesTheShownGroupShownAndActive) {
    RegisterSampleGroups();
    S::AddScene(5, "Scene_Missing");
    S::SetMainScene(5, "Scene_Missing");
    Switch(1);
    Settle();
    ASSERT_TRUE(Shown("Scene_Town", "TownRoot"));
    // The log is emptied so that the message expected below can only come from the switch that
    // follows.
    log.Clear();
    Switch(5, "miss");
    EXPECT_TRUE(log.Contains("[SceneLoad] scene(5) could not be loaded; scene(1) stays"));
    EXPECT_EQ(Calls(), "miss.finished;");
    EXPECT_EQ(Sched().CurrentAlias, 1);
    EXPECT_TRUE(Shown("Scene_Town", "TownRoot")) << "the source stays shown";
    EXPECT_TRUE(Active("Scene_Town")) << "and active";
    EXPECT_FALSE(S::IsBusy());
    Settle();
    EXPECT_FALSE(qv::LoadingManager::LoadingPanel);
    EXPECT_TRUE(Shown("Scene_Town", "TownRoot"));
    // The source is truly the current scene; the failed target is asked again.
    S::Goto(1, {}, {}, {}, 0);
    EXPECT_TRUE(log.Contains("[SceneLoad] Scene(1) is the current scene."));
    log.Clear();
    Switch(5);
    EXPECT_TRUE(log.Contains("[SceneLoad] scene(5) could not be loaded"));
    // A failed target does not block the scheduler: a switch to a group that can load still goes
    // through.
    Switch(2);
    EXPECT_EQ(Sched().CurrentAlias, 2);
    EXPECT_TRUE(Active("Scene_Home"));
}

// One function that raises an error is passed as the loaded, the finished and the check callback.
// Each error is logged under its own name, and the switch still reaches its end and sets the
// alias.
TEST_F(SchedulerTest, RaisingCallbacksAreLoggedAndTheSchedulerNeverStaysBusy) {
    RegisterSampleGroups();
    auto raising = state.GetFunction("raising");
    S::Goto(1, raising, raising, raising, 0);
    ASSERT_TRUE(TickUntil([] { return !S::IsBusy(); }, 240));
    EXPECT_TRUE(log.Contains("[SceneLoad] the onLoaded callback raised an error"));
    EXPECT_TRUE(log.Contains("[SceneLoad] the onFinished callback raised an error"));
    EXPECT_TRUE(log.Contains("[SceneLoad] checkLoading raised an error"));
    EXPECT_EQ(Sched().CurrentAlias, 1);
}

// Paths start with a root's name. The loaders are asked first, and an object outside their scenes
// is found by the global search.
TEST_F(SchedulerTest, FindLooksInEveryLoaderThenGlobally) {
    RegisterSampleGroups();
    Switch(2);
    Settle();
    engine::GameObject* npc = Root("Scene_Town", "TownRoot")->transform()->Find("Npc_root/Npc_1")->gameObject();
    struct Row {
        const char* path;
        engine::GameObject* expected;
        bool logged;
    };
    engine::GameObject* global = engine::GameObject::Create("GlobalThing");
    // A leading slash makes no difference. A path that matches nothing gives null and a log line,
    // while the empty path gives null silently.
    const Row rows[] = {
        {"TownRoot/Npc_root/Npc_1", npc, false},
        {"/TownRoot/Npc_root/Npc_1", npc, false},
        {"HomeRoot", Root("Scene_Home", "HomeRoot"), false},
        {"TownRoot/Nothing", nullptr, true},
        {"GlobalThing", global, false},
        {"", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        log.Clear();
        EXPECT_EQ(S::Find(row.path), row.expected);
        // The text is fixed to the one missing path, so the check is true for that row and false
        // for the others.
        EXPECT_EQ(log.Contains("[SceneSchedulerNative.Find]no this gameObject:TownRoot/Nothing"), row.logged);
    }
    // A loader that is not loaded answers false without a message.
    engine::GameObject* found = nullptr;
    // The town is loaded through the scheduler's own loader, but this separate one has loaded
    // nothing, and Find goes by its own state.
    qv::SceneLoader unloaded("Scene_Town");
    EXPECT_FALSE(unloaded.Find("TownRoot", found));
}

}  // namespace
