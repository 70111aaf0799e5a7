// Loaded-bundle records: referrers by type, root holds, delayed and immediate removal, the
// clean-up of a scene change and the reset.
#include <gtest/gtest.h>

#include "resources/LoadedAB.h"
#include "tests/resources/BundleFixture.h"

namespace {

using qv::AssetBundleModule;
using qv::LoadedABType;

// The tests go through the module's public calls and then read the static table of loaded records.
// A test keeps the shared pointer from Load, so it can still inspect a record after the bundle has
// left that table.
class ReleaseTest : public qvtest::BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        module = Module();
    }
    // Loads the bundle with the given referrer and type and settles the frame loop.
    std::shared_ptr<qv::LoadedAB> Load(const std::string& bundle, const std::string& referrer, LoadedABType type) {
        module->LoadAssetBundle(bundle, referrer, type, nullptr);
        Settle();
        // The key is the exact name that was asked for, so a bundle that loads under another name,
        // such as one with a variant suffix, gives null here.
        auto it = AssetBundleModule::LoadedBundles().find(bundle);
        return it == AssetBundleModule::LoadedBundles().end() ? nullptr : it->second;
    }
    bool Loaded(const std::string& bundle) { return AssetBundleModule::LoadedBundles().count(bundle) > 0; }
    // The order matters: the first call drops the root's hold on scene-type records, and the check
    // after it removes what has become free.
    void CleanUpSceneChange() {
        AssetBundleModule::ReleaseDependenceOnChangeScene();
        AssetBundleModule::CheckDelayRemoveAB();
    }
    AssetBundleModule* module = nullptr;
};

TEST_F(ReleaseTest, TwoRootHoldsNeedTwoReleases) {
    auto base = Load("base.vanta3d", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES);
    ASSERT_TRUE(base);
    // The bundle is already loaded, so this request only adds a second root hold. It takes effect
    // inside the call, and the count is read without settling again.
    module->LoadAssetBundle("base.vanta3d", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES,
                            nullptr);
    EXPECT_EQ(base->RootReferenceCount, 2);
    // The name comes without its extension, and an empty referrer releases one root hold. The
    // count goes from 2 to 1, and the root stays in the list as a single entry until the second
    // release.
    module->ReleaseResource("base", "", false);
    EXPECT_EQ(base->DependenciesBy, std::vector<std::string>{AssetBundleModule::RootReference});
    module->ReleaseResource("base", "", false);
    EXPECT_TRUE(base->IsNoDependenciesBy());
    EXPECT_FALSE(Loaded("base.vanta3d"));  // immediate mode during a clean-up loading
}

TEST_F(ReleaseTest, RootCountNeverGoesBelowZero) {
    auto base = Load("base.vanta3d", "Holder", LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE);
    ASSERT_TRUE(base);
    // The scene type makes the root hold the bundle without counting it: the count is 0 although
    // the root is a referrer.
    EXPECT_EQ(base->RootReferenceCount, 0);
    module->ReleaseResource("base", "Holder", false);
    ASSERT_TRUE(Loaded("base.vanta3d"));  // the root still holds it
    base->AddDependenciesBy("Other");
    // With the count already 0, dropping the root turns the record into an ordinary referrer-bound
    // one and leaves the count at 0, not -1. "Other" stays behind as its referrer.
    base->RemoveRootReference();
    EXPECT_EQ(base->Type, LoadedABType::UNLOAD_BY_DEPENDENCES);
    EXPECT_EQ(base->RootReferenceCount, 0);
    base->AddDependenciesBy(AssetBundleModule::RootReference);
    base->AddDependenciesBy(AssetBundleModule::RootReference);
    EXPECT_EQ(base->RootReferenceCount, 2);
    // Two root holds share one list entry, so removing one lowers the count from 2 to 1 and keeps
    // the entry. The list keeps the order of adding, with "Other" first.
    base->RemoveDependenciesBy(AssetBundleModule::RootReference);
    EXPECT_EQ(base->RootReferenceCount, 1);
    EXPECT_EQ(base->DependenciesBy, (std::vector<std::string>{"Other", AssetBundleModule::RootReference}));
}

TEST_F(ReleaseTest, ResidentIgnoresReferrersUntilTheReset) {
    auto base = Load("base.vanta3d", AssetBundleModule::RootReference, LoadedABType::RESIDENT);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->AssetCache.size(), 2u);  // all assets loaded on a device that is not Low
    base->AddDependenciesBy("x");
    base->RemoveDependenciesBy("x");
    // The list is empty although the load named the root as referrer and "x" was added: a resident
    // record stores neither.
    EXPECT_TRUE(base->IsNoDependenciesBy());
    CleanUpSceneChange();
    EXPECT_TRUE(Loaded("base.vanta3d"));
    // The asset is fetched before the reset, so its validity afterwards shows that the reset
    // destroys loaded assets as well as dropping the record.
    auto text = base->GetAsset("a.txt");
    module->AssetBundleModuleReset();
    EXPECT_FALSE(Loaded("base.vanta3d"));
    EXPECT_FALSE(text->IsValid());
}

