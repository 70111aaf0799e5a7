#include "login/LoginSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "launch/LaunchManager.h"
#include "login/LoginHandlers.h"
#include "login/LoginManager.h"
#include "login/LoginQueueManager.h"
#include "login/LoginSceneCtrl.h"
#include "login/NoticeManager.h"
#include "login/RoleController.h"
#include "login/ServerListConfig.h"
#include "net/HandlerLinks.h"
#include "platform/SDKManager.h"

namespace qv {

void RegisterLoginWithFrame() {
    FrameRegistry::RegisterManager<LoginManager>(ManagerName::LoginManager);
    FrameRegistry::RegisterGameModule("RoleController", [] { return RoleController::Instance(); });
    engine::ComponentRegistry::Register<LoginSceneCtrl>("LoginSceneCtrl");
    engine::ComponentRegistry::Register<UI_LoginQueue_Panel_Update>("UI_LoginQueue_Panel_Update");
    ProvideLoginHandlers();

    FrameLinks& links = FrameLinks::Get();
    links.isInGame = [] {
        LoginManager* login = LoginManager::Instance();
        return login && login->IsInGame();
    };
    links.logout = [] {
        if (LoginManager* login = LoginManager::Instance()) login->Logout();
    };
    links.jumpToCheckUpdate = [] {
        if (LoginManager* login = LoginManager::Instance()) login->JumpToCheckUpdate();
    };
    links.loginManagerExists = [] { return LoginManager::Instance() != nullptr; };
    links.showLoginPanel = [] {
        if (LoginManager* login = LoginManager::Instance()) login->ShowLoginPanel();
    };
    // The launch chain loads the chosen group's server list and notices into the login records.
    LaunchManager::Links& launch = LaunchManager::Instance().links;
    launch.loadServerList = [](std::span<const uint8_t> bytes) { return ServerListConfig::Instance().Load(bytes); };
    launch.loadNotices = [](std::span<const uint8_t> bytes) { return NoticeManager::Instance().Load(bytes); };

    HandlerLinks& handlers = HandlerLinks::Get();
    handlers.onLoginVerifyRep = [](bool ok, const Packet::Token* token) {
        if (LoginManager* login = LoginManager::Instance()) login->OnLoginVerifyRep(ok, token);
    };
    handlers.setErrorCodeVerify = [](int32_t code) {
        if (LoginManager* login = LoginManager::Instance())
            login->errorcode_verify = static_cast<LoginManager::ErrorCodeVerify>(code);
    };
    handlers.onLogout = [](int32_t reason) {
        if (LoginManager* login = LoginManager::Instance()) login->OnLogout(reason);
    };
    handlers.onCreateRoleResponse = [](uint64_t roleId) { RoleController::Instance()->OnCreateRoleResponse(roleId); };

    SDKManager::Links& sdk = SDKManager::links();
    sdk.exitGame = [] {
        if (LoginManager* login = LoginManager::Instance()) login->ExitGame();
    };
    sdk.checkIsSupportThirdPay = [](const std::string& userId) {
        if (LoginManager* login = LoginManager::Instance()) login->CheckIsSupportThirdPay(userId);
    };
}

}  // namespace qv
