// Downloads one file from a queue of base URLs: up to 5 attempts per URL, waiting 0, 1, 2, 4
// and 8 s before them; an attempt fails on a request error or with "HttpDownloader timeout"
// when its progress has not grown for more than 10 s. After five failures the URL goes to the
// back of the queue and the next is tried; when all have failed the task ends with `error` set.
// Main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "resources/HttpDownloaderLink.h"

namespace qv {

class HttpDownloader : public IHttpDownloader {
public:
    static constexpr int kAttempts = 5;
    static constexpr float kStallSeconds = 10.0f;

    explicit HttpDownloader(std::vector<std::string> baseUrls) : urls_(baseUrls.begin(), baseUrls.end()) {}
    engine::Task Download(std::string fileName) override;

private:
    std::deque<std::string> urls_;
};

}  // namespace qv
