// Shared pieces of the resources tests: a fake update module (manifest from the package,
// file list from the packed fixture, recorded panel texts), a fake HTTP downloader whose
// transfers the test finishes by hand, and a fixture that copies a packed fixture package into
// the test's package folder and brings the bundle manager up on it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "resources/AssetBundleMD5.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleLoadTask.h"
#include "resources/HttpDownloaderLink.h"
#include "resources/ResourcesLinks.h"
#include "resources/UpdateModuleLink.h"
#include "tests/support/EngineTest.h"

namespace qvtest {

// A file that can't be opened reads as an empty vector rather than an error, so a wrong fixture
// path shows up later, where the bytes are parsed or loaded.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tests set the public fields to choose what the module answers, and afterwards read the recorded
// lists to see what the code under test asked for. Nothing here checks a hash or starts a
// transfer. Steps without a useful result just leave their name in `calls`, so their order can be
// compared.
class FakeUpdateModule : public qv::IResourceUpdateModule {
public:
    std::string url;
    qv::ClientVersionNewType versionType = qv::ClientVersionNewType::SPathNew;
    bool iosSP = false;
    bool mini = false;
    bool fileListOk = true;
    bool continueDownload = true;
    bool resetting = false;
    bool existsCacheList = true;
    std::vector<std::string> needUpdate;
    std::vector<std::string> patchList;
    std::map<std::string, qv::AssetBundleMD5> fileList;
    mutable std::map<std::string, int64_t> sizes;  // what ABNameAndFileSizeList hands out
    std::vector<std::string> uiTexts;
    std::vector<std::string> verified;
    std::vector<std::string> saved;
    std::vector<std::string> calls;
    int pauses = 0;
    std::shared_ptr<engine::AssetBundleManifest> manifest;