TEST_F(ReleaseTest, ResidentTakesTheSceneTypeFromALaterRequest) {
    Load("base.vanta3d", AssetBundleModule::RootReference, LoadedABType::RESIDENT);
    // A request for a loaded resident bundle replaces its type at once and records the new holder.
    // From then on the record can be released like any scene-type one.
    module->LoadAssetBundle("base.vanta3d", "Holder", LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE, nullptr);
    auto base = AssetBundleModule::LoadedBundles().at("base.vanta3d");
    EXPECT_EQ(base->Type, LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE);
    module->ReleaseResource("base", "Holder", false);
    CleanUpSceneChange();
    EXPECT_FALSE(Loaded("base.vanta3d"));
}

TEST_F(ReleaseTest, SceneTypeGoesAtTheNextCleanUpOnceItsHolderLetGo) {
    Load("base.vanta3d", "Holder", LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE);
    // Releasing the holder leaves the root's own hold, which only the scene clean-up takes away.
    module->ReleaseResource("base", "Holder", false);
    EXPECT_TRUE(Loaded("base.vanta3d"));
    CleanUpSceneChange();
    EXPECT_FALSE(Loaded("base.vanta3d"));
}

TEST_F(ReleaseTest, RemovalByModeAndLoading) {
    struct Case {
        qv::AssetBundleReleaseMode mode;
        // Goes into the fixture's gcInLoading and stands for a release made during a clean-up
        // loading. Immediate mode removes at once only when it is true.
        bool gc;
        bool loadedAfterRelease;
        bool loadedAfterCheckWhenDue;
    } cases[] = {
        {qv::AssetBundleReleaseMode::IMMEDIATELY, true, false, false},
        {qv::AssetBundleReleaseMode::IMMEDIATELY, false, true, false},  // outside a clean-up: delayed
        {qv::AssetBundleReleaseMode::DELAY, true, true, false},
    };
    for (const auto& c : cases) {
        AssetBundleModule::SetReleaseMode(c.mode);
        gcInLoading = c.gc;
        // Each case has to end with the bundle gone, or this load would find the record of the
        // case before.
        auto base = Load("base.vanta3d", "Holder", LoadedABType::UNLOAD_BY_DEPENDENCES);
        ASSERT_TRUE(base);
        module->ReleaseResource("base", "Holder", false);
        EXPECT_EQ(Loaded("base.vanta3d"), c.loadedAfterRelease);
        if (c.loadedAfterRelease) {
            EXPECT_TRUE(AssetBundleModule::CheckInDelayRemoveList(base));
            AssetBundleModule::CheckDelayRemoveAB();  // not due yet: survives
            EXPECT_TRUE(Loaded("base.vanta3d"));
            // Sixteen frames with a step of 1.0 bring the entry past its delay. The same check
            // just before them has to leave it alone.
            TickFrames(16, 1.0);
            AssetBundleModule::CheckDelayRemoveAB();
        }
        EXPECT_EQ(Loaded("base.vanta3d"), c.loadedAfterCheckWhenDue);
        EXPECT_TRUE(AssetBundleModule::DelayRemoveList().empty());
    }
}

TEST_F(ReleaseTest, ARecordThatRegainsAReferrerLeavesTheDelayedListLoaded) {
    AssetBundleModule::SetReleaseMode(qv::AssetBundleReleaseMode::DELAY);
    auto base = Load("base.vanta3d", "Holder", LoadedABType::UNLOAD_BY_DEPENDENCES);
    module->ReleaseResource("base", "Holder", false);
    // The new referrer arrives while the record waits for removal. Once due, the check looks at
    // the referrers again, drops the entry and keeps the bundle.
    base->AddDependenciesBy("Again");
    TickFrames(16, 1.0);
    AssetBundleModule::CheckDelayRemoveAB();
    EXPECT_TRUE(Loaded("base.vanta3d"));
    EXPECT_FALSE(AssetBundleModule::CheckInDelayRemoveList(base));
}

TEST_F(ReleaseTest, RemovedBundleLeavesTheDelayedListSoANewLoadSurvivesTheCheck) {
    AssetBundleModule::SetReleaseMode(qv::AssetBundleReleaseMode::DELAY);
    auto old = Load("base.vanta3d", "Holder", LoadedABType::UNLOAD_BY_DEPENDENCES);
    module->ReleaseResource("base", "Holder", false);
    ASSERT_TRUE(AssetBundleModule::CheckInDelayRemoveList(old));
    // Removing the bundle directly also has to clear its waiting entry. An entry left behind would
    // fall due later, when the same name may belong to a newly loaded record.
    AssetBundleModule::RemoveAssetBundle("base.vanta3d");
    EXPECT_TRUE(AssetBundleModule::DelayRemoveList().empty());
    auto fresh = Load("base.vanta3d", "NewHolder", LoadedABType::UNLOAD_BY_DEPENDENCES);
    ASSERT_TRUE(fresh);
    TickFrames(16, 1.0);
    AssetBundleModule::CheckDelayRemoveAB();
    EXPECT_TRUE(Loaded("base.vanta3d"));
}

