// The launcher's hot-update module: owns the content cache (the cache folder under DPath_Url),
// wipes the cache of an earlier installation, decides where the content version comes from
// (ClientVersionNewType), reads the version records, file lists and main manifests of the
// package and the cache, fetches the patch server's file lists (staged under "PatchStaging"
// until a patch is committed), compares local bundles with the list and writes downloaded
// bundles. Without a patch URL the package's own list stands for the server's. At its start
// it loads "Scenes_Login" and opens the update screen, which it alone holds; the state, text
// and image operations of other code reach the screen through it. Lives on the launcher scene's
// object "ResourceUpdate" and registers itself with the bundle system while it exists. Main
// thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/io/Files.h"
#include "engine/tasks/Background.h"
#include "resources/UpdateModuleLink.h"

namespace qv {
class IHttpDownloader;
}

namespace qv {

class UI_ResUpdate_Panel_Update;

// The state of one bundle against the server's list.
enum class ABFileMD5State {
    None = 0,
    DirectoryNotExist = 1,
    ExistAndMD5Same = 2,
    ExistAndMD5Diff = 3,
    FileNotExist = 4,  // no record and, for the cache, no file
    MD5NotExit = 5     // the server's list has no digest for the name
};

class ResourceUpdateModule : public engine::Component, public IResourceUpdateModule {
public:
    std::string TypeName() const override { return "ResourceUpdateModule"; }

    // The module, or null when it does not exist.
    static ResourceUpdateModule* GetInst();
    // Finds or creates the object "ResourceUpdate" with the module.
    static ResourceUpdateModule* Create();
    static constexpr const char* HostName = "ResourceUpdate";
    static constexpr const char* LoginSceneName = "Scenes_Login";
    // The device's crash-report service: its static object field "instance" takes "Init".
    static constexpr const char* CrashReportClass = "crashreport/CrashReport";

    // The review mode of the whole client (the iOS special package); class-wide, kept across
    // modules until the runtime reset.
    static bool GetIOSSPMode();
    static void SetIOSSPMode(bool value);
    // True until the update screen is first shown in this runtime session.
    static bool IsFirstShow();

    // Stored settings and fixed names of the cache.
    static constexpr const char* NewSetupCheckStringKey = "NewSetupCheckStringKeyStr";
    static constexpr const char* NoticePrefsKey = "NoticePrefsKey";
    static constexpr const char* ClientVersionABName = "lua_config_client.vanta3d";
    static constexpr const char* ClientJsonAssetName = "client.json.bytes";
    static constexpr const char* ClientJsonName = "client.json";
    static constexpr int MaxAutoFileListRetries = 5;
    // Outside input is bounded: a version record, a digest file and a file list larger than
    // these are refused.
    static constexpr size_t MaxVersionRecordBytes = 64 * 1024;
    // Also the body limit of the fetched digest file and list.
    static constexpr size_t MaxFileListBytes = 16u << 20;

    // The patch base URL once the launcher has set it; until then the file server, or the package
    // root without one, so that the bundle loader has a source.
    std::string Url() const override;
    void SetUrl(std::string url) { url_ = std::move(url); }
    ClientVersionNewType ClientVersionType() const override { return clientVersionType_; }
    void SetClientVersionType(ClientVersionNewType type);
    // SPathNew -> ServerNew_SPath, DPathNew -> ServerNew_DPath; other types stay.
    void ChangeClientVersion2ServerNew();
    // The start found a new installation.
    bool IsNewSetup() const { return isNewSetup_; }
    bool CheckIsFirstRun() const { return isNewSetup_; }

    // The cache folder: DPath_Url + platform name, without and with the closing "/".
    std::string DPath_Url_WithPlatformName() const;
    std::string DPath_Url_WithPlatformNameWithBackSlant() const { return DPath_Url_WithPlatformName() + "/"; }

    // Compares the package's "FileList.json.md5" text (deciphered when the package enciphers its
    // files) with the text stored at the last new installation; on a difference stores the new
    // text and answers true.
    bool CheckIsNewSetup();
    // Sets the version type, the client version and the mini-client flag from the package's and
    // the cache's version records and the cached file list's digest check.
    void DetectClientVersionType();
    // Removes everything under the cache folder (sub-folders included) and the stored notice
    // version, version code, mini-client flag and decrypt flag; keeps the new-setup check text.
    void DeleteLocalCache();
    // Asks the player (built-in text 110) before a wipe. OK from the login panel (`isLogin`): wipe,
    // then back to the update check; from the update screen: stop the running downloads, reset
    // the bundle system (task Reset) and wipe. Cancel resumes the loading images.
    void DeleteLocalCacheDialog(bool isLogin);
    bool IsShowDeleteLocalCacheDialog() const { return isShowDeleteLocalCacheDialog_; }

