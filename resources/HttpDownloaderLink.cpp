#include "resources/HttpDownloaderLink.h"

namespace qv {
namespace {
HttpDownloaderLink::Factory& Slot() {
    static auto* factory = new HttpDownloaderLink::Factory();
    return *factory;
}
}  // namespace

void HttpDownloaderLink::SetFactory(Factory factory) { Slot() = std::move(factory); }

std::shared_ptr<IHttpDownloader> HttpDownloaderLink::Create(std::vector<std::string> baseUrls) {
    return Slot() ? Slot()(std::move(baseUrls)) : nullptr;
}

}  // namespace qv
