// The launcher's update module, reduced to what the bundle start-up needs: the package and
// cache roots, the main manifest from the package or the cache, the verified bundle file list
// (read from the package and checked against "FileList.json.md5"), the comparison of local
// bundles with it, and the cache writes of downloaded bundles. The update panel is not built
// yet: its states and texts are logged. Lives on the object "ResourceUpdateModule" and
// registers itself with the bundle system while it exists. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "resources/UpdateModuleLink.h"

namespace qv {

class ResourceUpdateModule : public engine::Component, public IResourceUpdateModule {
public:
    std::string TypeName() const override { return "ResourceUpdateModule"; }

    // The module, or null when it does not exist.
    static ResourceUpdateModule* GetInst();
    // Finds or creates the object "ResourceUpdateModule" with the module.
    static ResourceUpdateModule* Create();

    std::string Url() const override;
    ClientVersionNewType ClientVersionType() const override;
    bool IsIOSSPMode() const override { return false; }
    bool IsMiniClient() const override;
    void SetIsMiniClient(bool value) override;
    std::shared_ptr<engine::AssetBundleManifest> GetMainBundleManifest() override;
    std::string GetDataReadPath(const std::string& bundleName) override;

    bool ExistsDPathFileList() override;
    void TryDownloadFileTxt(bool flag) override;
    bool IsFileListMd5Ok() const override { return fileListOk_; }
    void CheckLocalPathABFileList() override;
    std::vector<std::string> NeedUpdateABFileList() const override { return needUpdate_; }
    void CheckPatchABFileDiff() override;
    bool IsContinueDownloadABFile() const override { return continueDownload_; }
    std::vector<std::string> PatchABFileDiffList() const override { return patchList_; }
    int32_t NeedDownLoadAllSize() const override { return needSize_; }
    std::map<std::string, int32_t> ABNameAndFileSizeList() const override;
    std::optional<AssetBundleMD5> GetVerifiedFileListEntry(const std::string& bundleName) const override;
    void AddToFileTxtVerify(const std::string& bundleName) override;
    void SetPatchFileListToDPath() override;

    bool SaveBytesToFile(const std::string& bundleName, const std::vector<uint8_t>& bytes) override;
    std::string SaveNetAssetBundleManifestToCache(const std::vector<uint8_t>& bytes) override;
    void RefreshDPathManifestFileAndClientJson() override;
    std::optional<std::string> LoadVersionFileFromCacheJsonFile() override;

    void ChangeUIState(UIResUpdateStateEnum state) override;
    void SetUIText(const std::string& first, const std::string& second, const std::string& third) override;
    void StartPlayLoadingImage(bool) override {}
    void PausePlayLoadingImage() override {}
    bool IsResetting() const override { return false; }

    std::string lastUIText;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string PackageFolder() const;
    std::string CacheFolder() const;

    bool fileListOk_ = false;
    bool continueDownload_ = false;
    bool manifestSaved_ = false;
    std::map<std::string, AssetBundleMD5> fileList_;
    std::map<std::string, AssetBundleMD5> verified_;
    std::vector<std::string> needUpdate_;
    std::vector<std::string> patchList_;
    std::vector<std::string> cacheList_;
    int32_t needSize_ = 0;
};

}  // namespace qv
