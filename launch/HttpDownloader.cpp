#include "launch/HttpDownloader.h"

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/io/WebRequest.h"
#include "resources/AssetBundleMD5.h"

namespace qv {

HttpDownloader::HttpDownloader(std::vector<std::string> baseUrls, uint64_t maxBodyBytes)
    : baseUrls_(baseUrls.begin(), baseUrls.end()), maxBodyBytes_(maxBodyBytes) {}

uint64_t HttpDownloader::TickCount() { return static_cast<uint64_t>(engine::Clock::MonotonicSeconds() * 1000.0); }

engine::Task HttpDownloader::Download(std::string file) {
    // The task may outlive its owner's handle: keep the downloader alive until it ends.
    std::shared_ptr<IHttpDownloader> keep = shared_from_this();
    if (baseUrls_.empty()) {
        error = "HttpDownloader has no base URL";
        engine::Debug::LogError("[HttpDownloader]" + file + ",error:" + error);
        isDone = true;
        co_return;
    }
    size_t triedBaseUrls = 0;
    attempt_ = 0;
    std::string url = baseUrls_.front() + file;
    for (;;) {
        const uint64_t waitTimeout = kRetryDelays[attempt_] * 1000;
        ++attempt_;
        waitStartTick_ = TickCount();
        while (TickCount() < waitStartTick_ + waitTimeout) co_await engine::NextFrame{};

        error.clear();
        isDone = false;
        auto request = engine::WebRequest::Get(url);
        request->maxBodyBytes = maxBodyBytes_;
        if (!downloadFile.empty()) {
            request->SetDownloadFile(downloadFile);
            request->flushDownloadFile = flushDownloadFile;
        }
        // Each attempt hashes its own body from the first byte.
        bodyMd5.clear();
        std::shared_ptr<Md5Stream> digest;
        if (hashBody) {
            digest = std::make_shared<Md5Stream>();
            request->onBodyBytes = [digest](std::span<const uint8_t> piece) { digest->Update(piece); };
        }
        idleTime_ = 0;
        progress = 0;
        timedOut_ = false;
        receivedBytes_ = 0;
        request->SendWebRequest();
        // The stall check counts received bytes, since the progress fraction stays 0 for an
        // answer without Content-Length.
        double lastGrowth = engine::Clock::MonotonicSeconds();
        for (;;) {
            co_await engine::NextFrame{};
            const double now = engine::Clock::MonotonicSeconds();
            progress = request->downloadProgress();
            if (request->downloadedBytes() > receivedBytes_) {
                receivedBytes_ = request->downloadedBytes();
                lastGrowth = now;
            }
            idleTime_ = now - lastGrowth;
            if (request->isDone()) break;
            if (idleTime_ > kStallSeconds) {
                timedOut_ = true;
                break;
            }
        }
        if (timedOut_) {
            error = "HttpDownloader timeout";
        } else if (request->error().empty()) {
            bytes = request->TakeData();
            if (digest) bodyMd5 = digest->Hex();
            isDone = true;
        } else {
            error = request->error();
            // A transfer to memory fails to store only when the body outgrows the limit; one to
            // a file also when the file cannot be written.
            if (request->result() == engine::WebRequestResult::DataProcessingError) {
                if (downloadFile.empty())
                    engine::Debug::LogError("[HttpDownloader]" + url + " body beyond the limit of " +
                                            std::to_string(maxBodyBytes_) + " bytes");
                else
                    engine::Debug::LogError("[HttpDownloader]" + url + " cannot be stored in " + downloadFile + ": " +
                                            error);
            }
        }
        request->Abort();
        if (isDone) co_return;
        engine::Debug::LogWarning("[HttpDownloader]" + url + ",error:" + error + ",retry:" + std::to_string(attempt_));
        if (attempt_ < kAttempts) continue;

        // The failing mirror moves to the back, so the next download starts with one that works.
        baseUrls_.push_back(baseUrls_.front());
        baseUrls_.pop_front();
        if (++triedBaseUrls >= baseUrls_.size()) {
            isDone = true;
            co_return;
        }
        attempt_ = 0;
        url = baseUrls_.front() + file;
    }
}

}  // namespace qv
