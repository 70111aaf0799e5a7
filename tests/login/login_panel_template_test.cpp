// The login screen as the sample package ships it: the template "ui_login_panel" from the UI
// bundle, opened by the login manager over the logo panel, with the sample string tables, UI
// tables, sprites and privacy configuration. Every reference and child name the controller
// looks up must be there, each state must show its nodes, and the controls' template calls must
// reach the controller, so the template cannot drift from the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Serialization.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/Client.h"
#include "foundation/LanguageService.h"
#include "frame/FrameLinks.h"
#include "login/LoginManager.h"
#include "login/LoginSetup.h"
#include "login/ServerListConfig.h"
#include "login/UILoginServerOption.h"
#include "login/UI_Login_Panel_Update.h"
#include "platform/DeviceStandIn.h"
#include "platform/SDKManager.h"
#include "render/BlurShotManager.h"
#include "render/RenderLinks.h"
#include "resources/ResourceManager.h"
#include "tests/ui/UiFixture.h"
#include "ui/UI_Logo_Panel.h"
#include "widgets/TextPic.h"
#include "widgets/WidgetsSetup.h"

namespace qvtest {
namespace {

using qv::UI_Login_Panel_Update;
using State = UI_Login_Panel_Update::LoginState;

// Where the controller test builds the panel in code, these tests load the shipped template and
// ask whether it fits the controller. A test first calls OpenThroughTheLoginManager, or creates
// the panel itself in review mode, and then works on `panel`. Controls are pressed through their
// own events, so the calls wired in the template are exercised along with the code behind them.
class LoginPanelTemplateTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The login scene from the sample package, which the screen opens in.
        const std::string scenes = engine::Application::dataPath() + "/Scenes";
        std::filesystem::create_directories(scenes);
        // The data path may still hold the scene of an earlier run, so an existing copy is
        // overwritten instead of failing the set-up.
        std::filesystem::copy_file(std::string(QV_BINARY_DIR) + "/package/Scenes/Scenes_Login.json",
                                   scenes + "/Scenes_Login.json", std::filesystem::copy_options::overwrite_existing);
        device.Install();
        qv::SDKManager::Instance();
        qv::RegisterWidgetComponents();
        qv::RegisterLoginWithFrame();
        // The localised texts come from the sample string tables in the configuration bundles.
        qv::LanguageService::links().loadStringFile = [](const std::string& path) {
            return qv::ResourceManager::LoadMultiLngConfigBytes(path);
        };
        // Keeps the text alone; the buttons of a box are not pressed in these tests.
        qv::FrameLinks::Get().showMessageBox = [this](qv::MessageBoxRequest box) { shownBoxes.push_back(box.content); };
        // This flag and the two ids below are static and would carry a choice from one test into
        // the next.
        UI_Login_Panel_Update::s_bSdkLoginFailed = false;
        qv::UILoginServerOption::serverOptionId = 0;
        qv::UIServerItem::serverItemId = 0;
        // Server 2 is the single one with state 1 (NEW), so the random recommendation can only
        // fall on it. Ids 1 and 2 belong to the first group of eight and id 9 to the second, which
        // gives two group options to switch between.
        ASSERT_TRUE(qv::ServerListConfig::Instance().Load(std::string_view(
            R"({"id": 1, "name": "grp", "version_min": "1.0.0", "version_max": "1.0.9", "servers": [
                {"id": 1, "name": "North", "state": 2, "urls_login": ["127.0.0.1:1"], "urls_game": ["127.0.0.1:2"]},
                {"id": 2, "name": "South", "state": 1, "urls_login": ["127.0.0.1:3"], "urls_game": ["127.0.0.1:4"]},
                {"id": 9, "name": "East", "state": 3, "urls_login": ["127.0.0.1:5"], "urls_game": ["127.0.0.1:6"]}]})")));
    }

