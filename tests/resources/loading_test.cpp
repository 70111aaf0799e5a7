// Bundle load tasks and asset requests: merged requests, dependency order, sprites loaded all at
// once, synchronous reads that need a preload, failed opens, masked package bundles.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/TextAsset.h"
#include "engine/core/Time.h"
#include "foundation/Client.h"
#include "resources/LoadedAB.h"
#include "tests/resources/BundleFixture.h"
#include "tests/support/RawZip.h"

namespace {

using qv::AssetBundleModule;
using qv::LoadedABType;

// The module is fetched once per test after the base fixture is ready. Tests then make requests
// and drive the frames themselves, with Tick for a single step or Settle when the frames in
// between don't matter.
class LoadingTest : public qvtest::BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        module = Module();
    }
    // Asks the static table of loaded bundles. It uses count, so a bundle that failed or was never
    // requested gives false instead of throwing as at() would.
    bool Loaded(const std::string& bundle) { return AssetBundleModule::LoadedBundles().count(bundle) > 0; }
    AssetBundleModule* module = nullptr;
};

// Both requests are made before any Tick, so the second finds the first still under way and has to
// join it.
TEST_F(LoadingTest, TwoRequestsForOneAssetShareOneTaskAndOneLoad) {
    std::vector<std::pair<int, std::shared_ptr<engine::Asset>>> got;
    module->LoadBundleAsset(
        "top.vanta3d", "Top_Item", LoadedABType::UNLOAD_BY_DEPENDENCES,
        [&](std::shared_ptr<engine::Asset> a) { got.emplace_back(engine::Time::frameCount, a); }, "", "", true);
    module->LoadBundleAsset(
        "top.vanta3d", "Top_Item", LoadedABType::UNLOAD_BY_DEPENDENCES,
        [&](std::shared_ptr<engine::Asset> a) { got.emplace_back(engine::Time::frameCount, a); }, "", "", true);
    EXPECT_EQ(AssetBundleModule::LoadTaskCount(), 3u);  // top, mid, base: one task each
    // The bundle is not loaded yet, so neither request may answer from inside its own call.
    EXPECT_TRUE(got.empty());
    bool sawOneAssetLoad = false;
    // Steps frame by frame, because a running asset load can only be seen between two Ticks. The
    // limit of ten frames turns a lost callback into a failed size check instead of an endless
    // loop.
    for (int i = 0; i < 10 && got.size() < 2; ++i) {
        Tick();
        if (AssetBundleModule::AssetLoadCount() == 1) sawOneAssetLoad = true;
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(sawOneAssetLoad);
    // The stored frame numbers show that both callers were served in the same frame. The pointer
    // comparison below shows that they share one asset object.
    EXPECT_EQ(got[0].first, got[1].first);
    ASSERT_TRUE(got[0].second);
    EXPECT_EQ(got[0].second, got[1].second);
    // The load is merged but the references are not: two root requests leave a count of 2, even
    // though the file was opened by one task.
    EXPECT_EQ(AssetBundleModule::LoadedBundles().at("top.vanta3d")->RootReferenceCount, 2);
    EXPECT_FALSE(AssetBundleModule::IsLoadingAB());
}

TEST_F(LoadingTest, DependenciesAreRecordedBeforeTheBundleThatNeedsThem) {
    std::vector<std::string> order;
    module->LoadAssetBundle("top.vanta3d", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES,
                            [&](qv::LoadedAB* r) {
                                // ASSERT_NE leaves only this lambda, not the test. On a null
                                // record nothing is pushed, and the size check after Settle then
                                // stops the test.
                                ASSERT_NE(r, nullptr);
                                order.push_back(r->name);
                                // Checked inside the callback, since it is at the moment of the
                                // answer that the whole chain below "top" must already be
                                // recorded. After Settle the order could no longer be seen.
                                EXPECT_TRUE(Loaded("mid.vanta3d"));
                                EXPECT_TRUE(Loaded("base.vanta3d"));
                            });
    module->LoadAssetBundle("mid.vanta3d", "Extra", LoadedABType::UNLOAD_BY_DEPENDENCES,
                            [&](qv::LoadedAB* r) { order.push_back(r->name); });
    Settle();
    ASSERT_EQ(order.size(), 2u);
    // "mid" was requested second but answers first, because "top" has to wait for it.
    EXPECT_EQ(order.back(), "top.vanta3d");
    // The vector comparison also fixes order and duplicates: "top" was entered when its request
    // pulled in "mid", and "Extra" followed with its own request.
    EXPECT_EQ(AssetBundleModule::LoadedBundles().at("mid.vanta3d")->DependenciesBy,
              (std::vector<std::string>{"top.vanta3d", "Extra"}));
    // Only the direct dependant is entered. "top" reaches "base" through "mid" and so does not
    // appear here.
    EXPECT_EQ(AssetBundleModule::LoadedBundles().at("base.vanta3d")->DependenciesBy,
              std::vector<std::string>{"mid.vanta3d"});
}

TEST_F(LoadingTest, ADependantWhoseNameSortsFirstFinishesInTheFrameOfItsDependency) {
    // "hero" needs "mid": by name it would be looked at first and wait a frame for "mid".
    int heroFrame = -1, midFrame = -1;
    module->LoadAssetBundle("hero.vanta3d", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES,
                            [&](qv::LoadedAB* r) {
                                ASSERT_NE(r, nullptr);
                                heroFrame = engine::Time::frameCount;
                            });
    module->LoadAssetBundle("mid.vanta3d", "Extra", LoadedABType::UNLOAD_BY_DEPENDENCES,
                            [&](qv::LoadedAB* r) {
                                ASSERT_NE(r, nullptr);
                                midFrame = engine::Time::frameCount;
                            });
    Settle();
    // Needed before the comparison: if neither callback ran, both values would still be -1 and the
    // equality below would pass.
    ASSERT_GE(midFrame, 0);
    EXPECT_EQ(heroFrame, midFrame);
}

TEST_F(LoadingTest, LoadedBundleAndCachedAssetAnswerInsideTheCall) {
    // A null callback is allowed. This request only serves to get the bundle loaded before the
    // real checks.
    module->LoadBundleAsset("base.vanta3d", "a.txt", LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr, "", "", true);
    Settle();
    bool bundleNow = false;
    // There is no Tick between this call and the check of the flag, so only an answer given inside
    // the call can set it.
    module->LoadAssetBundle("base.vanta3d", "X", LoadedABType::UNLOAD_BY_DEPENDENCES,
                            [&](qv::LoadedAB*) { bundleNow = true; });
    EXPECT_TRUE(bundleNow);
    auto record = AssetBundleModule::LoadedBundles().at("base.vanta3d");
    record->GetAsset("a.txt");
    std::shared_ptr<engine::Asset> now;
    // The name is written in capitals on purpose: "A.TXT" must find the same asset as the "a.txt"
    // read just above.
    module->LoadBundleAsset(
        "base.vanta3d", "A.TXT", LoadedABType::UNLOAD_BY_DEPENDENCES,
        [&](std::shared_ptr<engine::Asset> a) { now = a; }, "", "", true);
    ASSERT_TRUE(now);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(now)->text(), "alpha\n");
}