    // Main manifests of the package and the cache.
    std::shared_ptr<engine::AssetBundleManifest> ReadLocalManifest(const std::string& folder, const std::string& name);
    void LoadSPathABManifestFile();
    bool LoadDPathABManifestFile();

    // The version of a version record text: the text in column "version" of row 0 when it is dotted
    // decimal integers; empty (logged) when the record is unreadable.
    static std::optional<std::string> ParseClientJsonVersion(std::string_view text);
    // The text of the text asset "client.json.bytes" of the bundle folder + "/" + name ("" when the
    // bundle has none); empty (logged) when the bundle does not load.
    static std::optional<std::string> ReadABFile(const std::string& folder, const std::string& name);
    // The version record of the client version bundle of the package or of the cache.
    std::optional<std::string> LoadVersionFileFromABFile(bool fromPackage);

    // File lists. The check: the list in force (the cache's, or the one staged by the running
    // patch) against its digest file, and every entry well formed; with retry a failed check
    // starts a new fetch, at most five in a row, then box 111.
    void TryCheckFileTxt(bool retry);
    // The OK of box 111 after the automatic refetches: a fresh series of five.
    void OnFileListRetryConfirmed();
    // The folder the list in force is read from: the cache folder, or the staging folder when
    // the server's list differs from the cached one.
    std::string FileListFolder() const { return fileListFolder_.empty() ? CacheFolder() : fileListFolder_; }
    void ReadAndCheckFileListMD5();
    // Parses the cached "FileList.json" into the server digest and size tables.
    void LoadFileListJson();
    // Parses the package's list (deciphered when enciphered) into PackageFileList.
    void LoadSPathFileListJson();
    // Refills PackageFileList and VerifyFileList from the package and the cache.
    void ReadFileListJsonVerify();
    // Seeds the cache's verify list from the cached (or the package's plain) list; without force
    // an existing verify list stays.
    void CopyFilsTextToFilesTextVerity(bool force, bool fromPackage);
    bool DownloadFileTxtOk() const { return downloadFileTxtOk_; }
    int FileListRetryCount() const { return fileListRetryCount_; }

    // Tables that outlive the module (kept until the engine's reset).
    static std::map<std::string, std::string>& ServerFileListMD5();
    static std::map<std::string, AssetBundleMD5>& PackageFileList();
    static std::map<std::string, AssetBundleMD5>& VerifyFileList();
    bool IsIOSSPMode() const override { return GetIOSSPMode(); }
    bool IsMiniClient() const override;
    void SetIsMiniClient(bool value) override;
    std::shared_ptr<engine::AssetBundleManifest> GetMainBundleManifest() override;
    std::string GetDataReadPath(const std::string& bundleName) override;

    bool ExistsDPathFileList() override;
    void TryDownloadFileTxt(bool flag) override;
    bool IsFileListMd5Ok() const override { return fileListOk_; }
    void CheckLocalPathABFileList() override;
    std::vector<std::string> NeedUpdateABFileList() const override { return needUpdate_; }
    const std::vector<std::string>& LoadFromSPathABFileList() const { return loadFromSPath_; }
    const std::vector<std::string>& LoadFromDPathABFileList() const { return loadFromDPath_; }
    // The server names the last sort took into account.
    const std::vector<std::string>& ServerABNames() const { return serverABNames_; }
    // A bundle of the package's list is judged by its record; a cached one by its verify record,
    // or, without one, by hashing the file.
    ABFileMD5State CheckABFileMD5State(const std::string& bundleName, bool fromCache) const;
    bool CheckABFileExistAndMD5(const std::string& bundleName, bool fromCache) const {
        return CheckABFileMD5State(bundleName, fromCache) == ABFileMD5State::ExistAndMD5Same;
    }
    bool CheckCanLoadFromSPath(const std::string& bundleName) const;
    bool CheckCanLoadFromDPath(const std::string& bundleName) const;
    // The text from the last "." to the end; empty without one.
    static std::string GetFileExtension(const std::string& name);
    // The player confirmed the update notice (or none was put up): the download goes on.
    void OnUpdateNoticeConfirmed();
    static const char* VersionTypeName(ClientVersionNewType type);
    void CheckPatchABFileDiff() override;
    bool IsContinueDownloadABFile() const override { return continueDownload_; }
    std::vector<std::string> PatchABFileDiffList() const override { return patchList_; }
    int64_t NeedDownLoadAllSize() const override { return needSize_; }
    const std::map<std::string, int64_t>& ABNameAndFileSizeList() const override { return abNameAndFileSize_; }
    std::optional<AssetBundleMD5> GetVerifiedFileListEntry(const std::string& bundleName) const override;
    void AddToFileTxtVerify(const std::string& bundleName) override;
    // Commits the staged patch (when this run fetched one) and sends the patch's names to the
    // cache. A commit that fails shows the retry box (text 108) until one goes through; the
    // names join the cache's list only then (IsPatchCommitPending meanwhile). Without a retry
    // box (no message-box link) the failure is final for this run (IsPatchCommitFailed).
    void SetPatchFileListToDPath() override;
    bool IsPatchCommitPending() const override { return commitPending_; }
    bool IsPatchCommitFailed() const override { return commitFailed_; }