    // Opens the screen the way the login road does, over the logo panel, and steps until the
    // start-up task, the SDK login and the asynchronous sprite and logo loads are through.
    void OpenThroughTheLoginManager() {
        StartResources();
        engine::GameObject* logo = nullptr;
        // The logo panel is requested as a local one and is delivered before the call returns, so
        // it can be checked on the next line. The frame after that lets it register itself as the
        // instance the login panel will close.
        qv::PanelManager::CreatePanel(
            "UIPrefab/UI_Logo_Panel", [&](engine::GameObject* p) { logo = p; }, true);
        ASSERT_NE(logo, nullptr);
        Tick();
        ASSERT_NE(qv::UI_Logo_Panel::GetInst(), nullptr);
        // Loaded additively so that the objects made so far stay. The scene counts as loaded only
        // after a frame.
        engine::SceneManager::LoadScene("Scenes_Login", engine::LoadSceneMode::Additive);
        Tick();
        ASSERT_TRUE(engine::SceneManager::GetSceneByName("Scenes_Login").isLoaded());
        login = engine::GameObject::Create("LoginManager")->AddComponent<qv::LoginManager>();
        login->ShowLoginPanel();
        // The login template comes from a bundle and arrives some frames later, so up to 60 frames
        // are allowed. Having the object is not enough for the tests: start-up, SDK login and
        // sprite loads still run, which is what the 20 further frames are for.
        ASSERT_TRUE(TickUntil([this] { return login->loginPanel() != nullptr; }, 60));
        panel = login->loginPanel()->GetComponent<UI_Login_Panel_Update>();
        ASSERT_NE(panel, nullptr);
        TickFrames(20);
    }

    engine::GameObject* Found(const std::string& name) const {
        engine::Transform* t = panel->transform()->FindDeep(name);
        // Gives null for an unknown name; callers that use the result at once rely on the name
        // being in the template.
        return t ? t->gameObject() : nullptr;
    }

    std::vector<std::string> ShownNodes() const {
        std::vector<std::string> shown;
        for (engine::GameObject* node :
             {panel->Node_SwitchServer.get(), panel->Node_SelectServer.get(), panel->Node_Login.get(),
              panel->Node_Sdk_Login_UI.get(), panel->Node_OpenNotice.get(), panel->Node_ResetCache.get()}) {
            // Asks for the state in the hierarchy, so a node that is switched on under a hidden
            // parent does not count as shown.
            if (node->activeInHierarchy()) shown.push_back(node->name());
        }
        // Sorted by name, so the expected lists in the tests have to be written in alphabetical
        // order.
        std::sort(shown.begin(), shown.end());
        return shown;
    }

    static std::string SpriteName(engine::Image* image) {
        // A missing image or sprite gives an empty name, so the comparison in the test fails with
        // a readable message instead of a crash.
        return image && image->sprite() ? image->sprite()->name() : std::string();
    }

    qv::DeviceStandIn device;
    std::vector<std::string> shownBoxes;
    qv::LoginManager* login = nullptr;
    // Null until the screen is open. A fatal assertion inside the opening helper ends the helper
    // only, which is why each test checks this pointer before using it.
    UI_Login_Panel_Update* panel = nullptr;
};

// Writes the controller out with the engine's own serialiser and looks for null values. A
// reference added to the controller later is covered without a change here, as long as it is
// serialised.
TEST_F(LoginPanelTemplateTest, EveryReferenceAndChildNameIsInTheTemplate) {
    OpenThroughTheLoginManager();
    ASSERT_NE(panel, nullptr);
    nlohmann::json refs;
    engine::SerializeWriter writer;
    panel->Serialize(refs, writer);
    for (const auto& [name, value] : refs.items()) EXPECT_FALSE(value.is_null()) << name << " is not set";
    EXPECT_EQ(panel->Obj_LogoName, "UI_P_Logo_01");
    EXPECT_EQ(panel->m_sBgPath, "UIPrefab/Loa_BackPage_01");
    EXPECT_EQ(panel->m_ServerOptionMax, 8);

    // The copies of the item and option templates carry the children looked up by name.
    ASSERT_EQ(panel->serverItems().size(), 8u);
    for (const char* child : {"Text_ServerItemName", "Image_ServerItemState", "Image_Higlight"}) {
        EXPECT_NE(panel->serverItems()[0]->transform()->FindDeep(child), nullptr) << child;
    }
    ASSERT_EQ(panel->serverOptions().size(), 3u);  // my servers, groups 2 and 1
    // Index 1 is the first option copied from the option template; index 0 is the my-servers
    // toggle, which is not such a copy.
    EXPECT_NE(panel->serverOptions()[1]->transform()->FindDeep("Text_ServerOptionName"), nullptr);
    EXPECT_FALSE(log.Contains("[UIEvent]"));
}