TEST_F(LoadingTest, EmptyAssetNameLoadsTheBundleAndAnswersNull) {
    bool called = false;
    // Starts with a real asset, so the null seen at the end can only have been written by the
    // callback.
    std::shared_ptr<engine::Asset> result = std::make_shared<engine::TextAsset>("x", std::vector<uint8_t>{});
    module->LoadBundleAsset(
        "base.vanta3d", "", LoadedABType::UNLOAD_BY_DEPENDENCES,
        [&](std::shared_ptr<engine::Asset> a) {
            called = true;
            result = a;
        },
        "", "", true);
    Settle();
    EXPECT_TRUE(called);
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(Loaded("base.vanta3d"));
}

TEST_F(LoadingTest, OneSpriteRequestLoadsEverySpriteOfTheBundle) {
    std::shared_ptr<engine::Asset> a;
    // Asks for one name with the type "Sprite". The checks on the cache show that the siblings
    // icon_b and icon_c came along, while notes.txt, which is no sprite, stayed out.
    module->LoadBundleAsset(
        "atlas.vanta3d", "icon_a", LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE,
        [&](std::shared_ptr<engine::Asset> x) { a = x; }, "", "Sprite", true);
    Settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<engine::Sprite>(a));
    auto record = AssetBundleModule::LoadedBundles().at("atlas.vanta3d");
    // Cache keys are lower case, whereas the asset keeps its own spelling: the key is "icon_b" and
    // name() gives "Icon_B".
    EXPECT_EQ(record->AssetCache.count("icon_b"), 1u);
    EXPECT_EQ(record->AssetCache.count("icon_c"), 1u);
    EXPECT_EQ(record->AssetCache.count("notes.txt"), 0u);
    std::shared_ptr<engine::Asset> b;
    module->LoadBundleAsset(
        "atlas.vanta3d", "Icon_B", LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE,
        [&](std::shared_ptr<engine::Asset> x) { b = x; }, "", "Sprite", true);
    ASSERT_TRUE(b);  // from the cache, inside the call
    EXPECT_EQ(b->name(), "Icon_B");
}

