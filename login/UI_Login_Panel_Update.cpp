/*
 * Runs the login screen: m_eLoginState names the current step, and ApplyLoginState turns it into
 * visible nodes. StartUpTask starts the SDK login unless a relogin is flagged, then InitPanel
 * builds the logo and the server choice from ServerListConfig. OnServerLoginButtonClick publishes
 * the chosen server to Client and goes on to SDKLoginGame, while the account form hands its own
 * values to LoginManager. Clicks in the server list arrive through the static ids of
 * UILoginServerOption and UIServerItem. Callbacks that need the panel later hold a Ref and test
 * it, because the panel may be gone by then.
 */
#include "login/UI_Login_Panel_Update.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/Client.h"
#include "foundation/LanguageService.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "foundation/PkgCustomCfg.h"
#include "foundation/StringFormat.h"
#include "foundation/TextType.h"
#include "foundation/UIConfigTypeEnum.h"
#include "foundation/Util.h"
#include "frame/FrameLinks.h"
#include "frame/LuaHelper.h"
#include "launch/ResourceUpdateModule.h"
#include "login/LoginManager.h"
#include "login/NoticeManager.h"
#include "login/UILoginServerOption.h"
#include "platform/PrivacyResMgr.h"
#include "platform/SDKManager.h"
#include "render/BlurShotManager.h"
#include "render/RenderLinks.h"
#include "resources/BundleLoadManager.h"
#include "resources/ResourceManager.h"
#include "resources/ResourcesLinks.h"
#include "ui/UITools.h"

namespace qv {
using PackageCustomSystem::PackageCustomCfgMgr;
namespace {

constexpr const char* kTag = "[UI_Login_Panel_Update]";
// The server state is added to this base to get its sprite id, so MAINTAIN (4) uses 2024.
constexpr int kStateSpriteBase = 2020;
constexpr int32_t kBgmSound = 0;  // the audio manager's sound kind of background music
constexpr int32_t kLoginMusic = 6;

std::string UiText(int id) { return LanguageService::Instance().GetFromFile(TextType::INTERFACE, id); }
std::string UiText(int id, std::initializer_list<FormatArg> args) {
    // The span only borrows the list's array, which lives until the call has returned.
    return LanguageService::Instance().GetFromFileWithParam(TextType::INTERFACE, id,
                                                           std::span<const FormatArg>(args.begin(), args.size()));
}
std::string HintText(int id) { return LanguageService::Instance().GetFromFile(TextType::HINT, id); }

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

// Shows a box whose OK button does nothing but close it. The close action is looked up again at
// the press, so the link in force at that moment is used. Without a message box the text goes to
// the log.
void ShowOkBox(const std::string& content) {
    const FrameLinks& frame = FrameLinks::Get();
    if (!frame.showMessageBox) {
        engine::Debug::LogError(std::string(kTag) + " no message box for: " + content);
        return;
    }
    MessageBoxRequest box;
    box.content = content;
    box.onOk = [] {
        if (const auto& close = FrameLinks::Get().closeMessageBox) close();
    };
    frame.showMessageBox(std::move(box));
}

std::string FlagText(bool on) { return on ? "True" : "False"; }

}  // namespace

// ---- template data

#define QV_LOGIN_PANEL_REFS(X)                                                                                   \
    X(engine::Text, Text_VersionNumber) X(engine::GameObject, Obj_LogoImg) X(engine::GameObject, Obj_LogoRoot)   \
    X(engine::GameObject, Node_SwitchServer) X(engine::GameObject, Node_SelectServer)                            \
    X(engine::GameObject, Node_Login) X(engine::InputField, InputField_Account)                                  \
    X(engine::InputField, InputField_Password) X(engine::Toggle, Toggle_RemPassword)                             \
    X(engine::Button, Button_SelectServer) X(engine::Button, Button_GameEnter)                                   \
    X(engine::Button, Button_ChangeServer) X(engine::Image, Image_LoginBG)                                       \
    X(engine::GameObject, Node_Sdk_Login_UI) X(engine::GameObject, Button_Sdk_Login)                             \
    X(engine::GameObject, Node_OpenNotice) X(engine::GameObject, Node_ResetCache)                                \
    X(engine::GameObject, Obj_PrivacyText) X(TextPic, Text_PrivacyText) X(engine::Toggle, Toggle_Privacy)        \
    X(engine::Text, Text_SelectServerName) X(engine::Image, Image_SelectServerState)                             \
    X(engine::Toggle, Toggle_ServerOption) X(engine::Transform, ToggleGroup_ServerOptionParent)                  \
    X(engine::RectTransform, Content_OptionScrollView) X(engine::ScrollRect, ScrollView_Option)                  \
    X(engine::Toggle, Toggle_MyServerOption) X(engine::GameObject, Grid_ServerContainer)                         \
    X(engine::GameObject, Grid_RoleServerContainer) X(engine::Button, Button_FixServerItem)                      \
    X(engine::Text, Text_FixServerItemName) X(engine::Image, Image_FixServerItemState)                           \
    X(engine::Image, Image_ServerItemHighlight) X(engine::Button, Button_ServerItem)                             \
    X(engine::Text, Text_TitleRecommedServerName) X(engine::Text, Text_TitleRoleServerName)

// The reference list is expanded once here and once in Deserialize, so a field added to the macro
// is both written and read, under the same name.
void UI_Login_Panel_Update::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
#define QV_WRITE(T, name) out[#name] = w.WriteRef(name.get());
    QV_LOGIN_PANEL_REFS(QV_WRITE)
#undef QV_WRITE
    out["Obj_LogoName"] = Obj_LogoName;
    out["m_sBgPath"] = m_sBgPath;
    out["m_ServerOptionMax"] = m_ServerOptionMax;
}