    std::string Url() const override { return url; }
    qv::ClientVersionNewType ClientVersionType() const override { return versionType; }
    bool IsIOSSPMode() const override { return iosSP; }
    bool IsMiniClient() const override { return mini; }
    void SetIsMiniClient(bool v) override { mini = v; }
    std::shared_ptr<engine::AssetBundleManifest> GetMainBundleManifest() override { return manifest; }
    // Gives the root folder only, without "Linux/" or the name. The test is whether the file
    // exists in the download folder at this moment, so a bundle written by SaveBytesToFile is read
    // from there on the next question, while one never saved comes from the package.
    std::string GetDataReadPath(const std::string& name) override {
        bool cached = engine::Files::FileExists(qv::ResourceUpdateModuleLink::DPath_Url() + "Linux/" + name);
        return cached ? qv::ResourceUpdateModuleLink::DPath_Url() : qv::ResourceUpdateModuleLink::SPath_Url();
    }
    bool ExistsDPathFileList() override { return existsCacheList; }
    void TryDownloadFileTxt(bool) override { calls.push_back("TryDownloadFileTxt"); }
    bool IsFileListMd5Ok() const override { return fileListOk; }
    void CheckLocalPathABFileList() override { calls.push_back("CheckLocalPathABFileList"); }
    std::vector<std::string> NeedUpdateABFileList() const override { return needUpdate; }
    // Treats every bundle that needs an update as part of the patch. Until this has run,
    // `patchList` is empty unless the test filled it, and NeedDownLoadAllSize answers 0.
    void CheckPatchABFileDiff() override {
        calls.push_back("CheckPatchABFileDiff");
        patchList = needUpdate;
    }
    bool IsContinueDownloadABFile() const override { return continueDownload; }
    std::vector<std::string> PatchABFileDiffList() const override { return patchList; }
    int64_t NeedDownLoadAllSize() const override {
        int64_t total = 0;
        // `at` throws for a name that isn't in `fileList`, so a test that invents a bundle name
        // for `needUpdate` must add its entry too. Two patches of 100 and 250 bytes give 350.
        for (const auto& n : patchList) total += fileList.at(n).size;
        return total;
    }
    // Returns a reference, so the result has to live in a member, and that member is mutable
    // because the method is const. The map is rebuilt on each call: sizes changed in `fileList`
    // are picked up, and a reference kept from an earlier call shows the new contents.
    const std::map<std::string, int64_t>& ABNameAndFileSizeList() const override {
        sizes.clear();
        for (const auto& [n, e] : fileList) sizes[n] = e.size;
        return sizes;
    }
    std::optional<qv::AssetBundleMD5> GetVerifiedFileListEntry(const std::string& name) const override {
        auto it = fileList.find(name);
        if (it == fileList.end()) return std::nullopt;
        return it->second;
    }
    void AddToFileTxtVerify(const std::string& name) override { verified.push_back(name); }
    void SetPatchFileListToDPath() override { calls.push_back("SetPatchFileListToDPath"); }
    // The name is recorded before the write, so `saved` tells that a save was tried; whether it
    // worked is only in the return value.
    bool SaveBytesToFile(const std::string& name, const std::vector<uint8_t>& bytes) override {
        std::string dir = qv::ResourceUpdateModuleLink::DPath_Url() + "Linux/";
        engine::Files::CreateDirectories(dir);
        saved.push_back(name);
        return engine::Files::WriteFileAtomic(dir + name, bytes);
    }
    // When set, bundles are staged there (checked and written on a worker, then recorded)
    // instead of saved from the main thread.
    std::string stagingDir;
    std::optional<std::string> StagedFilePath(const std::string& name) override {
        if (stagingDir.empty()) return std::nullopt;
        engine::Files::CreateDirectories(stagingDir);
        // Joined without a separator, so `stagingDir` has to end with a slash.
        return stagingDir + name;
    }
    // Uses the same `saved` list as SaveBytesToFile, so a test can check which bundles arrived in
    // the same way for both routes. The entry passed in is ignored.
    bool RecordStagedFile(const std::string& name, const qv::AssetBundleMD5&) override {
        saved.push_back(name);
        return true;
    }
    std::string SaveNetAssetBundleManifestToCache(const std::vector<uint8_t>&) override {
        saved.push_back("manifest");
        return "";
    }
    void RefreshDPathManifestFileAndClientJson() override { calls.push_back("Refresh"); }
    std::optional<std::string> LoadVersionFileFromCacheJsonFile() override { return std::nullopt; }
    // Recorded by the number of the state: a state whose value is 2 becomes "State2".
    void ChangeUIState(qv::UIResUpdateStateEnum s) override { calls.push_back("State" + std::to_string(int(s))); }
    // The three texts are kept as one string, and empty ones keep their place: "a", "" and "c"
    // become "a||c".
    void SetUIText(const std::string& a, const std::string& b, const std::string& c) override {
        uiTexts.push_back(a + "|" + b + "|" + c);
    }
    void StartPlayLoadingImage(bool) override {}
    void PausePlayLoadingImage() override { ++pauses; }
    bool IsResetting() const override { return resetting; }
};

// A transfer finished by the test: Finish(bytes) or Fail(error).
class FakeDownloader : public qv::IHttpDownloader {
public:
    std::string file;
    bool started = false;
    engine::Task Download(std::string fileName) override {
        // The wait below captures a bare `this`, so the coroutine holds a reference of its own
        // until it ends, even if every other owner lets go first. This needs the object to be
        // owned by a shared_ptr, as the factory in BundleTest::SetUp makes it.
        auto keep = shared_from_this();
        file = fileName;
        started = true;
        engine::WaitUntil finished([this] { return isDone; });
        co_await finished;
    }
    void Finish(std::vector<uint8_t> body) {
        bytes = std::move(body);
        error.clear();
        progress = 1;
        // Set last, because it is what the waiting Download looks at; by then the body, the
        // cleared error and the progress are all in place.
        isDone = true;
    }
    // Leaves `bytes` and `progress` as they were, so a failed transfer is told from a finished one
    // by its non-empty `error`; `isDone` is true for both.
    void Fail(const std::string& why) {
        error = why;
        isDone = true;
    }
};

// Puts fakes behind the static links of the resources code and records what passes through them.
// SetUp installs the plain package but doesn't start the bundle module, so a test can still change
// `update` or call SetUpPackage again before its first use of Module().
class BundleTest : public EngineTest {
protected:
    // Copies the packed fixture (plain or masked) into the package folder.
    void SetUpPackage(const std::string& kind = "plain") {
        namespace fs = std::filesystem;
        source = std::string(QV_BINARY_DIR) + "/fixtures/" + kind + "/Linux";
        packageDir = engine::Application::streamingAssetsPath() + "/Linux";
        fs::create_directories(packageDir);
        // Overwriting is allowed because SetUp has already copied the plain package when a test
        // asks for another kind.
        fs::copy(source, packageDir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The manifest is always read from the plain fixture, whichever kind was copied, so it
        // loads here without any unmasking. The file list further down does come from the chosen
        // kind.
        auto bytes = ReadBytes(std::string(QV_BINARY_DIR) + "/fixtures/plain/Linux/Linux");
        auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
        update.manifest =
            std::dynamic_pointer_cast<engine::AssetBundleManifest>(bundle->LoadAsset("AssetBundleManifest"));
        // Done only after the manifest asset has been taken out; `false` unloads the bundle but
        // leaves that asset usable.
        bundle->Unload(false);
        auto list = nlohmann::json::parse(ReadBytes(source + "/FileList.json"));
        for (const auto& [name, entry] : list.items()) update.fileList[name] = *qv::AssetBundleMD5::FromJson(entry);
    }

    void SetUp() override {
        EngineTest::SetUp();
        // The links are static and shared by all tests in the process, so each test starts from
        // default ones before it puts in its own.
        qv::ResourcesLinks::Get() = qv::ResourcesLinks();
        qv::ResourcesLinks::Get().memoryLevel = [this] { return memoryLevel; };
        qv::ResourcesLinks::Get().isGCInThisLoading = [this] { return gcInLoading; };
        // The box is never shown. Its confirm action is kept in `boxOk`, and the test calls that
        // to act as the player pressing OK.
        qv::ResourcesLinks::Get().showOkBox = [this](const std::string& text, std::function<void()> ok) {
            boxes.push_back(text);
            boxOk = std::move(ok);
        };
        qv::ResourcesLinks::Get().closeMessageBox = [this] { ++boxCloses; };
        qv::ResourcesLinks::Get().doString = [this](const std::string& text) { scripts.push_back(text); };
        // The three lists grow together, so index i in `downloads`, `bodyLimits` and `baseUrls` is
        // the same request. Only the first address is kept, or "" if there are none. The shared
        // pointer stored here is what lets the test finish the transfer later.
        qv::HttpDownloaderLink::SetFactory([this](std::vector<std::string> urls, uint64_t limit) {
            auto d = std::make_shared<FakeDownloader>();
            downloads.push_back(d);
            bodyLimits.push_back(limit);
            baseUrls.push_back(urls.empty() ? "" : urls.front());
            return d;
        });
        qv::ResourceUpdateModuleLink::Set(&update);
        // This table is static as well, so names found in one test's package would otherwise still
        // be there in the next.
        qv::BundleLoadTask::PackageFileNameTable().clear();
        SetUpPackage();
    }

    void TearDown() override {
        // The links hold a pointer to `update` and lambdas that capture this fixture, so they are
        // taken out while both still exist and before the engine goes down.
        qv::ResourceUpdateModuleLink::Set(nullptr);
        qv::HttpDownloaderLink::SetFactory(nullptr);
        qv::ResourcesLinks::Get() = qv::ResourcesLinks();
        EngineTest::TearDown();
    }

    qv::AssetBundleModule* Module() {
        qv::AssetBundleModule::Initialize();
        return qv::AssetBundleModule::GetInst();
    }

    // Ticks until nothing loads (at most `limit` frames).
    void Settle(int limit = 20) {
        // Loading is checked before each tick, so no frame passes when nothing is under way.
        // Reaching the limit is not reported as a failure; the checks after the call have to
        // notice it.
        for (int i = 0; i < limit && qv::AssetBundleModule::IsLoadingAB(); ++i) Tick();
    }

    std::string source;
    std::string packageDir;
    FakeUpdateModule update;
    qv::DeviceLevel memoryLevel = qv::DeviceLevel::Medium;
    bool gcInLoading = true;
    std::vector<std::string> boxes;
    std::function<void()> boxOk;
    int boxCloses = 0;
    std::vector<std::string> scripts;
    std::vector<std::shared_ptr<FakeDownloader>> downloads;
    std::vector<std::string> baseUrls;
    std::vector<uint64_t> bodyLimits;  // of each downloader made
};

}  // namespace qvtest
