// Downloads one file at a time from a queue of interchangeable base URLs (mirrors): up to five
// attempts per base URL, after waits of 0, 1, 2, 4 and 8 s; an attempt that receives no new byte
// for more than 10 s ends with "HttpDownloader timeout", and one whose body grows beyond the
// downloader's limit is aborted. After five failures the base URL goes to the back of the queue
// and the next is tried; the order carries over to the next download. Waits and the stall check
// run on the engine's monotonic clock, so neither the time scale nor a wall clock set back
// changes them. Main thread only; one download at a time per downloader.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "resources/HttpDownloaderLink.h"

namespace qv {

class HttpDownloader : public IHttpDownloader {
public:
    static constexpr int kAttempts = 5;
    static constexpr uint64_t kRetryDelays[kAttempts] = {0, 1, 2, 4, 8};  // seconds
    static constexpr double kStallSeconds = 10.0;

    // REQUIRES: at least one base URL (without one a download ends at once with an error).
    explicit HttpDownloader(std::vector<std::string> baseUrls,
                            uint64_t maxBodyBytes = HttpDownloaderLink::kDefaultBodyLimit);
    engine::Task Download(std::string fileName) override;

    // The queue, head first.
    std::vector<std::string> baseUrls() const override { return {baseUrls_.begin(), baseUrls_.end()}; }
    // Body bytes received by the current attempt.
    uint64_t receivedBytes() const { return receivedBytes_; }

private:
    static uint64_t TickCount();

    std::deque<std::string> baseUrls_;
    uint64_t maxBodyBytes_;
    uint64_t waitStartTick_ = 0;
    int attempt_ = 0;
    double idleTime_ = 0;
    bool timedOut_ = false;
    uint64_t receivedBytes_ = 0;
};

}  // namespace qv
