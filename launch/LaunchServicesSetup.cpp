/*
 * Hooks the launch module into the frame by registering its download manager and filling two
 * FrameLinks slots with the launcher's server checks.
 */
#include "launch/LaunchServicesSetup.h"

#include <utility>

#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "launch/DownloadManager.h"
#include "launch/LaunchManager.h"

namespace qv {

void RegisterLaunchServicesWithFrame() {
    FrameRegistry::RegisterManager<DownloadManager>(ManagerName::DownloadManager);

    FrameLinks& links = FrameLinks::Get();
    // Looks the launcher up on every call instead of capturing it, so the link stays valid after a
    // runtime reset drops the instance.
    links.checkAppState = [](std::function<void()> done) {
        return LaunchManager::Instance().CheckAppState(std::move(done));
    };
    links.checkFunctionState = [](std::string name, std::function<void(bool)> done) {
        return LaunchManager::Instance().CheckFunctionState(std::move(name), std::move(done));
    };
}

}  // namespace qv
