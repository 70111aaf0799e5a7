#include "resources/AssetBundleModule.h"

#include <algorithm>
#include <exception>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "foundation/Client.h"
#include "foundation/DebugConfig.h"
#include "resources/ABDownloadTask.h"
#include "resources/AssetBundleMD5.h"
#include "resources/BundleLoadTask.h"
#include "resources/BundlePath.h"
#include "resources/LoadedAB.h"
#include "resources/ResourcesLinks.h"
#include "resources/UpdateModuleLink.h"

namespace qv {
namespace {

// The manager's tables for one runtime session.
struct ModuleState {
    engine::Ref<AssetBundleModule> instance;
    std::string BaseDownloadingURL;
    std::map<std::string, std::string> FileNameCache;
    std::map<std::string, std::shared_ptr<LoadedAB>> LoadedBundles;
    std::vector<std::shared_ptr<LoadedAB>> DelayRemoveList;
    AssetBundleReleaseMode ReleaseMode = AssetBundleReleaseMode::IMMEDIATELY;
    std::map<std::string, std::shared_ptr<ABDownloadTask>> DownloadTasks;
    std::map<std::string, std::shared_ptr<BundleLoadTask>> LoadTasks;
    uint64_t LoadTasksCollected = 0;  // stamps each new load task with its collection order
    std::map<std::string, std::shared_ptr<AssetLoad>> AssetLoads;

    std::shared_ptr<engine::AssetBundleManifest> manifest;
    std::vector<std::string> BundlesWithVariant;
    std::array<std::string, 4> ActiveVariants;
    std::map<std::string, std::string> VariantRemapCache;
    std::map<std::string, std::string> TemplateTable;
    std::function<void()> LoadFinishListener;
    bool DownloadFailed = false;
    bool retryBoxShown = false;

