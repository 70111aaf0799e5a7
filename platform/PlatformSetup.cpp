#include "platform/PlatformSetup.h"

#include "foundation/Client.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "frame/LogoManager.h"
#include "platform/DeviceTool.h"
#include "platform/SDKManager.h"
#include "platform/SDKPushXG.h"

namespace qv {

void RegisterPlatformWithFrame() {
    FrameRegistry::RegisterManager<SDKPushXG>(ManagerName::PushMgr);

    FrameLinks& links = FrameLinks::Get();
    links.sdkLogoutSucceeded = [] { return SDKManager::isLogoutSucc; };
    links.sdkInitialize = [] { SDKManager::Instance().Initialize(); };
    links.sdkSwitchedAccount = [] { return SDKManager::isSwitchAcc; };
    links.clearSdkSwitchedAccount = [] { SDKManager::isSwitchAcc = false; };
    links.keepResolution = [] { DeviceTool::KeepResolution(); };
    LogoManager::links().applyGraphicLevel = [](int level) { DeviceTool::ApplyGraphicLevel(level); };

    // The channel id the SDK reports, read by the client configuration's channel numbers.
    Client::SetSDKChannelSource([] { return static_cast<int32_t>(SDKManager::ChannelId()); });
}

}  // namespace qv