TEST_F(LoginPanelTemplateTest, OpensOverTheLogoWithTheSampleTextsSpritesAndMusic) {
    std::vector<std::pair<int, int>> sounds;
    // The slot holds a reference to a local list and has to be emptied before the test ends, as
    // the last line does.
    qv::RenderLinks::Get().playSoundOnce = [&sounds](int32_t type, int32_t id) { sounds.emplace_back(type, id); };
    OpenThroughTheLoginManager();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(qv::UI_Logo_Panel::GetInst(), nullptr) << "the login panel closes the logo panel";

    // The SDK login went through at once: the main view with the recommended (NEW) server.
    EXPECT_EQ(panel->loginState(), State::INITIAL);
    EXPECT_EQ(ShownNodes(), (std::vector<std::string>{"Node_OpenNotice", "Node_ResetCache", "Node_SwitchServer"}));
    // Of the states 2, 1 and 3, only server 2's is NEW, so this holds for any random seed.
    EXPECT_EQ(panel->selectServerId(), 2);
    EXPECT_EQ(panel->Text_SelectServerName->text(), "2. South");
    // The badge name is the prefix followed by the server's state, here 1.
    EXPECT_EQ(SpriteName(panel->Image_SelectServerState.get()), "ServerState_1");
    EXPECT_NE(panel->Image_LoginBG->sprite(), nullptr) << "the package's background picture";
    // The line is made of the version, the build number and hint 41, whose sample text is "Quorvel
    // sample".
    EXPECT_EQ(panel->Text_VersionNumber->text(),
              "v" + qv::Client::Version() + " build " +
                  UI_Login_Panel_Update::BuildOf(qv::Client::Client_Config()->Version) + " Quorvel sample");
    // The sample package names no login logo: the logo template is copied under its root.
    EXPECT_FALSE(panel->logoHidden());
    EXPECT_FALSE(panel->logoIsImage());
    EXPECT_NE(panel->Obj_LogoRoot->transform()->Find("Logo"), nullptr);
    EXPECT_EQ(sounds, (std::vector<std::pair<int, int>>{{0, 6}}));
    EXPECT_FALSE(log.Contains("[UI_Login_Panel_Update]"));
    qv::RenderLinks::Get().playSoundOnce = nullptr;
}

TEST_F(LoginPanelTemplateTest, SamplePrivacyConfigurationGatesTheButtonsUntilConsent) {
    OpenThroughTheLoginManager();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->needPrivacy()) << "normal/PrivacyConfig has param 1";
    EXPECT_TRUE(panel->Obj_PrivacyText->activeSelf());
    EXPECT_EQ(
        panel->Text_PrivacyText->text(),
        "I have read and agree to the <a href=terms>Terms of Service</a> and the <a href=privacy>Privacy Policy</a>.");
    EXPECT_FALSE(panel->Toggle_Privacy->isOn());
    for (engine::Button* b :
         {panel->Button_SelectServer.get(), panel->Button_GameEnter.get(), panel->Button_ChangeServer.get()})
        EXPECT_FALSE(b->interactable()) << b->gameObject()->name();
    // SetIsOn raises the toggle's change event. The buttons can only follow if the template passes
    // that event on to the controller.
    panel->Toggle_Privacy->SetIsOn(true);
    for (engine::Button* b :
         {panel->Button_SelectServer.get(), panel->Button_GameEnter.get(), panel->Button_ChangeServer.get()})
        EXPECT_TRUE(b->interactable()) << b->gameObject()->name();
}

