// What the bundle download task needs of the launcher's HTTP downloader: a transfer of one file
// from a list of base URLs, with progress, done flag, error text and body. The launcher
// registers its factory at start-up; without one no download can start. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"

namespace qv {

class IHttpDownloader : public std::enable_shared_from_this<IHttpDownloader> {
public:
    virtual ~IHttpDownloader() = default;
    float progress = 0;
    bool isDone = false;
    std::string error;  // empty after a successful transfer
    std::vector<uint8_t> bytes;
    // Set before Download: the body streams to this file instead of `bytes` (written beside it
    // and renamed over it once the transfer succeeded; a failed attempt leaves no file there).
    std::string downloadFile;
    // False when the owner flushes the downloaded file itself, off the main thread.
    bool flushDownloadFile = true;
    // Set before Download: the body's MD5 is taken as its bytes arrive, into bodyMd5 (32
    // lower-case hex digits) after a successful transfer. A downloader that cannot leaves it
    // empty, and the owner reads the body again.
    bool hashBody = false;
    std::string bodyMd5;
    // The transfer as a cooperative task; it keeps the downloader alive until it ends.
    virtual engine::Task Download(std::string fileName) = 0;
    // The base URLs in the order the next transfer tries them: the mirror that answered last first.
    virtual std::vector<std::string> baseUrls() const { return {}; }
};

class HttpDownloaderLink {
public:
    // The body limit of launch files and script downloads.
    static constexpr uint64_t kDefaultBodyLimit = 16u << 20;
    using Factory =
        std::function<std::shared_ptr<IHttpDownloader>(std::vector<std::string> baseUrls, uint64_t maxBodyBytes)>;
    static void SetFactory(Factory factory);
    // A downloader whose attempts abort on a body of more than `maxBodyBytes` bytes. Null when no
    // factory is registered.
    static std::shared_ptr<IHttpDownloader> Create(std::vector<std::string> baseUrls,
                                                   uint64_t maxBodyBytes = kDefaultBodyLimit);
};

}  // namespace qv
