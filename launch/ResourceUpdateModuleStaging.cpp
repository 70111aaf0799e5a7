// The update module's staging of a patch and its commit. Every downloaded file (bundles, the
// manifest, the server's lists and version record) waits in the staging folder until the whole
// download phase has ended; then one commit record, written atomically, names the renames that
// promote them and the merged verify records. A client stopped at any point therefore finds
// either the content in force untouched (no record) or a record it carries to its end at the
// next start: never a cache mixing two versions.
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/tasks/Background.h"
#include "frame/AppConst.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/ABDownloadTask.h"
#include "resources/BundleLoadManager.h"
#include "resources/BundlePath.h"
#include "resources/ResourcesLinks.h"

namespace qv {
namespace {
constexpr const char* kTag = "[PatchStaging]";

std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

bool ResourceUpdateModule::IsReservedListName(const std::string& name) {
    const std::string staging = std::string(StagingFolderName);
    auto endsWith = [&name](std::string_view suffix) {
        return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    const auto slash = name.rfind('/');
    // The names the client's own files take beside a bundle while it is written: a body
    // arriving, a transfer to a file, an atomic write of this version or of an earlier one
    // (swept at start-up).
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const bool transient = endsWith(ABDownloadTask::kBodySuffix) || endsWith(".download") ||
                           engine::Files::HasAtomicTemporaryMark(name) || engine::Files::IsLegacyTemporaryName(file);
    return name == AppConst::FilesSizeName || name == AppConst::FilesMD5Name || name == AppConst::FilesTextVerifyName ||
           name == ClientJsonName || name == CommitRecordName || name == staging ||
           name.compare(0, staging.size() + 1, staging + "/") == 0 || transient;
}

// ---- the staged files

void ResourceUpdateModule::LoadStagedVerifyList() {
    if (stagedVerifyLoaded_) return;
    stagedVerifyLoaded_ = true;
    stagedVerify_.clear();
    const std::string path = StagingFolder() + AppConst::FilesTextVerifyName;
    auto text = ReadBounded(path, MaxFileListBytes);
    if (!text || text->empty()) return;
    // A damaged list only costs fetches: the files it does not vouch for are fetched again.
    if (auto list = ParseFileList(*text, path, false)) stagedVerify_ = std::move(*list);
}

const std::map<std::string, AssetBundleMD5>& ResourceUpdateModule::StagedVerifyFileList() {
    LoadStagedVerifyList();
    return stagedVerify_;
}

void ResourceUpdateModule::DropStagedFile(const std::string& name) {
    LoadStagedVerifyList();
    if (stagedVerify_.erase(name)) stagedVerifyDirty_ = true;
    if (auto path = BundlePath::Resolve(StagingFolder(), name, kTag)) {
        engine::Debug::Log(std::string(kTag) + "dropped the staged " + name);
        engine::Files::Delete(*path);
    }
}

void ResourceUpdateModule::FlushStagedVerifyList() {
    if (!stagedVerifyDirty_) return;
    // A write still on a worker would land after this one and bring back what it dropped.
    while (stagedVerifyWrite_ && !stagedVerifyWrite_->done()) std::this_thread::yield();
    NoteStagedVerifyWrite();
    stagedVerifyDirty_ = false;
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, e] : stagedVerify_) json[name] = e.ToJson();
    engine::Files::CreateDirectories(StagingFolder());
    const std::string path = StagingFolder() + AppConst::FilesTextVerifyName;
    if (!engine::Files::WriteFileAtomic(path, json.dump(2))) {
        engine::Debug::LogError(std::string(kTag) + "cannot write the staged verify list");
        // A list that still names a dropped file would vouch for whatever body takes its name
        // next; without the list the staged files are only fetched again.
        if (!engine::Files::Delete(path))
            engine::Debug::LogError(std::string(kTag) + "cannot remove the outdated staged verify list");
    }
}

void ResourceUpdateModule::NoteStagedVerifyWrite() {
    if (!stagedVerifyWrite_ || !stagedVerifyWrite_->done()) return;
    const bool written = stagedVerifyWrite_->result();
    stagedVerifyWrite_.reset();
    if (written || stagedVerifyWriteFailed_) return;
    // Said once: a record that is not on disk only costs the fetch of its bundle again.
    stagedVerifyWriteFailed_ = true;
    engine::Debug::LogError(std::string(kTag) +
                            "cannot write the staged verify list in the background; staged files it does not "
                            "name are fetched again");
}

void ResourceUpdateModule::LateUpdate() {
    // At most once a frame, off the main thread, one write at a time: a record that did not
    // reach the disk before a stop only costs the fetch of its bundle again.
    NoteStagedVerifyWrite();
    if (!stagedVerifyDirty_ || stagedVerifyWrite_) return;
    stagedVerifyDirty_ = false;
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, e] : stagedVerify_) json[name] = e.ToJson();
    engine::Files::CreateDirectories(StagingFolder());
    stagedVerifyWrite_ =
        engine::RunInBackground<bool>([path = StagingFolder() + AppConst::FilesTextVerifyName, text = json.dump(2)] {
            return engine::Files::WriteFileAtomic(path, text);
        });
}

