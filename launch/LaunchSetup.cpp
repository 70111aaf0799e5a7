#include "launch/LaunchSetup.h"

#include <memory>

#include "launch/HttpDownloader.h"
#include "launch/ResourceUpdateModule.h"

namespace qv {

void RegisterLaunchWithFrame() {
    HttpDownloaderLink::SetFactory(
        [](std::vector<std::string> urls) { return std::make_shared<HttpDownloader>(std::move(urls)); });
    ResourceUpdateModule::Create();
}

}  // namespace qv
