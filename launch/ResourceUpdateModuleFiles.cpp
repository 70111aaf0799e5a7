// The update module's local reads: version records, file lists, the digest check of the cached
// list and the verify list. Every file read here is outside input: sizes are bounded, types are
// checked and list names must stay inside the cache.
#include <algorithm>
#include <cctype>

#include "engine/assets/TextAsset.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "engine/io/JsonReader.h"
#include "engine/runtime/SessionSlot.h"
#include "foundation/Client.h"
#include "foundation/ConfigTable.h"
#include "foundation/JsonManager.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/BundleLoadTask.h"
#include "resources/BundlePath.h"
#include "resources/ResourcesLinks.h"

namespace qv {
namespace {
struct Tables {
    std::map<std::string, std::string> serverFileListMD5;
    std::map<std::string, AssetBundleMD5> packageFileList;
    std::map<std::string, AssetBundleMD5> verifyFileList;
    void reset() { *this = Tables{}; }
};
Tables& T() { return engine::SessionSlot<Tables>(); }

// A file's text when it exists and is not larger than `limit`; a larger one is refused (logged).
std::optional<std::string> ReadBounded(const std::string& path, size_t limit) {
    if (!engine::Files::FileExists(path)) return std::nullopt;
    if (engine::Files::FileSize(path) > static_cast<int64_t>(limit)) {
        engine::Debug::LogError("[ResourceUpdateModule]refused " + path + ": larger than " + std::to_string(limit) +
                                " bytes");
        return std::nullopt;
    }
    return engine::Files::ReadAllText(path);
}

// Dot-separated decimal integers ("1.0.0.1"), each part short enough to compare as a number.
bool IsDottedVersion(std::string_view text) {
    if (text.empty()) return false;
    size_t partLength = 0;
    for (char c : text) {
        if (c == '.') {
            if (partLength == 0) return false;
            partLength = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c)) && partLength < 9) {
            ++partLength;
        } else {
            return false;
        }
    }
    return partLength > 0;
}

// A file list: a JSON object of bundle name -> {name, size, MD5}. Members of the wrong type or
// with names leaving the cache are refused (logged); empty when the text is not such an object.
std::optional<std::map<std::string, AssetBundleMD5>> ParseFileList(std::string_view text, const std::string& source) {
    std::string error;
    auto json = engine::JsonReader::Parse(text, &error);
    if (!json || !json->is_object()) {
        engine::Debug::LogError("[ResourceUpdateModule]" + source + " is not a JSON object " + error);
        return std::nullopt;
    }
    std::map<std::string, AssetBundleMD5> list;
    for (const auto& [name, entry] : json->items()) {
        auto record = AssetBundleMD5::FromJson(entry);
        if (record && BundlePath::IsSafeRelative(name))
            list[name] = *record;
        else
            engine::Debug::LogError("[ResourceUpdateModule]refused the file list entry '" + name + "' of " + source);
    }
    return list;
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}
}  // namespace

std::map<std::string, std::string>& ResourceUpdateModule::ServerFileListMD5() { return T().serverFileListMD5; }
std::map<std::string, AssetBundleMD5>& ResourceUpdateModule::PackageFileList() { return T().packageFileList; }
std::map<std::string, AssetBundleMD5>& ResourceUpdateModule::VerifyFileList() { return T().verifyFileList; }

// ---- version records

std::optional<std::string> ResourceUpdateModule::ParseClientJsonVersion(std::string_view text) {
    if (text.empty() || text.size() > MaxVersionRecordBytes) return std::nullopt;
    auto table = JsonManager::Parse2Table(text);
    if (!table || table->Count() < 1) return std::nullopt;
    ConfigRow* row = table->UseRowByIndex(0);
    std::optional<std::string> version = row ? row->Get<std::string>("version") : std::nullopt;
    // A version that is not dotted decimal integers would fail every later comparison.
    if (!version || !IsDottedVersion(*version)) {
        engine::Debug::LogError("[ResourceUpdateModule]the version record has no dotted decimal version");
        return std::nullopt;
    }
    return version;
}