std::optional<std::string> ResourceUpdateModule::StagedFilePath(const std::string& bundleName) {
    auto path = BundlePath::Resolve(StagingFolder(), bundleName, "[SaveBytesToFile]");
    if (!path || IsReservedListName(bundleName)) return std::nullopt;
    engine::Files::CreateDirectories(ParentOf(*path));
    return path;
}

bool ResourceUpdateModule::RecordStagedFile(const std::string& bundleName, const AssetBundleMD5& checked) {
    if (BundleLoadManager* loader = BundleLoadManager::GetInst())
        loader->SetABNameAndDownLoadTime(bundleName, engine::Time::realtimeSinceStartup());
    // Only a file checked against the list in force is recorded (a list fetched again meanwhile
    // may name another one).
    auto entry = GetVerifiedFileListEntry(bundleName);
    if (!entry || entry->size != checked.size || entry->MD5 != checked.MD5) {
        engine::Debug::LogError("[SaveBytesToFile]" + bundleName + " does not match the verified file list");
        return false;
    }
    LoadStagedVerifyList();
    AssetBundleMD5 record = *entry;
    record.name = bundleName;
    stagedVerify_[bundleName] = record;
    stagedVerifyDirty_ = true;
    return true;
}

bool ResourceUpdateModule::SaveBytesToFile(const std::string& bundleName, const std::vector<uint8_t>& bytes) {
    // Only a body of the verified list's size is staged; its MD5 was checked by the download.
    auto entry = GetVerifiedFileListEntry(bundleName);
    if (!entry || entry->size != static_cast<int64_t>(bytes.size())) {
        engine::Debug::LogError("[SaveBytesToFile]" + bundleName + " does not match the verified file list");
        return false;
    }
    auto path = StagedFilePath(bundleName);
    if (!path || !engine::Files::WriteFileAtomic(*path, bytes)) return false;
    return RecordStagedFile(bundleName, *entry);
}

void ResourceUpdateModule::AddToFileTxtVerify(const std::string& bundleName) {
    // The record was taken from the checked transfer when the file was staged; the file is not
    // read again. It reaches the disk with the next flush (once a frame).
    LoadStagedVerifyList();
    if (!stagedVerify_.count(bundleName))
        engine::Debug::LogError("AddToFileTxtVerify check file can't  find " + StagingFolder() + bundleName);
    else
        stagedVerifyDirty_ = true;
}

std::string ResourceUpdateModule::SaveNetAssetBundleManifestToCache(const std::vector<uint8_t>& bytes) {
    // A server manifest describes the server's content: from here on the content comes from the
    // server, or the loader would wait for a manifest nobody stores.
    const ClientVersionNewType type = ClientVersionType();
    if (type == ClientVersionNewType::DPathNew)
        SetClientVersionType(ClientVersionNewType::ServerNew_DPath);
    else if (type == ClientVersionNewType::None || type == ClientVersionNewType::SPathNew)
        SetClientVersionType(ClientVersionNewType::ServerNew_SPath);
    if (!SaveBytesToFile(platformName_, bytes)) return "";
    manifestSaved_ = true;
    return StagedManifestName();
}

// ---- the commit

void ResourceUpdateModule::SetPatchFileListToDPath() {
    std::vector<std::string> names = std::move(patchList_);
    patchList_.clear();
    commitFailed_ = false;
    // Without a fetch in this run the staging folder holds another run's leftovers, which wait
    // for the next patch.
    if (!patchFetched_ || CommitStagedPatch()) {
        loadFromDPath_.insert(loadFromDPath_.end(), names.begin(), names.end());
        return;
    }
    // The staged names are not in the cache: until a commit goes through (a full disk is the
    // likely cause) the content in force stays and the loader waits for the player's retry.
    commitPending_ = true;
    StartCoroutine(RetryCommitRoutine(std::move(names)));
}

engine::Task ResourceUpdateModule::RetryCommitRoutine(std::vector<std::string> names) {
    ResourcesLinks& links = ResourcesLinks::Get();
    if (!links.showOkBox) {
        // Nobody can be asked: the start-up ends here instead of waiting for an answer that
        // cannot come. The content in force stays; the staged files wait for the next run.
        engine::Debug::LogError(std::string(kTag) + "the commit failed and no message box can offer a retry");
        commitPending_ = false;
        commitFailed_ = true;
        co_return;
    }
    for (;;) {
        PausePlayLoadingImage();
        auto pressed = std::make_shared<bool>(false);
        links.showOkBox(ResourcesLinks::GetText(108), [pressed] {
            *pressed = true;
            if (auto& close = ResourcesLinks::Get().closeMessageBox) close();
        });
        engine::WaitUntil answered([pressed] { return *pressed; });
        co_await answered;
        StartPlayLoadingImage(false);
        if (CommitStagedPatch()) break;
    }
    loadFromDPath_.insert(loadFromDPath_.end(), names.begin(), names.end());
    commitPending_ = false;
}