void UI_Login_Panel_Update::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
#define QV_READ(T, name) name = r.ReadRef<T>(in, #name);
    QV_LOGIN_PANEL_REFS(QV_READ)
#undef QV_READ
    if (auto it = in.find("Obj_LogoName"); it != in.end() && it->is_string()) Obj_LogoName = it->get<std::string>();
    // A missing or wrongly typed value leaves the field as it is.
    if (auto it = in.find("m_sBgPath"); it != in.end() && it->is_string()) m_sBgPath = it->get<std::string>();
    if (auto it = in.find("m_ServerOptionMax"); it != in.end() && it->is_number_integer()) {
        const int64_t max = it->get<int64_t>();
        // The range is checked on the 64-bit value, before it is narrowed. m_ServerOptionMax is
        // the divisor in GroupOf and the number of item slots, so 0 must not get through; 0 or 100
        // leaves the present value in place.
        if (max >= 1 && max <= 64) m_ServerOptionMax = static_cast<int32_t>(max);
    }
}

// ---- engine hooks

void UI_Login_Panel_Update::Start() {
    // StartUpTask waits for the next frame before it does anything, so InitPrivacy has run before
    // an SDK login can begin.
    StartCoroutine(StartUpTask());
    if (!LuaHelper::IsReviewMode()) InitPrivacy();
}

void UI_Login_Panel_Update::OnEnable() {
    if (!LuaHelper::IsReviewMode()) SetPrivacyInfo();
    engine::Ref<UI_Login_Panel_Update> self(this);
    // A listener id of -1 means not registered. The test keeps a second enable from adding the
    // same handler twice, and OnDisable sets both ids back to -1.
    if (TextPic* text = Text_PrivacyText.get(); text && hrefListener_ < 0) {
        hrefListener_ = text->onHrefClick.AddListener([self](const std::string& link) {
            if (self) self->OnPrivacyHrefClick(link);
        });
    }
    if (engine::Toggle* toggle = Toggle_Privacy.get(); toggle && privacyListener_ < 0) {
        privacyListener_ = toggle->onValueChanged.AddListener([self](bool on) {
            if (self) self->OnTogglePrivacyClick(on);
        });
    }
}

void UI_Login_Panel_Update::OnDisable() {
    if (TextPic* text = Text_PrivacyText.get(); text && hrefListener_ >= 0) text->onHrefClick.RemoveListener(hrefListener_);
    if (engine::Toggle* toggle = Toggle_Privacy.get(); toggle && privacyListener_ >= 0) {
        toggle->onValueChanged.RemoveListener(privacyListener_);
    }
    hrefListener_ = -1;
    privacyListener_ = -1;
}

void UI_Login_Panel_Update::OnApplicationPause(bool paused) { StartCoroutine(PauseTask(paused)); }

engine::Task UI_Login_Panel_Update::StartUpTask() {
    co_await engine::NextFrame{};
    if (ResourceUpdateModule* update = ResourceUpdateModule::GetInst()) update->CloseUpdateUI();
    ShowVersionText();
    engine::Debug::Log("SDKManager.hasReceiveRelogin:" + FlagText(SDKManager::hasReceiveRelogin) +
                       "SDKManager.isShouldRelogin:" + FlagText(SDKManager::isShouldRelogin));
    // With a relogin flagged, no SDK login is started from here. The panel moves to SDKLOGIN only
    // when the callback info is still absent; otherwise it keeps its state.
    if (SDKManager::hasReceiveRelogin || SDKManager::isShouldRelogin) {
        if (!SDKManager::loginSDKCBInfo) m_eLoginState = LoginState::SDKLOGIN;
    } else {
        engine::Debug::Log("SDKLogin----");
        HideAllNodes();
        // With no callback passed, a success ends in ShowLoginNoticeDaily.
        StartSDKLogin(nullptr);
    }
    co_await engine::EndOfFrame{};
    // Runs after the login was started, so the ApplyLoginState inside shows the state the SDK has
    // led to by then: INITIAL if it has already reported success, SDKLOGIN if it is still waiting.
    InitPanel();
}

// The pause clock is unscaled, so a time scale of 0 cannot hold back the SDK retry.
engine::Task UI_Login_Panel_Update::PauseTask(bool isPaused) {
    if (!isPaused) {
        // The wait leaves time for a pending SDK callback. The conditions are tested only
        // afterwards, so a login that finished meanwhile is not started again.
        co_await engine::WaitForSecondsRealtime{0.5f};
        if (m_eLoginState == LoginState::SDKLOGIN && !SDKManager::loginSDKCBInfo && !s_bSdkLoginFailed) {
            StartSDKLogin(nullptr);
        }
    }
    co_await engine::EndOfFrame{};
}

// ---- the screen

