// Scene groups as sets, the registry's argument checks and the progress figure.
#include <gtest/gtest.h>

#include <set>

#include "tests/scenes/SchedulerFixture.h"

namespace {

using qv::SceneGroup;
using qv::SceneLoader;
using qvtest::SchedulerTest;

std::set<std::string> Names(const SceneGroup& g) {
    std::set<std::string> out;
    for (const auto& l : g.Loaders()) out.insert(l->SceneName);
    return out;
}

TEST(SceneGroupSets, UnionIntersectionAndSymmetricDifference) {
    auto a = std::make_shared<SceneLoader>("A");
    auto b = std::make_shared<SceneLoader>("B");
    auto c = std::make_shared<SceneLoader>("C");
    SceneGroup ab, bc;
    ab.AddSceneLoader(a);
    ab.AddSceneLoader(b);
    ab.AddSceneLoader(a);
    bc.AddSceneLoader(b);
    bc.AddSceneLoader(c);
    ab.SetMainScene("B");
    ab.NeedPreload = true;
    struct Row {
        const char* what;
        std::shared_ptr<SceneGroup> result;
        std::set<std::string> names;
    };
    const Row rows[] = {
        {"EMPTY with AB", SceneGroup::EMPTY()->Union(ab), {"A", "B"}},
        {"AB with BC", ab.Union(bc), {"A", "B", "C"}},
        {"AB and BC", ab.Intersection(bc), {"B"}},
        {"AB differs from itself", ab.Difference(ab), {}},
        {"AB differs from BC", ab.Difference(bc), {"A", "C"}},
        {"(AB and BC) differs from AB", ab.Intersection(bc)->Difference(ab), {"A"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Names(*row.result), row.names);
        EXPECT_EQ(row.result->MainScene(), nullptr);
        EXPECT_FALSE(row.result->NeedPreload);
    }
    EXPECT_EQ(ab.Loaders().size(), 2u) << "a loader is held once";
    EXPECT_EQ(ab.MainScene(), b.get());
    ab.SetMainScene("Z");
    EXPECT_EQ(ab.MainScene(), b.get()) << "an unknown name keeps the main scene";

    // A target keeps its own main scene and flag; B's loaders go in first.
    auto target = std::make_shared<SceneGroup>();
    target->AddSceneLoader(c);
    target->SetMainScene("C");
    target->NeedPreload = true;
    auto joined = bc.Union(ab, target);
    EXPECT_EQ(joined, target);
    EXPECT_EQ(Names(*joined), (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(joined->MainScene(), c.get());
    EXPECT_TRUE(joined->NeedPreload);
    EXPECT_TRUE(SceneGroup::EMPTY()->Loaders().empty());

    SceneGroup empty;
    EXPECT_TRUE(empty.IsLoaded());
    EXPECT_FLOAT_EQ(empty.LoadProgress(), 1);
    EXPECT_FALSE(ab.IsLoaded());
    EXPECT_FLOAT_EQ(ab.LoadProgress(), 0);
}

TEST_F(SchedulerTest, TheRegistryRefusesBadArgumentsAndSharesOneLoaderPerScene) {
    S::AddScene(0, "Scene_Town");
    EXPECT_TRUE(log.Contains("[SceneLoad] Invalid argument to add scene. alias=0, sceneName=Scene_Town"));
    S::AddScene(5, "");
    EXPECT_TRUE(log.Contains("[SceneLoad] Invalid argument to add scene. alias=5, sceneName="));
    EXPECT_TRUE(Sched().Groups.empty());
    EXPECT_TRUE(Sched().SceneLoaders.empty());
    S::SetMainScene(7, "Scene_Town");
    S::SetPreloadScene(7);
    EXPECT_TRUE(Sched().Groups.empty());

    S::AddScene(5, "Scene_Town");
    S::AddScene(6, "Scene_Town");
    ASSERT_EQ(Sched().SceneLoaders.size(), 1u);
    EXPECT_EQ(Sched().Groups.at(5)->Loaders()[0], Sched().Groups.at(6)->Loaders()[0]);
    S::SetMainScene(5, "Scene_Town");
    Switch(5);
    EXPECT_TRUE(Sched().Groups.at(6)->IsLoaded()) << "loading alias 5 loads alias 6's shared loader";
}

TEST_F(SchedulerTest, ProgressMixesTheGroupAndTheScriptsCheckByWeight) {
    RegisterSampleGroups();
    struct Row {
        float weight;
        int polls;  // the check answers true at this call (the first call is the start check)
        float expected;
    };
    // After the switch the group is loaded (progress 1) and the check ran polls - 1 polls.
    const Row rows[] = {
        {0, 31, 1.0f},
        {1, 31, 0.5f},
        {0.5f, 31, 0.75f},
        {1, 91, 0.75f},
    };
    int alias = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.weight);
        state.DoString("checks = 0");
        alias = alias == 1 ? 3 : 1;
        Switch(alias, "", CheckAfter(row.polls + 0), row.weight, 400);
        EXPECT_EQ(Sched().CheckCount, row.polls - 1);
        EXPECT_NEAR(S::GetLoadProgress(), row.expected, 1e-5);
        Settle();
    }
    // The check's one argument: an array holding one empty text.
    EXPECT_TRUE(state.DoString("assert(type(checkArg) == 'table' and #checkArg == 1 and checkArg[1] == '')"));
}

TEST_F(SchedulerTest, ALoaderFollowsItsOperationsProgressWhileLoading) {
    RegisterSampleGroups();
    S::Goto(3, {}, {}, {}, 0);
    const qv::SceneLoader& guild = *Sched().SceneLoaders.at("Scene_Guild");
    std::set<float> seen;
    while (S::IsBusy()) {
        seen.insert(guild.LoadProgress());
        Tick();
    }
    EXPECT_TRUE(seen.count(0.9f)) << "the bar moves with the operation";
    EXPECT_FLOAT_EQ(guild.LoadProgress(), 1);
}

}  // namespace