    void reset() { *this = ModuleState(); }
};

ModuleState& S() { return engine::SessionSlot<ModuleState>(); }

// Template asset references resolve through the bundles already open, package resources else.
void InstallAssetResolver() {
    engine::SerializeReader::SetAssetResolver([](const std::string& bundle, const std::string& name,
                                                 const std::string& type) -> std::shared_ptr<engine::Asset> {
        if (bundle.empty()) return nullptr;
        if (auto it = S().LoadedBundles.find(BundlePath::Lower(bundle)); it != S().LoadedBundles.end()) {
            return it->second->GetAsset(name, type);
        }
        if (auto open = engine::AssetBundle::FindLoaded(bundle)) return open->LoadAsset(name, type);
        return nullptr;
    });
}

}  // namespace

AssetBundleModule* AssetBundleModule::GetInst() { return S().instance.get(); }

void AssetBundleModule::Initialize() {
    engine::GameObject* host = engine::GameObject::Find("AssetBundleModule");
    if (!host || !S().instance) {
        if (!host) host = engine::GameObject::Create("AssetBundleModule");
        AssetBundleModule* module = host->GetComponent<AssetBundleModule>();
        if (!module) module = host->AddComponent<AssetBundleModule>();
        S().instance = module;
        engine::Object::DontDestroyOnLoad(host);
        engine::Debug::Log("[AssetBundleModule.Initialize]Initialize instance");
    }
    AssetBundleModule* self = S().instance.get();
    InstallAssetResolver();
    self->AssetBundleModuleReset();
    if (IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst()) {
        if (auto manifest = update->GetMainBundleManifest()) self->SetAssetBundleManifestObject(manifest);
    }
    std::string configType = ResourcesLinks::Get().configType
                                 ? ResourcesLinks::Get().configType()
                                 : DebugConfig::Instance().GetConfigType().value_or(std::string());
    if (configType.empty()) engine::Debug::LogWarning("[AssetBundleModule.Initialize]config type is empty");
    self->SetConfigVariantName(configType);
    self->SetReviewUIVariantName(Client::Settings().ReviewUI);
    self->SetReviewArtVariantName(Client::Settings().ReviewArtContent);
    SetReleaseMode(ResourcesLinks::MemoryLevel() == DeviceLevel::High ? AssetBundleReleaseMode::DELAY
                                                                      : AssetBundleReleaseMode::IMMEDIATELY);
    if (S().manifest) return;
    if (ResourceUpdateModuleLink::GetInst()) {
        self->DownLoadAssetBundle(Utility::GetPlatformName(), &AssetBundleModule::OnManifestBundleLoaded);
        return;
    }
    // A run without the launcher road (a test scene): no update module checks, stores or
    // patches anything, so the package's own manifest is the one in force and nothing is
    // fetched.
    self->LoadAssetBundle(Utility::GetPlatformName(), "", LoadedABType::RESIDENT,
                          &AssetBundleModule::OnManifestBundleLoaded);
}

void AssetBundleModule::OnManifestBundleLoaded(LoadedAB* record) {
    AssetBundleModule* self = GetInst();
    if (!record || !self) {
        engine::Debug::LogError("[AssetBundleModule]the manifest bundle could not be loaded");
        return;
    }
    auto manifest = std::dynamic_pointer_cast<engine::AssetBundleManifest>(record->GetAsset("AssetBundleManifest"));
    if (!manifest) {
        engine::Debug::LogError("[AssetBundleModule]the manifest bundle holds no AssetBundleManifest");
        return;
    }
    self->SetAssetBundleManifestObject(manifest);
}

std::string AssetBundleModule::GetABFileName(const std::string& name, const std::string& extension) {
    auto& cache = S().FileNameCache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    return cache[name] = name + extension;
}

void AssetBundleModule::SetSourceAssetBundleURL(std::string path) {
    if (!path.empty() && path.front() == '/') path = "file://" + path;
    if (path.empty() || path.back() != '/') path += '/';
    S().BaseDownloadingURL = path + Utility::GetPlatformName() + "/";
}

const std::string& AssetBundleModule::BaseDownloadingURL() { return S().BaseDownloadingURL; }

std::shared_ptr<engine::AssetBundleManifest> AssetBundleModule::AssetBundleManifestObject() const {
    return S().manifest;
}

void AssetBundleModule::SetAssetBundleManifestObject(std::shared_ptr<engine::AssetBundleManifest> manifest) {
    S().manifest = std::move(manifest);
    if (S().manifest) S().BundlesWithVariant = S().manifest->GetAllAssetBundlesWithVariant();
}

std::vector<std::string> AssetBundleModule::GetDirectDependencies(const std::string& bundle) const {
    return S().manifest ? S().manifest->GetDirectDependencies(bundle) : std::vector<std::string>{};
}

const std::string& AssetBundleModule::ConfigVariantName() const { return S().ActiveVariants[0]; }
void AssetBundleModule::SetConfigVariantName(std::string v) { S().ActiveVariants[0] = std::move(v); }
const std::string& AssetBundleModule::LanguageVariantName() const { return S().ActiveVariants[1]; }
void AssetBundleModule::SetLanguageVariantName(std::string v) { S().ActiveVariants[1] = std::move(v); }
const std::string& AssetBundleModule::ReviewUIVariantName() const { return S().ActiveVariants[2]; }
void AssetBundleModule::SetReviewUIVariantName(std::string v) {
    S().ActiveVariants[2] = BundlePath::Lower(std::move(v));
}
const std::string& AssetBundleModule::ReviewArtVariantName() const { return S().ActiveVariants[3]; }
void AssetBundleModule::SetReviewArtVariantName(std::string v) {
    S().ActiveVariants[3] = BundlePath::Lower(std::move(v));
}

void AssetBundleModule::GetLanguageGameSetting() {
    SetLanguageVariantName(ResourcesLinks::Get().languageVariant ? ResourcesLinks::Get().languageVariant() : "");
}

std::string AssetBundleModule::RemapVariantName(const std::string& name) {
    auto& cache = S().VariantRemapCache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string lower = BundlePath::Lower(name);
    std::string base = lower;
    if (!BundlePath::EndsWith(lower, ExtName)) {
        auto dot = lower.rfind('.');
        if (dot != std::string::npos) base = lower.substr(0, dot);
    }
    int32_t best = kNoCandidate;
    std::string chosen;
    for (const auto& candidate : S().BundlesWithVariant) {
        auto dot = candidate.rfind('.');
        if (dot == std::string::npos || dot != base.size() || candidate.compare(0, base.size(), base) != 0) continue;
        std::string variant = candidate.substr(dot + 1);
        int32_t rank = kNoMatch;
        for (int i = 0; i < 4; ++i) {
            if (!S().ActiveVariants[i].empty() && S().ActiveVariants[i] == variant) {
                rank = i;
                break;
            }
        }
        if (rank < best) {
            best = rank;
            chosen = candidate;
        }
    }
    if (best == kNoMatch) {
        engine::Debug::LogError(
            "[RemapVariantName]Ambigious asset bundle variant chosen because there was no matching active variant: " +
            chosen);
    }
    std::string result = chosen.empty() ? lower : chosen;
    cache[name] = result;
    return result;
}

// ---- loaded bundles and release ----

AssetBundleReleaseMode AssetBundleModule::ReleaseMode() { return S().ReleaseMode; }
void AssetBundleModule::SetReleaseMode(AssetBundleReleaseMode mode) { S().ReleaseMode = mode; }

const std::map<std::string, std::shared_ptr<LoadedAB>>& AssetBundleModule::LoadedBundles() { return S().LoadedBundles; }
const std::vector<std::shared_ptr<LoadedAB>>& AssetBundleModule::DelayRemoveList() { return S().DelayRemoveList; }

std::shared_ptr<LoadedAB> AssetBundleModule::GetLoadedAssetBundle(const std::string& bundleName,
                                                                  const std::string& referrer) {
    auto it = S().LoadedBundles.find(bundleName);
    if (it == S().LoadedBundles.end()) return nullptr;
    std::shared_ptr<LoadedAB> record = it->second;
    if (!referrer.empty()) record->AddDependenciesBy(referrer);
    if (S().manifest) {
        AssetBundleModule* self = GetInst();
        for (const auto& dep : S().manifest->GetAllDependencies(bundleName)) {
            std::string remapped = self ? self->RemapVariantName(dep) : dep;
            if (!S().LoadedBundles.count(remapped)) return nullptr;
        }
    }
    return record;
}

void AssetBundleModule::ReleaseResource(const std::string& name, const std::string& referrer, bool fromTemplateTable) {
    std::string file;
    if (fromTemplateTable) {
        auto it = S().TemplateTable.find(BundlePath::Lower(name));
        if (it == S().TemplateTable.end()) {
            engine::Debug::LogError("[LoadPrefabAsync]no this prefab:" + name);
            return;
        }
        file = it->second;
    } else {
        file = GetABFileName(name, ExtName);
    }
    // Loading remapped the name to the variant it opened; releasing must find that same record.
    auto record = GetLoadedAssetBundle(RemapVariantName(file), "");
    if (record) record->RemoveDependenciesBy(referrer.empty() ? std::string(RootReference) : referrer);
}

void AssetBundleModule::RemoveAssetBundle(const std::string& bundleName) {
    auto it = S().LoadedBundles.find(bundleName);
    if (it == S().LoadedBundles.end()) {
        engine::Debug::LogError("[RemoveAssetBundleBundle]no this loaded bundle:" + bundleName);
        return;
    }
    std::shared_ptr<LoadedAB> record = it->second;
    // Off the delayed list as well: a later clean-up must not unload a new bundle of this name.
    auto& delayed = S().DelayRemoveList;
    delayed.erase(std::remove(delayed.begin(), delayed.end(), record), delayed.end());
    S().LoadedBundles.erase(it);
    record->Unload(false);
}

void AssetBundleModule::DelayRemoveAssetBundle(const std::shared_ptr<LoadedAB>& record) {
    if (!CheckInDelayRemoveList(record)) S().DelayRemoveList.push_back(record);
}

bool AssetBundleModule::CheckInDelayRemoveList(const std::shared_ptr<LoadedAB>& record) {
    const auto& list = S().DelayRemoveList;
    return std::find(list.begin(), list.end(), record) != list.end();
}

void AssetBundleModule::CheckDelayRemoveAB() {
    const float now = engine::Time::realtimeSinceStartup();
    // A snapshot: removing a bundle can take other records off the list.
    std::vector<std::shared_ptr<LoadedAB>> snapshot = S().DelayRemoveList;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const std::shared_ptr<LoadedAB>& record = *it;
        if (!CheckInDelayRemoveList(record) || record->DelayRemoveTime > now) continue;
        auto& list = S().DelayRemoveList;
        list.erase(std::remove(list.begin(), list.end(), record), list.end());
        auto loaded = S().LoadedBundles.find(record->name);
        if (record->IsNoDependenciesBy() && loaded != S().LoadedBundles.end() && loaded->second == record) {
            RemoveAssetBundle(record->name);
        }
    }
}

