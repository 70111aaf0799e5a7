// The download of one bundle file into the content cache. The body is checked against the
// size and MD5 of the verified file list before it takes its name, so a damaged transfer never
// becomes a cached bundle; it counts as a failed download and waits for the player's retry. An
// entry above kMaxBundleBytes is refused (logged) without a transfer. When the update module
// names a staging path, the body streams to a file beside it and its check, flush and rename run
// on a worker thread (engine/tasks/Background.h); the record is handed to the module on the main
// thread afterwards. Only the main manifest bundle goes on to be loaded.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/Background.h"
#include "resources/AssetBundleMD5.h"
#include "resources/BundleTypes.h"
#include "resources/HttpDownloaderLink.h"

namespace qv {

class ABDownloadTask {
public:
    // No bundle is taken above this size, whatever the file list says.
    static constexpr int64_t kMaxBundleBytes = int64_t{1} << 30;
    // The body of a staged bundle arrives in its staged path + this, renamed once checked.
    static constexpr const char* kBodySuffix = ".body";

    ABDownloadTask(const std::string& name, DownloadCallBack downloadCallback, AssetBundleLoadCallBack loadCallback);

    void AddCallBack(DownloadCallBack downloadCallback, AssetBundleLoadCallBack loadCallback);
    float GetProgress() const { return downloader_ ? downloader_->progress : 0.0f; }
    bool IsDone() const { return (!downloader_ || downloader_->isDone) && (!job_ || job_->done()); }
    // The transfer itself (its retry waits included) has not ended; the check and write of a
    // finished one may still run.
    bool IsTransferring() const { return downloader_ && !downloader_->isDone; }
    // Moves the download on (a finished transfer starts its check and write); true once the
    // whole of it has ended, ready for OnFinish.
    bool Poll();
    // True when the file was taken over; false (logged) for a failed or damaged transfer.
    bool OnFinish();
    // Restarts a failed transfer; one still running is left alone.
    void Retry();
    void Clear() {
        downloader_.reset();
        job_.reset();
    }

    const std::string name;

private:
    void Start();
    bool TakeOver();
    bool Verify(const std::vector<uint8_t>& body) const;
    // The check and the write of a finished transfer off the main thread; false when the module
    // stages on the main thread.
    bool StartStaging();

    struct Staged {
        bool ok = false;
        std::string failure;  // logged on the main thread
    };
    // On a worker: the streamed body checked (its size, and the MD5 taken as it arrived, or
    // read back in chunks when `arrivedMd5` is empty), flushed and renamed to the staged path;
    // removed when it fails.
    static Staged StageFile(const std::string& body, const std::string& file, const AssetBundleMD5& expected,
                            const std::string& n, const std::string& arrivedMd5);

    std::string baseUrl_;
    std::shared_ptr<IHttpDownloader> downloader_;
    std::vector<DownloadCallBack> downloadCallbacks_;
    std::vector<AssetBundleLoadCallBack> loadCallbacks_;
    bool failed_ = false;
    std::shared_ptr<engine::BackgroundJob<Staged>> job_;
    AssetBundleMD5 checked_;
    std::string stagedPath_;
    std::string bodyFile_;  // empty: the body comes in memory
};

}  // namespace qv
