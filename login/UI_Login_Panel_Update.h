// The controller of the login screen: logo and version line, the channel-SDK login with its
// retries, the privacy consent toggle, the login notice, the server choice (groups of eight ids,
// a drawn recommendation, the player's own servers), the enter button that hands the account and
// the zone to the login manager, the account form and the reset-cache command. References are
// set by the panel template. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "login/LoginRecord.h"
#include "login/ServerItemInfo.h"
#include "login/ServerListConfig.h"
#include "widgets/TextPic.h"

namespace qv {

class UI_Login_Panel_Update : public engine::Component {
public:
    enum class LoginState : int32_t { INITIAL = 0, SERVER_LOGIN = 1, SERVER_LIST = 2, LOGIN = 3, SDKLOGIN = 4 };
    using Server = ServerListConfig::Server;

    static constexpr int kServerNameText = 1003;
    static constexpr int kGroupNameText = 1008;
    static constexpr int kEmptyAccountText = 1021;
    static constexpr int kNoticeButtonText = 1024;
    static constexpr int kResetCacheText = 521;
    static constexpr int kPrivacyText = 812;
    static constexpr int kMaintainHint = 32;
    static constexpr int kVersionHint = 41;
    static constexpr int kNoServerBox = 103;
    static constexpr int kMaxSdkLoginRetries = 5;

    std::string TypeName() const override { return "UI_Login_Panel_Update"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& w) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& r) override;

    // ---- template references: the screen
    engine::Ref<engine::Text> Text_VersionNumber;
    engine::Ref<engine::GameObject> Obj_LogoImg;
    engine::Ref<engine::GameObject> Obj_LogoRoot;
    std::string Obj_LogoName = "UI_P_Logo_01";
    engine::Ref<engine::GameObject> Node_SwitchServer;
    engine::Ref<engine::GameObject> Node_SelectServer;
    engine::Ref<engine::GameObject> Node_Login;
    engine::Ref<engine::InputField> InputField_Account;
    engine::Ref<engine::InputField> InputField_Password;
    engine::Ref<engine::Toggle> Toggle_RemPassword;
    engine::Ref<engine::Button> Button_SelectServer;
    engine::Ref<engine::Button> Button_GameEnter;
    engine::Ref<engine::Button> Button_ChangeServer;
    engine::Ref<engine::Image> Image_LoginBG;
    std::string m_sBgPath = "UIPrefab/Loa_BackPage_01";
    engine::Ref<engine::GameObject> Node_Sdk_Login_UI;
    engine::Ref<engine::GameObject> Button_Sdk_Login;
    engine::Ref<engine::GameObject> Node_OpenNotice;
    engine::Ref<engine::GameObject> Node_ResetCache;
    engine::Ref<engine::GameObject> Obj_PrivacyText;
    engine::Ref<TextPic> Text_PrivacyText;
    engine::Ref<engine::Toggle> Toggle_Privacy;

    // ---- template references: the server choice
    engine::Ref<engine::Text> Text_SelectServerName;
    engine::Ref<engine::Image> Image_SelectServerState;
    engine::Ref<engine::Toggle> Toggle_ServerOption;
    engine::Ref<engine::Transform> ToggleGroup_ServerOptionParent;
    engine::Ref<engine::RectTransform> Content_OptionScrollView;
    engine::Ref<engine::ScrollRect> ScrollView_Option;
    engine::Ref<engine::Toggle> Toggle_MyServerOption;
    engine::Ref<engine::GameObject> Grid_ServerContainer;
    engine::Ref<engine::GameObject> Grid_RoleServerContainer;
    engine::Ref<engine::Button> Button_FixServerItem;
    engine::Ref<engine::Text> Text_FixServerItemName;
    engine::Ref<engine::Image> Image_FixServerItemState;
    engine::Ref<engine::Image> Image_ServerItemHighlight;
    engine::Ref<engine::Button> Button_ServerItem;
    engine::Ref<engine::Text> Text_TitleRecommedServerName;
    engine::Ref<engine::Text> Text_TitleRoleServerName;
    int32_t m_ServerOptionMax = 8;