void AssetBundleModule::ReleaseDependenceOnChangeScene() {
    std::vector<std::string> names;
    for (const auto& [name, record] : S().LoadedBundles) names.push_back(name);
    for (const auto& name : names) {
        auto it = S().LoadedBundles.find(name);
        if (it == S().LoadedBundles.end()) continue;
        std::shared_ptr<LoadedAB> record = it->second;
        if (record->Type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE) record->RemoveRootReference();
    }
}

void AssetBundleModule::AssetBundleModuleReset() {
    for (auto& [name, task] : S().DownloadTasks) task->Clear();
    S().DownloadTasks.clear();
    // A bundle still opening is unloaded when its request ends, so its name is free again.
    for (auto& [name, task] : S().LoadTasks) {
        if (auto request = task->request) {
            request->AddCompleted([request](engine::AsyncOperation&) {
                if (request->assetBundle) request->assetBundle->Unload(true);
            });
        }
    }
    S().LoadTasks.clear();
    auto loaded = std::move(S().LoadedBundles);
    S().LoadedBundles.clear();
    for (auto& [name, record] : loaded) record->Unload(true);
    S().DelayRemoveList.clear();
    S().AssetLoads.clear();
    S().ActiveVariants.fill(std::string());
    S().BundlesWithVariant.clear();
    S().VariantRemapCache.clear();
}

