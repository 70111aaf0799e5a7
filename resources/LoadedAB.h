// One opened asset bundle as the bundle manager keeps it: its referrers, the assets already
// taken out, its lifetime type, and the release rules that decide whether the bundle goes at
// once or waits on the delayed-removal list when its last referrer lets go. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundles/AssetBundle.h"
#include "engine/core/Asset.h"
#include "resources/BundleTypes.h"

namespace qv {

class AssetLoad;

class LoadedAB : public std::enable_shared_from_this<LoadedAB> {
public:
    LoadedAB(std::shared_ptr<engine::AssetBundle> bundle, const std::string& referrer, LoadedABType type);

    std::string name;
    std::map<std::string, std::shared_ptr<engine::Asset>> AssetCache;  // by lower-cased asset name
    std::vector<std::string> DependenciesBy;
    // Root holds; never below zero.
    int32_t RootReferenceCount = 0;
    LoadedABType Type;
    std::shared_ptr<engine::AssetBundle> bundle;
    float DelayRemoveTime = 0;
    bool UnloadMode = true;

    void AddDependenciesBy(const std::string& referrer);
    void RemoveDependenciesBy(const std::string& referrer);
    void RemoveRootReference();
    bool IsNoDependenciesBy() const { return DependenciesBy.empty(); }
    // Unless resetting, the bundle's dependencies lose this bundle as referrer first.
    void Unload(bool resetting);
    std::shared_ptr<engine::Asset> GetAsset(const std::string& assetName, const std::string& type = {});
    void LoadAllAssets();
    // The first object stored under a name stays.
    void AddAssetCache(const std::string& assetName, std::shared_ptr<engine::Asset> asset);
    // Null when the asset was cached: the callback has then run inside this call.
    std::shared_ptr<AssetLoad> GetAssetAsync(const std::string& assetName, AssetLoadCallBack callback,
                                             const std::string& type);
};

// One asynchronous asset request: a named asset, or every asset of a type (all sprites).
class AssetLoad {
public:
    using AssetLoadCacheCallBack =
        std::function<void(const std::vector<std::shared_ptr<engine::Asset>>&, const std::vector<AssetLoadCallBack>&)>;

    AssetLoad(const std::string& assetName, const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& type,
              AssetLoadCallBack callback, AssetLoadCacheCallBack cacheCallback);
    AssetLoad(const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& type, AssetLoadCallBack callback,
              AssetLoadCacheCallBack cacheCallback);

    bool IsDone() const { return !request || request->isDone(); }
    void OnFinish();
    void AddCallBack(AssetLoadCallBack callback);

    std::shared_ptr<engine::AssetBundleRequest> request;
    std::string name;

private:
    std::vector<AssetLoadCallBack> callbacks_;
    AssetLoadCacheCallBack cacheCallback_;
};

}  // namespace qv