std::optional<std::string> ResourceUpdateModule::ReadABFile(const std::string& folder, const std::string& name) {
    auto bundle = BundleLoadTask::LoadAssetbundleSync(folder + "/", name);
    if (!bundle) {
        engine::Debug::LogError("ReadABFile  Error: [" + folder + "]");
        return std::nullopt;
    }
    std::string text;
    auto asset = std::dynamic_pointer_cast<engine::TextAsset>(bundle->LoadAsset(ClientJsonAssetName, "TextAsset"));
    if (asset)
        text = asset->text();
    else
        engine::Debug::LogError("ReadClientJsonFromABFile_String Error");
    bundle->Unload(false);
    return text;
}

std::optional<std::string> ResourceUpdateModule::LoadVersionFileFromABFile(bool fromPackage) {
    std::string folder =
        fromPackage ? ResourceUpdateModuleLink::SPath_Url() + platformName_ : DPath_Url_WithPlatformName();
    auto text = ReadABFile(folder, ClientVersionABName);
    if (!text) return std::nullopt;
    return ParseClientJsonVersion(*text);
}

std::optional<std::string> ResourceUpdateModule::LoadVersionFileFromCacheJsonFile() {
    const std::string folder = DPath_Url_WithPlatformName();
    if (!engine::Files::DirectoryExists(folder)) {
        engine::Files::CreateDirectories(folder);
        return std::nullopt;
    }
    auto text = ReadBounded(CacheFolder() + ClientJsonName, MaxVersionRecordBytes);
    if (!text) return std::nullopt;
    return ParseClientJsonVersion(*text);
}

// ---- file lists

std::string ResourceUpdateModule::ReadPackageText(const std::string& path, bool enciphered) const {
    auto text = ReadBounded(path, MaxFileListBytes);
    if (!text || text->empty()) return {};
    if (!enciphered) return *text;
    auto plain = Client::DecryptorByString(*text);
    if (!plain) {
        engine::Debug::LogError("[ResourceUpdateModule]cannot decipher " + path);
        return {};
    }
    return *plain;
}

void ResourceUpdateModule::TryDownloadFileTxt(bool flag) {
    fileListOk_ = false;
    downloadFileTxtOk_ = false;
    isFileListMD5Down_ = false;
    if (flag) fileListRetryCount_ = 0;
    // The package's own list stands for the server's until the patch server is fetched.
    fileList_.clear();
    auto list = engine::Files::ReadAllBytes(PackageFolder() + AppConst::FilesSizeName);
    auto md5 = engine::Files::ReadAllText(PackageFolder() + AppConst::FilesMD5Name);
    if (!list || !md5) return;
    if (list->size() > MaxFileListBytes) {
        engine::Debug::LogError("[ResourceUpdateModule]FileList.json is too large");
        return;
    }
    std::string expected = TrimEnd(md5->substr(0, md5->find('\n')));
    if (AssetBundleMD5::Md5Hex(*list) != expected) {
        engine::Debug::LogError("[ResourceUpdateModule]FileList.json does not match FileList.json.md5");
        return;
    }
    auto parsed =
        ParseFileList(std::string_view(reinterpret_cast<const char*>(list->data()), list->size()), "FileList.json");
    if (!parsed) return;
    fileList_ = std::move(*parsed);
    abNameAndFileSize_.clear();
    for (const auto& [name, e] : fileList_) abNameAndFileSize_[name] = static_cast<int32_t>(e.size);
    fileListOk_ = true;
}

void ResourceUpdateModule::DoDownloadFileTxt() {
    engine::Debug::Log("DoDownloadFileTxt>>>,url:" + url_);
    if (url_.empty()) {
        engine::Debug::LogError("DoDownloadFileTxt Error: url is null");
        return;
    }
    TryDownloadFileTxt(false);
}

void ResourceUpdateModule::TryCheckFileTxt(bool retry) {
    if (ExistsDPathFileList() && engine::Files::FileExists(CacheFolder() + AppConst::FilesMD5Name))
        ReadAndCheckFileListMD5();
    if (fileListOk_ || !retry) return;
    const int count = fileListRetryCount_++;
    if (count < MaxAutoFileListRetries) {
        fileListOk_ = downloadFileTxtOk_ = isFileListMD5Down_ = false;
        DoDownloadFileTxt();
        return;
    }
    ShowFileListRetryBox();
}

void ResourceUpdateModule::ShowFileListRetryBox() {
    PausePlayLoadingImage();
    ResourcesLinks& links = ResourcesLinks::Get();
    const std::string text = ResourcesLinks::GetText(111);
    if (!links.showOkBox) {
        engine::Debug::LogError("[ResourceUpdateModule]no message box for: " + text);
        return;
    }
    links.showOkBox(text, [this] {
        StartPlayLoadingImage(false);
        fileListOk_ = downloadFileTxtOk_ = isFileListMD5Down_ = false;
        fileListRetryCount_ = 0;
        DoDownloadFileTxt();
        if (auto& close = ResourcesLinks::Get().closeMessageBox) close();
    });
}