// ---- requests and tasks ----

void AssetBundleModule::LoadBundleAsset(const std::string& bundleName, const std::string& assetName, LoadedABType type,
                                        AssetLoadCallBack callback, const std::string& referrer,
                                        const std::string& assetType, bool unloadObjects) {
    std::string bundle = RemapVariantName(bundleName);
    auto ready = [bundle, assetName, callback, assetType, unloadObjects](LoadedAB* record) {
        if (!record) {
            // The bundle failed to open: the requester hears so instead of waiting for ever.
            if (callback) callback(nullptr);
            return;
        }
        if (!unloadObjects) record->UnloadMode = false;
        if (!callback) return;
        if (assetName.empty()) {
            callback(nullptr);
            return;
        }
        std::string key = bundle + "." + assetName;
        if (auto it = S().AssetLoads.find(key); it != S().AssetLoads.end()) {
            it->second->AddCallBack(callback);
            return;
        }
        if (auto request = record->GetAssetAsync(assetName, callback, assetType)) S().AssetLoads[key] = request;
    };
    LoadAssetBundle(bundle, referrer.empty() ? std::string(RootReference) : referrer, type, ready);
}

void AssetBundleModule::LoadAssetBundle(const std::string& name, const std::string& referrer, LoadedABType type,
                                        AssetBundleLoadCallBack callback) {
    if (auto it = S().LoadTasks.find(name); it != S().LoadTasks.end()) {
        it->second->AddCallBack([referrer, callback](LoadedAB* record) {
            if (record) record->AddDependenciesBy(referrer);
            if (callback) callback(record);
        });
        return;
    }
    if (auto it = S().LoadedBundles.find(name); it != S().LoadedBundles.end()) {
        std::shared_ptr<LoadedAB> record = it->second;
        if (type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE) record->Type = type;
        record->AddDependenciesBy(referrer);
        if (callback) callback(record.get());
        return;
    }
    LoadDependencies(name);
    auto task = std::make_shared<BundleLoadTask>(name, referrer, type, std::move(callback));
    task->collected = ++S().LoadTasksCollected;
    S().LoadTasks[name] = std::move(task);
}

