#include "platform/PlatformSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "foundation/Client.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "frame/LogoManager.h"
#include "net/HandlerLinks.h"
#include "platform/AndroidNativeCode.h"
#include "platform/AndroidPermissionMgr.h"
#include "platform/DeviceTool.h"
#include "platform/PrivacyResMgr.h"
#include "platform/SDKEventController.h"
#include "platform/SDKManager.h"
#include "platform/SDKPushXG.h"
#include "platform/UI_PrivacyRes_Panel_Update.h"
#include "render/RenderLinks.h"
#include "resources/ResourcesLinks.h"
#include "ui/PanelManager.h"
#include "ui/UI_MessageBox_Manager.h"

namespace qv {

void RegisterPlatformWithFrame() {
    FrameRegistry::RegisterManager<SDKPushXG>(ManagerName::PushMgr);
    engine::ComponentRegistry::Register<SDKEventController>("SDKEventController");
    engine::ComponentRegistry::Register<UI_PrivacyRes_Panel_Update>("UI_PrivacyRes_Panel_Update");

    FrameLinks& links = FrameLinks::Get();
    links.sdkLogoutSucceeded = [] { return SDKManager::isLogoutSucc; };
    links.sdkInitialize = [] { SDKManager::Instance().Initialize(); };
    links.sdkSwitchedAccount = [] { return SDKManager::isSwitchAcc; };
    links.clearSdkSwitchedAccount = [] { SDKManager::isSwitchAcc = false; };
    links.keepResolution = [] { DeviceTool::KeepResolution(); };
    LogoManager::links().applyGraphicLevel = [](int level) { DeviceTool::ApplyGraphicLevel(level); };
    ResourcesLinks::Get().memoryLevel = [] { return DeviceTool::MemoryLevel(); };
    // The resolution scaler sets the render size through the device tool.
    RenderLinks::Get().setResolution = [](int width, int height) { DeviceTool::SetResolution(width, height); };

    // The update screen's road: SDK init and review answer, the privacy gate, the permissions.
    links.sdkInit = [] { SDKManager::Instance().Init(); };
    links.sdkReviewAnswer = []() -> std::optional<bool> {
        if (!SDKManager::SDKSetReviewMode::receivedCheckReview) return std::nullopt;
        return SDKManager::SDKSetReviewMode::isReview;
    };
    links.checkShowPrivacy = [] { return PrivacyResMgr::CheckShowPrivacy(); };
    links.hasShowPrivacy = [] { return PrivacyResMgr::HasShowPrivacy; };
    links.requestPermissions = [] { return AndroidPermissionMgr::RequestPermissionScript(); };

    // The privacy window opens as a package panel and asks through the common message boxes.
    PrivacyResMgr::Links& privacy = PrivacyResMgr::links();
    privacy.createLocalPanel = [](const std::string& path, std::function<void(engine::GameObject*)> done) {
        PanelManager::CreatePanel(path, done, true);
    };
    privacy.closePanel = [](engine::GameObject* panel, bool keep) { PanelManager::ClosePanelUI(panel, keep); };
    privacy.showOkCancelBox = [](const std::string& content, std::function<void()> ok, std::function<void()> cancel) {
        UI_MessageBox_Manager::GetInst().ShowMessageBox_OKCancel("", content, std::move(ok), std::move(cancel), nullptr,
                                                                 nullptr, true, "", "", true, true, true);
    };
    privacy.showOkBox = [](const std::string& content, std::function<void()> ok) {
        UI_MessageBox_Manager::GetInst().ShowMessageBox_OK("", content, std::move(ok), "", "", true, true, true);
    };
    privacy.closeMessageBox = [] {
        if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst().CloseUI();
    };

    HandlerLinks& handlers = HandlerLinks::Get();
    handlers.onSDKLoginGame = [](const std::string& id, const std::string& name, const std::string& token) {
        SDKManager::Instance().OnSDKLoginGame(id, name, token);
    };
    handlers.onRoleCreate = [](uint64_t id, const std::string& name, uint64_t createTime) {
        SDKManager::Instance().OnRoleCreate(id, name, createTime);
    };
    handlers.onPlyerLogin = [](uint64_t createTime) { SDKManager::Instance().OnPlyerLogin(createTime); };

    // The channel id the SDK reports, read by the client configuration's channel numbers.
    // The package version code by which the launch records pick their package entry; 0 (which
    // matches no entry, so the identifier alone is tried) when the phone cannot tell it.
    Util::SetVersionCodeSource([] { return AndroidNativeCode::GetVersionCode().value_or(0); });

    Client::SetSDKChannelSource([] { return static_cast<int32_t>(SDKManager::ChannelId()); });
}

}  // namespace qv
