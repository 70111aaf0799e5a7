// The staged patch over a local file server serving the sample patch (content/patch laid over
// the content): the download phase stages checked bundles, the commit promotes them, and a
// client torn down at any point (a transfer cut at any byte, a commit stopped at any rename)
// finds one content, the package's or the server's, and ends on the server's at its next run
// without fetching again what was staged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "engine/runtime/Runtime.h"
#include "foundation/Client.h"
#include "frame/AppConst.h"
#include "launch/LaunchSetup.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/ResourcesLinks.h"
#include "tests/launch/FileServerFixture.h"
#include "tests/launch/PatchCache.h"
#include "tests/launch/SamplePackage.h"

namespace {

namespace fs = std::filesystem;
using qv::ClientVersionNewType;
using qv::ResourceUpdateModule;
using qvtest::CacheContent;

const std::string kPatch = "/g/assets/Linux/";
const std::string kVersion = "1.0.3.0";

class PatchDownloadTest : public qvtest::FileServerTest {
protected:
    void SetUp() override {
        FileServerTest::SetUp();
        qvtest::UseSamplePackageCopy(tempDir);
        fs::create_directories(filesDir + "/g");
        fs::copy(std::string(QV_BINARY_DIR) + "/fileserver/qv_main/assets", filesDir + "/g/assets",
                 fs::copy_options::recursive);
        serverList = nlohmann::json::parse(*qvtest::ReadWhole(filesDir + kPatch + "FileList.json"));
        StartClient();
    }
    void TearDown() override {
        engine::Files::beforeRenameForTesting = nullptr;
        engine::WebRequest::AbortAll();
        qv::ResourcesLinks::Get() = qv::ResourcesLinks{};
        qv::ResourceUpdateModuleLink::Set(nullptr);
        FileServerTest::TearDown();
    }

    // A client start: the launcher's wiring and the update module's start (wipe check, a
    // recorded commit finished, the version type).
    void StartClient() {
        boxes.clear();
        qv::RegisterLaunchWithFrame();
        auto& links = qv::ResourcesLinks::Get();
        links.getText = [](int id) { return "text " + std::to_string(id); };
        links.showOkBox = [this](const std::string& text, std::function<void()> ok) {
            boxes.push_back(text);
            boxOk = std::move(ok);
        };
        links.closeMessageBox = [] {};
        module = ResourceUpdateModule::Create();
        Tick();
        module->SetUrl(server->BaseUrl() + "g/assets");
        cache = module->DPath_Url_WithPlatformNameWithBackSlant();
    }
    // The process goes as in a crash: no quit, no save, transfers dropped; the data folder stays.
    void Crash() {
        engine::Files::beforeRenameForTesting = nullptr;
        engine::WebRequest::AbortAll();
        qv::ResourcesLinks::Get() = qv::ResourcesLinks{};
        qv::ResourceUpdateModuleLink::Set(nullptr);
        engine::Runtime::Shutdown();
        engine::Runtime::Initialize();
        engine::Application::SetPersistentDataPath(tempDir + "/persistent");
        engine::Application::SetPackagePath(tempDir + "/package");
    }
    void Restart() {
        Crash();
        StartClient();
    }
    // A fresh server (no log, no faults) on the same files, at another address.
    void NewServer() {
        server->Stop();
        server = std::make_unique<qvserver::FileServer>(filesDir);
        ASSERT_TRUE(server->Start());
    }
    // The patch check with the client version file, as the launch runs it for a client inside
    // the server's range; ends when the bundle check is done, `stop` holds or a box is up.
    bool RunPatch(const std::function<bool()>& stop = {}) {
        // What the update screen reads before it starts the launch's download step.
        if (module->ClientVersionType() == ClientVersionNewType::DPathNew) module->LoadDPathABManifestFile();
        module->ReadFileListJsonVerify();
        module->TryDownloadClientVersionFile();
        if (!Drive([&] { return module->isClientFileDown() || (stop && stop()) || !boxes.empty(); })) return false;
        if (stop && stop()) return true;
        module->StartCheckABFile();
        return Drive([&] { return module->isDown() || (stop && stop()) || !boxes.empty(); });
    }
    qvtest::CacheVerdict Check() const {
        return qvtest::CheckCache(cache, tempDir + "/package/Linux", filesDir + kPatch, kVersion);
    }
    int Hits(const std::string& name) const { return server->Hits(kPatch + name); }
    // The bundles of the server's list the package does not hold in that form.
    std::vector<std::string> ChangedBundles() const {
        auto packaged = nlohmann::json::parse(*qvtest::ReadWhole(tempDir + "/package/Linux/FileList.json"));
        std::vector<std::string> names;
        for (const auto& [name, entry] : serverList.items()) {
            if (!packaged.contains(name) || packaged[name]["MD5"] != entry["MD5"]) names.push_back(name);
        }
        return names;
    }
    std::set<std::string> StagedOnDisk() const {
        std::set<std::string> names;
        auto text = qvtest::ReadWhole(cache + "PatchStaging/FileList_verify.json");
        if (!text) return names;
        const auto records = nlohmann::json::parse(*text);
        for (const auto& [name, entry] : records.items()) names.insert(name);
        return names;
    }