void AssetBundleModule::LoadDependencies(const std::string& name) {
    if (!S().manifest) return;
    for (const auto& dep : S().manifest->GetDirectDependencies(name)) {
        std::string remapped = RemapVariantName(dep);
        if (remapped.empty()) {
            engine::Debug::LogError("[LoadDependencies] there is an empty dependence:" + name);
            continue;
        }
        LoadAssetBundle(remapped, name, LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr);
    }
}

std::shared_ptr<engine::Asset> AssetBundleModule::LoadAssetSync(const std::string& bundleName,
                                                                const std::string& assetName,
                                                                const std::string& referrer) {
    std::string bundle = RemapVariantName(bundleName);
    if (auto record = GetLoadedAssetBundle(bundle, referrer)) return record->GetAsset(assetName);
    engine::Debug::LogError("[LoadAssetBundleSync]must preload before use this method:" + bundle + "," + assetName);
    ResourcesLinks::LogScriptStack(false);
    return nullptr;
}

void AssetBundleModule::DownLoadAssetBundle(const std::string& name, AssetBundleLoadCallBack callback) {
    if (auto it = S().DownloadTasks.find(name); it != S().DownloadTasks.end()) {
        it->second->AddCallBack(nullptr, std::move(callback));
        return;
    }
    // The name comes from a server list or manifest and becomes a cache path.
    if (!BundlePath::IsSafeRelative(name)) {
        engine::Debug::LogError("[DownLoadAssetBundle]refused the bundle name '" + name + "'");
        return;
    }
    DownloadCallBack load = [](const std::string& n, const std::string& referrer, LoadedABType type,
                               AssetBundleLoadCallBack cb) {
        if (AssetBundleModule* self = GetInst()) self->LoadAssetBundle(n, referrer, type, std::move(cb));
    };
    S().DownloadTasks[name] = std::make_shared<ABDownloadTask>(name, load, std::move(callback));
}

bool AssetBundleModule::IsInDownLoadList(const std::string& name) { return !S().DownloadTasks.count(name); }

float AssetBundleModule::GetDownLoadFileInfo(const std::string& name) {
    auto it = S().DownloadTasks.find(name);
    return it == S().DownloadTasks.end() ? 0.0f : it->second->GetProgress();
}

bool AssetBundleModule::IsLoadingAB() { return !S().LoadTasks.empty() || !S().AssetLoads.empty(); }
size_t AssetBundleModule::LoadTaskCount() { return S().LoadTasks.size(); }
size_t AssetBundleModule::AssetLoadCount() { return S().AssetLoads.size(); }
size_t AssetBundleModule::DownloadTaskCount() { return S().DownloadTasks.size(); }
size_t AssetBundleModule::TransferringCount() {
    size_t n = 0;
    for (const auto& [name, task] : S().DownloadTasks) n += task->IsTransferring();
    return n;
}
bool AssetBundleModule::DownloadFailed() const { return S().DownloadFailed; }

bool AssetBundleModule::CheckAndListenLoadFinish(std::function<void()> action) {
    if (!IsLoadingAB()) return false;
    S().LoadFinishListener = std::move(action);
    return true;
}

void AssetBundleModule::NotifyLoadFinish() {
    if (S().LoadFinishListener && !IsLoadingAB()) {
        auto listener = std::move(S().LoadFinishListener);
        S().LoadFinishListener = nullptr;
        listener();
    }
}

void AssetBundleModule::RetryDownloads() {
    if (ResourcesLinks::Get().closeMessageBox) ResourcesLinks::Get().closeMessageBox();
    if (IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst()) update->StartPlayLoadingImage(false);
    S().DownloadFailed = false;
    S().retryBoxShown = false;
    auto tasks = S().DownloadTasks;
    for (auto& [name, task] : tasks) task->Retry();
}

void AssetBundleModule::Update() {
    UpdateDownloads();
    UpdateLoadTasks();
    UpdateAssetLoads();
}

