#include "launch/ResourceUpdateModule.h"

#include <algorithm>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/io/JsonReader.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/SessionSlot.h"
#include "engine/runtime/Time.h"
#include "foundation/Client.h"
#include "frame/AppConst.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/BundleLoadTask.h"
#include "resources/BundlePath.h"

namespace qv {
namespace {
struct Holder {
    engine::Ref<ResourceUpdateModule> module;
    void reset() { module.Reset(); }
};
Holder& H() { return engine::SessionSlot<Holder>(); }
}  // namespace

ResourceUpdateModule* ResourceUpdateModule::GetInst() { return H().module.get(); }

ResourceUpdateModule* ResourceUpdateModule::Create() {
    if (auto* existing = GetInst()) return existing;
    engine::GameObject* host = engine::GameObject::Find("ResourceUpdateModule");
    if (!host) host = engine::GameObject::Create("ResourceUpdateModule");
    engine::Object::DontDestroyOnLoad(host);
    auto* module = host->GetComponent<ResourceUpdateModule>();
    return module ? module : host->AddComponent<ResourceUpdateModule>();
}

void ResourceUpdateModule::Awake() {
    H().module = this;
    ResourceUpdateModuleLink::Set(this);
}

void ResourceUpdateModule::OnDestroy() {
    if (ResourceUpdateModuleLink::GetInst() == this) ResourceUpdateModuleLink::Set(nullptr);
}

std::string ResourceUpdateModule::PackageFolder() const {
    return ResourceUpdateModuleLink::SPath_Url() + Utility::GetPlatformName() + "/";
}
std::string ResourceUpdateModule::CacheFolder() const {
    return ResourceUpdateModuleLink::DPath_Url() + Utility::GetPlatformName() + "/";
}

std::string ResourceUpdateModule::Url() const {
    std::string server = Client::FileServerBaseUrl();
    return server.empty() ? ResourceUpdateModuleLink::SPath_Url() : server;
}

ClientVersionNewType ResourceUpdateModule::ClientVersionType() const {
    if (engine::Files::FileExists(CacheFolder() + Utility::GetPlatformName())) return ClientVersionNewType::DPathNew;
    if (engine::Files::FileExists(PackageFolder() + Utility::GetPlatformName())) return ClientVersionNewType::SPathNew;
    return ClientVersionNewType::None;
}

bool ResourceUpdateModule::IsMiniClient() const { return engine::PlayerPrefs::GetInt(AppConst::IsMiniClient, 0) > 0; }

void ResourceUpdateModule::SetIsMiniClient(bool value) {
    if (value == IsMiniClient()) return;
    engine::Debug::Log(std::string("Set IsMiniClient -> ") + (value ? "True" : "False"));
    if (value)
        engine::PlayerPrefs::SetInt(AppConst::IsMiniClient, 1);
    else
        engine::PlayerPrefs::DeleteKey(AppConst::IsMiniClient);
}

std::shared_ptr<engine::AssetBundleManifest> ResourceUpdateModule::GetMainBundleManifest() {
    std::string folder;
    switch (ClientVersionType()) {
        case ClientVersionNewType::SPathNew:
            folder = PackageFolder();
            break;
        case ClientVersionNewType::DPathNew:
            folder = CacheFolder();
            break;
        default:
            return nullptr;
    }
    auto bundle = BundleLoadTask::LoadAssetbundleSync(folder, Utility::GetPlatformName());
    if (!bundle) {
        engine::Debug::LogError(ClientVersionType() == ClientVersionNewType::SPathNew
                                    ? "SPathNew Set AssetBundleManifestObject Error:SPathABManifest == null"
                                    : "DPathNew Set AssetBundleManifestObject Error:DPathABManifest == null");
        return nullptr;
    }
    auto manifest = std::dynamic_pointer_cast<engine::AssetBundleManifest>(bundle->LoadAsset("AssetBundleManifest"));
    // The manifest object outlives its bundle; the name is free for a later load.
    bundle->Unload(false);
    return manifest;
}

std::string ResourceUpdateModule::GetDataReadPath(const std::string& bundleName) {
    const std::string platform = Utility::GetPlatformName();
    const ClientVersionNewType type = ClientVersionType();
    if (bundleName == platform || bundleName == platform + ResourceUpdateModuleLink::TheNewString) {
        return type == ClientVersionNewType::None || type == ClientVersionNewType::SPathNew
                   ? ResourceUpdateModuleLink::SPath_Url()
                   : ResourceUpdateModuleLink::DPath_Url();
    }
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    if (!bundles || !bundles->AssetBundleManifestObject()) {
        engine::Debug::LogError("[AssetBundleLoad]not load manifest:" + bundleName);
        return {};
    }
    bool inPackage = engine::Files::FileExists(PackageFolder() + bundleName);
    bool inCache = std::find(cacheList_.begin(), cacheList_.end(), bundleName) != cacheList_.end() ||
                   engine::Files::FileExists(CacheFolder() + bundleName);
    return !inPackage && inCache ? ResourceUpdateModuleLink::DPath_Url() : ResourceUpdateModuleLink::SPath_Url();
}

bool ResourceUpdateModule::ExistsDPathFileList() {
    return engine::Files::FileExists(CacheFolder() + AppConst::FilesSizeName);
}

void ResourceUpdateModule::TryDownloadFileTxt(bool /*flag*/) {
    fileListOk_ = false;
    fileList_.clear();
    auto list = engine::Files::ReadAllBytes(PackageFolder() + AppConst::FilesSizeName);
    auto md5 = engine::Files::ReadAllText(PackageFolder() + AppConst::FilesMD5Name);
    if (!list || !md5) return;
    std::string expected = *md5;
    expected.erase(std::remove_if(expected.begin(), expected.end(), [](unsigned char c) { return std::isspace(c); }),
                   expected.end());
    if (AssetBundleMD5::Md5Hex(*list) != expected) {
        engine::Debug::LogError("[ResourceUpdateModule]FileList.json does not match FileList.json.md5");
        return;
    }
    std::string error;
    auto json = engine::JsonReader::Parse(std::span<const uint8_t>(*list), &error);
    if (!json || !json->is_object()) {
        engine::Debug::LogError("[ResourceUpdateModule]FileList.json is not a JSON object " + error);
        return;
    }
    for (const auto& [name, entry] : json->items()) {
        if (auto e = AssetBundleMD5::FromJson(entry); e && BundlePath::IsSafeRelative(name))
            fileList_[name] = *e;
        else
            engine::Debug::LogError("[ResourceUpdateModule]refused the file list entry '" + name + "'");
    }
    fileListOk_ = true;
}

void ResourceUpdateModule::CheckLocalPathABFileList() {
    needUpdate_.clear();
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    if (!bundles || !bundles->AssetBundleManifestObject()) return;
    int package = 0, cache = 0;
    for (const auto& name : bundles->AssetBundleManifestObject()->GetAllAssetBundles()) {
        if (engine::Files::FileExists(PackageFolder() + name)) {
            ++package;
            continue;
        }
        auto entry = fileList_.find(name);
        auto md5 = AssetBundleMD5::FileMd5(CacheFolder() + name);
        if (md5 && (entry == fileList_.end() || entry->second.MD5 == *md5)) {
            ++cache;
            cacheList_.push_back(name);
            continue;
        }
        if (std::find(needUpdate_.begin(), needUpdate_.end(), name) == needUpdate_.end()) needUpdate_.push_back(name);
    }
    engine::Debug::Log("[ResourceUpdateModule]package:" + std::to_string(package) + ",cache:" + std::to_string(cache) +
                       ",download:" + std::to_string(needUpdate_.size()));
}

void ResourceUpdateModule::CheckPatchABFileDiff() {
    patchList_ = needUpdate_;
    needSize_ = 0;
    for (const auto& name : patchList_) {
        if (auto it = fileList_.find(name); it != fileList_.end()) needSize_ += static_cast<int32_t>(it->second.size);
    }
    continueDownload_ = true;
}

std::map<std::string, int32_t> ResourceUpdateModule::ABNameAndFileSizeList() const {
    std::map<std::string, int32_t> out;
    for (const auto& [name, e] : fileList_) out[name] = static_cast<int32_t>(e.size);
    return out;
}

std::optional<AssetBundleMD5> ResourceUpdateModule::GetVerifiedFileListEntry(const std::string& bundleName) const {
    if (!fileListOk_) return std::nullopt;
    auto it = fileList_.find(bundleName);
    if (it == fileList_.end()) return std::nullopt;
    return it->second;
}

void ResourceUpdateModule::AddToFileTxtVerify(const std::string& bundleName) {
    std::string path = CacheFolder() + bundleName;
    auto md5 = AssetBundleMD5::FileMd5(path);
    if (!md5) {
        engine::Debug::LogError("AddToFileTxtVerify check file can't  find " + bundleName);
        return;
    }
    verified_[bundleName] = AssetBundleMD5{bundleName, AssetBundleMD5::GetFileSize(path), *md5};
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, e] : verified_) json[name] = e.ToJson();
    engine::Files::WriteFileAtomic(CacheFolder() + AppConst::FilesTextVerifyName, json.dump(2));
}