void ResourceUpdateModule::ReadAndCheckFileListMD5() {
    auto digestFile = ReadBounded(CacheFolder() + AppConst::FilesMD5Name, MaxVersionRecordBytes);
    if (!digestFile || digestFile->empty()) return;
    const std::string line = TrimEnd(digestFile->substr(0, digestFile->find('\n')));
    int64_t size = 0;
    const std::string digest = Util::md5file(CacheFolder() + AppConst::FilesSizeName, size);
    engine::Debug::Log("ReadAndCheckFileListMD5:[" + line + "]----[" + digest + "]");
    if (!digest.empty() && line == digest) fileListOk_ = true;
}

void ResourceUpdateModule::LoadFileListJson() {
    auto text = ReadBounded(CacheFolder() + AppConst::FilesSizeName, MaxFileListBytes);
    T().serverFileListMD5.clear();
    abNameAndFileSize_.clear();
    if (text && !text->empty()) {
        auto list = ParseFileList(*text, CacheFolder() + AppConst::FilesSizeName);
        if (!list) return;
        for (const auto& [name, e] : *list) {
            T().serverFileListMD5[name] = e.MD5;
            // The low 32 bits, as the size table has always held them.
            abNameAndFileSize_[name] = static_cast<int32_t>(static_cast<uint32_t>(e.size));
        }
    }
    downloadFileTxtOk_ = true;
}

void ResourceUpdateModule::LoadSPathFileListJson() {
    const bool enciphered = Client::CheckFileIsEncryptor();
    std::string path = PackageFolder() + AppConst::FilesSizeName;
    if (enciphered) {
        path = PackageFolder() + Client::GetEncryptorFileListName();
        engine::Debug::Log("加密后FileList.json的文件路径:" + path);
    }
    const std::string text = ReadPackageText(path, enciphered);
    if (text.empty()) return;
    if (auto list = ParseFileList(text, path)) T().packageFileList = std::move(*list);
}

void ResourceUpdateModule::ReadFileListJsonVerify() {
    T().verifyFileList.clear();
    T().packageFileList.clear();
    LoadSPathFileListJson();
    const std::string path = CacheFolder() + AppConst::FilesTextVerifyName;
    auto text = ReadBounded(path, MaxFileListBytes);
    if (!text || text->empty()) return;
    if (auto list = ParseFileList(*text, path)) T().verifyFileList = std::move(*list);
}

void ResourceUpdateModule::CopyFilsTextToFilesTextVerity(bool force, bool fromPackage) {
    const std::string target = CacheFolder() + AppConst::FilesTextVerifyName;
    if (!force && engine::Files::FileExists(target)) return;
    // The plain name also when the package enciphers its lists: then nothing is seeded.
    const std::string source = (fromPackage ? PackageFolder() : CacheFolder()) + AppConst::FilesSizeName;
    auto bytes = engine::Files::ReadAllBytes(source);
    if (!bytes) return;
    engine::Files::CreateDirectories(DPath_Url_WithPlatformName());
    if (!engine::Files::WriteFileAtomic(target, *bytes))
        engine::Debug::LogError("[ResourceUpdateModule]cannot write " + target);
}

void ResourceUpdateModule::AddToFileTxtVerify(const std::string& bundleName) {
    const std::string path = DPath_Url_WithPlatformNameWithBackSlant() + bundleName;
    if (!engine::Files::FileExists(path)) {
        engine::Debug::LogError("AddToFileTxtVerify check file can't  find " + path);
        return;
    }
    int64_t size = 0;
    std::string md5 = Util::md5file(path, size);
    AssetBundleMD5& record = T().verifyFileList[bundleName];
    record.name = bundleName;
    record.size = size;
    record.MD5 = md5;
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, e] : T().verifyFileList) json[name] = e.ToJson();
    if (!engine::Files::WriteFileAtomic(CacheFolder() + AppConst::FilesTextVerifyName, json.dump(2)))
        engine::Debug::LogError("[ResourceUpdateModule]cannot write " + CacheFolder() + AppConst::FilesTextVerifyName);
}

}  // namespace qv