// A name the bundle does not hold still gets its callback, with null. Callers can rely on an
// answer and need no timeout.
TEST_F(LoadingTest, MissingAssetAnswersNull) {
    bool called = false;
    std::shared_ptr<engine::Asset> got = std::make_shared<engine::TextAsset>("x", std::vector<uint8_t>{});
    module->LoadBundleAsset(
        "base.vanta3d", "zzz", LoadedABType::UNLOAD_BY_DEPENDENCES,
        [&](std::shared_ptr<engine::Asset> x) {
            called = true;
            got = x;
        },
        "", "", true);
    Settle();
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
}

TEST_F(LoadingTest, SyncReadNeedsTheBundleAndItsDependenciesLoaded) {
    // The synchronous read does not start a load. With nothing loaded it returns null, logs the
    // bundle and asset name, and runs a script that logs the Lua call stack.
    EXPECT_EQ(module->LoadAssetSync("top.vanta3d", "top_item", ""), nullptr);
    EXPECT_TRUE(log.Contains("[LoadAssetBundleSync]must preload before use this method:top.vanta3d,top_item"));
    EXPECT_EQ(scripts, std::vector<std::string>{"Debug.LogWarning(debug.traceback())"});
    // Requesting "top" alone is enough as the preload, since its dependencies are loaded with it.
    module->LoadAssetBundle("top.vanta3d", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES,
                            nullptr);
    Settle();
    EXPECT_NE(module->LoadAssetSync("top.vanta3d", "Top_Item", ""), nullptr);
}

TEST_F(LoadingTest, AFailedOpenFailsItsRequestersAndDependantsAndLoadingClears) {
    // A damaged file under the name of a dependency.
    engine::Files::WriteFileAtomic(packageDir + "/base.vanta3d", std::string_view("not a zip"));
    std::vector<std::string> answers;
    module->LoadAssetBundle("base.vanta3d", "Direct", LoadedABType::UNLOAD_BY_DEPENDENCES,
                            [&](qv::LoadedAB* r) { answers.push_back(r ? "base" : "base:none"); });
    module->LoadBundleAsset(
        "top.vanta3d", "top_item", LoadedABType::UNLOAD_BY_DEPENDENCES,
        [&](std::shared_ptr<engine::Asset> a) { answers.push_back(a ? "top" : "top:none"); }, "", "", true);
    bool finished = false;
    // Returns true because tasks are running, which means the listener was taken. It must fire
    // even though these loads fail, or whoever waits for the end of loading would wait forever.
    EXPECT_TRUE(module->CheckAndListenLoadFinish([&] { finished = true; }));
    for (int i = 0; i < 10 && AssetBundleModule::IsLoadingAB(); ++i) Tick();
    EXPECT_FALSE(AssetBundleModule::IsLoadingAB());
    EXPECT_TRUE(finished);
    // The direct requester hears of the failure before the dependant does.
    EXPECT_EQ(answers, (std::vector<std::string>{"base:none", "top:none"}));
    EXPECT_FALSE(Loaded("top.vanta3d"));
    // The file of "mid" is intact, yet it is not recorded, because a bundle whose dependency
    // failed counts as failed too.
    EXPECT_FALSE(Loaded("mid.vanta3d"));
    EXPECT_TRUE(log.Contains("[AssetBundleLoad]load failed: base.vanta3d"));
    // Names are free again: a later request starts a new task.
    module->LoadAssetBundle("mid.vanta3d", "Again", LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr);
    // Counted before any Tick: one task for "mid" and one for its dependency "base". A leftover of
    // the failed round would change the number.
    EXPECT_EQ(AssetBundleModule::LoadTaskCount(), 2u);
}

