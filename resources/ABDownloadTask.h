// The download of one bundle file into the content cache. The body is checked against the
// size and MD5 of the verified file list before it is written (atomically) under its name, so
// a damaged transfer never becomes a cached bundle; it counts as a failed download and waits
// for the player's retry. Only the main manifest bundle goes on to be loaded. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resources/BundleTypes.h"
#include "resources/HttpDownloaderLink.h"

namespace qv {

class ABDownloadTask {
public:
    ABDownloadTask(const std::string& name, DownloadCallBack downloadCallback, AssetBundleLoadCallBack loadCallback);

    void AddCallBack(DownloadCallBack downloadCallback, AssetBundleLoadCallBack loadCallback);
    float GetProgress() const { return downloader_ ? downloader_->progress : 0.0f; }
    bool IsDone() const { return !downloader_ || downloader_->isDone; }
    // True when the file was taken over; false (logged) for a failed or damaged transfer.
    bool OnFinish();
    // Restarts a failed transfer; one still running is left alone.
    void Retry();
    void Clear() { downloader_.reset(); }

    const std::string name;

private:
    void Start();
    bool TakeOver();
    bool Verify(const std::vector<uint8_t>& body) const;

    std::string baseUrl_;
    std::shared_ptr<IHttpDownloader> downloader_;
    std::vector<DownloadCallBack> downloadCallbacks_;
    std::vector<AssetBundleLoadCallBack> loadCallbacks_;
    bool failed_ = false;
};

}  // namespace qv
