/*
 * Keeps one replaceable factory behind SetFactory and Create; the slot is allocated on first use
 * and never deleted, so it remains valid during static destruction at exit.
 */
#include "resources/HttpDownloaderLink.h"

namespace qv {
namespace {
HttpDownloaderLink::Factory& Slot() {
    static auto* factory = new HttpDownloaderLink::Factory();
    return *factory;
}
}  // namespace

void HttpDownloaderLink::SetFactory(Factory factory) { Slot() = std::move(factory); }

std::shared_ptr<IHttpDownloader> HttpDownloaderLink::Create(std::vector<std::string> baseUrls,
                                                           uint64_t maxBodyBytes) {
    return Slot() ? Slot()(std::move(baseUrls), maxBodyBytes) : nullptr;
}

}  // namespace qv