// A damaged bundle in the cache would fail again at every start: it is deleted so that the next
// update check downloads it. A damaged package file stays (the package is read-only).
TEST_F(LoadingTest, ADamagedCachedBundleIsDroppedFromTheCache) {
    const std::string cache = qv::ResourceUpdateModuleLink::DPath_Url() + "Linux/";
    engine::Files::CreateDirectories(cache);
    // The archive is well formed and its bundle.json parses as JSON, but "variant" is a number.
    // The load still has to treat the bundle as damaged.
    const auto damaged = qvtest::RawZip({{"bundle.json", R"({"format": 1, "name": "base.vanta3d", "variant": 5,
                                                           "assets": []})"}});
    ASSERT_TRUE(engine::Files::WriteFileAtomic(cache + "base.vanta3d", damaged));
    // With the package copy gone, the cached file is the only one the load can find.
    std::filesystem::remove(packageDir + "/base.vanta3d");
    bool none = false;
    module->LoadAssetBundle("base.vanta3d", "Direct", LoadedABType::UNLOAD_BY_DEPENDENCES,
                            [&](qv::LoadedAB* r) { none = !r; });
    Settle();
    EXPECT_TRUE(none);
    EXPECT_TRUE(log.Contains("has no readable bundle.json"));
    EXPECT_TRUE(log.Contains("[AssetBundleLoad]dropped the damaged cached bundle"));
    EXPECT_FALSE(engine::Files::Exists(cache + "base.vanta3d"));

    // The same bytes now go into the package folder under another name, so the place of the file
    // is what differs between the two halves.
    engine::Files::WriteFileAtomic(packageDir + "/mid.vanta3d", damaged);
    module->LoadAssetBundle("mid.vanta3d", "Direct", LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr);
    Settle();
    EXPECT_TRUE(engine::Files::Exists(packageDir + "/mid.vanta3d"));
    // The log is not cleared between the halves: the count of 1 belongs to the cached file, and
    // the package file added nothing.
    EXPECT_EQ(log.Count("dropped the damaged cached bundle"), 1u);
}

TEST_F(LoadingTest, ListenerIsRefusedWhenNothingLoads) {
    bool called = false;
    EXPECT_FALSE(module->CheckAndListenLoadFinish([&] { called = true; }));
    // A refused listener is not kept for later either, so a following frame must not call it.
    Tick();
    EXPECT_FALSE(called);
}

TEST_F(LoadingTest, ManifestNamesThatLeaveTheFolderAreRefused) {
    // In turn: a step to the parent folder, an absolute path, a backslash, an empty path segment
    // and an empty name.
    for (std::string bad : {"../escape.vanta3d", "/etc/passwd", "a\\b.vanta3d", "a//b.vanta3d", ""}) {
        // Cleared in each round, so that a message about an earlier name cannot satisfy the check
        // for this one.
        log.Clear();
        bool none = false;
        module->LoadAssetBundle(bad, "X", LoadedABType::UNLOAD_BY_DEPENDENCES, [&](qv::LoadedAB* r) { none = !r; });
        Settle();
        EXPECT_TRUE(none) << bad;
        EXPECT_TRUE(log.Contains("refused the name")) << bad;
    }
}

// Does not derive from LoadingTest, whose SetUp fetches the module at once. Here the package and
// the client configuration must be in place first.
class MaskedLoadingTest : public qvtest::BundleTest {};

TEST_F(MaskedLoadingTest, PackageBundlesGoThroughTheXorReaderAndCacheBundlesDoNot) {
    std::filesystem::remove_all(packageDir);
    SetUpPackage("masked");
    auto config = qv::Client::Client_Config();
    ASSERT_TRUE(config == nullptr || config->XORKey == 0);
    // The client configuration of this package names the key.
    engine::Files::CreateDirectories(engine::Application::dataPath() + "/Resources");
    engine::Files::WriteFileAtomic(engine::Application::dataPath() + "/Resources/ClientConfig.json",
                                   std::string_view(R"({"XORKey": 346})"));  // low byte 90
    // Drops the settings already read, so that the next access takes them from the file just
    // written. The assertion below confirms it: 346 is 256 + 90, so the low byte is 90.
    qv::Client::Reset();
    ASSERT_EQ(qv::Client::Settings().XORKey & 255, 90);
    // A cached copy (never masked) of one bundle.
    std::string cache = qv::ResourceUpdateModuleLink::DPath_Url() + "Linux/";
    engine::Files::CreateDirectories(cache);
    std::filesystem::copy_file(std::string(QV_BINARY_DIR) + "/fixtures/plain/Linux/mid.vanta3d", cache + "mid.vanta3d");
    // "mid" can now come only from the cache. One chain thus mixes masked package files (top,
    // base) with a plain cached one, and it loads only if the reader is chosen for each file.
    std::filesystem::remove(packageDir + "/mid.vanta3d");

    AssetBundleModule* module = Module();
    std::shared_ptr<engine::Asset> got;
    module->LoadBundleAsset(
        "top.vanta3d", "top_item", LoadedABType::UNLOAD_BY_DEPENDENCES,
        [&](std::shared_ptr<engine::Asset> a) { got = a; }, "", "", true);
    Settle();
    ASSERT_TRUE(got);
    EXPECT_TRUE(AssetBundleModule::LoadedBundles().count("mid.vanta3d"));
    EXPECT_TRUE(AssetBundleModule::LoadedBundles().count("base.vanta3d"));
}

}  // namespace