    ResourceUpdateModule* module = nullptr;
    std::string cache;
    nlohmann::json serverList;
    std::vector<std::string> boxes;
    std::function<void()> boxOk;
};

TEST_F(PatchDownloadTest, SamplePatchIsStagedCheckedAndCommitted) {
    const auto changed = ChangedBundles();
    for (const char* name :
         {"lua.vanta3d", "lua_64.vanta3d", "lua_config_client.vanta3d", "patch_extra.vanta3d", "Linux"})
        ASSERT_NE(std::find(changed.begin(), changed.end(), name), changed.end()) << name;
    EXPECT_EQ(module->ClientVersionType(), ClientVersionNewType::SPathNew);
    EXPECT_EQ(qv::Client::Version(), "1.0.0.1");
    EXPECT_EQ(Check().content, CacheContent::Package);

    // Every bundle but the manifest streams to a file beside its staged name, which takes the
    // name once checked: no body is written from memory. The renames run on the worker
    // threads, several at once.
    std::mutex streamedMutex;
    std::set<std::string> streamed;
    const std::string staging = cache + "PatchStaging/";
    engine::Files::beforeRenameForTesting = [&](const std::string& from) {
        const std::string suffix = ".body";
        if (from.rfind(staging, 0) == 0 && from.size() > suffix.size() &&
            from.compare(from.size() - suffix.size(), suffix.size(), suffix) == 0) {
            std::lock_guard<std::mutex> lock(streamedMutex);
            streamed.insert(from.substr(staging.size(), from.size() - staging.size() - suffix.size()));
        }
        return true;
    };
    ASSERT_TRUE(RunPatch());
    engine::Files::beforeRenameForTesting = nullptr;
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    std::set<std::string> bundles(changed.begin(), changed.end());
    bundles.erase("Linux");
    EXPECT_EQ(streamed, bundles);
    EXPECT_EQ(module->ClientVersionType(), ClientVersionNewType::ServerNew_SPath);
    EXPECT_EQ(qv::Client::Version(), kVersion);
    EXPECT_TRUE(log.Contains("[BundleLoad]Initialize finish."));
    const auto verdict = Check();
    EXPECT_EQ(verdict.content, CacheContent::Server) << verdict.why;
    EXPECT_FALSE(fs::exists(cache + "PatchStaging")) << "the staging folder goes with the commit";
    for (const auto& name : changed) {
        // The version bundle is fetched once more as the client version file.
        EXPECT_EQ(Hits(name), name == ResourceUpdateModule::ClientVersionABName ? 2 : 1) << name;
    }
    for (const auto& [name, entry] : serverList.items()) {
        if (std::find(changed.begin(), changed.end(), name) == changed.end()) {
            EXPECT_EQ(Hits(name), 0) << name;
        }
    }

    // The next start takes the committed content without a fetch.
    Restart();
    server->ClearLog();
    EXPECT_EQ(module->ClientVersionType(), ClientVersionNewType::DPathNew);
    EXPECT_EQ(qv::Client::Version(), kVersion);
    EXPECT_EQ(Check().content, CacheContent::Server);
    EXPECT_TRUE(server->RequestLog().empty());
}

TEST_F(PatchDownloadTest, DamagedBundleIsRefusedAndNeverStaged) {
    server->SetFault(kPatch + "patch_extra.vanta3d", qvserver::FileFault::Corrupted(), 1);
    ASSERT_TRUE(RunPatch());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "text 108");
    EXPECT_TRUE(log.Contains("[ABDownloadTask]patch_extra.vanta3d has the MD5"));
    EXPECT_FALSE(fs::exists(cache + "PatchStaging/patch_extra.vanta3d"));
    EXPECT_FALSE(fs::exists(cache + "PatchStaging/patch_extra.vanta3d.body")) << "the refused body is removed";
    EXPECT_FALSE(fs::exists(cache + "patch_extra.vanta3d"));
    EXPECT_EQ(Check().content, CacheContent::Package);

