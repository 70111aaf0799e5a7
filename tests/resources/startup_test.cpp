// The bundle start-up driver with a fake update module: the patch download (at most ten
// transfers in flight, a finished one's file written meanwhile), the progress and speed texts,
// the retry box of failed downloads, the check of downloaded bytes against the verified file
// list, and the preload order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/io/Files.h"
#include "engine/tasks/Background.h"

#include "resources/ABDownloadTask.h"
#include "resources/BundleLoadManager.h"
#include "resources/LoadedAB.h"
#include "tests/resources/BundleFixture.h"

namespace {

using qv::AssetBundleModule;
using qv::BundleLoadManager;

// Holds every staged file's rename (the last step of its write, on a worker) until Release, and
// counts the writes it holds; released and unhooked when it goes.
class StagedWriteGate {
public:
    // The hook is global and captures this object, so the gate has to outlive every write that may
    // call it. Paths outside the folder pass straight through.
    explicit StagedWriteGate(std::string folder) : folder_(std::move(folder)) {
        engine::Files::beforeRenameForTesting = [this](const std::string& path) {
            if (path.rfind(folder_, 0) != 0) return true;
            std::unique_lock<std::mutex> lock(mutex_);
            // Counted under the lock and before the wait, so a test that reads 1 knows that a
            // worker has reached the rename and its file is not in place yet. The count never goes
            // down.
            ++held;
            // The flag is tested before sleeping, so a write that arrives after Release passes
            // without waiting.
            wake_.wait(lock, [&] { return released_; });
            return true;
        };
    }
    // The order is needed. Held workers must be let go first, or WaitIdle would wait for them
    // forever, and the hook may be cleared only when no worker can still be inside it, using the
    // mutex and the condition variable.
    ~StagedWriteGate() {
        Release();
        engine::Background::WaitIdle();
        engine::Files::beforeRenameForTesting = nullptr;
    }
    void Release() {
        {
            // Setting the flag under the mutex keeps a worker from missing the wake-up between
            // testing the flag and falling asleep. The call may be repeated: a test releases early
            // and the destructor releases again.
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
    }
    // Atomic because the test thread polls it without taking the mutex.
    std::atomic<int> held{0};

private:
    std::string folder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
};

// Transfers here are fakes that move only when a test calls Finish or Fail or sets their progress,
// so each test decides which frame sees which result. The fake update module supplies the file
// list and the names to fetch, and records what the driver saves.
class StartUpTest : public qvtest::BundleTest {
protected:
    // Patch names that exist in the file list (25 of them: every fixture file used repeatedly is
    // not possible, so the list is padded with fake entries of known size and digest).
    void MakePatchList(int n) {
        for (int i = 0; i < n; ++i) {
            std::string name = "patch_" + std::to_string(i) + ".vanta3d";
            // Every body has its own size and content: patch_3 is 1003 bytes of value 3. A body
            // delivered under the wrong name therefore fails the check.
            std::vector<uint8_t> body(1000 + i, static_cast<uint8_t>(i));
            bodies[name] = body;
            // The size and digest come from the same bytes that tests later hand to Finish, so an
            // unchanged body passes the check and a changed one fails it.
            update.fileList[name] =
                qv::AssetBundleMD5{name, static_cast<int64_t>(body.size()), qv::AssetBundleMD5::Md5Hex(body)};
            update.needUpdate.push_back(name);
        }
    }
    std::shared_ptr<qvtest::FakeDownloader> Find(const std::string& name) {
        for (auto it = downloads.rbegin(); it != downloads.rend(); ++it) {
            if ((*it)->file == name) return *it;
        }
        return nullptr;
    }
    int InFlight() {
        int n = 0;
        // Counts transfers that have started and not ended. One whose file is still being written
        // is done and no longer counts.
        for (auto& d : downloads) n += d->started && !d->isDone;
        return n;
    }
    // A finished download of `name`, which the file list lacks.
    void ExpectUnlistedDownloadRefused(const std::string& name) {
        // Erased first because the fixture's own list may already hold the name, as it could for
        // the manifest.
        update.fileList.erase(name);
        Module();
        bool delivered = false;
        AssetBundleModule::GetInst()->DownLoadAssetBundle(name, [&](qv::LoadedAB*) { delivered = true; });
        ASSERT_EQ(downloads.size(), 1u);
        // The content does not matter: without a list entry there is nothing to compare it with,
        // and the download has to fail.
        downloads[0]->Finish({1, 2, 3});
        Tick();
        EXPECT_TRUE(log.Contains("[ABDownloadTask]" + name + " is not in the verified file list"));
        EXPECT_TRUE(update.saved.empty());
        // The callback stays silent on a refusal. The failure shows only in the log and in the
        // module's failed state.
        EXPECT_FALSE(delivered);
        EXPECT_TRUE(AssetBundleModule::GetInst()->DownloadFailed());
    }
    std::map<std::string, std::vector<uint8_t>> bodies;
};

TEST_F(StartUpTest, NoPatchGoesFromTheManifestToThePreloadAndReportsReady) {
    bool ready = false;
    BundleLoadManager::GetInst()->ABLoadMgrInit([&] { ready = true; });
    // The frame limit turns a start-up that never finishes into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 40 && !ready; ++i) Tick();
    ASSERT_TRUE(ready);
    Tick();
    EXPECT_TRUE(log.Contains("[BundleLoad]Initialize finish."));
    EXPECT_TRUE(BundleLoadManager::IsBundleInitOk());
    EXPECT_TRUE(AssetBundleModule::LoadedBundles().count("lua_base_64.vanta3d"));
    EXPECT_TRUE(AssetBundleModule::LoadedBundles().count("shader.vanta3d"));
    EXPECT_EQ(AssetBundleModule::LoadedBundles().at("se.vanta3d")->Type, qv::LoadedABType::RESIDENT);
    // The whole list is compared, so an extra call, a missing one or another order fails the test.
    EXPECT_EQ(update.calls,
              (std::vector<std::string>{"CheckLocalPathABFileList", "State8", "SetPatchFileListToDPath", "Refresh"}));
    EXPECT_EQ(update.uiTexts.back(), "Loading...||");
}

TEST_F(StartUpTest, WithoutAnUpdateModuleThePackagesManifestServesAndNothingIsFetched) {
    // A test scene's run: the launcher road's update module never came to life.
    qv::ResourceUpdateModuleLink::Set(nullptr);
    bool ready = false;
    BundleLoadManager::GetInst()->ABLoadMgrInit([&] { ready = true; });
    for (int i = 0; i < 40 && !ready; ++i) Tick();
    ASSERT_TRUE(ready);
    Tick();
    EXPECT_TRUE(downloads.empty());
    EXPECT_FALSE(log.Contains("[ABDownloadTask]"));
    EXPECT_TRUE(BundleLoadManager::IsBundleInitOk());
    ASSERT_NE(AssetBundleModule::GetInst()->AssetBundleManifestObject(), nullptr);
    EXPECT_TRUE(AssetBundleModule::LoadedBundles().count("lua_base_64.vanta3d"));
    // The fake module still exists but is no longer linked, so a recorded call would mean that
    // something reached it by another way.
    EXPECT_TRUE(update.calls.empty());
}

TEST_F(StartUpTest, ConfigBundlesLoadOneAfterAnotherWithTheTemplateTableBeforeTheStrings) {
    const std::vector<std::string> first = {"lua_config_client.vanta3d", "lua_config_normal.vanta3d",
                                            "lua_config_proto.vanta3d", "lua_config_ui.vanta3d"};
    AssetBundleModule* module = Module();
    bool languageAsked = false;
    // The language link doubles as a probe. It is asked between the first four configuration
    // bundles and the string bundle, so the checks inside it see the state at exactly that moment,
    // and languageAsked proves that they ran.
    qv::ResourcesLinks::Get().languageVariant = [&] {
        languageAsked = true;
        for (const auto& n : first) EXPECT_TRUE(AssetBundleModule::LoadedBundles().count(n)) << n;
        EXPECT_FALSE(AssetBundleModule::LoadedBundles().count("lua_config_string.vanta3d"));
        // The template table must be readable before the language is chosen.
        EXPECT_EQ(module->TemplateTable().at("top_item"), "top.vanta3d");
        return std::string("v1");
    };
    bool done = false;
    std::function<void()> finish = [&] { done = true; };
    engine::Task preload = module->PreloadOnStart(finish);
    module->StartCoroutine(std::move(preload));
    std::vector<std::string> loadedOrder;
    for (int i = 0; i < 40 && !done; ++i) {
        Tick();
        int configsLoaded = 0;
        for (const auto& [name, record] : AssetBundleModule::LoadedBundles()) {
            // The comparison adds 0 or 1, so this counts the loaded bundles whose names start with
            // the prefix.
            configsLoaded += name.rfind("lua_config_", 0) == 0;
        }
        // One configuration bundle per step: never two appearing in one frame.
        EXPECT_LE(configsLoaded, static_cast<int>(loadedOrder.size()) + 1);
        // Only the size of this vector is used: it carries the count over to the next frame. With
        // 2 loaded after one frame, the next may show at most 3.
        loadedOrder.resize(configsLoaded);
    }
    ASSERT_TRUE(done);
    EXPECT_TRUE(languageAsked);
    EXPECT_TRUE(AssetBundleModule::LoadedBundles().count("lua_config_string.vanta3d"));
    EXPECT_EQ(module->LanguageVariantName(), "v1");
}

TEST_F(StartUpTest, PatchDownloadsKeepAtMostTenInFlightAndFinishEveryOne) {
    MakePatchList(25);
    update.url = "http://files.test/";
    bool ready = false;
    BundleLoadManager::GetInst()->ABLoadMgrInit([&] { ready = true; });
    TickFrames(3);
    // Of 25 names, 10 start at once and 15 wait.
    EXPECT_EQ(InFlight(), 10);
    EXPECT_EQ(downloads.size(), 10u);
    EXPECT_EQ(BundleLoadManager::PatchCount(), 25);
    // The 11th goes out only once a finished download has left the list.
    TickFrames(3);
    EXPECT_EQ(downloads.size(), 10u);
    downloads[0]->Finish(bodies.at(downloads[0]->file));
    // The replacement may take a few frames to start, so the loop ends as soon as the 11th appears
    // and gives up after five.
    for (int i = 0; i < 5 && downloads.size() == 10u; ++i) Tick();
    EXPECT_EQ(downloads.size(), 11u);
    EXPECT_EQ(InFlight(), 10);
    for (int round = 0; round < 60 && !ready; ++round) {
        EXPECT_LE(InFlight(), 10);
        // Finish the oldest running transfer each frame.
        for (auto& d : downloads) {
            // Downloads are stored in the order they were created, so the first match is the
            // oldest running one. The break keeps it to one finish per frame, which makes the
            // limit be tested at every replacement.
            if (d->started && !d->isDone) {
                d->Finish(bodies.at(d->file));
                break;
            }
        }
        Tick();
    }
    for (int i = 0; i < 40 && !ready; ++i) Tick();
    ASSERT_TRUE(ready);
    EXPECT_EQ(downloads.size(), 25u);
    EXPECT_EQ(update.saved.size(), 25u);
    EXPECT_EQ(update.verified.size(), 25u);
    // The driver appends the platform folder and a slash to the update module's address.
    EXPECT_EQ(baseUrls.front(), "http://files.test/Linux/");
}

TEST_F(StartUpTest, AFinishedTransferGivesItsPlaceWhileItsFileIsStillWritten) {
    MakePatchList(12);
    update.url = "http://files.test/";
    update.stagingDir = tempDir + "/staging/";
    // The first staged write waits on its worker until released.
    StagedWriteGate gate(update.stagingDir);
    bool ready = false;
    BundleLoadManager::GetInst()->ABLoadMgrInit([&] { ready = true; });
    TickFrames(3);
    ASSERT_EQ(downloads.size(), 10u);
    downloads[0]->Finish(bodies.at(downloads[0]->file));
    // The write runs on a real worker thread, so frames alone do not help it along. The sleep
    // gives it time, up to about one second in all.
    for (int i = 0; i < 200 && gate.held == 0; ++i) {
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(gate.held, 1) << "the finished transfer's file is being written";
    for (int i = 0; i < 5 && downloads.size() == 10u; ++i) Tick();
    EXPECT_EQ(downloads.size(), 11u) << "the next transfer need not wait for the disk";
    EXPECT_EQ(InFlight(), 10);
    // The saved list must not run ahead of the disk, or an interrupted write would leave a file
    // recorded that is not there.
    EXPECT_TRUE(update.saved.empty()) << "a file is recorded only once written";
    // Released before the other transfers finish, since their writes would be held at the same
    // gate and start-up could never become ready.
    gate.Release();
    for (int round = 0; round < 400 && !ready; ++round) {
        EXPECT_LE(InFlight(), 10);
        for (auto& d : downloads) {
            if (d->started && !d->isDone) {
                d->Finish(bodies.at(d->file));
                break;
            }
        }
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready);
    EXPECT_EQ(downloads.size(), 12u);
    EXPECT_EQ(update.saved.size(), 12u);
}

TEST_F(StartUpTest, FilesWaitingForTheDiskHoldBackFurtherTransfers) {
    MakePatchList(50);
    update.url = "http://files.test/";
    update.stagingDir = tempDir + "/staging/";
    // Every staged write waits on its worker until released.
    StagedWriteGate gate(update.stagingDir);
    bool ready = false;
    BundleLoadManager::GetInst()->ABLoadMgrInit([&] { ready = true; });
    TickFrames(3);
    auto finishAll = [&] {
        for (auto& d : downloads)
            if (d->started && !d->isDone) d->Finish(bodies.at(d->file));
    };
    // Twenty rounds that end every running transfer would get through all 50 names if the limit of
    // ten in flight were the only one.
    for (int round = 0; round < 20; ++round) {
        finishAll();
        TickFrames(2);
    }
    const int pending = BundleLoadManager::GetInst()->m_MaxPendingNum;
    // Every transfer so far has ended and none of their files is in place, so the number started
    // equals the number waiting for the disk. The limit must be below 50 for this to show
    // anything.
    EXPECT_EQ(static_cast<int>(downloads.size()), pending) << "no transfer beyond the files waiting for the disk";
    EXPECT_TRUE(update.saved.empty());
    gate.Release();
    for (int round = 0; round < 400 && !ready; ++round) {
        EXPECT_LE(InFlight(), 10);
        finishAll();
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready);
    EXPECT_EQ(downloads.size(), 50u);
    EXPECT_EQ(update.saved.size(), 50u);
}

TEST_F(StartUpTest, OneRetryBoxForFailedDownloadsAndRetryRestartsOnlyThose) {
    MakePatchList(3);
    BundleLoadManager::GetInst()->ABLoadMgrInit(nullptr);
    TickFrames(3);
    ASSERT_EQ(downloads.size(), 3u);
    // The three transfers end in three ways: one fails in transport, one succeeds, and one arrives
    // complete but with a flipped bit that only the digest reveals.
    downloads[0]->Fail("HttpDownloader timeout");
    downloads[1]->Finish(bodies.at(downloads[1]->file));
    auto damaged = bodies.at(downloads[2]->file);
    damaged[0] ^= 1;  // same size, other digest
    downloads[2]->Finish(damaged);
    TickFrames(5);
    // Two downloads failed, yet one box appears, and only after the frames have let all three come
    // to an end.
    EXPECT_EQ(boxes, std::vector<std::string>{"Can't update, try again please?"});
    EXPECT_GT(update.pauses, 0);
    EXPECT_EQ(update.saved, std::vector<std::string>{"patch_1.vanta3d"});
    // The damaged body must not reach the folder of downloaded bundles, where a later load could
    // take it for a good one.
    EXPECT_FALSE(engine::Files::Exists(qv::ResourceUpdateModuleLink::DPath_Url() + "Linux/patch_2.vanta3d"));
    EXPECT_TRUE(log.Contains("[ABDownloadTask]patch_2.vanta3d has the MD5"));
    // Read the result with care: it is false for a name whose download is still owed, here the
    // failed one, and true for the one that has finished.
    EXPECT_FALSE(AssetBundleModule::IsInDownLoadList("patch_0.vanta3d"));
    EXPECT_TRUE(AssetBundleModule::IsInDownLoadList("patch_1.vanta3d"));
    ASSERT_TRUE(boxOk);
    boxOk();
    EXPECT_EQ(boxCloses, 1);
    // The restarts happen inside the box's callback, before another frame runs. New downloaders
    // are appended, so the old ones keep indexes 0 to 2.
    ASSERT_EQ(downloads.size(), 5u);  // two restarted, the finished one not again
    EXPECT_EQ(downloads[3]->file, "patch_0.vanta3d");
    EXPECT_EQ(downloads[4]->file, "patch_2.vanta3d");
    downloads[3]->Finish(bodies.at("patch_0.vanta3d"));
    downloads[4]->Finish(bodies.at("patch_2.vanta3d"));
    for (int i = 0; i < 40 && !BundleLoadManager::IsBundleInitOk(); ++i) Tick();
    EXPECT_TRUE(BundleLoadManager::IsBundleInitOk());
    // The successful retry must not bring up a second box.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(StartUpTest, ProgressAndSpeedTexts) {
    // Units are steps of 1024, and bytes are rounded to whole numbers: 512 / 1.25 is 409.6 and
    // shows as 410, while 3072 / 1.5 is 2048 and shows as 2.00 K. Exactly 1024 still shows in
    // bytes, so the change of unit comes above that value, not at it.
    struct SpeedCase {
        float bytesPerSecond;
        std::string text;
    } speeds[] = {
        {512 / 1.25f, "410 B/s"}, {3072 / 1.5f, "2.00 K/s"}, {3145728 / 1.5f, "2.00 M/s"}, {1024, "1024 B/s"}};
    for (const auto& c : speeds) EXPECT_EQ(BundleLoadManager::SpeedText(c.bytesPerSecond), c.text);
    // 1572864 / 1048576 is 1.5 and 10485760 / 1048576 is 10, both shown with two decimals.
    EXPECT_EQ(BundleLoadManager::ProgressText(1572864, 10485760), "1.50M/10.00M");
}

TEST_F(StartUpTest, PanelShowsProgressOncePerSecondAndNeverGoesBack) {
    MakePatchList(2);
    BundleLoadManager* driver = BundleLoadManager::GetInst();
    driver->ABLoadMgrInit(nullptr);
    TickFrames(3);
    ASSERT_EQ(downloads.size(), 2u);
    // Half of patch_0's 1000 bytes, which gives the 500 expected below.
    downloads[0]->progress = 0.5f;
    update.uiTexts.clear();
    TickFrames(30);  // half a second: no display yet
    EXPECT_TRUE(update.uiTexts.empty());
    // Together with the 30 frames before, this makes 70, just over a second, so the display falls
    // due once.
    TickFrames(40);
    ASSERT_FALSE(update.uiTexts.empty());
    // 500 and 2001 bytes are both far below a hundredth of a megabyte, so each shows as 0.00M. The
    // exact count is checked through DisplayedBytes.
    EXPECT_EQ(update.uiTexts.back().rfind("Updating configuration file (0.00M/0.00M)|", 0), 0u)
        << update.uiTexts.back();
    const int64_t shown = driver->DisplayedBytes();
    EXPECT_EQ(shown, 500);
    downloads[0]->progress = 0.0f;  // a restarted transfer
    update.uiTexts.clear();
    Tick();
    EXPECT_FALSE(update.uiTexts.empty());  // shrinking counts are shown at once
    // The text is refreshed, but the shown count holds its highest value: 500 stays although the
    // transfer is back at 0.
    EXPECT_EQ(driver->DisplayedBytes(), shown);
    // The total is 1000 + 1001 = 2001 bytes, and the ratio uses the held count of 500.
    EXPECT_FLOAT_EQ(BundleLoadManager::LoadedProcess(), 500.0f / 2001.0f);
}

TEST_F(StartUpTest, DownloadWithoutAVerifiedListEntryIsRefused) { ExpectUnlistedDownloadRefused("unlisted.vanta3d"); }

// The manifest bundle decides what every other bundle is: it is checked like any of them.
TEST_F(StartUpTest, ManifestDownloadWithoutAVerifiedListEntryIsRefused) {
    // The manifest bundle is named after the platform and has no bundle extension.
    ExpectUnlistedDownloadRefused(qv::Utility::GetPlatformName());
}

// The file list sets each body's limit, under one limit for any bundle: a listed size above it
// is refused before any transfer.
TEST_F(StartUpTest, AListedSizeAboveTheBundleLimitIsRefusedWithoutATransfer) {
    // The size does not fit into 32 bits, so it also shows that the comparison and the message
    // keep the full value.
    update.fileList["huge.vanta3d"] = qv::AssetBundleMD5{"huge.vanta3d", int64_t{5000000000}, std::string(32, 'a')};
    update.fileList["fits.vanta3d"] = qv::AssetBundleMD5{"fits.vanta3d", 1234, std::string(32, 'b')};
    Module();
    AssetBundleModule::GetInst()->DownLoadAssetBundle("huge.vanta3d", nullptr);
    EXPECT_TRUE(downloads.empty());
    EXPECT_TRUE(log.Contains("[ABDownloadTask]huge.vanta3d is listed with 5000000000 bytes, more than the limit of " +
                             std::to_string(qv::ABDownloadTask::kMaxBundleBytes)));
    // The refusal is logged inside the call, but the failed state is read only after a frame has
    // let the module process the task.
    Tick();
    EXPECT_TRUE(AssetBundleModule::GetInst()->DownloadFailed());
    EXPECT_TRUE(update.saved.empty());

    AssetBundleModule::GetInst()->DownLoadAssetBundle("fits.vanta3d", nullptr);
    ASSERT_EQ(downloads.size(), 1u);
    // The listed size becomes the body limit handed to the downloader. The single entry also shows
    // that the oversized bundle never got that far.
    EXPECT_EQ(bodyLimits, std::vector<uint64_t>{1234});
}

TEST_F(StartUpTest, BadDownloadNamesAreRefused) {
    Module();
    // The names cover a step to the parent folder, an absolute path, a backslash, an empty
    // segment, a trailing slash and the empty name.
    for (std::string bad : {"../x.vanta3d", "/abs.vanta3d", "a\\b", "a//b", "a/", ""}) {
        // Cleared for each name, so that an earlier refusal cannot satisfy the check for a later
        // one.
        log.Clear();
        AssetBundleModule::GetInst()->DownLoadAssetBundle(bad, nullptr);
        EXPECT_TRUE(log.Contains("[DownLoadAssetBundle]refused the bundle name")) << bad;
    }
    EXPECT_TRUE(downloads.empty());
    // A refused name must leave no task behind, or the driver would go on waiting for a transfer
    // that never starts.
    EXPECT_EQ(AssetBundleModule::DownloadTaskCount(), 0u);
}

TEST_F(StartUpTest, ASecondDownloadOfAPendingNameFetchesOnce) {
    Module();
    AssetBundleModule::GetInst()->DownLoadAssetBundle("patch.vanta3d", nullptr);
    AssetBundleModule::GetInst()->DownLoadAssetBundle("patch.vanta3d", nullptr);
    EXPECT_EQ(downloads.size(), 1u);
    // The answer is false while the name is pending and true for a name that was never requested,
    // so true means that nothing is outstanding for it.
    EXPECT_FALSE(AssetBundleModule::IsInDownLoadList("patch.vanta3d"));
    EXPECT_TRUE(AssetBundleModule::IsInDownLoadList("never.vanta3d"));
}

TEST_F(StartUpTest, ShortNames) {
    // Both the folder and the extension are cut off, and a name without a folder, as in the next
    // check, loses only its extension.
    EXPECT_EQ(BundleLoadManager::FullABNameToShortABName("lua/lua_base.vanta3d"), "lua_base");
    EXPECT_EQ(BundleLoadManager::FullABNameToShortABName("shader.vanta3d"), "shader");
    EXPECT_EQ(BundleLoadManager::FullAssetNameToShortAssetName("Assets/Ui/icon.png"), "icon");
    // A null source object gives null back instead of an instance.
    EXPECT_EQ(BundleLoadManager::InstantiateObject(nullptr, "x", nullptr), nullptr);
}

}  // namespace