void AssetBundleModule::UpdateDownloads() {
    if (S().DownloadTasks.empty()) return;
    if (S().DownloadFailed) {
        if (IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst()) update->PausePlayLoadingImage();
        // One box for however many frames and failed downloads ask.
        if (!S().retryBoxShown) {
            S().retryBoxShown = true;
            if (ResourcesLinks::Get().showOkBox) {
                ResourcesLinks::Get().showOkBox(ResourcesLinks::GetText(108), [] {
                    if (AssetBundleModule* self = GetInst()) self->RetryDownloads();
                });
            } else {
                engine::Debug::LogError("[AssetBundleModule]a download failed and no message box can offer a retry");
            }
        }
        return;
    }
    std::vector<std::string> finished;
    auto tasks = S().DownloadTasks;
    for (auto& [name, task] : tasks) {
        if (!task->Poll()) continue;
        bool ok = false;
        try {
            ok = task->OnFinish();
        } catch (const std::exception& e) {
            engine::Debug::LogError(e.what());
            engine::Debug::LogError("[AssetBundleModule]while finishing the download of " + name);
        }
        if (ok)
            finished.push_back(name);
        else
            S().DownloadFailed = true;
    }
    for (const auto& name : finished) S().DownloadTasks.erase(name);
}

void AssetBundleModule::UpdateLoadTasks() {
    if (S().LoadTasks.empty()) return;
    // Handled in the order they were collected: a bundle's dependencies were collected before
    // it, so a dependant finishes in the same frame as the dependencies it waits for.
    std::vector<std::pair<uint64_t, std::string>> done;
    for (const auto& [name, task] : S().LoadTasks) {
        if (task->IsDone()) done.emplace_back(task->collected, name);
    }
    std::sort(done.begin(), done.end());
    for (const auto& [collected, name] : done) {
        auto it = S().LoadTasks.find(name);
        if (it == S().LoadTasks.end()) continue;
        std::shared_ptr<BundleLoadTask> task = it->second;
        bool failed = !task->request || !task->request->assetBundle;
        bool waiting = false;
        for (const auto& dep : task->Dependeccies) {
            if (S().LoadedBundles.count(dep)) continue;
            if (S().LoadTasks.count(dep))
                waiting = true;
            else
                failed = true;  // the dependency failed: this bundle can't be used either
        }
        if (!failed && waiting) continue;
        S().LoadTasks.erase(it);
        std::shared_ptr<LoadedAB> record;
        if (failed) {
            engine::Debug::LogError("[AssetBundleLoad]load failed: " + name);
            if (task->request && task->request->assetBundle) task->request->assetBundle->Unload(true);
        } else {
            record = task->OnFinish();
            if (record) S().LoadedBundles[record->name] = record;
        }
        for (const auto& cb : task->callbacks()) {
            try {
                cb(record.get());
            } catch (const std::exception& e) {
                engine::Debug::LogError("[UpdateAssetBundleLoad] asset:" + gameObject()->name() + ",error:" + e.what());
                engine::Debug::LogError("[UpdateAssetBundleLoad] in the callback of " + name);
            }
        }
    }
    NotifyLoadFinish();
}

void AssetBundleModule::UpdateAssetLoads() {
    if (S().AssetLoads.empty()) return;
    std::vector<std::string> keys;
    for (const auto& [key, load] : S().AssetLoads) keys.push_back(key);
    for (const auto& key : keys) {
        auto it = S().AssetLoads.find(key);
        if (it == S().AssetLoads.end() || !it->second->IsDone()) continue;
        std::shared_ptr<AssetLoad> load = it->second;
        S().AssetLoads.erase(it);
        try {
            load->OnFinish();
        } catch (const std::exception& e) {
            engine::Debug::LogError(e.what());
            engine::Debug::LogError("[UpdateAssetLoad] in the callback of " + key);
        }
    }
    NotifyLoadFinish();
}

const std::map<std::string, std::string>& AssetBundleModule::TemplateTable() const { return S().TemplateTable; }

void AssetBundleModule::LoadTemplateTable() {
    std::map<std::string, std::string> table;
    if (auto text = LoadConfigString("client/PrefabDict", ".json")) {
        auto json = engine::JsonReader::Parse(*text);
        if (json && json->is_object()) {
            for (const auto& [key, value] : json->items()) {
                if (value.is_string()) table[BundlePath::Lower(key)] = value.get<std::string>();
            }
        } else {
            engine::Debug::LogError("[LoadTemplateTable]client/PrefabDict is no JSON object");
        }
    }
    S().TemplateTable = std::move(table);
}

}  // namespace qv