    // The player's retry fetches it again; the patch then goes through.
    auto retry = std::move(boxOk);
    boxes.clear();
    retry();
    ASSERT_TRUE(Drive([&] { return module->isDown() || !boxes.empty(); }));
    ASSERT_TRUE(boxes.empty());
    EXPECT_EQ(Check().content, CacheContent::Server) << Check().why;
}

// A transfer cut at a given byte, the client gone right there; the next run resumes.
TEST_F(PatchDownloadTest, CutTransferLeavesThePackageContentAndTheNextRunResumes) {
    const auto changed = ChangedBundles();
    const int64_t bundleSize = serverList["patch_extra.vanta3d"]["size"].get<int64_t>();
    const int64_t listSize = static_cast<int64_t>(fs::file_size(filesDir + kPatch + "FileList.json"));
    struct Case {
        std::string file;
        int64_t cut;
    };
    std::vector<Case> cases;
    for (const auto& [file, size] : {std::pair{std::string("FileList.json"), listSize},
                                     std::pair{std::string("patch_extra.vanta3d"), bundleSize}}) {
        for (int64_t cut : {int64_t{0}, int64_t{1}, size / 2, size - 1}) cases.push_back({file, cut});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " cut at " + std::to_string(c.cut));
        fs::remove_all(tempDir + "/persistent");
        Restart();
        server->ClearLog();
        server->ClearFaults();
        server->SetFault(kPatch + c.file, qvserver::FileFault::ResetAfter(static_cast<size_t>(c.cut)));
        // A bundle is cut while the others of the phase come in: the client goes once some
        // of them are staged.
        const bool bundle = c.file != "FileList.json";
        ASSERT_TRUE(RunPatch([&] { return Hits(c.file) >= 1 && (!bundle || StagedOnDisk().count("lua.vanta3d")); }));
        ASSERT_GE(Hits(c.file), 1);
        Crash();

        const auto torn = qvtest::CheckCache(cache, tempDir + "/package/Linux", filesDir + kPatch, kVersion);
        EXPECT_EQ(torn.content, CacheContent::Package) << torn.why;
        const std::set<std::string> staged = StagedOnDisk();
        if (bundle) {
            EXPECT_EQ(staged.count("lua.vanta3d"), 1u) << "the phase was under way";
        }
        EXPECT_FALSE(staged.count(c.file));

        // The next run talks to a server of its own over the same files: a request of the
        // killed client still on its way is never counted as one of the next run's.
        NewServer();
        StartClient();
        EXPECT_EQ(module->ClientVersionType(), ClientVersionNewType::SPathNew);
        ASSERT_TRUE(RunPatch());
        ASSERT_TRUE(boxes.empty()) << boxes.front();
        const auto verdict = Check();
        EXPECT_EQ(verdict.content, CacheContent::Server) << verdict.why;
        EXPECT_EQ(qv::Client::Version(), kVersion);
        for (const auto& name : changed) {
            if (name == ResourceUpdateModule::ClientVersionABName) continue;  // also the version file
            EXPECT_EQ(Hits(name), staged.count(name) ? 0 : 1) << name;
        }
        Crash();
    }
}