void UI_Login_Panel_Update::InitLogo() {
    // The sources are tried in a fixed order: review mode shows no logo, then comes the package's
    // own image, then LogoID. There -1 means no logo, a value above 0 is a sprite id, and any
    // other value, such as 0, loads the prefab Obj_LogoName. The flags m_bLogoIsImage and
    // m_bLogoHidden keep the outcome for CloseUI.
    const auto noLogo = [this] {
        m_bLogoIsImage = false;
        m_bLogoHidden = true;
        SetShown(Obj_LogoImg.get(), false);
        SetShown(Obj_LogoRoot.get(), false);
    };
    if (LuaHelper::IsReviewMode()) {
        noLogo();
        return;
    }
    engine::GameObject* logoImage = Obj_LogoImg.get();
    engine::Image* image = logoImage ? logoImage->GetComponent<engine::Image>() : nullptr;
    if (image && PackageCustomCfgMgr::GetInst().SetLoginLogoImage(image)) {
        m_bLogoIsImage = true;
        m_bLogoHidden = false;
        SetShown(logoImage, true);
        SetShown(Obj_LogoRoot.get(), false);
        return;
    }
    const int32_t logoId = Client::LogoID();
    if (logoId == -1) {
        noLogo();
        return;
    }
    m_bLogoHidden = false;
    m_bLogoIsImage = logoId > 0;
    SetShown(logoImage, m_bLogoIsImage);
    SetShown(Obj_LogoRoot.get(), !m_bLogoIsImage);
    if (m_bLogoIsImage) {
        UITools::SetImageSprite(image, static_cast<int>(UIConfigTypeEnum::UIOther), logoId);
        return;
    }
    engine::Ref<UI_Login_Panel_Update> self(this);
    // Set at the request and not on arrival, so CloseUI also releases a template whose load is
    // still under way.
    m_bLogoTemplateRequested = true;
    ResourceManager::LoadPrefabAsync(Obj_LogoName, [self](std::shared_ptr<engine::Template> prefab) {
        // The panel may close during the load; then nothing is instantiated.
        if (!self) return;
        engine::GameObject* root = self->Obj_LogoRoot.get();
        if (!prefab || !root) {
            engine::Debug::LogError(std::string(kTag) + " the logo " + self->Obj_LogoName + " did not load");
            return;
        }
        BundleLoadManager::InstantiateObject(prefab, "Logo", root->transform());
    });
}

void UI_Login_Panel_Update::InitPanel() {
    InitLogo();
    HideAllNodes();
    if (engine::InputField* account = InputField_Account.get()) account->SetText(RememberedLogin::Account());
    if (engine::InputField* password = InputField_Password.get()) password->SetText(RememberedLogin::Password());
    if (engine::Toggle* remember = Toggle_RemPassword.get()) remember->SetIsOn(true);
    // Without a visible server the rest is skipped: no state is applied here, no package settings
    // reach Lua and no music starts.
    if (!BuildServerChoice()) return;
    ApplyLoginState();
    const auto& cfg = PackageCustomCfgMgr::GetInst().GetPkgCustomCfg();
    nlohmann::ordered_json cfgJson = nlohmann::ordered_json::object();
    // Without a package configuration Lua still receives valid JSON, the text "{}".
    if (cfg) PackageCustomSystem::to_json(cfgJson, *cfg);
    engine::lua::LuaValue args[] = {engine::lua::LuaValue(gameObject()), engine::lua::LuaValue(cfgJson.dump())};
    Util::CallMethod("UICtrlManager", "ParsePkgCfg", args);
    if (const auto& play = RenderLinks::Get().playSoundOnce) play(kBgmSound, kLoginMusic);
}

void UI_Login_Panel_Update::ApplyLoginState() {
    // Loaded only while the image has no sprite, so repeated calls do not load it again.
    if (engine::Image* bg = Image_LoginBG.get(); bg && !bg->sprite()) {
        if (auto sprite = engine::Resources::LoadSprite(m_sBgPath)) bg->SetSprite(sprite);
    }
    // Takes away what the SERVER_LIST case mounted under the same 0; OnBackButtonClick leads here
    // from the list.
    if (m_eLoginState == LoginState::SERVER_LOGIN) BlurShotManager::Instance().Remove(0);
    HideAllNodes();
    switch (m_eLoginState) {
        case LoginState::INITIAL:
        case LoginState::SERVER_LOGIN:
            SetShown(Node_SwitchServer.get(), true);
            break;
        case LoginState::SERVER_LIST:
            // Requested before Node_SelectServer is activated, so the list is not yet part of the
            // scene at that point.
            BlurShotManager::Instance().Snapshot();
            BlurShotManager::Instance().Mount(Node_SelectServer.get(), 0);
            SetShown(Node_SelectServer.get(), true);
            break;
        case LoginState::LOGIN:
            SetShown(Node_SwitchServer.get(), true);
            SetShown(Node_Login.get(), true);
            break;
        case LoginState::SDKLOGIN:
            SetShown(Node_Sdk_Login_UI.get(), true);
            break;
    }
    const bool extras = m_eLoginState != LoginState::SDKLOGIN;
    SetShown(Node_OpenNotice.get(), extras);
    SetShown(Node_ResetCache.get(), extras);
}

void UI_Login_Panel_Update::HideAllNodes() {
    for (engine::GameObject* node : {Node_SwitchServer.get(), Node_SelectServer.get(), Node_Login.get(),
                                     Node_Sdk_Login_UI.get(), Node_OpenNotice.get(), Node_ResetCache.get()}) {
        SetShown(node, false);
    }
}