TEST_F(LoginPanelTemplateTest, StatesShowTheirNodesAndTheControlsReachTheController) {
    OpenThroughTheLoginManager();
    ASSERT_NE(panel, nullptr);
    // Consent comes first, since the sample package keeps the three server buttons disabled until
    // then.
    panel->Toggle_Privacy->SetIsOn(true);

    // The selected server's button opens the choice over a blurred backdrop, on the page of the
    // recommended server's group.
    panel->Button_SelectServer->onClick.Invoke();
    EXPECT_EQ(panel->loginState(), State::SERVER_LIST);
    EXPECT_EQ(ShownNodes(), (std::vector<std::string>{"Node_OpenNotice", "Node_ResetCache", "Node_SelectServer"}));
    // The backdrop has to be child 0, ahead of the view's own controls.
    EXPECT_EQ(panel->Node_SelectServer->transform()->GetChild(0)->gameObject(),
              qv::BlurShotManager::Instance().backdrop());
    // Server 2 falls into group 1, which covers ids 1 to 8.
    EXPECT_EQ(qv::UILoginServerOption::serverOptionId, 1);
    EXPECT_EQ(panel->Text_TitleRecommedServerName->text(), "Recommended");
    EXPECT_EQ(panel->Text_TitleRoleServerName->text(), "Servers");
    std::vector<std::string> slots;
    for (const auto& slot : panel->serverItems())
        if (slot->activeInHierarchy()) slots.push_back(slot->name());
    // Visible slots are named after the servers they show. The panel has eight slots, and the
    // other six are hidden on this page.
    EXPECT_EQ(slots, (std::vector<std::string>{"1", "2"}));

    // Group 2's option: its own handler records the group, the panel shows its page.
    engine::GameObject* group2 = panel->serverOptions()[1].get();
    // Index 0 is the my-servers option and the groups follow newest first, so group 2 stands
    // before group 1.
    ASSERT_EQ(group2->name(), "2");
    auto* groupLabel =
        group2->transform()->FindDeep("Text_ServerOptionName")->gameObject()->GetComponent<engine::Text>();
    // Group n covers (n - 1) * 8 + 1 to n * 8, which is 9 to 16 for group 2.
    EXPECT_EQ(groupLabel->text(), "Servers 9-16");
    group2->GetComponent<engine::Toggle>()->SetIsOn(true);
    EXPECT_EQ(qv::UILoginServerOption::serverOptionId, 2);
    // Server 9 is alone in its group: the first slot is reused for it and the second is switched
    // off.
    ASSERT_TRUE(panel->serverItems()[0]->activeInHierarchy());
    EXPECT_FALSE(panel->serverItems()[1]->activeInHierarchy());
    auto* itemLabel = panel->serverItems()[0]
                          ->transform()
                          ->FindDeep("Text_ServerItemName")
                          ->gameObject()
                          ->GetComponent<engine::Text>();
    EXPECT_EQ(itemLabel->text(), "9. East");
    // The label is right at once, but the badge sprite is loaded asynchronously and needs some
    // frames.
    TickFrames(4);
    auto* badge = panel->serverItems()[0]
                      ->transform()
                      ->FindDeep("Image_ServerItemState")
                      ->gameObject()
                      ->GetComponent<engine::Image>();
    EXPECT_EQ(SpriteName(badge), "ServerState_3");

    // Pressing the item selects it; the confirm button goes back to the main view.
    panel->serverItems()[0]->GetComponent<engine::Button>()->onClick.Invoke();
    // The item's own handler writes the static id, and the panel then reads it to change its
    // selection. Both results are checked because the template has to wire both calls, in that
    // order.
    EXPECT_EQ(qv::UIServerItem::serverItemId, 9);
    EXPECT_EQ(panel->selectServerId(), 9);
    panel->Button_ChangeServer->onClick.Invoke();
    EXPECT_EQ(panel->loginState(), State::SERVER_LOGIN);
    EXPECT_EQ(ShownNodes(), (std::vector<std::string>{"Node_OpenNotice", "Node_ResetCache", "Node_SwitchServer"}));
    // Going back frees the blurred picture, so the next opening takes a new one.
    EXPECT_FALSE(qv::BlurShotManager::Instance().hasCapture());
    EXPECT_EQ(panel->Text_SelectServerName->text(), "9. East");

    // The account form and the SDK view.
    panel->SetLoginState(State::LOGIN);
    // SetLoginState only stores the state; the nodes change when it is applied. Applying it by
    // hand spares the test a frame.
    panel->ApplyLoginState();
    EXPECT_EQ(ShownNodes(),
              (std::vector<std::string>{"Node_Login", "Node_OpenNotice", "Node_ResetCache", "Node_SwitchServer"}));
    // The empty account stops the form at its first check, so the press ends in a box and no login
    // starts.
    panel->InputField_Account->SetText("");
    Found("Button_Login")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(shownBoxes, (std::vector<std::string>{"Please enter an account and a password."}))
        << "the form's button reaches the controller";
    panel->SetLoginState(State::SDKLOGIN);
    panel->ApplyLoginState();
    EXPECT_EQ(ShownNodes(), (std::vector<std::string>{"Node_Sdk_Login_UI"}));

    // The enter button hands the zone over.
    panel->Button_GameEnter->onClick.Invoke();
    // The zone id is the id of the selected server, 9 from the item press above, and the same id
    // is stored as the last server.
    EXPECT_EQ(qv::Client::Zone, 9);
    EXPECT_EQ(qv::Client::ZoneName, "East");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastServer", 0), 9);
}