// The commit stopped at each of its renames (the commit record's own write first), the client
// gone there; the next start finishes a recorded commit before anything reads the cache.
TEST_F(PatchDownloadTest, CommitStoppedAtEachRenameIsFinishedAtTheNextStart) {
    const std::string staging = cache + "PatchStaging/";
    int renames = 0;
    for (int stopAt = 0;; ++stopAt) {
        SCOPED_TRACE("stopped at rename " + std::to_string(stopAt));
        fs::remove_all(tempDir + "/persistent");
        Restart();
        bool committing = false, stopped = false;
        int seen = 0;
        engine::Files::beforeRenameForTesting = [&](const std::string& path) {
            if (path.rfind(staging + "commit.json", 0) == 0) committing = true;
            if (!committing || stopped) return true;
            if (seen++ < stopAt) return true;
            stopped = true;
            return false;
        };
        ASSERT_TRUE(RunPatch([&] { return stopped; }));
        if (!stopped) {
            // Past the last rename: the commit went through whole.
            renames = seen;
            EXPECT_EQ(Check().content, CacheContent::Server);
            break;
        }
        Crash();
        const auto torn = Check();
        if (stopAt == 0) {
            EXPECT_EQ(torn.content, CacheContent::Package) << torn.why;
            EXPECT_FALSE(fs::exists(staging + "commit.json"));
        } else {
            EXPECT_EQ(torn.content, CacheContent::Server) << torn.why;
            EXPECT_TRUE(fs::exists(staging + "commit.json"));
        }

        server->ClearLog();
        StartClient();
        if (stopAt == 0) {
            // Nothing was recorded: the package's content stays and the staged files wait; the
            // next patch takes them without fetching a bundle again.
            EXPECT_EQ(module->ClientVersionType(), ClientVersionNewType::SPathNew);
            ASSERT_TRUE(RunPatch());
            for (const auto& name : ChangedBundles()) {
                if (name != ResourceUpdateModule::ClientVersionABName) {
                    EXPECT_EQ(Hits(name), 0) << name;
                }
            }
        } else {
            EXPECT_TRUE(log.Contains("[PatchStaging]finishing a recorded commit"));
            EXPECT_EQ(module->ClientVersionType(), ClientVersionNewType::DPathNew);
            EXPECT_EQ(qv::Client::Version(), kVersion);
        }
        const auto verdict = Check();
        EXPECT_EQ(verdict.content, CacheContent::Server) << verdict.why;
        EXPECT_FALSE(fs::exists(staging));
        Crash();
        ASSERT_LT(stopAt, 64) << "the commit never ended";
    }
    // The record, both lists, the version record, the changed bundles and the merged verify list.
    EXPECT_EQ(renames, 1 + 3 + static_cast<int>(ChangedBundles().size()) + 1);
}

// A commit whose record cannot be written (a full disk) keeps the content in force and asks
// with the retry box; the bundles load only once a commit went through.
TEST_F(PatchDownloadTest, AFailedCommitShowsTheRetryBoxInsteadOfLoading) {
    const std::string record = cache + "PatchStaging/commit.json";
    int refused = 0;
    engine::Files::beforeRenameForTesting = [&](const std::string& path) {
        if (path.rfind(record, 0) != 0) return true;
        ++refused;
        return false;
    };
    ASSERT_TRUE(RunPatch());
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"text 108"});
    EXPECT_TRUE(module->IsPatchCommitPending());
    TickFrames(30);
    EXPECT_FALSE(module->isDown());
    EXPECT_FALSE(log.Contains("[BundleLoad]Initialize finish."));
    EXPECT_EQ(Check().content, CacheContent::Package) << Check().why;

    // Still refused: the box comes again.
    boxOk();
    Tick();
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(module->isDown());

    // Room again: the commit goes through and the load goes on with the server's content.
    engine::Files::beforeRenameForTesting = nullptr;
    boxOk();
    ASSERT_TRUE(Drive([&] { return module->isDown(); }));
    EXPECT_FALSE(module->IsPatchCommitPending());
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Check().content, CacheContent::Server) << Check().why;
}