std::string UI_Login_Panel_Update::BuildOf(const std::string& version) {
    size_t from = 0;
    for (int part = 0; part < 3; ++part) {
        const size_t dot = version.find('.', from);
        if (dot == std::string::npos) return "0";
        from = dot + 1;
    }
    const size_t end = version.find('.', from);
    return version.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

void UI_Login_Panel_Update::ShowVersionText() {
    const auto config = Client::Client_Config();
    // Without a client configuration the text is empty, which BuildOf turns into build 0.
    const std::string build = BuildOf(config ? config->Version : std::string());
    SetText(Text_VersionNumber.get(), "v" + Client::Version() + " build " + build + " " + HintText(kVersionHint));
}

// ---- the channel-SDK login

void UI_Login_Panel_Update::StartSDKLogin(std::function<void()> extraCb) {
    // Forgetting an earlier failure lets PauseTask retry again. The manual login button goes away
    // with it and comes back only in OnSdkLoginFailed.
    s_bSdkLoginFailed = false;
    m_eLoginState = LoginState::SDKLOGIN;
    SetShown(Button_Sdk_Login.get(), false);
    // Besides recording the call, this lets a later SDKLoginGame pass its opening test.
    SDKManager::hasCallSDKLogin = true;
    engine::Ref<UI_Login_Panel_Update> self(this);
    // Set before Login, so that a failure reported at once already finds its listener.
    SDKManager::Instance().SetLoginFailedListener([self] {
        if (self) self->OnSdkLoginFailed();
    });
    SDKManager::Instance().Login([self, extraCb = std::move(extraCb)] {
        if (self) self->OnSdkLoginSucceeded(extraCb);
    });
}

// From here PauseTask no longer retries by itself, since it checks s_bSdkLoginFailed; the button
// shown at the end leaves the next try to the player.
void UI_Login_Panel_Update::OnSdkLoginFailed() {
    s_bSdkLoginFailed = true;
    m_eLoginState = LoginState::SDKLOGIN;
    ApplyLoginState();
    SetShown(Button_Sdk_Login.get(), true);
}

// INITIAL is applied before extraCb runs. When extraCb leads back through SDKLoginGame into
// another StartSDKLogin, the SDKLOGIN state set there is therefore not overwritten. A given
// extraCb takes the place of the login notice.
void UI_Login_Panel_Update::OnSdkLoginSucceeded(std::function<void()> extraCb) {
    m_eLoginState = LoginState::INITIAL;
    ApplyLoginState();
    if (extraCb)
        extraCb();
    else
        ShowLoginNoticeDaily();
}

// Logs in with the SDK's callback data when it is there; otherwise it starts another SDK login
// whose success calls this method again. The round ends once loginSDKCBInfo is filled or the retry
// count has passed its limit.
void UI_Login_Panel_Update::SDKLoginGame() {
    engine::Debug::Log("SDKLoginGame,hasCallSDKLogin:" + FlagText(SDKManager::hasCallSDKLogin) +
                       ",isShouldRelogin:" + FlagText(SDKManager::isShouldRelogin) +
                       ",hasReceiveRelogin:" + FlagText(SDKManager::hasReceiveRelogin) +
                       ",hasCallInitialize:" + FlagText(SDKManager::hasCallInitialize));
    // Nothing happens unless at least one of the four flags is set. hasCallInitialize is used up
    // by a single pass, yet a retry still gets through, because StartSDKLogin has set
    // hasCallSDKLogin by then.
    if (!SDKManager::hasCallSDKLogin && !SDKManager::isShouldRelogin && !SDKManager::hasReceiveRelogin &&
        !SDKManager::hasCallInitialize) {
        return;
    }
    SDKManager::hasCallInitialize = false;
    engine::Debug::Log("SDK login game start");
    if (SDKManager::loginSDKCBInfo) {
        LoginManager* login = LoginManager::Instance();
        if (!login) {
            engine::Debug::LogError(std::string(kTag) + " no login manager for the SDK login");
            return;
        }
        // There is no typed account on this path, so a fixed word fills Account and the SDK's
        // callback data goes in as Password.
        login->Account = "undefined";
        m_nSdkLoginCount = 0;
        login->Password = *SDKManager::loginSDKCBInfo;
        login->Login();
        return;
    }
    ++m_nSdkLoginCount;
    engine::Ref<UI_Login_Panel_Update> self(this);
    StartSDKLogin([self] {
        // With a limit of 3, the successes of logins 1, 2 and 3 come back here, and that of login
        // 4 stops the round.
        if (self && self->m_nSdkLoginCount <= kMaxSdkLoginRetries) self->SDKLoginGame();
    });
}

// ---- enter and the account form

void UI_Login_Panel_Update::OnServerLoginButtonClick() {
    m_eLoginState = LoginState::LOGIN;
    const Server* server = FindServer(m_nSelectServerId);
    if (!server) return;
    // Entering a server under maintenance is refused on this road as on the account form.
    if (server->state == static_cast<int32_t>(ServerState::MAINTAIN)) {
        ShowOkBox(HintText(kMaintainHint));
        return;
    }
    // The zone and both address lists are published before SDKLoginGame can start a login. The id
    // is stored as well, so that ShowSelectedServer offers this server the next time.
    Client::Zone = server->id;
    Client::ZoneName = server->name;
    Client::LoginUrls = server->urls_login;
    Client::GameUrls = server->urls_game;
    engine::PlayerPrefs::SetInt(kLastServerKey, server->id);
    // Saved on entering and not when the toggle changes; InitPrivacy reads the key at the next
    // start.
    if (m_bNeedPrivacy) PrivacyResMgr::SaveGameSettingPrivacyKey();
    // A press by the player opens a fresh round of retries.
    m_nSdkLoginCount = 0;
    SDKLoginGame();
}

void UI_Login_Panel_Update::OnLoginButtonClick() {
    const std::string account = InputField_Account ? InputField_Account->text() : std::string();
    const std::string password = InputField_Password ? InputField_Password->text() : std::string();
    if (account.empty() || password.empty()) {
        ShowOkBox(UiText(kEmptyAccountText));
        return;
    }
    if (ServerListConfig::Instance().GetServerState(m_nSelectServerId) == static_cast<int32_t>(ServerState::MAINTAIN)) {
        ShowOkBox(HintText(kMaintainHint));
        return;
    }
    // Called before the login is tried, so it does not depend on the login's outcome. A missing
    // toggle counts as off.
    RememberedLogin::SaveLogin(account, password, Toggle_RemPassword && Toggle_RemPassword->isOn());
    LoginManager* login = LoginManager::Instance();
    if (!login) {
        engine::Debug::LogError(std::string(kTag) + " no login manager for the account form");
        return;
    }
    login->Account = account;
    login->Password = password;
    login->Login();
}

void UI_Login_Panel_Update::OnBackButtonClick() {
    m_eLoginState = LoginState::SERVER_LOGIN;
    ApplyLoginState();
}

void UI_Login_Panel_Update::OnSwitchServerButtonClick() {
    m_eLoginState = LoginState::SERVER_LIST;
    // Filled before ApplyLoginState activates its node, so the list appears with the current
    // option's servers in it.
    DisplayServerList();
    ApplyLoginState();
}

// ---- notices and the reset-cache command

void UI_Login_Panel_Update::ShowLoginNoticeDaily() {
    // No day check is made here: an existing LoginNotice is passed on for showing at each call.
    // The last argument is false, where OnOpenNotice passes true.
    const std::string button = UiText(kNoticeButtonText);
    NoticeManager& notices = NoticeManager::Instance();
    if (notices.CheckNoticeExist(NoticeInfoType::LoginNotice)) {
        notices.ShowNoticeUI(NoticeInfoType::LoginNotice, [](engine::GameObject*) {}, button, "", false);
    }
}

void UI_Login_Panel_Update::OnOpenNotice() {
    NoticeManager& notices = NoticeManager::Instance();
    if (!notices.CheckNoticeExist(NoticeInfoType::LoginNotice)) {
        Util::CallMethod("UICtrlManager", "ShowNoLoginNoticeHint");
        return;
    }
    // The action is a callable that does nothing, which is not the same as an empty function:
    // UI_LoginNotice_Panel_Update::ShowByCustom lets a set action take over the button and then
    // opens no link.
    notices.ShowNoticeUI(NoticeInfoType::LoginNotice, [](engine::GameObject*) {}, UiText(kNoticeButtonText), "", true);
}

// Only asks the question; nothing is deleted until the OK press reaches OnResetCacheConfirmed.
void UI_Login_Panel_Update::OnResetCache() {
    const FrameLinks& frame = FrameLinks::Get();
    if (!frame.showMessageBox) {
        engine::Debug::LogError(std::string(kTag) + " no message box for the reset-cache question");
        return;
    }
    MessageBoxRequest box;
    box.content = UiText(kResetCacheText);
    box.showCancel = true;
    engine::Ref<UI_Login_Panel_Update> self(this);
    box.onOk = [self] {
        if (self) self->OnResetCacheConfirmed();
    };
    box.onCancel = [] {
        if (const auto& close = FrameLinks::Get().closeMessageBox) close();
    };
    frame.showMessageBox(std::move(box));
}

// Without an update module only the deletion is left out; the box still closes and the return to
// the update check still follows. The box is closed before JumpToCheckUpdate, so it does not stay
// open across that step.
void UI_Login_Panel_Update::OnResetCacheConfirmed() {
    if (ResourceUpdateModule* update = ResourceUpdateModule::GetInst()) {
        update->DeleteLocalCache();
    } else {
        engine::Debug::LogError(std::string(kTag) + " no update module to wipe the content cache");
    }
    if (const auto& close = FrameLinks::Get().closeMessageBox) close();
    if (LoginManager* login = LoginManager::Instance()) login->JumpToCheckUpdate();
    Util::ClearMemory();
}

// ---- privacy

void UI_Login_Panel_Update::InitPrivacy() {
    if (!PrivacyResMgr::ReadGameSettingPrivacyKey()) {
        // Set without notifying, because the listener from OnEnable is already attached and would
        // run OnTogglePrivacyClick before m_bNeedPrivacy is decided. The last line of this method
        // applies the toggle instead.
        if (engine::Toggle* toggle = Toggle_Privacy.get()) toggle->SetIsOnWithoutNotify(true);
    }
    PackageCustomCfgMgr& pkg = PackageCustomCfgMgr::GetInst();
    // The package setting comes first; the configuration text is read only when that setting is 0.
    if (pkg.isShowPrivacy() != 0) {
        m_bNeedPrivacy = true;
    } else {
        m_bNeedPrivacy = false;
        m_PrivacyConfig.clear();
        const std::optional<std::string> text = ResourceManager::LoadMultiVersionConfig("normal/PrivacyConfig");
        if (text) {
            // With exceptions switched off, a text that is not JSON gives a discarded value, which
            // fails is_object and ends in the log line below.
            const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
            if (json.is_object()) {
                for (const auto& [key, value] : json.items()) {
                    if (!value.is_array()) continue;
                    std::vector<std::string> list;
                    for (const auto& item : value) {
                        // Whole numbers are turned into text, so "param": [1] and "param": ["1"]
                        // both switch privacy on below. Elements of other kinds are skipped.
                        if (item.is_string()) list.push_back(item.get<std::string>());
                        else if (item.is_number_integer()) list.push_back(std::to_string(item.get<int64_t>()));
                    }
                    m_PrivacyConfig[key] = std::move(list);
                }
            } else {
                engine::Debug::LogError(std::string(kTag) + " normal/PrivacyConfig is not a table of lists");
            }
        }
        if (auto it = m_PrivacyConfig.find("param"); it != m_PrivacyConfig.end() && !it->second.empty()) {
            m_bNeedPrivacy = it->second.front() == "1";
        }
    }
    engine::Debug::Log(StringFormat::FormatArgs("mIsNeedPrivacy {0}", FlagText(m_bNeedPrivacy)));
    SetShown(Obj_PrivacyText.get(), m_bNeedPrivacy);
    // Has to follow the decision on m_bNeedPrivacy, which the handler reads; the buttons then
    // match the toggle from the start.
    if (engine::Toggle* toggle = Toggle_Privacy.get()) OnTogglePrivacyClick(toggle->isOn());
}

void UI_Login_Panel_Update::SetPrivacyInfo() {
    TextPic* text = Text_PrivacyText.get();
    if (!text) return;
    const std::string desc = PackageCustomCfgMgr::GetInst().LoginPrivacyDesc();
    // The package's own description wins; the language text fills in only when that is empty.
    text->SetText(desc.empty() ? UiText(kPrivacyText) : desc);
}

void UI_Login_Panel_Update::OnTogglePrivacyClick(bool on) {
    engine::Debug::Log(
        StringFormat::FormatArgs("OnTogglePrivacyClick {0},mIsNeedPrivacy:{1}", FlagText(on), FlagText(m_bNeedPrivacy)));
    // When privacy is not needed, the three buttons keep their present state, so switching the
    // toggle off does not lock them.
    if (!m_bNeedPrivacy) return;
    for (engine::Button* button : {Button_SelectServer.get(), Button_GameEnter.get(), Button_ChangeServer.get()}) {
        if (button) button->SetInteractable(on);
    }
}

void UI_Login_Panel_Update::CallLuaFunction(const std::string& name, const std::vector<std::string>& args) {
    engine::Debug::Log(StringFormat::FormatArgs("CallLuaFunction > {0},{1}", name, static_cast<int>(args.size())));
    std::vector<engine::lua::LuaValue> values{engine::lua::LuaValue(std::string("OnCallUIPrivacyFunction")),
                                              engine::lua::LuaValue(name)};
    // Only a single argument is passed on; with none or several, Lua receives the function name
    // alone.
    if (args.size() == 1) values.emplace_back(args.front());
    Util::CallMethod("EventManager", "OnGlobalEvent", values);
}

// ---- the server choice

int32_t UI_Login_Panel_Update::GroupOf(int32_t id, int32_t max) {
    // Groups count from 1 in blocks of max: with max 10, ids 1 to 10 give group 1 and id 11 gives
    // group 2. The division is done in double, since an integer division would cut 11 / 10 down to
    // 1 before ceil sees it.
    return static_cast<int32_t>(std::ceil(static_cast<double>(id) / static_cast<double>(max)));
}

std::string UI_Login_Panel_Update::ServerName(int32_t id, const std::string& name) const {
    return UiText(kServerNameText, {FormatArg(id), FormatArg(name)});
}

void UI_Login_Panel_Update::SetStateSprite(engine::Image* image, int32_t state) {
    if (!image) return;
    const UIConfigTypeEnum table = LuaHelper::IsReviewMode() ? UIConfigTypeEnum::Review : UIConfigTypeEnum::UIOther;
    UITools::SetImageSprite(image, static_cast<int>(table), kStateSpriteBase + state);
}

// The name is more than a label: the click handlers of UILoginServerOption and UIServerItem read
// it back as a number. The result is null when the original or the parent is missing, so callers
// have to test it.
engine::GameObject* UI_Login_Panel_Update::CopyUnder(engine::GameObject* original, engine::Transform* parent,
                                                     const std::string& name) {
    if (!original || !parent) return nullptr;
    engine::GameObject* copy = engine::Object::Instantiate(original, parent, false);
    copy->SetName(name);
    copy->transform()->SetLocalPosition(glm::vec3(0.0f));
    copy->transform()->SetLocalScale(glm::vec3(1.0f));
    return copy;
}

// Searches the panel's own list of visible servers, so one with state HIDE is not found. The
// pointer leads into m_ServerList, which BuildServerChoice clears and refills.
const UI_Login_Panel_Update::Server* UI_Login_Panel_Update::FindServer(int32_t id) const {
    // Once the configuration list has been cleared, the panel's copy no longer counts either.
    if (ServerListConfig::Instance().GetServerList().empty()) return nullptr;
    for (const Server& server : m_ServerList) {
        if (server.id == id) return &server;
    }
    return nullptr;
}

// The order of the steps matters. The item slots have to exist before BuildServerOptions, which
// may call ShowServerGroup, and the recommended server has to be picked before ShowSelectedServer,
// which falls back on it. False means that no server is visible and the box was requested instead.
bool UI_Login_Panel_Update::BuildServerChoice() {
    m_ServerList.clear();
    for (const Server& server : ServerListConfig::Instance().GetServerList()) {
        if (server.state != static_cast<int32_t>(ServerState::HIDE)) m_ServerList.push_back(server);
    }
    if (m_ServerList.empty()) {
        ShowNoServerBox();
        return false;
    }
    engine::GameObject* item = Button_ServerItem ? Button_ServerItem->gameObject() : nullptr;
    engine::Transform* slots = Grid_ServerContainer ? Grid_ServerContainer->transform() : nullptr;
    // One slot for each id a group can span. They stay hidden until ShowServerGroup gives them a
    // server.
    for (int32_t i = 0; i < m_ServerOptionMax; ++i) {
        if (engine::GameObject* slot = CopyUnder(item, slots, "ServerItem" + std::to_string(i))) {
            slot->SetActive(false);
            m_ServerItems.emplace_back(slot);
        }
    }
    PickRecommendedServer();
    ShowSelectedServer();
    BuildServerOptions();
    BuildMyServers();
    return true;
}

// A list with no visible server would leave a screen with every node hidden; the box sends the
// player back to the update check instead.
void UI_Login_Panel_Update::ShowNoServerBox() {
    engine::Debug::LogError(std::string(kTag) + " the server list has no visible server");
    const FrameLinks& frame = FrameLinks::Get();
    if (!frame.showMessageBox) return;
    MessageBoxRequest box;
    box.content = ResourcesLinks::GetText(kNoServerBox);
    box.onOk = [] {
        if (const auto& close = FrameLinks::Get().closeMessageBox) close();
        if (LoginManager* login = LoginManager::Instance()) login->JumpToCheckUpdate();
    };
    frame.showMessageBox(std::move(box));
}

// NEW servers are preferred: with states 3, 1 and 1 the draw is between the second and the third.
// When none is NEW, all visible servers take part.
void UI_Login_Panel_Update::PickRecommendedServer() {
    std::vector<int32_t> candidates;
    for (const Server& server : m_ServerList) {
        if (server.state == static_cast<int32_t>(ServerState::NEW)) candidates.push_back(server.id);
    }
    if (candidates.empty()) {
        for (const Server& server : m_ServerList) candidates.push_back(server.id);
    }
    if (candidates.empty()) return;
    // The draw is used directly as an index, which relies on Range leaving out its upper bound.
    m_nRecommendServerId = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
}

// Selects the server last entered, or else the recommended one, and shows it in both places.
// Suppose 7 is stored but server 7 is now hidden: it is not found, the key goes back to 0 and the
// recommended server is taken. BuildServerOptions, which runs next, reads that 0 and opens the
// recommended group.
void UI_Login_Panel_Update::ShowSelectedServer() {
    const Server* server = FindServer(engine::PlayerPrefs::GetInt(kLastServerKey, 0));
    if (!server) {
        engine::PlayerPrefs::SetInt(kLastServerKey, 0);
        server = FindServer(m_nRecommendServerId);
        if (!server) return;
    }
    m_nSelectServerId = server->id;
    const std::string name = ServerName(server->id, server->name);
    SetText(Text_FixServerItemName.get(), name);
    SetText(Text_SelectServerName.get(), name);
    if (Button_FixServerItem) Button_FixServerItem->gameObject()->SetName(std::to_string(server->id));
    if (Image_ServerItemHighlight) Image_ServerItemHighlight->gameObject()->SetActive(false);
    SetStateSprite(Image_FixServerItemState.get(), server->state);
    SetStateSprite(Image_SelectServerState.get(), server->state);
}

void UI_Login_Panel_Update::BuildServerOptions() {
    if (Toggle_MyServerOption) {
        // 0 is the number DisplayServerList takes for the page of the player's own servers.
        Toggle_MyServerOption->gameObject()->SetName("0");
        m_ServerOptions.emplace_back(Toggle_MyServerOption->gameObject());
    }
    for (const Server& server : m_ServerList) {
        const int32_t group = GroupOf(server.id, m_ServerOptionMax);
        // Groups keep the order in which they first appear: with a maximum of 10, ids 3, 12 and 5
        // give group 1 with 3 and 5, then group 2 with 12.
        auto it = std::find_if(m_ServerGroups.begin(), m_ServerGroups.end(),
                               [group](const auto& entry) { return entry.first == group; });
        if (it == m_ServerGroups.end()) {
            m_ServerGroups.emplace_back(group, std::vector<ServerItemInfo>{});
            it = std::prev(m_ServerGroups.end());
        }
        it->second.emplace_back(server.id, server.name, server.state);
    }
    const bool noLastServer = engine::PlayerPrefs::GetInt(kLastServerKey, 0) == 0;
    const int32_t recommendedGroup = GroupOf(m_nRecommendServerId, m_ServerOptionMax);
    engine::GameObject* optionTemplate = Toggle_ServerOption ? Toggle_ServerOption->gameObject() : nullptr;
    engine::Transform* parent = ToggleGroup_ServerOptionParent.get();
    for (const auto& [group, entries] : m_ServerGroups) {
        engine::GameObject* option = CopyUnder(optionTemplate, parent, std::to_string(group));
        if (!option) {
            engine::Debug::LogError(std::string(kTag) + " no option template for group " + std::to_string(group));
            continue;
        }
        option->SetActive(true);
        if (engine::Transform* label = option->transform()->FindDeep("Text_ServerOptionName")) {
            // The label names the id range of the group: with a maximum of 10, group 2 gets 11 and
            // 20.
            SetText(label->gameObject()->GetComponent<engine::Text>(),
                    UiText(kGroupNameText, {FormatArg(m_ServerOptionMax * (group - 1) + 1),
                                                    FormatArg(group * m_ServerOptionMax)}));
        }
        // Each new option goes right behind the my-servers entry, so groups 1, 2 and 3 end up as
        // 0, 3, 2, 1. The min covers a still empty vector, when there is no my-servers toggle.
        m_ServerOptions.insert(m_ServerOptions.begin() + std::min<size_t>(1, m_ServerOptions.size()),
                               engine::Ref<engine::GameObject>(option));
        // Gives the same order on screen: a new option takes index 2 and pushes the earlier ones
        // back.
        option->transform()->SetSiblingIndex(2);
        if (noLastServer && group == recommendedGroup) {
            // Switched on with notification, so that OnServerOptionToggleClick can take the group
            // number from the object's name, which CopyUnder has already set. ShowServerGroup
            // below then looks up that group.
            if (auto* toggle = option->GetComponent<engine::Toggle>()) toggle->SetIsOn(true);
        }
    }
    // With no server entered before, the my-servers page is left out and a group is shown at once.
    if (noLastServer) {
        if (Toggle_MyServerOption) Toggle_MyServerOption->gameObject()->SetActive(false);
        ShowServerGroup();
    }
    ResizeOptionList(static_cast<int>(m_ServerOptions.size()));
}

void UI_Login_Panel_Update::ResizeOptionList(int count) {
    // 6 options need 435, which is under the limit, so the content is fixed at 480 and scrolling
    // is off; 7 options need 510 and scroll.
    const float height = 75.0f * static_cast<float>(count) - 15.0f;
    const bool scrolls = height >= 451.0f;
    if (engine::RectTransform* content = Content_OptionScrollView.get()) {
        content->SetSizeDelta({0.0f, scrolls ? height : 480.0f});
    }
    if (engine::ScrollRect* scroll = ScrollView_Option.get()) scroll->SetEnabled(scrolls);
}

void UI_Login_Panel_Update::BuildMyServers() {
    m_LoginRecords = LoginRecord::GetAll();
    engine::GameObject* item = Button_ServerItem ? Button_ServerItem->gameObject() : nullptr;
    engine::Transform* parent = Grid_RoleServerContainer ? Grid_RoleServerContainer->transform() : nullptr;
    for (const Server& server : m_ServerList) {
        for (const LoginRecord::Data& record : m_LoginRecords) {
            // Buttons follow the order of the server list, not that of the records. A record whose
            // server is hidden or gone matches nothing and gets no button.
            if (record.zone != server.id) continue;
            engine::GameObject* copy = CopyUnder(item, parent, std::to_string(server.id));
            if (!copy) continue;
            if (engine::Transform* label = copy->transform()->FindDeep("Text_ServerItemName")) {
                SetText(label->gameObject()->GetComponent<engine::Text>(), ServerName(server.id, server.name));
            }
            if (engine::Transform* badge = copy->transform()->FindDeep("Image_ServerItemState")) {
                SetStateSprite(badge->gameObject()->GetComponent<engine::Image>(), server.state);
            }
        }
    }
}

void UI_Login_Panel_Update::DisplayServerList() {
    // Option 0 is the my-servers page: below, the fixed item goes back to the selected server, the
    // item slots are hidden and the role container takes their place.
    if (UILoginServerOption::serverOptionId != 0) {
        ShowServerGroup();
        return;
    }
    ShowSelectedServer();
    SetText(Text_TitleRecommedServerName.get(), UiText(1011));
    SetText(Text_TitleRoleServerName.get(), UiText(1012));
    for (const auto& slot : m_ServerItems) SetShown(slot.get(), false);
    SetShown(Grid_RoleServerContainer.get(), true);
}

// Puts the recommended server on the fixed item and the servers of the chosen option in the slots.
// m_nSelectServerId is not touched, so looking through the groups does not change the selection.
void UI_Login_Panel_Update::ShowServerGroup() {
    SetShown(Grid_RoleServerContainer.get(), false);
    SetText(Text_TitleRecommedServerName.get(), UiText(1013));
    SetText(Text_TitleRoleServerName.get(), UiText(1014));
    if (const Server* recommended = FindServer(m_nRecommendServerId)) {
        SetText(Text_FixServerItemName.get(), ServerName(recommended->id, recommended->name));
        SetStateSprite(Image_FixServerItemState.get(), recommended->state);
        if (Image_ServerItemHighlight) Image_ServerItemHighlight->gameObject()->SetActive(true);
        if (Button_FixServerItem) Button_FixServerItem->gameObject()->SetName(std::to_string(recommended->id));
    }
    static const std::vector<ServerItemInfo> kNone;
    // Points to an empty list until a group matches, so an option number without servers simply
    // hides the slots.
    const std::vector<ServerItemInfo>* entries = &kNone;
    for (const auto& [group, list] : m_ServerGroups) {
        if (group == UILoginServerOption::serverOptionId) entries = &list;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(m_ServerItems.size()); ++i) {
        engine::GameObject* slot = m_ServerItems[i].get();
        if (!slot) continue;
        if (i < static_cast<int32_t>(entries->size())) {
            slot->SetActive(true);
            // Slots are reused between groups, so the name has to change with the server;
            // otherwise a press would report the id shown before.
            slot->SetName(std::to_string((*entries)[i].serverId()));
            FillServerItem((*entries)[i], i);
        } else {
            slot->SetActive(false);
        }
    }
}

void UI_Login_Panel_Update::FillServerItem(const ServerItemInfo& info, int index) {
    if (index < 0 || index >= static_cast<int>(m_ServerItems.size())) return;
    engine::GameObject* slot = m_ServerItems[index].get();
    if (!slot) return;
    engine::Transform* root = slot->transform();
    if (engine::Transform* label = root->FindDeep("Text_ServerItemName")) {
        SetText(label->gameObject()->GetComponent<engine::Text>(), ServerName(info.serverId(), info.serverName()));
    }
    // The lookup goes by this exact spelling; a child under another name would be passed over
    // without a message.
    if (engine::Transform* highlight = root->FindDeep("Image_Higlight")) highlight->gameObject()->SetActive(false);
    if (engine::Transform* badge = root->FindDeep("Image_ServerItemState")) {
        SetStateSprite(badge->gameObject()->GetComponent<engine::Image>(), info.serverState());
    }
}

// Relies on UIServerItem::OnToggleServerItemClick having stored the id of the same press first. An
// id that is not visible leaves the choice as it was.
void UI_Login_Panel_Update::OnServerItemButtonClick() {
    const Server* server = FindServer(UIServerItem::serverItemId);
    if (!server) return;
    SetText(Text_SelectServerName.get(), ServerName(server->id, server->name));
    SetStateSprite(Image_SelectServerState.get(), server->state);
    if (Text_SelectServerName) Text_SelectServerName->gameObject()->SetName(std::to_string(server->id));
    // Held in the panel only; kLastServerKey is written when the player enters, in
    // OnServerLoginButtonClick.
    m_nSelectServerId = server->id;
}

// ---- closing

void UI_Login_Panel_Update::CloseUI() {
    if (engine::Image* bg = Image_LoginBG.get(); bg && bg->sprite()) {
        // The sprite is unloaded and then cleared from the image, so the image does not keep
        // pointing at an unloaded asset.
        engine::Resources::UnloadAsset(bg->sprite());
        bg->SetSprite(nullptr);
    }
    // Only the prefab path of InitLogo requests a template by Obj_LogoName, so only that case has
    // one to give back; an image logo or a hidden one skips the release.
    const bool logoTemplate = m_bLogoTemplateRequested && !m_bLogoIsImage && !m_bLogoHidden;
    const FrameLinks& frame = FrameLinks::Get();
    if (frame.closePanel)
        frame.closePanel(gameObject(), false);
    else
        engine::Object::Destroy(gameObject());
    if (logoTemplate) ResourceManager::ReleaseResource(Obj_LogoName);
}

}  // namespace qv