    bool SaveBytesToFile(const std::string& bundleName, const std::vector<uint8_t>& bytes) override;
    std::optional<std::string> StagedFilePath(const std::string& bundleName) override;
    bool RecordStagedFile(const std::string& bundleName, const AssetBundleMD5& checked) override;
    std::string SaveNetAssetBundleManifestToCache(const std::vector<uint8_t>& bytes) override;
    void RefreshDPathManifestFileAndClientJson() override;
    std::optional<std::string> LoadVersionFileFromCacheJsonFile() override;

    // Forwarding to the held update screen; without one they do nothing.
    void ChangeUIState(UIResUpdateStateEnum state) override;
    void SetUIText(const std::string& first, const std::string& second, const std::string& third) override;
    void StartPlayLoadingImage(bool keepTimer) override;
    void PausePlayLoadingImage() override;
    void SetLoadingImageState(int jumpType, const std::string& url1, const std::string& url2, int seconds);
    void SetShowJumpButton(bool show);
    void TryDownload();
    void ReDownload();
    void ReConnectServerAndDownload();
    void CloseUpdateUI();
    bool IsResetting() const override { return isResetting_; }
    // The screen's controller while one is held.
    UI_ResUpdate_Panel_Update* updatePanel() const;

    // Starts the bundle system's start-up (bundle check, patch download, preloads); isDown turns
    // true when it ends.
    void StartCheckABFile();
    bool isDown() const { return isDown_; }
    // Closes the update screen and destroys the module with its object.
    void ReleaseModule();

    // Everything a patch fetches is staged here (under the cache folder) until it is committed.
    static constexpr const char* StagingFolderName = ResourceUpdateModuleLink::StagingFolderName;
    static constexpr size_t MaxVersionBundleBytes = 16u << 20;
    std::string StagingFolder() const { return DPath_Url_WithPlatformNameWithBackSlant() + StagingFolderName + "/"; }
    // The commit record in the staging folder: the staged files to move over their cache names
    // and the merged verify records. Written atomically before the first move, removed after
    // the last, so a commit it names is always carried to its end, at the latest by the next
    // start.
    static constexpr const char* CommitRecordName = "commit.json";
    // The name the staged manifest bundle is loaded under (a path below the cache folder).
    std::string StagedManifestName() const { return std::string(StagingFolderName) + "/" + platformName_; }
    // Carries a recorded commit to its end (renames still to do, the merged verify list, then
    // the record and the staging folder go). True when no commit is left recorded. A record
    // that cannot be read leaves no way to tell old files from new ones: the cache is wiped.
    bool CompletePendingCommit();
    // The verify records of the bundles staged by the running patch (the manifest included):
    // the checked size and MD5 of each staged file.
    const std::map<std::string, AssetBundleMD5>& StagedVerifyFileList();
    // Writes the staged verify list when it changed, now, after any write still on a worker
    // (the module does it at most once a frame, on a worker thread). When the write fails the
    // list is removed: it must not name a file that was dropped.
    void FlushStagedVerifyList();
    // A server's digest file was fetched in this run: the staging folder belongs to the patch in
    // progress (without one, staged leftovers wait for the next patch and are not used).
    bool IsPatchFetched() const { return patchFetched_; }
    // List entries the client keeps for itself: a server name may not take them.
    static bool IsReservedListName(const std::string& name);
    // A file list: a JSON object of bundle name -> {name, size, MD5}. An entry with a name
    // leaving the cache, a size that is not a non-negative integer or an MD5 that is not 32
    // lowercase hex digits is refused (logged), and so is a name the client keeps for its own
    // files; with `strict` (the server's list, which decides what is fetched and trusted) one
    // such entry refuses the whole list. Empty when the text is not such an object.
    static std::optional<std::map<std::string, AssetBundleMD5>> ParseFileList(std::string_view text,
                                                                              const std::string& source, bool strict);
    // Moves the type to the server's (ChangeClientVersion2ServerNew), fetches the server's client
    // version bundle from the patch folder and stages its record as "client.json"; a bundle that
    // does not come, does not open or holds no readable record asks with box 111 and fetches
    // again. isClientFileDown turns true once a record is staged.
    void TryDownloadClientVersionFile();
    bool isClientFileDown() const { return isClientFileDown_; }

