// The asset-bundle manager: one component on the persistent object "AssetBundleModule". It
// names bundles and picks variants, keeps the loaded-bundle records with their release policy,
// turns bundle and asset requests into load tasks and asset requests polled once per frame,
// keeps the queue of bundle downloads with its retry box, and offers the typed requests
// (templates, sprites, sounds, scenes, configuration and script files) and the start-up
// preloads. Its tables live for one runtime session. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "resources/BundleTypes.h"

namespace engine {
class AssetBundleManifest;
class GameObject;
}  // namespace engine

namespace qv {

class ABDownloadTask;
class AssetLoad;
class BundleLoadTask;
class GameObjectPool;
class LoadedAB;
enum class PoolRootType;

class AssetBundleModule : public engine::Component {
public:
    static constexpr const char* RootReference = "_VantaRoot";
    static constexpr float DelayRemoveTime = 15.0f;
    static constexpr const char* ExtName = ".vanta3d";
    // The variant rank of a candidate that matches no active variant, and the start value.
    static constexpr int32_t kNoCandidate = 2147483647;
    static constexpr int32_t kNoMatch = 2147483646;

    std::string TypeName() const override { return "AssetBundleModule"; }

    // Null before the first Initialize.
    static AssetBundleModule* GetInst();
    static void Initialize();

    // Names and locations.
    static std::string GetABFileName(const std::string& name, const std::string& extension);
    static void SetSourceAssetBundleURL(std::string path);
    static const std::string& BaseDownloadingURL();
    std::shared_ptr<engine::AssetBundleManifest> AssetBundleManifestObject() const;
    void SetAssetBundleManifestObject(std::shared_ptr<engine::AssetBundleManifest> manifest);
    std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;

    const std::string& ConfigVariantName() const;
    void SetConfigVariantName(std::string v);
    const std::string& LanguageVariantName() const;
    void SetLanguageVariantName(std::string v);
    const std::string& ReviewUIVariantName() const;
    void SetReviewUIVariantName(std::string v);  // stored lower-cased
    const std::string& ReviewArtVariantName() const;
    void SetReviewArtVariantName(std::string v);  // stored lower-cased
    void GetLanguageGameSetting();
    std::string RemapVariantName(const std::string& name);
    static void OnManifestBundleLoaded(LoadedAB* record);

    // Loaded bundles and release.
    static AssetBundleReleaseMode ReleaseMode();
    static void SetReleaseMode(AssetBundleReleaseMode mode);
    static std::shared_ptr<LoadedAB> GetLoadedAssetBundle(const std::string& bundleName, const std::string& referrer);
    static const std::map<std::string, std::shared_ptr<LoadedAB>>& LoadedBundles();
    // The name is remapped as loading remaps it, so a variant bundle is found too.
    void ReleaseResource(const std::string& name, const std::string& referrer, bool fromTemplateTable);
    // Also takes the record off the delayed-removal list.
    static void RemoveAssetBundle(const std::string& bundleName);
    static void DelayRemoveAssetBundle(const std::shared_ptr<LoadedAB>& record);
    static bool CheckInDelayRemoveList(const std::shared_ptr<LoadedAB>& record);
    static const std::vector<std::shared_ptr<LoadedAB>>& DelayRemoveList();
    static void CheckDelayRemoveAB();
    static void ReleaseDependenceOnChangeScene();
    void AssetBundleModuleReset();

    // Requests and tasks.
    void LoadBundleAsset(const std::string& bundleName, const std::string& assetName, LoadedABType type,
                         AssetLoadCallBack callback, const std::string& referrer, const std::string& assetType,
                         bool unloadObjects);
    void LoadAssetBundle(const std::string& name, const std::string& referrer, LoadedABType type,
                         AssetBundleLoadCallBack callback);
    void LoadDependencies(const std::string& name);
    std::shared_ptr<engine::Asset> LoadAssetSync(const std::string& bundleName, const std::string& assetName,
                                                 const std::string& referrer);
    void DownLoadAssetBundle(const std::string& name, AssetBundleLoadCallBack callback);
    // True when NO download of that name is pending.
    static bool IsInDownLoadList(const std::string& name);
    static float GetDownLoadFileInfo(const std::string& name);
    static bool IsLoadingAB();
    bool CheckAndListenLoadFinish(std::function<void()> action);
    void RetryDownloads();
    bool DownloadFailed() const;
    static size_t LoadTaskCount();
    static size_t AssetLoadCount();
    static size_t DownloadTaskCount();
    // The pending downloads whose transfer has not ended (the others are being checked and
    // written to disk).
    static size_t TransferringCount();

    // Typed requests.
    const std::map<std::string, std::string>& TemplateTable() const;
    void LoadPrefabAsync(const std::string& name, std::function<void(std::shared_ptr<engine::Template>)> callback,
                         const std::string& referrer);
    std::shared_ptr<engine::Template> LoadPrefabSync(const std::string& name, const std::string& referrer);
    void LoadSprite(int type, int id, std::function<void(std::shared_ptr<engine::Sprite>)> callback,
                    bool unloadObjects);
    void LoadBGM(const std::string& name, std::function<void(std::shared_ptr<engine::AudioClip>)> callback);
    std::shared_ptr<engine::AudioClip> LoadSE(const std::string& name);
    void LoadSceneAsync(const std::string& sceneName, std::function<void()> action);
    std::shared_ptr<engine::TextAsset> LoadTextAsset(const std::string& path, const std::string& extension,
                                                     const std::string& suffix);
    std::optional<std::vector<uint8_t>> LoadConfig(const std::string& path, const std::string& extension);
    std::optional<std::vector<uint8_t>> LoadConfigBytes(const std::string& path, const std::string& extension);
    std::optional<std::string> LoadConfigString(const std::string& path, const std::string& extension);
    std::optional<std::vector<uint8_t>> LoadLua(const std::string& path);
    engine::Task PreloadOnStart(std::function<void()> action);
    GameObjectPool* PreloadPrefabSync(const std::string& name, PoolRootType rootType);
    void LoadTemplateTable();
    static void InitPooledTimeline(engine::GameObject* object);

protected:
    void Update() override;

private:
    void UpdateDownloads();
    void UpdateLoadTasks();
    void UpdateAssetLoads();
    void NotifyLoadFinish();
    engine::Task PreloadLuaBundles(std::function<void()> action);
    engine::Task PreloadConfigBundles(std::function<void()> action);
    void PreloadResident(const std::string& bundle, std::function<void()> action);
};

}  // namespace qv
