#include "launch/LaunchSetup.h"

#include <memory>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "launch/DownloadManager.h"
#include "launch/HttpDownloader.h"
#include "launch/LaunchManager.h"
#include "launch/ResourceUpdateModule.h"
#include "launch/UI_ResUpdate_Panel_Update.h"

namespace qv {

void RegisterLaunchWithFrame() {
    HttpDownloaderLink::SetFactory(
        [](std::vector<std::string> urls, uint64_t maxBodyBytes) {
            return std::make_shared<HttpDownloader>(std::move(urls), maxBodyBytes);
        });
    ResourceUpdateModule::Create();

    FrameRegistry::RegisterManager<DownloadManager>(ManagerName::DownloadManager);
    engine::ComponentRegistry::Register<UI_ResUpdate_Panel_Update>("UI_ResUpdate_Panel_Update");

    FrameLinks& links = FrameLinks::Get();
    links.checkAppState = [](std::function<void()> done) {
        return LaunchManager::Instance().CheckAppState(std::move(done));
    };
    links.checkFunctionState = [](std::string name, std::function<void(bool)> done) {
        return LaunchManager::Instance().CheckFunctionState(std::move(name), std::move(done));
    };
    // The update module's iOS special-package mode silences the waiting panel at the script
    // game's start.
    links.isReviewMode = [] {
        IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
        return update && update->IsIOSSPMode();
    };
}

}  // namespace qv