    // The last SDK login request failed.
    static inline bool s_bSdkLoginFailed = false;

    // ---- the screen
    void ApplyLoginState();
    void SetLoginState(LoginState state) { m_eLoginState = state; }
    LoginState loginState() const { return m_eLoginState; }
    void InitPanel();
    void HideAllNodes();
    void ShowVersionText();
    // The fourth dotted part of the version, "0" when it has fewer parts.
    static std::string BuildOf(const std::string& version);

    // ---- the channel-SDK login
    void StartSDKLogin(std::function<void()> extraCb);
    void SDKLoginGame();
    void OnClickLoginRetry() { StartSDKLogin(nullptr); }
    int32_t sdkLoginCount() const { return m_nSdkLoginCount; }

    // ---- handlers bound in the template
    void OnServerLoginButtonClick();
    void OnLoginButtonClick();
    void OnBackButtonClick();
    void OnSwitchServerButtonClick();
    void OnOpenNotice();
    void OnResetCache();
    void ShowLoginNoticeDaily();

    // ---- privacy
    void InitPrivacy();
    void SetPrivacyInfo();
    void OnTogglePrivacyClick(bool on);
    void OnPrivacyHrefClick(const std::string& link) { CallLuaFunction("OnHrefClick", {link}); }
    static void CallLuaFunction(const std::string& name, const std::vector<std::string>& args);
    bool needPrivacy() const { return m_bNeedPrivacy; }

    // ---- the server choice
    // Answers false when no server is visible (nothing is built then).
    bool BuildServerChoice();
    void PickRecommendedServer();
    void ShowSelectedServer();
    void BuildServerOptions();
    void ResizeOptionList(int count);
    void BuildMyServers();
    void DisplayServerList();
    void ShowServerGroup();
    void FillServerItem(const ServerItemInfo& info, int index);
    void OnServerItemButtonClick();
    const Server* FindServer(int32_t id) const;
    static void SetStateSprite(engine::Image* image, int32_t state);
    // The group of an id: ceil(id / max) in floating point.
    static int32_t GroupOf(int32_t id, int32_t max);

    int32_t selectServerId() const { return m_nSelectServerId; }
    int32_t recommendServerId() const { return m_nRecommendServerId; }
    const std::vector<Server>& serverList() const { return m_ServerList; }
    const std::vector<engine::Ref<engine::GameObject>>& serverItems() const { return m_ServerItems; }
    const std::vector<engine::Ref<engine::GameObject>>& serverOptions() const { return m_ServerOptions; }
    bool logoIsImage() const { return m_bLogoIsImage; }
    bool logoHidden() const { return m_bLogoHidden; }

    void CloseUI();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Task StartUpTask();
    engine::Task PauseTask(bool isPaused);
    void InitLogo();
    void OnSdkLoginFailed();
    void OnSdkLoginSucceeded(std::function<void()> extraCb);
    void OnResetCacheConfirmed();
    void ShowNoServerBox();
    engine::GameObject* CopyUnder(engine::GameObject* original, engine::Transform* parent, const std::string& name);
    std::string ServerName(int32_t id, const std::string& name) const;

    LoginState m_eLoginState = LoginState::INITIAL;
    bool m_bLogoIsImage = false;
    bool m_bLogoHidden = false;
    // The logo template was asked for: only then is there a template to release. A screen closed
    // before its logo was chosen has none.
    bool m_bLogoTemplateRequested = false;
    int32_t m_nSdkLoginCount = 0;
    bool m_bNeedPrivacy = false;
    std::map<std::string, std::vector<std::string>> m_PrivacyConfig;

    int32_t m_nSelectServerId = 0;
    int32_t m_nRecommendServerId = 0;
    std::vector<engine::Ref<engine::GameObject>> m_ServerItems;
    std::vector<engine::Ref<engine::GameObject>> m_ServerOptions;
    std::vector<std::pair<int32_t, std::vector<ServerItemInfo>>> m_ServerGroups;
    std::vector<Server> m_ServerList;
    std::vector<LoginRecord::Data> m_LoginRecords;
    int hrefListener_ = -1;
    int privacyListener_ = -1;
};

}  // namespace qv