namespace {

// Uses the base fixture directly, because the configuration and the name table have to be written
// before Module() is called.
class PackageNamesTest : public qvtest::BundleTest {};

TEST_F(PackageNamesTest, WithADesKeyPackageFilesAreFoundThroughTheNameTable) {
    engine::Files::CreateDirectories(engine::Application::dataPath() + "/Resources");
    engine::Files::WriteFileAtomic(engine::Application::dataPath() + "/Resources/ClientConfig.json",
                                   std::string_view(R"({"DESKey": "k1"})"));
    qv::Client::Reset();
    // No file carries the bundle's own name any more, so a successful load proves that the table
    // was used.
    std::filesystem::rename(packageDir + "/base.vanta3d", packageDir + "/0f3a.bin");
    engine::Files::WriteFileAtomic(packageDir + "/ABDESNameDict.json",
                                   std::string_view(R"({"base.vanta3d": "0f3a.bin"})"));
    AssetBundleModule* module = Module();
    EXPECT_EQ(qv::BundleLoadTask::GetPackageFileName("base.vanta3d"), "0f3a.bin");
    // "mid.vanta3d" does lie in the package folder under that name, but with a key set there is no
    // fallback to it: a name without a table entry gives nullopt.
    EXPECT_EQ(qv::BundleLoadTask::GetPackageFileName("mid.vanta3d"), std::nullopt);
    EXPECT_TRUE(log.Contains("[AssetBundleLoad]the package name table has no file for mid.vanta3d"));
    bool opened = false;
    module->LoadAssetBundle("base.vanta3d", "X", LoadedABType::UNLOAD_BY_DEPENDENCES,
                            [&](qv::LoadedAB* r) { opened = r != nullptr; });
    Settle();
    EXPECT_TRUE(opened);
}

TEST_F(PackageNamesTest, WithoutADesKeyFilesKeepTheirBundleNames) {
    EXPECT_EQ(qv::BundleLoadTask::GetPackageFileName("base.vanta3d"), "base.vanta3d");
    // Without a key the name is passed through unchanged, and no file of that name has to exist.
    EXPECT_EQ(qv::BundleLoadTask::GetPackageFileName("anything"), "anything");
}

}  // namespace
