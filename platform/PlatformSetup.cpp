#include "platform/PlatformSetup.h"

#include "foundation/Client.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "frame/LogoManager.h"
#include "net/HandlerLinks.h"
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

    HandlerLinks& handlers = HandlerLinks::Get();
    handlers.onSDKLoginGame = [](const std::string& id, const std::string& name, const std::string& token) {
        SDKManager::Instance().OnSDKLoginGame(id, name, token);
    };
    handlers.onRoleCreate = [](uint64_t id, const std::string& name, uint64_t createTime) {
        SDKManager::Instance().OnRoleCreate(id, name, createTime);
    };
    handlers.onPlyerLogin = [](uint64_t createTime) { SDKManager::Instance().OnPlyerLogin(createTime); };

    // The channel id the SDK reports, read by the client configuration's channel numbers.
    Client::SetSDKChannelSource([] { return static_cast<int32_t>(SDKManager::ChannelId()); });
}

}  // namespace qv