// Without a message box (a tool, a test scene, an embedding without the UI) a failed commit
// cannot be retried: the start-up ends at once, without preloads, and the next run commits.
TEST_F(PatchDownloadTest, AFailedCommitWithoutAMessageBoxEndsTheStartUpAndTheNextRunCommits) {
    const std::string record = cache + "PatchStaging/commit.json";
    qv::ResourcesLinks::Get().showOkBox = nullptr;
    engine::Files::beforeRenameForTesting = [&](const std::string& path) { return path.rfind(record, 0) != 0; };
    const std::string noBox = "[PatchStaging]the commit failed and no message box can offer a retry";
    ASSERT_TRUE(RunPatch([&] { return log.Contains(noBox); }));
    Tick();
    EXPECT_FALSE(module->IsPatchCommitPending());
    EXPECT_TRUE(log.Contains("[BundleLoad]the start-up ends: the patch could not be committed"));
    TickFrames(30);
    EXPECT_EQ(log.Count(noBox), 1u);
    EXPECT_FALSE(log.Contains("[BundleLoad]Initialize finish."));
    EXPECT_FALSE(qv::BundleLoadManager::IsBundleInitOk());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Check().content, CacheContent::Package) << Check().why;
    const std::set<std::string> staged = StagedOnDisk();
    EXPECT_TRUE(staged.count("lua.vanta3d"));

    // The staged files wait: the next run takes them without fetching them again.
    Restart();
    server->ClearLog();
    ASSERT_TRUE(RunPatch());
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Check().content, CacheContent::Server) << Check().why;
    for (const auto& name : staged) {
        if (name != ResourceUpdateModule::ClientVersionABName) {
            EXPECT_EQ(Hits(name), 0) << name;
        }
    }
}

// A recorded commit that cannot be finished at the start is tried once more, then the cache is
// wiped instead of deciding the version from a half-moved cache.
TEST_F(PatchDownloadTest, ARecordedCommitThatCannotBeFinishedIsTriedTwiceThenWiped) {
    const std::string staging = cache + "PatchStaging/";
    struct Case {
        int refusals;  // renames refused at the next start
        CacheContent content;
        bool wiped;
    } cases[] = {
        {1, CacheContent::Server, false}, {2, CacheContent::Package, true}, {100, CacheContent::Package, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusals);
        fs::remove_all(tempDir + "/persistent");
        Restart();
        // The client stops right after the record and the first move.
        bool committing = false, stopped = false;
        int seen = 0;
        engine::Files::beforeRenameForTesting = [&](const std::string& path) {
            if (path.rfind(staging + "commit.json", 0) == 0) committing = true;
            if (!committing || stopped) return true;
            if (seen++ < 2) return true;
            stopped = true;
            return false;
        };
        ASSERT_TRUE(RunPatch([&] { return stopped; }));
        ASSERT_TRUE(stopped);
        Crash();
        ASSERT_TRUE(fs::exists(staging + "commit.json"));

        int refused = 0;
        log.Clear();
        engine::Files::beforeRenameForTesting = [&](const std::string& path) {
            if (path.rfind(staging, 0) != 0 || refused >= c.refusals) return true;
            ++refused;
            return false;
        };
        StartClient();
        engine::Files::beforeRenameForTesting = nullptr;
        EXPECT_EQ(log.Contains("the recorded commit cannot be finished; the cache is wiped"), c.wiped);
        const auto verdict = Check();
        EXPECT_EQ(verdict.content, c.content) << verdict.why;
        EXPECT_EQ(module->ClientVersionType(),
                  c.wiped ? ClientVersionNewType::SPathNew : ClientVersionNewType::DPathNew);
        EXPECT_FALSE(fs::exists(staging + "commit.json"));
        Crash();
    }
}

