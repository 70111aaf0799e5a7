#include "launch/HttpDownloader.h"

#include "engine/core/Debug.h"
#include "engine/io/WebRequest.h"
#include "engine/runtime/Time.h"

namespace qv {

engine::Task HttpDownloader::Download(std::string fileName) {
    // The task may outlive its owner's handle: keep the downloader alive until it ends.
    std::shared_ptr<IHttpDownloader> keep = shared_from_this();
    static const float kWaits[kAttempts] = {0, 1, 2, 4, 8};
    isDone = false;
    error.clear();
    for (size_t u = 0; u < urls_.size(); ++u) {
        const std::string url = urls_.front() + fileName;
        for (int k = 1; k <= kAttempts; ++k) {
            if (kWaits[k - 1] > 0) {
                engine::WaitForSecondsRealtime wait{kWaits[k - 1]};
                co_await wait;
            }
            progress = 0;
            auto request = engine::WebRequest::Get(url);
            request->SendWebRequest();
            uint64_t lastBytes = 0;
            float lastGrowth = engine::Time::realtimeSinceStartup();
            bool stalled = false;
            while (!request->isDone()) {
                co_await engine::NextFrame{};
                float now = engine::Time::realtimeSinceStartup();
                if (request->downloadedBytes() > lastBytes) {
                    lastBytes = request->downloadedBytes();
                    lastGrowth = now;
                }
                progress = request->downloadProgress();
                if (!request->isDone() && now - lastGrowth > kStallSeconds) {
                    request->Abort();
                    stalled = true;
                    break;
                }
            }
            std::string failure = stalled ? "HttpDownloader timeout" : request->error();
            if (failure.empty()) {
                bytes = request->data();
                progress = 1;
                error.clear();
                isDone = true;
                co_return;
            }
            engine::Debug::LogWarning("[HttpDownloader]" + url + ",error:" + failure + ",retry:" + std::to_string(k));
            error = failure;
        }
        urls_.push_back(urls_.front());
        urls_.pop_front();
    }
    if (error.empty()) error = "HttpDownloader no base URL";
    isDone = true;
}

}  // namespace qv