bool ResourceUpdateModule::CommitStagedPatch() {
    const std::string staging = StagingFolder();
    // No worker writes into the staging folder while it is committed, and the staged records
    // are on disk first: a commit that cannot be recorded leaves every staged file usable by
    // the next patch.
    engine::Background::WaitIdle();
    NoteStagedVerifyWrite();
    FlushStagedVerifyList();
    std::vector<std::string> moves;
    const bool listStaged = FileListFolder() == staging;
    if (listStaged) {
        moves.push_back(AppConst::FilesSizeName);
        moves.push_back(AppConst::FilesMD5Name);
    }
    if (isClientFileDown_ && engine::Files::FileExists(staging + ClientJsonName)) moves.push_back(ClientJsonName);
    std::map<std::string, AssetBundleMD5> verify = VerifyFileList();
    for (const auto& [name, record] : StagedVerifyFileList()) {
        moves.push_back(name);
        verify[name] = record;
    }
    if (moves.empty()) return true;
    nlohmann::json record = {{"moves", moves}, {"verify", nlohmann::json::object()}};
    for (const auto& [name, e] : verify) record["verify"][name] = e.ToJson();
    if (!engine::Files::WriteFileAtomic(staging + CommitRecordName, record.dump(1))) {
        // Nothing moved: the content in force stays, the staged files wait for the next run.
        engine::Debug::LogError(std::string(kTag) + "cannot record the commit; the patch stays staged");
        return false;
    }
    engine::Debug::Log(std::string(kTag) + "committing " + std::to_string(moves.size()) + " files");
    if (!RunCommit(moves, verify)) return false;
    if (listStaged) fileListFolder_ = CacheFolder();
    return true;
}

bool ResourceUpdateModule::RunCommit(const std::vector<std::string>& moves,
                                     const std::map<std::string, AssetBundleMD5>& verify) {
    const std::string staging = StagingFolder();
    // A staged verify list still being written must not land in the folder the commit removes.
    if (stagedVerifyWrite_) engine::Background::WaitIdle();
    NoteStagedVerifyWrite();
    stagedVerifyDirty_ = false;
    std::set<std::string> folders;
    for (const std::string& name : moves) {
        auto from = BundlePath::Resolve(staging, name, kTag);
        auto to = BundlePath::Resolve(CacheFolder(), name, kTag);
        if (!from || !to) return false;
        // A file moved before an interruption is already in place.
        if (!engine::Files::FileExists(*from)) continue;
        engine::Files::CreateDirectories(ParentOf(*to));
        if (!engine::Files::Rename(*from, *to)) {
            engine::Debug::LogError(std::string(kTag) + "the commit stopped at " + name + "; it is finished later");
            return false;
        }
        folders.insert(ParentOf(*to));
    }
    // The moved names reach the disk before the record that names them goes.
    for (const std::string& folder : folders) engine::Files::SyncDirectory(folder);
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, e] : verify) json[name] = e.ToJson();
    if (!engine::Files::WriteFileAtomic(CacheFolder() + AppConst::FilesTextVerifyName, json.dump(2))) {
        engine::Debug::LogError(std::string(kTag) +
                                "cannot write the merged verify list; the commit is finished later");
        return false;
    }
    VerifyFileList() = verify;
    stagedVerify_.clear();
    stagedVerifyDirty_ = false;
    stagedVerifyLoaded_ = true;
    manifestSaved_ = false;
    if (!engine::Files::Delete(staging + CommitRecordName)) return false;
    engine::Files::DeleteDirectory(staging);
    engine::Debug::Log(std::string(kTag) + "the patch is committed");
    return true;
}

bool ResourceUpdateModule::CompletePendingCommit() {
    const std::string path = StagingFolder() + CommitRecordName;
    if (!engine::Files::FileExists(path)) return true;
    engine::Debug::LogWarning(std::string(kTag) + "finishing a recorded commit");
    std::vector<std::string> moves;
    std::optional<std::map<std::string, AssetBundleMD5>> verify;
    bool readable = false;
    if (auto text = ReadBounded(path, 2 * MaxFileListBytes)) {
        auto json = engine::JsonReader::Parse(*text);
        if (json && json->is_object() && json->contains("moves") && (*json)["moves"].is_array() &&
            json->contains("verify") && (*json)["verify"].is_object()) {
            readable = true;
            for (const auto& move : (*json)["moves"]) {
                if (!move.is_string() || !BundlePath::IsSafeRelative(move.get<std::string>())) {
                    readable = false;
                    break;
                }
                moves.push_back(move.get<std::string>());
            }
            if (readable) verify = ParseFileList((*json)["verify"].dump(), path, true);
            readable = readable && verify.has_value();
        }
    }
    if (!readable) {
        // Some files may have moved already and nothing tells which: only a clean cache is sure.
        engine::Debug::LogError(std::string(kTag) + "the commit record does not read; the cache is wiped");
        DeleteLocalCache();
        return true;
    }
    return RunCommit(moves, *verify);
}

void ResourceUpdateModule::RefreshDPathManifestFileAndClientJson() {
    // The commit ran before the preloads; only one that stopped half-way is left to finish.
    CompletePendingCommit();
}

}  // namespace qv
