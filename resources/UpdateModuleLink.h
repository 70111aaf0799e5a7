// What the bundle system needs of the update module of the launcher (ResourceUpdateModule):
// its roots, main manifest, file lists, patch list, cache writes and update-panel texts. The
// launcher is a higher subsystem, so it implements this interface and registers its module here
// when the module comes to life; GetInst() is null while there is none. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/AssetBundleMD5.h"

namespace engine {
class AssetBundleManifest;
}

namespace qv {

enum class ClientVersionNewType { None = 0, SPathNew = 1, DPathNew = 2, ServerNew_SPath = 3, ServerNew_DPath = 4 };

// States of the update panel used by the bundle start-up.
enum class UIResUpdateStateEnum {
    None = 0,
    ConnectServer = 1,
    FirstRunUnzip = 2,
    VerifyFiles = 3,
    ResTryUpdate = 4,
    ResUpdating = 5,
    ForceUpdate = 6,
    CloseServer = 7,
    LoadResource = 8,
    ReviewMode = 9
};

class IResourceUpdateModule {
public:
    virtual ~IResourceUpdateModule() = default;

    // The folder or URL bundles are taken from; ends with "/".
    virtual std::string Url() const = 0;
    virtual ClientVersionNewType ClientVersionType() const = 0;
    virtual bool IsIOSSPMode() const = 0;
    virtual bool NeedCheckUpdate() const { return true; }
    virtual bool IsMiniClient() const = 0;
    virtual void SetIsMiniClient(bool value) = 0;
    virtual std::shared_ptr<engine::AssetBundleManifest> GetMainBundleManifest() = 0;
    // Package root or cache root for the bundle; "" (logged) when it can't be told.
    virtual std::string GetDataReadPath(const std::string& bundleName) = 0;

    virtual bool ExistsDPathFileList() = 0;
    virtual void TryDownloadFileTxt(bool flag) = 0;
    virtual bool IsFileListMd5Ok() const = 0;
    virtual void CheckLocalPathABFileList() = 0;
    virtual std::vector<std::string> NeedUpdateABFileList() const = 0;
    virtual void CheckPatchABFileDiff() = 0;
    virtual bool IsContinueDownloadABFile() const = 0;
    virtual std::vector<std::string> PatchABFileDiffList() const = 0;
    virtual int64_t NeedDownLoadAllSize() const = 0;
    // Bundle name -> size from the server file list. Sizes and totals are 64-bit: a bundle of
    // 4 GiB and more must never pass for a small one.
    // The progress display reads it every frame, so it is handed out without a copy.
    virtual const std::map<std::string, int64_t>& ABNameAndFileSizeList() const = 0;
    // The entry (size and MD5) of the verified server file list; empty when the bundle is not in it.
    virtual std::optional<AssetBundleMD5> GetVerifiedFileListEntry(const std::string& bundleName) const = 0;
    virtual void AddToFileTxtVerify(const std::string& bundleName) = 0;
    virtual void SetPatchFileListToDPath() = 0;
    // True while a patch whose commit failed waits for the player's retry; the content in force
    // stays as it was and nothing may load bundles meanwhile.
    virtual bool IsPatchCommitPending() const { return false; }
    // True once a commit failed where no message box can offer its retry: the start-up ends
    // there, the content in force stays and the staged files wait for the next run.
    virtual bool IsPatchCommitFailed() const { return false; }

    // Stages a downloaded bundle whose bytes were checked against the verified list (size and
    // MD5) until the patch is committed; false (logged) on failure.
    virtual bool SaveBytesToFile(const std::string& bundleName, const std::vector<uint8_t>& bytes) = 0;
    // For bundles written off the main thread: the staging path a downloaded bundle is written
    // to (its folder created), or empty when the module stages on the main thread only
    // (SaveBytesToFile). Then, on the main thread, the record of a bundle written there after
    // its check; false (logged) when it is not taken.
    virtual std::optional<std::string> StagedFilePath(const std::string& /*bundleName*/) { return std::nullopt; }
    virtual bool RecordStagedFile(const std::string& /*bundleName*/, const AssetBundleMD5& /*checked*/) {
        return false;
    }
    // Stages the checked server manifest; the name it is loaded under, or "" on failure.
    virtual std::string SaveNetAssetBundleManifestToCache(const std::vector<uint8_t>& bytes) = 0;
    virtual void RefreshDPathManifestFileAndClientJson() = 0;
    // The version text of the cache's "client.json", or empty.
    virtual std::optional<std::string> LoadVersionFileFromCacheJsonFile() = 0;

    virtual void ChangeUIState(UIResUpdateStateEnum state) = 0;
    virtual void SetUIText(const std::string& first, const std::string& second, const std::string& third) = 0;
    virtual void StartPlayLoadingImage(bool flag) = 0;
    virtual void PausePlayLoadingImage() = 0;
    virtual bool IsResetting() const = 0;
};

class ResourceUpdateModuleLink {
public:
    static IResourceUpdateModule* GetInst();
    // The module registers itself when it comes to life and passes null when it goes.
    static void Set(IResourceUpdateModule* module);

    // The package root: the streaming-assets folder + "/".
    static std::string SPath_Url();
    // The cache root: persistent data folder + "/" + lower-case app name + "/assets/".
    static std::string DPath_Url();
    static constexpr const char* TheNewString = "New";
    // The folder below the cache's platform folder that a patch is staged in until it is
    // committed; its manifest bundle is loaded from there as StagingFolderName + "/" + platform.
    static constexpr const char* StagingFolderName = "PatchStaging";
};

}  // namespace qv