void ResourceUpdateModule::SetPatchFileListToDPath() {
    cacheList_.insert(cacheList_.end(), patchList_.begin(), patchList_.end());
    patchList_.clear();
}

bool ResourceUpdateModule::SaveBytesToFile(const std::string& bundleName, const std::vector<uint8_t>& bytes) {
    BundleLoadManager::GetInst()->SetABNameAndDownLoadTime(bundleName, engine::Time::realtimeSinceStartup());
    auto path = BundlePath::Resolve(CacheFolder(), bundleName, "[SaveBytesToFile]");
    if (!path) return false;
    auto slash = path->rfind('/');
    engine::Files::CreateDirectories(path->substr(0, slash));
    return engine::Files::WriteFileAtomic(*path, bytes);
}

std::string ResourceUpdateModule::SaveNetAssetBundleManifestToCache(const std::vector<uint8_t>& bytes) {
    ClientVersionNewType type = ClientVersionType();
    if (type != ClientVersionNewType::ServerNew_SPath && type != ClientVersionNewType::ServerNew_DPath) return "";
    std::string name = Utility::GetPlatformName() + ResourceUpdateModuleLink::TheNewString;
    if (!SaveBytesToFile(name, bytes)) return "";
    manifestSaved_ = true;
    return name;
}

void ResourceUpdateModule::RefreshDPathManifestFileAndClientJson() {
    if (!manifestSaved_) return;
    std::string platform = Utility::GetPlatformName();
    engine::Files::Rename(CacheFolder() + platform + ResourceUpdateModuleLink::TheNewString, CacheFolder() + platform);
    manifestSaved_ = false;
}

std::optional<std::string> ResourceUpdateModule::LoadVersionFileFromCacheJsonFile() {
    std::string path = CacheFolder() + "client.json";
    if (!engine::Files::FileExists(path)) return std::nullopt;
    auto text = engine::Files::ReadAllText(path);
    auto json = text ? engine::JsonReader::Parse(*text) : std::nullopt;
    if (!json || !json->is_object() || !json->value("version", nlohmann::json()).is_string()) return std::nullopt;
    return (*json)["version"].get<std::string>();
}

void ResourceUpdateModule::ChangeUIState(UIResUpdateStateEnum state) {
    engine::Debug::Log("[ResourceUpdateModule]panel state " + std::to_string(static_cast<int>(state)));
}

void ResourceUpdateModule::SetUIText(const std::string& first, const std::string& second, const std::string& third) {
    lastUIText = first + (second.empty() ? "" : " " + second) + (third.empty() ? "" : " " + third);
}

}  // namespace qv
