/*
 * Tracks who still needs a loaded bundle and caches the assets taken from it. DependenciesBy holds
 * the referrers; when the last one goes, RemoveDependenciesBy either parks the record on the
 * module's delay list or has the module remove it. Unload gives up this bundle's hold on its
 * direct dependencies, so a release can travel down the chain. For asynchronous loads, AssetLoad
 * collects the callbacks and OnFinish passes the results to the closure built in GetAssetAsync,
 * which fills the cache and answers them.
 */
#include "resources/LoadedAB.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundlePath.h"
#include "resources/ResourcesLinks.h"

namespace qv {

LoadedAB::LoadedAB(std::shared_ptr<engine::AssetBundle> b, const std::string& referrer, LoadedABType type)
    : name(b ? b->name() : std::string()), Type(type), bundle(std::move(b)) {
    AddDependenciesBy(referrer);
    // A scene-bound record also gets a root hold when another bundle asked for it, so it outlives
    // that bundle's release until RemoveRootReference is called.
    if (type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE && referrer != AssetBundleModule::RootReference) {
        AddDependenciesBy(AssetBundleModule::RootReference);
    }
}

void LoadedAB::AddDependenciesBy(const std::string& referrer) {
    // Resident bundles keep no referrers, and the matching return in RemoveDependenciesBy keeps
    // them from being released there.
    if (Type == LoadedABType::RESIDENT) return;
    if (referrer == AssetBundleModule::RootReference) {
        if (std::find(DependenciesBy.begin(), DependenciesBy.end(), referrer) == DependenciesBy.end()) {
            DependenciesBy.push_back(referrer);
        }
        // Root is listed once and counted apart: two root loads give one entry and a count of 2.
        // Scene-bound records are not counted, so their root hold ends in one step.
        if (Type != LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE) ++RootReferenceCount;
        return;
    }
    if (referrer.empty()) {
        engine::Debug::LogError("[AddDependenciesBy]_sDependenciesBy is empty:" + name);
        return;
    }
    // Duplicates are kept on purpose of counting: a referrer added twice must be removed twice.
    DependenciesBy.push_back(referrer);
}

void LoadedAB::RemoveDependenciesBy(const std::string& referrer) {
    auto self = shared_from_this();  // the removal below may drop the manager's hold
    if (Type == LoadedABType::RESIDENT) return;
    const bool root = referrer == AssetBundleModule::RootReference;
    // An ordinary release can't end a scene-bound root hold; RemoveRootReference changes Type
    // first to get past this line.
    if (Type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE && root) return;
    if (root) {
        // More releases than holds must not leave a debt that swallows later holds.
        if (RootReferenceCount > 0) --RootReferenceCount;
        // With a count of 2, the first release stops here at 1, and the second reaches 0 and
        // erases the root entry.
        if (RootReferenceCount > 0) return;
        DependenciesBy.erase(std::remove(DependenciesBy.begin(), DependenciesBy.end(), referrer), DependenciesBy.end());
    } else if (auto it = std::find(DependenciesBy.begin(), DependenciesBy.end(), referrer);
               it != DependenciesBy.end()) {
        DependenciesBy.erase(it);
    } else {
        engine::Debug::LogError("[RemoveDependecciesBy]no this dependencies by, bundle:" + name +
                                ", dependencies by:" + referrer);
    }
    if (!DependenciesBy.empty()) return;
    if (!bundle || !bundle->isStreamedSceneAssetBundle()) {
        // Streamed scene bundles skip this block and are removed at once. Others wait on the delay
        // list in DELAY mode, or when this loading has no GC.
        if (AssetBundleModule::ReleaseMode() == AssetBundleReleaseMode::DELAY || !ResourcesLinks::IsGCInThisLoading()) {
            // The member is a point in time, while the module's value of the same name is a
            // duration: at 100 with a delay of 5, it becomes 105.
            DelayRemoveTime = engine::Time::realtimeSinceStartup() + AssetBundleModule::DelayRemoveTime;
            AssetBundleModule::DelayRemoveAssetBundle(self);
            return;
        }
        if (AssetBundleModule::CheckInDelayRemoveList(self)) {
            // Already on the delay list, so it is not removed here too; a deadline of 0 has long
            // passed.
            DelayRemoveTime = 0;
            return;
        }
    }
    AssetBundleModule::RemoveAssetBundle(name);
}

void LoadedAB::RemoveRootReference() {
    if (Type != LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE) {
        engine::Debug::LogError("[RemoveRootReference]this LoadedAB is not RELEASE_ROOT_ON_CHANGE_SCENE type,name:" +
                                name);
    }
    // Type must change before the call, or RemoveDependenciesBy would return early. Other
    // referrers still keep the bundle loaded.
    Type = LoadedABType::UNLOAD_BY_DEPENDENCES;
    RemoveDependenciesBy(AssetBundleModule::RootReference);
}

void LoadedAB::Unload(bool resetting) {
    // Keeps the record alive to the end, even if the calls below drop the last outside hold.
    auto self = shared_from_this();
    // A reset leaves the dependencies' records untouched. Otherwise each loaded dependency loses
    // one entry for this bundle, which may release it in turn.
    if (!resetting) {
        if (AssetBundleModule* module = AssetBundleModule::GetInst()) {
            for (const auto& dep : module->GetDirectDependencies(name)) {
                if (auto record = AssetBundleModule::GetLoadedAssetBundle(module->RemapVariantName(dep), "")) {
                    record->RemoveDependenciesBy(name);
                }
            }
        }
    }
    AssetCache.clear();
    DependenciesBy.clear();
    if (bundle) bundle->Unload(UnloadMode);
}

std::shared_ptr<engine::Asset> LoadedAB::GetAsset(const std::string& assetName, const std::string& type) {
    std::string key = BundlePath::Lower(assetName);
    // Keyed by lower-case name alone, without the type. Misses are not stored, so a later call
    // asks the bundle again.
    if (auto it = AssetCache.find(key); it != AssetCache.end()) return it->second;
    if (!bundle || !bundle->Contains(assetName)) return nullptr;
    auto asset = bundle->LoadAsset(assetName, type);
    if (asset) AddAssetCache(key, asset);
    return asset;
}

void LoadedAB::LoadAllAssets() {
    if (!bundle) return;
    for (auto& asset : bundle->LoadAllAssets()) AddAssetCache(asset->name(), asset);
}

void LoadedAB::AddAssetCache(const std::string& assetName, std::shared_ptr<engine::Asset> asset) {
    // emplace keeps the first asset stored under a name; a later one with the same name does not
    // replace it.
    AssetCache.emplace(BundlePath::Lower(assetName), std::move(asset));
}

std::shared_ptr<AssetLoad> LoadedAB::GetAssetAsync(const std::string& assetName, AssetLoadCallBack callback,
                                                   const std::string& type) {
    std::string key = BundlePath::Lower(assetName);
    if (auto it = AssetCache.find(key); it != AssetCache.end()) {
        // On a cache hit the callback runs before this method returns, and the null result means
        // there is nothing to wait for, not a failure.
        if (callback) callback(it->second);
        return nullptr;
    }
    // A weak hold, so a pending load does not keep an unloaded record alive. If the record is
    // gone, the closure searches the loaded objects by name and answers without caching.
    std::weak_ptr<LoadedAB> weak = weak_from_this();
    auto cache = [weak, key](const std::vector<std::shared_ptr<engine::Asset>>& objects,
                             const std::vector<AssetLoadCallBack>& callbacks) {
        std::shared_ptr<engine::Asset> result;
        if (auto self = weak.lock()) {
            for (const auto& o : objects) {
                if (o) self->AddAssetCache(o->name(), o);
            }
            if (auto it = self->AssetCache.find(key); it != self->AssetCache.end()) result = it->second;
        } else {
            for (const auto& o : objects) {
                if (o && BundlePath::Lower(o->name()) == key) result = o;
            }
        }
        CallAll(callbacks, result);
    };
    // Sprites are requested as a whole set; each is cached under its own name, and the closure
    // then picks the one matching key.
    if (type == "Sprite") return std::make_shared<AssetLoad>(bundle, type, std::move(callback), cache);
    return std::make_shared<AssetLoad>(assetName, bundle, type, std::move(callback), cache);
}

AssetLoad::AssetLoad(const std::string& assetName, const std::shared_ptr<engine::AssetBundle>& bundle,
                     const std::string& type, AssetLoadCallBack callback, AssetLoadCacheCallBack cacheCallback)
    : name(assetName), cacheCallback_(std::move(cacheCallback)) {
    // With no bundle, request stays empty, and OnFinish passes on an empty list, so the callbacks
    // still get an answer.
    if (bundle) request = bundle->LoadAssetAsync(assetName, type);
    AddCallBack(std::move(callback));
}

AssetLoad::AssetLoad(const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& type,
                     AssetLoadCallBack callback, AssetLoadCacheCallBack cacheCallback)
    : cacheCallback_(std::move(cacheCallback)) {
    if (bundle) request = bundle->LoadAllAssetsAsync(type);
    AddCallBack(std::move(callback));
}

void AssetLoad::AddCallBack(AssetLoadCallBack callback) {
    if (callback) callbacks_.push_back(std::move(callback));
}

void AssetLoad::OnFinish() {
    std::vector<std::shared_ptr<engine::Asset>> objects;
    if (request) objects = request->allAssets;
    // The state moves into locals before any callback runs, so a callback may add to this load or
    // drop it without disturbing the loop. One added by then is not called in this pass.
    auto callbacks = std::move(callbacks_);
    auto cache = std::move(cacheCallback_);
    request.reset();
    if (cache) cache(objects, callbacks);
}

}  // namespace qv