// Only a dead process leaves the temporaries of atomic writes; a start that holds the data
// folder removes the old ones from the cache, the staging folder and the client's other
// folders, and leaves every other file: a user's files that look like temporaries, a chat file
// a script named so, a temporary young enough to be a live write. A start without the lock
// (another client may write there) sweeps nothing.
TEST_F(PatchDownloadTest, TemporariesOfADeadProcessAreRemovedAtTheNextStart) {
    engine::Files::beforeRenameForTesting = [&](const std::string& path) {
        return path.rfind(cache + "PatchStaging/commit.json", 0) != 0;
    };
    ASSERT_TRUE(RunPatch([&] { return !boxes.empty(); }));
    Crash();
    const std::string persistent = tempDir + "/persistent/";
    const std::string mark(engine::Files::kAtomicTemporaryMark);
    const std::vector<std::string> stray = {
        cache + "lua.vanta3d" + mark + "Q1w2E3", cache + "PatchStaging/old.vanta3d.tmp-Q1w2E3",
        persistent + "PlayerPrefs.json" + mark + "aaaaaa", persistent + "keystore/app.key" + mark + "bbbbbb",
        persistent + "chatcache/o/c/h" + mark + "000000"};
    const std::vector<std::string> kept = {
        persistent + "screenshots/notes.tmp-backup", persistent + "user-notes.tmp-abcdef",
        persistent + "chatcache/o/c/note.tmp-abc123", persistent + "qvprj/notes.txt" + mark + "000000"};
    const std::string live = persistent + "Settings.json" + mark + "Ab12Cd";
    for (const auto& path : stray) {
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(engine::Files::WriteFileAtomic(path, std::string("half")));
    }
    for (const auto& path : kept) {
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(engine::Files::WriteFileAtomic(path, std::string("user's")));
    }
    const auto temporaries = [&] {
        std::vector<std::string> paths;
        for (const auto& name : engine::Files::List(persistent, engine::ListMode::FilesOnly, true))
            if (engine::Files::IsAtomicTemporaryName(fs::path(name).filename().string()))
                paths.push_back(persistent + name);
        return paths;
    };
    // Every file so far is older than the sweep's age; the live one is written now.
    const auto age = [](const std::string& path) {
        struct timespec then {};
        ::clock_gettime(CLOCK_REALTIME, &then);
        then.tv_sec -= 3600;
        const struct timespec times[2] = {then, then};
        return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
    };
    for (const auto& path : temporaries()) ASSERT_TRUE(age(path)) << path;
    for (const auto& path : stray) ASSERT_TRUE(age(path)) << path;
    for (const auto& path : kept) ASSERT_TRUE(age(path)) << path;
    ASSERT_TRUE(engine::Files::WriteFileAtomic(live, std::string("a second client's")));
    ASSERT_EQ(temporaries().size(), 7u) << "the commit record's own temporary, five planted, the live one";
    const auto staged = StagedOnDisk();
    ASSERT_FALSE(staged.empty());

    StartClient();
    for (const auto& path : stray) EXPECT_TRUE(fs::exists(path)) << "swept without the lock: " << path;
    EXPECT_TRUE(log.Contains("the data folder is not held by this client: its temporaries are not swept"));
    Crash();

    auto lock = engine::DataFolderLock::Acquire(persistent);
    ASSERT_TRUE(lock);
    StartClient();
    for (const auto& path : stray) EXPECT_FALSE(fs::exists(path)) << path;
    for (const auto& path : kept) EXPECT_EQ(qvtest::ReadWhole(path), "user's") << path;
    EXPECT_TRUE(fs::exists(live));
    EXPECT_EQ(temporaries(), (std::vector<std::string>{persistent + "Settings.json" + mark + "Ab12Cd",
                                                       persistent + "qvprj/notes.txt" + mark + "000000"}));
    EXPECT_EQ(StagedOnDisk(), staged) << "the staged files stay for the next patch";
    ASSERT_TRUE(RunPatch());
    EXPECT_EQ(Check().content, CacheContent::Server) << Check().why;
}

TEST_F(PatchDownloadTest, StagedFileOfAnotherDigestIsDroppedAndFetchedAgain) {
    // An earlier run staged a bundle the server has since changed, and one it still lists; it
    // stopped before its commit was recorded.
    engine::Files::beforeRenameForTesting = [&](const std::string& path) {
        return path.rfind(cache + "PatchStaging/commit.json", 0) != 0;
    };
    ASSERT_TRUE(RunPatch([&] { return StagedOnDisk().count("patch_extra.vanta3d") > 0; }));
    Crash();
    ASSERT_TRUE(StagedOnDisk().count("patch_extra.vanta3d"));
    auto text = *qvtest::ReadWhole(cache + "PatchStaging/FileList_verify.json");
    auto staged = nlohmann::json::parse(text);
    staged["patch_extra.vanta3d"]["MD5"] = std::string(32, '0');
    ASSERT_TRUE(engine::Files::WriteFileAtomic(cache + "PatchStaging/FileList_verify.json", staged.dump()));

    server->ClearLog();
    StartClient();
    ASSERT_TRUE(RunPatch());
    EXPECT_TRUE(log.Contains("[PatchStaging]dropped the staged patch_extra.vanta3d"));
    EXPECT_EQ(Hits("patch_extra.vanta3d"), 1);
    EXPECT_EQ(Check().content, CacheContent::Server) << Check().why;
}