TEST_F(ReleaseTest, StreamedSceneBundleGoesWithItsLastReferrerInEveryMode) {
    for (auto mode : {qv::AssetBundleReleaseMode::DELAY, qv::AssetBundleReleaseMode::IMMEDIATELY}) {
        AssetBundleModule::SetReleaseMode(mode);
        // An ordinary bundle would be delayed in both modes with this flag off, so an immediate
        // removal here can only come from the bundle being a streamed scene.
        gcInLoading = false;
        Load("scene_arena.vanta3d", "Holder", LoadedABType::UNLOAD_BY_DEPENDENCES);
        module->ReleaseResource("scene_arena", "Holder", false);
        EXPECT_FALSE(Loaded("scene_arena.vanta3d"));
    }
}

TEST_F(ReleaseTest, ReleasingAVariantFindsTheBundleItLoaded) {
    module->SetLanguageVariantName("v2");
    module->LoadBundleAsset("skin.vanta3d", "which.txt", LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr, "", "", true);
    Settle();
    ASSERT_TRUE(Loaded("skin.vanta3d.v2"));
    // The caller releases by the plain name "skin", while the table holds "skin.vanta3d.v2". The
    // release has to apply the variant again to find the record.
    module->ReleaseResource("skin", "", false);
    EXPECT_FALSE(Loaded("skin.vanta3d.v2"));
}

TEST_F(ReleaseTest, UnloadingADependantReleasesItsDependencies) {
    auto top = Load("top.vanta3d", "Holder", LoadedABType::UNLOAD_BY_DEPENDENCES);
    ASSERT_TRUE(top);
    auto mid = AssetBundleModule::LoadedBundles().at("mid.vanta3d");
    // A dependency lists its dependant's full bundle name as referrer, extension included.
    EXPECT_EQ(mid->DependenciesBy, std::vector<std::string>{"top.vanta3d"});
    // One release is enough for the whole chain: as each record is removed, it gives up its hold
    // on the bundles it needed.
    module->ReleaseResource("top", "Holder", false);
    EXPECT_FALSE(Loaded("top.vanta3d"));
    EXPECT_FALSE(Loaded("mid.vanta3d"));
    EXPECT_FALSE(Loaded("base.vanta3d"));
}

TEST_F(ReleaseTest, LookupWithAMissingDependencyRecordsTheReferrerButGivesNull) {
    auto top = Load("top.vanta3d", "Holder", LoadedABType::UNLOAD_BY_DEPENDENCES);
    auto base = AssetBundleModule::LoadedBundles().at("base.vanta3d");
    base->AddDependenciesBy("Pin");
    // Direct removal ignores referrers: the bundle goes although "Pin" and its dependant still
    // hold it.
    AssetBundleModule::RemoveAssetBundle("base.vanta3d");
    EXPECT_EQ(AssetBundleModule::GetLoadedAssetBundle("top.vanta3d", "Late"), nullptr);
    // The lookup adds "Late" before it finds the dependency missing, so a null result still leaves
    // a referrer on the record.
    EXPECT_EQ(top->DependenciesBy, (std::vector<std::string>{"Holder", "Late"}));
}

TEST_F(ReleaseTest, FailuresAreLoggedAndChangeNothing) {
    auto base = Load("base.vanta3d", "Holder", LoadedABType::UNLOAD_BY_DEPENDENCES);
    base->AddDependenciesBy("");
    EXPECT_TRUE(log.Contains("[AddDependenciesBy]_sDependenciesBy is empty:base.vanta3d"));
    base->RemoveDependenciesBy("Stranger");
    EXPECT_TRUE(
        log.Contains("[RemoveDependecciesBy]no this dependencies by, bundle:base.vanta3d, dependencies by:Stranger"));
    AssetBundleModule::RemoveAssetBundle("nothing.vanta3d");
    EXPECT_TRUE(log.Contains("[RemoveAssetBundleBundle]no this loaded bundle:nothing.vanta3d"));
    // With true as the last argument the name is taken as a prefab's, not a bundle's, so an
    // unknown one fails in the prefab lookup.
    module->ReleaseResource("Nobody", "", true);
    EXPECT_TRUE(log.Contains("[LoadPrefabAsync]no this prefab:Nobody"));
    EXPECT_TRUE(Loaded("base.vanta3d"));
}

}  // namespace
