/*
 * Ties the login classes to the frame, launch, network and SDK layers, which reach them through
 * tables of callbacks and through names. The callbacks keep no manager pointer: they look the
 * instance up at each call, so they can be installed before a LoginManager exists and stay valid
 * when it is replaced. Where LoginManager is missing, a query answers false and a command does
 * nothing. The last part registers components and their methods under the names that the screen
 * templates use.
 */
#include "login/LoginSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIEvent.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "launch/LaunchManager.h"
#include "launch/ResourceUpdateModule.h"
#include "login/LoginHandlers.h"
#include "login/LoginManager.h"
#include "login/LoginQueueManager.h"
#include "login/LoginSceneCtrl.h"
#include "login/NoticeManager.h"
#include "login/RoleController.h"
#include "login/ServerListConfig.h"
#include "login/UILoginServerOption.h"
#include "login/UI_LoginNotice_Panel_Update.h"
#include "login/UI_Login_Panel_Update.h"
#include "net/HandlerLinks.h"
#include "platform/SDKManager.h"

namespace qv {

void RegisterLoginWithFrame() {
    FrameRegistry::RegisterManager<LoginManager>(ManagerName::LoginManager);
    FrameRegistry::RegisterGameModule("RoleController", [] { return RoleController::Instance(); });
    engine::ComponentRegistry::Register<LoginSceneCtrl>("LoginSceneCtrl");
    engine::ComponentRegistry::Register<UI_LoginQueue_Panel_Update>("UI_LoginQueue_Panel_Update");
    engine::ComponentRegistry::Register<UI_Login_Panel_Update>("UI_Login_Panel_Update");
    ProvideLoginHandlers();

    // Must stay a reference: the assignments below fill the shared table, and a copy would be lost
    // at the end of the function.
    FrameLinks& links = FrameLinks::Get();
    // Without a manager nobody can be in the game, so the missing instance answers false and is no
    // error.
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
    // None stands for "no server list loaded yet", which the launch can then tell apart from a
    // loaded list whose version texts are empty.
    launch.serverVersionRange = []() -> std::optional<std::pair<std::string, std::string>> {
        const ServerListConfig& list = ServerListConfig::Instance();
        if (!list.IsLoaded()) return std::nullopt;
        return std::make_pair(list.GetServerMinVersoin(), list.GetServerMaxVersoin());
    };
    launch.patchServerUrl = [] { return ServerListConfig::Instance().GetPatchServerUrl(); };
    launch.noticeExists = [](int kind) {
        // The enumeration has a fixed underlying type, so the cast takes whatever number the
        // launch passes; CheckNoticeExist answers false for those outside 1 to 4.
        return NoticeManager::Instance().CheckNoticeExist(static_cast<NoticeInfoType>(kind));
    };
    // The launch's notices stop the road; held back by the once-a-day rule they would leave the
    // player before a screen that never moves on, so they are shown forced.
    launch.showNotice = [](int kind, std::function<void()> onButton, const std::string& url) {
        // Adapts a callback without arguments to the notice action, dropping the button object.
        // The wrapper itself is never empty, so the notice manager's own test for an empty action
        // passes; the test inside is what keeps an empty onButton from throwing
        // std::bad_function_call.
        auto action = [onButton = std::move(onButton)](engine::GameObject*) {
            if (onButton) onButton();
        };
        // The final true is forceShow. A false answer now means that the notice is not in the list
        // or could not be put up, not that it was held back for the day.
        return NoticeManager::Instance().ShowNoticeUI(static_cast<NoticeInfoType>(kind), action, "", url, true);
    };
    launch.closeNotice = [] { NoticeManager::Instance().CloseNoticeUI(); };
    // The update notice only asks before a download: held back for the day, the download goes on.
    launch.showUpdateNotice = [](std::function<void()> onButton, const std::string& buttonText,
                                 const std::string& url) {
        auto action = [onButton = std::move(onButton)](engine::GameObject*) {
            if (onButton) onButton();
        };
        // With forceShow off, false can also mean "already shown today". The action has not run in
        // that case, so the launch has to go on by itself.
        return NoticeManager::Instance().ShowNoticeUI(NoticeInfoType::UpdateNotice, action, buttonText, url, false);
    };
    // The recheck before a login and the release of the update module once a role is reached.
    LoginManager::Links& road = LoginManager::links();
    // The opposite direction: the login asks the launch through these links.
    road.reCheckResUpdate = [] { return LaunchManager::Instance().ReCheckResUpdate(); };
    road.isRecheckOk = [] { return LaunchManager::Instance().IsRecheckOk; };
    road.releaseUpdateModule = [] {
        // The module may be gone already; then there is nothing to release.
        if (ResourceUpdateModule* module = ResourceUpdateModule::GetInst()) module->ReleaseModule();
    };
    launch.showCustomNotice = [](const std::string& title, const std::string& text, const std::string& button,
                                 const std::string& url, std::function<void()> onButton) {
        auto action = [onButton = std::move(onButton)](engine::GameObject*) {
            if (onButton) onButton();
        };
        // No answer goes back to the launch. ShowNoticeUICustom runs the action itself when the
        // panel cannot be put up, so the launch does not wait for a button that is not there. The
        // final false is the skip argument.
        NoticeManager::Instance().ShowNoticeUICustom(title, text, button, url, action, false);
    };

    HandlerLinks& handlers = HandlerLinks::Get();
    handlers.onLoginVerifyRep = [](bool ok, const Packet::Token* token) {
        // A reply that arrives while there is no manager is dropped.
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
    handlers.onRoleReplyArrived = [](uint16_t id) { RoleController::Instance()->ReplyArrived(id); };

    // The update module goes once a role enters the game or the account has none; the resource
    // recheck before a login is installed by the launcher once it has one.
    LoginManager::links().releaseUpdateModule = [] {
        if (ResourceUpdateModule* module = ResourceUpdateModule::GetInst()) module->ReleaseModule();
    };

    SDKManager::Links& sdk = SDKManager::links();
    sdk.exitGame = [] {
        if (LoginManager* login = LoginManager::Instance()) login->ExitGame();
    };
    sdk.checkIsSupportThirdPay = [](const std::string& userId) {
        if (LoginManager* login = LoginManager::Instance()) login->CheckIsSupportThirdPay(userId);
    };

    // The login screen's controls call these by name from its template.
    engine::ComponentRegistry::Register<UILoginServerOption>("UILoginServerOption");
    engine::ComponentRegistry::Register<UIServerItem>("UIServerItem");
    engine::ComponentRegistry::Register<UI_LoginNotice_Panel_Update>("UI_LoginNotice_Panel_Update");
    using Panel = UI_Login_Panel_Update;
    // These methods share one signature, without arguments or result, so a single loop can wrap
    // them. A further method needs only a row here; its text must match the name in the template
    // exactly.
    const std::pair<const char*, void (Panel::*)()> panelMethods[] = {
        {"OnServerLoginButtonClick", &Panel::OnServerLoginButtonClick},
        {"OnLoginButtonClick", &Panel::OnLoginButtonClick},
        {"OnBackButtonClick", &Panel::OnBackButtonClick},
        {"OnSwitchServerButtonClick", &Panel::OnSwitchServerButtonClick},
        {"OnOpenNotice", &Panel::OnOpenNotice},
        {"OnResetCache", &Panel::OnResetCache},
        {"OnClickLoginRetry", &Panel::OnClickLoginRetry},
        {"DisplayServerList", &Panel::DisplayServerList},
        {"OnServerItemButtonClick", &Panel::OnServerItemButtonClick},
    };
    for (const auto& entry : panelMethods) {
        // Copied out of the row so that the lambda holds the member pointer by value. The table is
        // local and gone once this function returns, long before a button is pressed.
        const auto method = entry.second;
        // The static_cast checks nothing at run time: it relies on the component being of the type
        // named in the registration. The JSON argument is ignored, as these methods take none.
        engine::PersistentCalls::RegisterMethod(
            "UI_Login_Panel_Update", entry.first,
            [method](engine::Component& c, const nlohmann::json&) { (static_cast<Panel&>(c).*method)(); });
    }
    // Registered singly because it belongs to another component type than the table above; the
    // cast must again match the registered type name.
    engine::PersistentCalls::RegisterMethod("UILoginServerOption", "OnServerOptionToggleClick",
                                            [](engine::Component& c, const nlohmann::json&) {
                                                static_cast<UILoginServerOption&>(c).OnServerOptionToggleClick();
                                            });
    engine::PersistentCalls::RegisterMethod(
        "UIServerItem", "OnToggleServerItemClick",
        [](engine::Component& c, const nlohmann::json&) { static_cast<UIServerItem&>(c).OnToggleServerItemClick(); });
}

}  // namespace qv