// A staged file whose record the server's list no longer matches is replaced only after that
// record has left the disk, even while every background write of the list fails (as if the
// client were stopped before each): a later list naming the old digest again finds no record
// vouching for the new body. The failed background writes are logged once.
TEST_F(PatchDownloadTest, ADroppedRecordLeavesTheDiskBeforeItsFileIsReplaced) {
    engine::Files::beforeRenameForTesting = [&](const std::string& path) {
        return path.rfind(cache + "PatchStaging/commit.json", 0) != 0;
    };
    ASSERT_TRUE(RunPatch([&] { return StagedOnDisk().count("patch_extra.vanta3d") > 0; }));
    Crash();
    const std::string staging = cache + "PatchStaging/";
    auto staged = nlohmann::json::parse(*qvtest::ReadWhole(staging + "FileList_verify.json"));
    const std::string oldDigest(32, '0');
    staged["patch_extra.vanta3d"]["MD5"] = oldDigest;
    ASSERT_TRUE(engine::Files::WriteFileAtomic(staging + "FileList_verify.json", staged.dump()));

    StartClient();
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> replaced{false}, vouched{false};
    engine::Files::beforeRenameForTesting = [&](const std::string& from) {
        if (from.rfind(staging + "FileList_verify.json.", 0) == 0) return std::this_thread::get_id() == mainThread;
        if (from == staging + "patch_extra.vanta3d.body") {
            replaced = true;
            auto text = qvtest::ReadWhole(staging + "FileList_verify.json");
            auto records = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
            vouched = records.is_object() && records.contains("patch_extra.vanta3d") &&
                      records["patch_extra.vanta3d"].value("MD5", "") == oldDigest;
        }
        return true;
    };
    ASSERT_TRUE(RunPatch());
    engine::Files::beforeRenameForTesting = nullptr;
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_TRUE(replaced);
    EXPECT_FALSE(vouched) << "the old record was still on disk when the new body took its name";
    EXPECT_EQ(log.Count("cannot write the staged verify list in the background"), 1u);
    EXPECT_EQ(Check().content, CacheContent::Server) << Check().why;
}

TEST_F(PatchDownloadTest, ServerNamesUnderTheStagingFolderOrOfTheClientsFilesAreRefused) {
    for (const char* name :
         {"PatchStaging/x.vanta3d", "PatchStaging", "commit.json", "client.json", "FileList_verify.json",
          "FileList.json", "a.vanta3d.body", "sub/a.vanta3d.body.download", "a.download", "sub/x.vanta3d.tmp-abc123",
          "sub/x.vanta3d.~qvtmp-abc123", "x.~qvtmp-.vanta3d"}) {
        SCOPED_TRACE(name);
        const std::string list =
            R"({")" + std::string(name) + R"(": {"name": "x", "size": 1, "MD5": ")" + std::string(32, 'a') + R"("}})";
        EXPECT_FALSE(ResourceUpdateModule::ParseFileList(list, "test", true).has_value());
        EXPECT_TRUE(ResourceUpdateModule::IsReservedListName(name));
    }
    EXPECT_FALSE(ResourceUpdateModule::IsReservedListName("PatchStagingX.vanta3d"));
    EXPECT_FALSE(ResourceUpdateModule::IsReservedListName("sub/client.json.vanta3d"));
    EXPECT_FALSE(ResourceUpdateModule::IsReservedListName("a.body.vanta3d"));
}

TEST_F(PatchDownloadTest, UnreadableCommitRecordWipesTheCache) {
    ASSERT_TRUE(RunPatch());
    Crash();
    fs::create_directories(cache + "PatchStaging");
    for (const std::string& record :
         {std::string("not json"), std::string(R"({"moves": ["../x"], "verify": {}})"),
          std::string(R"({"moves": [], "verify": {"a.vanta3d": {"name": "a", "size": -1, "MD5": "x"}}})")}) {
        SCOPED_TRACE(record);
        ASSERT_TRUE(engine::Files::WriteFileAtomic(cache + "PatchStaging/commit.json", record));
        StartClient();
        EXPECT_TRUE(log.Contains("the commit record does not read; the cache is wiped"));
        EXPECT_FALSE(fs::exists(cache + "client.json"));
        EXPECT_EQ(module->ClientVersionType(), ClientVersionNewType::SPathNew);
        EXPECT_EQ(Check().content, CacheContent::Package);
        Crash();
        fs::create_directories(cache + "PatchStaging");
    }
}

}  // namespace
