#include "resources/ABDownloadTask.h"

#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "resources/AssetBundleMD5.h"
#include "resources/AssetBundleModule.h"
#include "resources/UpdateModuleLink.h"

namespace qv {

ABDownloadTask::ABDownloadTask(const std::string& n, DownloadCallBack downloadCallback,
                               AssetBundleLoadCallBack loadCallback)
    : name(n), baseUrl_(AssetBundleModule::BaseDownloadingURL()) {
    AddCallBack(std::move(downloadCallback), std::move(loadCallback));
    Start();
}

void ABDownloadTask::Start() {
    // A bundle may not be larger than its verified file list says, nor than any bundle may be.
    IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
    auto entry = update ? update->GetVerifiedFileListEntry(name) : std::nullopt;
    if (entry && entry->size > kMaxBundleBytes) {
        engine::Debug::LogError("[ABDownloadTask]" + name + " is listed with " + std::to_string(entry->size) +
                                " bytes, more than the limit of " + std::to_string(kMaxBundleBytes));
        downloader_.reset();
        return;
    }
    uint64_t limit = HttpDownloaderLink::kDefaultBodyLimit;
    if (entry && entry->size > 0) limit = static_cast<uint64_t>(entry->size);
    downloader_ = HttpDownloaderLink::Create({baseUrl_}, limit);
    if (!downloader_) {
        engine::Debug::LogError("[ABDownloadTask]no downloader for " + name);
        return;
    }
    // A bundle the module stages goes straight to a file beside its staged name: its body is
    // never held in memory. The manifest is loaded at once, from memory.
    bodyFile_.clear();
    if (update && entry && name != Utility::GetPlatformName()) {
        if (auto path = update->StagedFilePath(name)) {
            stagedPath_ = *path;
            bodyFile_ = *path + kBodySuffix;
            downloader_->downloadFile = bodyFile_;
            // StageFile flushes the body on a worker once it is checked, against the MD5
            // taken while the bytes arrived.
            downloader_->flushDownloadFile = false;
            downloader_->hashBody = true;
        }
    }
    AssetBundleModule* module = AssetBundleModule::GetInst();
    engine::Task task = downloader_->Download(name);
    if (module) module->StartCoroutine(std::move(task));
}

void ABDownloadTask::AddCallBack(DownloadCallBack downloadCallback, AssetBundleLoadCallBack loadCallback) {
    if (downloadCallback) downloadCallbacks_.push_back(std::move(downloadCallback));
    if (loadCallback) loadCallbacks_.push_back(std::move(loadCallback));
}

bool ABDownloadTask::Verify(const std::vector<uint8_t>& body) const {
    IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
    auto entry = update ? update->GetVerifiedFileListEntry(name) : std::nullopt;
    if (!entry) {
        engine::Debug::LogError("[ABDownloadTask]" + name + " is not in the verified file list");
        return false;
    }
    if (entry->size != static_cast<int64_t>(body.size())) {
        engine::Debug::LogError("[ABDownloadTask]" + name + " has " + std::to_string(body.size()) +
                                " bytes, the list says " + std::to_string(entry->size));
        return false;
    }
    std::string md5 = AssetBundleMD5::Md5Hex(body);
    if (md5 != entry->MD5) {
        engine::Debug::LogError("[ABDownloadTask]" + name + " has the MD5 " + md5 + ", the list says " + entry->MD5);
        return false;
    }
    return true;
}

bool ABDownloadTask::Poll() {
    if (!downloader_) return true;
    if (!downloader_->isDone) return false;
    if (job_) return job_->ready();
    // The manifest is loaded at once; a failed transfer has nothing to check.
    if (!downloader_->error.empty() || name == Utility::GetPlatformName() || !StartStaging()) return true;
    return false;
}

bool ABDownloadTask::StartStaging() {
    IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
    auto entry = update ? update->GetVerifiedFileListEntry(name) : std::nullopt;
    if (!update || !entry) return false;
    checked_ = *entry;
    if (!bodyFile_.empty() && engine::Files::FileExists(bodyFile_)) {
        // Plain data only: the worker sees the paths and the expected record; it reads the body
        // in chunks, so its size never matters to memory.
        job_ = engine::RunInBackground<Staged>(
            [body = bodyFile_, file = stagedPath_, expected = *entry, n = name, md5 = downloader_->bodyMd5] {
                return StageFile(body, file, expected, n, md5);
            });
        return true;
    }
    auto path = update->StagedFilePath(name);
    if (!path) return false;
    std::vector<uint8_t> body = std::move(downloader_->bytes);
    downloader_->bytes.clear();
    // Plain data only: the worker sees the bytes, the expected record and the path.
    job_ = engine::RunInBackground<Staged>([body = std::move(body), expected = *entry, file = *path, n = name] {
        Staged out;
        if (expected.size != static_cast<int64_t>(body.size())) {
            out.failure = "[ABDownloadTask]" + n + " has " + std::to_string(body.size()) + " bytes, the list says " +
                          std::to_string(expected.size);
            return out;
        }
        const std::string md5 = AssetBundleMD5::Md5Hex(body);
        if (md5 != expected.MD5) {
            out.failure = "[ABDownloadTask]" + n + " has the MD5 " + md5 + ", the list says " + expected.MD5;
            return out;
        }
        if (!engine::Files::WriteFileAtomic(file, body)) {
            out.failure = "[ABDownloadTask]cannot stage " + n;
            return out;
        }
        out.ok = true;
        return out;
    });
    return true;
}

ABDownloadTask::Staged ABDownloadTask::StageFile(const std::string& body, const std::string& file,
                                                 const AssetBundleMD5& expected, const std::string& n,
                                                 const std::string& arrivedMd5) {
    Staged out;
    // A body that fails its check never takes the staged name.
    auto refuse = [&](std::string why) {
        engine::Files::Delete(body);
        out.failure = std::move(why);
        return out;
    };
    const int64_t size = engine::Files::FileSize(body);
    if (size != expected.size)
        return refuse("[ABDownloadTask]" + n + " has " + std::to_string(size) + " bytes, the list says " +
                      std::to_string(expected.size));
    // The transfer hashed the bytes as they arrived; only a downloader that could not has the
    // body read back.
    const std::optional<std::string> md5 = arrivedMd5.empty() ? AssetBundleMD5::FileMd5(body) : arrivedMd5;
    if (!md5) return refuse("[ABDownloadTask]cannot read the downloaded " + n);
    if (*md5 != expected.MD5)
        return refuse("[ABDownloadTask]" + n + " has the MD5 " + *md5 + ", the list says " + expected.MD5);
    // On disk before its record can name it, under its name in one step.
    if (!engine::Files::SyncFile(body) || !engine::Files::Rename(body, file))
        return refuse("[ABDownloadTask]cannot stage " + n);
    const auto slash = file.rfind('/');
    if (slash != std::string::npos) engine::Files::SyncDirectory(file.substr(0, slash));
    out.ok = true;
    return out;
}

bool ABDownloadTask::OnFinish() {
    failed_ = !TakeOver();
    return !failed_;
}

bool ABDownloadTask::TakeOver() {
    if (!downloader_ || !downloader_->error.empty()) {
        engine::Debug::LogError("[ABDownloadTask]download failed: " + name +
                                (downloader_ ? ", error:" + downloader_->error : std::string()));
        return false;
    }
    IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
    if (!update) {
        engine::Debug::LogError("[ABDownloadTask]no update module to store " + name);
        return false;
    }
    if (job_) {
        const Staged& staged = job_->result();
        if (!staged.ok) {
            engine::Debug::LogError(staged.failure);
            return false;
        }
        return update->RecordStagedFile(name, checked_);
    }
    const std::vector<uint8_t>& body = downloader_->bytes;
    // The manifest decides what every other bundle is, so it is checked like any of them.
    if (!Verify(body)) return false;
    if (name == Utility::GetPlatformName()) {
        std::string stored = update->SaveNetAssetBundleManifestToCache(body);
        auto callbacks = downloadCallbacks_;
        for (const auto& cb : callbacks) {
            AssetBundleLoadCallBack load;
            auto loads = loadCallbacks_;
            if (!loads.empty()) load = [loads](LoadedAB* record) { CallAll(loads, record); };
            cb(stored, "", LoadedABType::RESIDENT, load);
        }
        return true;
    }
    return update->SaveBytesToFile(name, body);
}

void ABDownloadTask::Retry() {
    // A transfer that arrived but failed its check restarts too.
    if (downloader_ && downloader_->error.empty() && !failed_) return;
    failed_ = false;
    job_.reset();
    Start();
}

}  // namespace qv