    // Where the start sweeps the temporaries of atomic writes that a dead process left.
    std::vector<engine::Files::TemporarySweep> TemporarySweeps() const;

    std::string lastUIText;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    std::string PackageFolder() const;
    std::string CacheFolder() const;
    engine::Task Reset();
    engine::Task ShowUpdateRoutine();
    engine::Task DownloadClientVersionFile();
    void InitCrashReport();
    // Fetches the server's digest file and, when neither the cached nor a staged list matches
    // it, the list into the staging folder; then checks it. Ends (logged) while no patch URL is
    // set. A newer fetch supersedes a running one.
    void DoDownloadFileTxt();
    engine::Task DoDownloadFileTxtRoutine(int generation);
    // One file from the downloader's base URL into its `bytes`; a failed transfer asks with box
    // 111 and fetches again when the player confirms. Without a message box the error stays.
    engine::Task DownloadAndWriteToFile(std::shared_ptr<IHttpDownloader> downloader, std::string file);
    // Box 111 with the loading pictures paused; ends when the player presses OK.
    engine::Task AskToRetryDownload();
    // The folder holds a list whose digest is `digest` and whose entries are all well formed.
    bool ListMatches(const std::string& folder, const std::string& digest) const;
    // Without a patch server the package's own list stands for the server's.
    void TakePackageFileList();
    void AdoptFileList(std::map<std::string, AssetBundleMD5> list);
    void ShowFileListRetryBox();
    // Sums the sizes of the bundles to download into PatchABFileDiffList.
    void CheckLocalABFileDiff();
    // A size check that cannot run asks with box 111; OK fetches the list and checks again.
    void AskToCheckPatchAgain();
    engine::Task CheckPatchAgainRoutine();
    // A file's text when it exists and is not larger than `limit`; a larger one is refused.
    static std::optional<std::string> ReadBounded(const std::string& path, size_t limit);
    // The staged verify list read from the staging folder once per module.
    void LoadStagedVerifyList();
    // Drops a staged record and its file.
    void DropStagedFile(const std::string& name);
    // Takes the result of a finished background write of the staged verify list (a failure is
    // logged once); nothing while one runs.
    void NoteStagedVerifyWrite();
    // Stages, records and commits: see SetPatchFileListToDPath.
    bool CommitStagedPatch();
    // Box 108 until the player's OK, then the commit again, as long as it fails.
    engine::Task RetryCommitRoutine(std::vector<std::string> names);
    // Runs the moves of a commit record and finishes it; false when a move failed (the record
    // stays for the next try).
    bool RunCommit(const std::vector<std::string>& moves, const std::map<std::string, AssetBundleMD5>& verify);
    // A package file's text, deciphered when `enciphered`; empty when missing or unreadable.
    std::string ReadPackageText(const std::string& path, bool enciphered) const;

    ClientVersionNewType clientVersionType_ = ClientVersionNewType::None;
    std::string url_;
    std::string platformName_;
    bool isNewSetup_ = false;
    bool isResetting_ = false;
    bool isDown_ = false;
    bool isClientFileDown_ = false;
    engine::Ref<UI_ResUpdate_Panel_Update> updatePanel_;
    bool isShowDeleteLocalCacheDialog_ = false;
    bool downloadFileTxtOk_ = false;
    bool isFileListMD5Down_ = false;
    int fileListRetryCount_ = 0;
    std::shared_ptr<engine::AssetBundleManifest> spathManifest_;
    std::shared_ptr<engine::AssetBundleManifest> dpathManifest_;
    std::map<std::string, int64_t> abNameAndFileSize_;
    bool fileListOk_ = false;
    bool continueDownload_ = false;
    bool manifestSaved_ = false;
    std::map<std::string, AssetBundleMD5> fileList_;
    std::vector<std::string> needUpdate_;
    std::vector<std::string> patchList_;
    std::vector<std::string> loadFromSPath_;
    std::vector<std::string> loadFromDPath_;
    std::vector<std::string> serverABNames_;
    int64_t needSize_ = 0;
    std::string fileListFolder_;
    int fileListFetch_ = 0;
    std::map<std::string, AssetBundleMD5> stagedVerify_;
    bool stagedVerifyLoaded_ = false;
    bool stagedVerifyDirty_ = false;
    std::shared_ptr<engine::BackgroundJob<bool>> stagedVerifyWrite_;
    bool stagedVerifyWriteFailed_ = false;  // a background write failed (logged once)
    bool patchFetched_ = false;
    bool commitPending_ = false;
    bool commitFailed_ = false;
};

}  // namespace qv
