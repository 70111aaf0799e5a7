/*
 * Turns a bundle name into an open request and, once that is done, into a LoadedAB record. The
 * constructor picks the folder, starts the open and reads the direct dependencies from the
 * manifest; the owner then waits for IsDone and calls OnFinish. Package and cache differ
 * throughout: package names may be mapped through a table and package files read through the XOR
 * loader, while cache files keep their plain names and are deleted when damaged.
 */
#include "resources/BundleLoadTask.h"

#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "foundation/Client.h"
#include "foundation/JsonManager.h"
#include "resources/AssetBundleMD5.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundlePath.h"
#include "resources/LoadedAB.h"
#include "resources/ResourcesLinks.h"
#include "resources/StreamingAssetsLoader.h"
#include "resources/UpdateModuleLink.h"

namespace qv {
namespace {

// The manifest's own bundle is opened before any manifest exists, so for these names the
// constructor does not report its absence as an error.
bool IsManifestName(const std::string& name) {
    const std::string platform = Utility::GetPlatformName();
    return name == platform || name == platform + ResourceUpdateModuleLink::TheNewString ||
           name == std::string(ResourceUpdateModuleLink::StagingFolderName) + "/" + platform;
}

// Resolves folder + file, the file name mapped for package bundles; empty when refused.
std::optional<std::string> BundleFilePath(const std::string& folder, const std::string& name, bool& inPackage) {
    const std::string packageRoot = ResourceUpdateModuleLink::SPath_Url();
    // Set before the name is mapped, so the caller has it even when the result is empty.
    inPackage = folder.find(packageRoot) != std::string::npos;
    std::optional<std::string> file = inPackage ? BundleLoadTask::GetPackageFileName(name) : name;
    if (!file) return std::nullopt;
    return BundlePath::Resolve(folder, *file, "[AssetBundleLoad]");
}

// A cached bundle that does not read is removed, so the next update check finds it missing and
// downloads it again instead of failing on it at every start.
void DropDamagedCacheCopy(const std::string& path, engine::OpenFailure failure) {
    // Other kinds of failure leave the file alone, since they do not show that its content is bad.
    if (failure != engine::OpenFailure::Damaged || !engine::Files::FileExists(path)) return;
    engine::Debug::LogError("[AssetBundleLoad]dropped the damaged cached bundle " + path);
    engine::Files::Delete(path);
}

}  // namespace

// Allocated once and never freed, so the reference stays valid until the process ends.
std::map<std::string, std::string>& BundleLoadTask::PackageFileNameTable() {
    static auto* table = new std::map<std::string, std::string>();
    return *table;
}

std::optional<std::string> BundleLoadTask::GetPackageFileName(const std::string& name) {
    const ClientConfig& config = Client::Settings();
    if (config.DESKey.empty()) return name;
    auto& table = PackageFileNameTable();
    // Loaded on first use. A text that cannot be read or parsed leaves the table empty, so the
    // next call tries again.
    if (table.empty()) {
        std::string root = ResourceUpdateModuleLink::SPath_Url() + Utility::GetPlatformName() + "/";
        std::string path = root + "ABDESNameDict.json";
        // One answer selects both the file to read and whether LoadString has to decipher it, so
        // the two must stay together.
        bool deciphered = Client::CheckABDESFlieIsEncrypt();
        if (deciphered) {
            path = root + config.encrypABDESName;
            engine::Debug::Log("ABDESNameDict.json加密后的文件:" + path);
        }
        if (auto text = StreamingAssetsLoader::LoadString(path, deciphered)) {
            if (auto parsed = JsonManager::Deserialize<std::map<std::string, std::string>>(*text)) table = *parsed;
        }
    }
    auto it = table.find(name);
    if (it == table.end()) {
        engine::Debug::LogError("[AssetBundleLoad]the package name table has no file for " + name);
        return std::nullopt;
    }
    return it->second;
}

std::shared_ptr<engine::AssetBundleCreateRequest> BundleLoadTask::LoadAssetbundleAsync(const std::string& folder,
                                                                                       const std::string& name) {
    bool inPackage = false;
    auto path = BundleFilePath(folder, name, inPackage);
    if (!path) return nullptr;
    const int32_t key = Client::Settings().XORKey;
    // Masking applies to package files only; a key of 0 means they are stored plain and open like
    // cached ones.
    if (inPackage && key != 0) return StreamingAssetsLoader::LoadXORBundle(*path, key);
    return engine::AssetBundle::LoadFromFileAsync(*path);
}

std::shared_ptr<engine::AssetBundle> BundleLoadTask::LoadAssetbundleSync(const std::string& folder,
                                                                         const std::string& name) {
    bool inPackage = false;
    auto path = BundleFilePath(folder, name, inPackage);
    if (!path) return nullptr;
    const int32_t key = Client::Settings().XORKey;
    if (inPackage && key != 0) return StreamingAssetsLoader::LoadXORBundleSync(*path, key);
    engine::OpenFailure failure = engine::OpenFailure::None;
    auto bundle = engine::AssetBundle::LoadFromFile(*path, &failure);
    // Only a cached copy may be dropped: the update check can fetch that again, but not a file of
    // the package.
    if (!bundle && !inPackage) DropDamagedCacheCopy(*path, failure);
    return bundle;
}

// Without an update module the bundle comes from the package. An empty root starts no request, so
// the task counts as done at once and OnFinish returns null.
BundleLoadTask::BundleLoadTask(const std::string& n, const std::string& r, LoadedABType t,
                               AssetBundleLoadCallBack callback)
    : name(n), referrer(r), type(t) {
    AddCallBack(std::move(callback));
    std::string root = ResourceUpdateModuleLink::SPath_Url();
    if (IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst()) root = update->GetDataReadPath(name);
    if (!root.empty()) {
        const std::string folder = root + Utility::GetPlatformName() + "/";
        request = LoadAssetbundleAsync(folder, name);
        bool inPackage = false;
        // Resolved a second time because LoadAssetbundleAsync does not hand back the path it
        // opened.
        auto path = BundleFilePath(folder, name, inPackage);
        if (request && path && !inPackage) {
            // On completion, so that a failed dependency's load still drops its damaged file.
            request->AddCompleted([file = *path](engine::AsyncOperation& op) {
                auto& done = static_cast<engine::AssetBundleCreateRequest&>(op);
                if (!done.assetBundle) DropDamagedCacheCopy(file, done.failure);
            });
        }
    }
    AssetBundleModule* module = AssetBundleModule::GetInst();
    if (module && module->AssetBundleManifestObject()) {
        // Only direct dependencies are listed; deeper ones come from the tasks of those bundles.
        // Each name is remapped to its variant before it is stored.
        for (const auto& dep : module->AssetBundleManifestObject()->GetDirectDependencies(name)) {
            Dependeccies.push_back(module->RemapVariantName(dep));
        }
    } else if (!IsManifestName(name)) {
        engine::Debug::LogError("[AssetBundleLoad]no AssetBundleManifestObject,name:" + name);
    }
}

void BundleLoadTask::AddCallBack(AssetBundleLoadCallBack callback) {
    // Empty callbacks are dropped here, so whoever walks callbacks() can call each one without
    // testing it.
    if (callback) callbacks_.push_back(std::move(callback));
}

// Call it after IsDone: an open still running has no bundle yet and would be reported as failed.
// Each successful call makes a new record.
std::shared_ptr<LoadedAB> BundleLoadTask::OnFinish() {
    if (!request || !request->assetBundle) {
        engine::Debug::LogError("[AssetBundleLoad]can't open the bundle " + name);
        return nullptr;
    }
    auto record = std::make_shared<LoadedAB>(request->assetBundle, referrer, type);
    // Resident bundles get their assets loaded up front, except on low-memory devices, where that
    // would cost too much at once.
    if (type == LoadedABType::RESIDENT && ResourcesLinks::MemoryLevel() != DeviceLevel::Low) record->LoadAllAssets();
    return record;
}

}  // namespace qv