TEST_F(LoginPanelTemplateTest, ReviewModeTakesTheBadgesFromTheReviewTable) {
    // Set before the panel is created, because the logo, privacy and badge choices are made while
    // it starts.
    qv::FrameLinks::Get().isReviewMode = [] { return true; };
    StartResources();
    engine::GameObject* go = nullptr;
    // Opened directly, without a login manager or a logo panel, so `login` stays null in this
    // case.
    qv::PanelManager::CreatePanel(
        "ui_login_panel", [&](engine::GameObject* p) { go = p; }, false);
    ASSERT_TRUE(TickUntil([&] { return go != nullptr; }, 60));
    panel = go->GetComponent<UI_Login_Panel_Update>();
    TickFrames(20);
    EXPECT_TRUE(panel->logoHidden());
    EXPECT_FALSE(panel->needPrivacy()) << "no privacy setup in review mode";
    // The same state number 1 as in the normal view, looked up under the review prefix.
    EXPECT_EQ(SpriteName(panel->Image_SelectServerState.get()), "ServerStateReview_1");
    qv::FrameLinks::Get().isReviewMode = nullptr;
}

TEST_F(LoginPanelTemplateTest, CloseReleasesTheBackgroundAndTheLogoTemplate) {
    OpenThroughTheLoginManager();
    ASSERT_NE(panel, nullptr);
    // This shared pointer keeps the sprite object reachable after the panel is gone, so its
    // validity can still be asked. Holding it does not keep the asset loaded.
    std::shared_ptr<engine::Sprite> background = panel->Image_LoginBG->sprite();
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(qv::ResourceManager::PreloadDict().count("UI_P_Logo_01"), 1u);
    // A Ref turns false once its object is destroyed. A raw pointer would give no sign of that.
    engine::Ref<engine::GameObject> object(panel->gameObject());
    panel->CloseUI();
    // The frame lets the destruction requested by CloseUI take place before the checks.
    Tick();
    EXPECT_FALSE(background->IsValid());
    EXPECT_EQ(qv::ResourceManager::PreloadDict().count("UI_P_Logo_01"), 0u) << "the logo template is released";
    EXPECT_FALSE(object) << "the panel is gone";
    // The factory forgot it: the screen opens again.
    engine::GameObject* again = nullptr;
    // A factory that still listed the closed panel would not deliver a new one, so a second
    // arrival shows the entry was cleared.
    qv::PanelManager::CreatePanel(
        "ui_login_panel", [&](engine::GameObject* p) { again = p; }, false);
    EXPECT_TRUE(TickUntil([&] { return again != nullptr; }, 60));
}

}  // namespace
}  // namespace qvtest
