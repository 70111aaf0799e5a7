// The login screen's controller built in code with the references its template sets: the server
// choice (visible servers, the seeded recommendation, groups of eight, the stored last server,
// the player's own servers, the option column, item presses), the version line, the enter
// button and the account form, the privacy gate and the blurred backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/BundleConfigLoader.h"
#include "foundation/Client.h"
#include "foundation/LanguageService.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "frame/FrameLinks.h"
#include "launch/ResourceUpdateModule.h"
#include "login/LoginManager.h"
#include "login/LoginRecord.h"
#include "login/NoticeManager.h"
#include "login/ServerListConfig.h"
#include "login/UILoginServerOption.h"
#include "login/UI_Login_Panel_Update.h"
#include "platform/PrivacyResMgr.h"
#include "platform/SDKManager.h"
#include "render/BlurShotManager.h"
#include "render/RenderLinks.h"
#include "resources/ResourcesLinks.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/LogCapture.h"
#include "widgets/TextPic.h"

namespace qvtest {
namespace {

using qv::UI_Login_Panel_Update;
using State = UI_Login_Panel_Update::LoginState;

// Creates an object with a RectTransform under the parent, or as a root when the parent is null.
// The transform is exchanged before the parent is set, and the false leaves the local placement
// unchanged.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->EnsureTransform<engine::RectTransform>();
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
}

template <class T>
T* Add(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<T>();
}

// Builds the expected label from the same table entry the panel uses, so the tests check which
// entry and arguments were chosen and do not depend on the wording.
std::string ServerText(int id, const std::string& name) {
    return qv::LanguageService::Instance().GetFromFileWithParam(qv::TextType::INTERFACE, 1003,
                                                               {{qv::FormatArg(id), qv::FormatArg(name)}});
}

// The label of a group option from its first and last server id, for example 9 and 16 for the
// second group.
std::string GroupText(int first, int last) {
    return qv::LanguageService::Instance().GetFromFileWithParam(qv::TextType::INTERFACE, 1008,
                                                               {{qv::FormatArg(first), qv::FormatArg(last)}});
}

// Takes pairs of id and state. The name is "S<id>", and the ports are the digit 1 or 2 followed by
// the id: server 4 gets login port 14 and game port 24. The tests on the zone data rely on this
// pattern.
std::string ServerListJson(const std::vector<std::pair<int, int>>& servers) {
    std::string json = R"({"id": 1, "name": "grp", "version_min": "1.0.0", "version_max": "1.0.9", "patch_url": "", "servers": [)";
    for (size_t i = 0; i < servers.size(); ++i) {
        if (i) json += ",";
        json += R"({"id": )" + std::to_string(servers[i].first) + R"(, "name": "S)" +
                std::to_string(servers[i].first) + R"(", "state": )" + std::to_string(servers[i].second) +
                R"(, "urls_login": ["127.0.0.1:1)" + std::to_string(servers[i].first) +
                R"("], "urls_game": ["127.0.0.1:2)" + std::to_string(servers[i].first) + R"("]})";
    }
    return json + "]}";
}

void WriteClientConfig(const std::string& version) {
    const std::filesystem::path dir = std::filesystem::path(engine::Application::dataPath()) / "Resources";
    std::filesystem::create_directories(dir);
    // The version is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
    // Call this before the panel reads its version.
    ASSERT_TRUE(
        engine::Files::WriteFileAtomic((dir / "ClientConfig.json").string(), R"({"Version": ")" + version + R"("})"));
}

// A recheck that never finishes: the login manager's road stops right after the panel hands it
// the account, where the test reads what it was given.
engine::Task LoginPanelEndlessRecheck() {
    co_await engine::WaitUntil([] { return false; });
}

// The panel is built inactive, so a test chooses how much of it runs. Calling BuildServerChoice,
// InitPanel or a button handler directly checks one step, while activating `root` and stepping
// frames runs the whole start with the SDK login. Boxes, panel requests and closes end up in the
// record fields.
class LoginPanelTest : public PlatformTest {
protected:
    // Also called in the middle of tests, after a TearDown, to start a case afresh. The fixture
    // object stays the same then, so its record fields have to be cleared by hand.
    void SetUp() override {
        PlatformTest::SetUp();
        // Cases that start over within one test begin with empty records.
        boxes.clear();
        boxRequests.clear();
        boxCloses = 0;
        panelRequests.clear();
        closedPanels.clear();
        // Logins() subtracts this field, so it has to be 0 for the next line to get the raw count.
        // If the device has already seen three logins, the baseline becomes 3 and Logins() starts
        // at 0.
        loginsAtSetUp = 0;
        loginsAtSetUp = Logins();
        // Static state of the controller and its items, which a new panel would otherwise inherit
        // from the previous case.
        UI_Login_Panel_Update::s_bSdkLoginFailed = false;
        qv::UILoginServerOption::serverOptionId = 0;
        qv::UIServerItem::serverItemId = 0;
        qv::FrameLinks::Get().showMessageBox = [this](qv::MessageBoxRequest box) {
            // The text is copied before the request is moved into the second list. The other way
            // round it would be read from an emptied object. Both lists keep the same index for
            // one box.
            boxes.push_back(box.content);
            boxRequests.push_back(std::move(box));
        };
        qv::FrameLinks::Get().closeMessageBox = [this] { ++boxCloses; };
        // The callback is dropped, so a requested panel never arrives and only its path can be
        // checked.
        qv::FrameLinks::Get().createPanel = [this](const std::string& path, std::function<void(engine::GameObject*)>,
                                                   bool) { panelRequests.push_back(path); };
        qv::FrameLinks::Get().closePanel = [this](engine::GameObject* go, bool keep) {
            // The name is taken before the object is destroyed. A close with a null object is
            // recorded under an empty name.
            closedPanels.push_back({go ? go->name() : std::string(), keep});
            engine::Object::Destroy(go);
        };
        root = engine::GameObject::Create("ui_login_panel");
        root->EnsureTransform<engine::RectTransform>();
        root->SetActive(false);  // the hooks stay quiet while the references are set
        panel = root->AddComponent<UI_Login_Panel_Update>();

        panel->Node_SwitchServer = Child(root, "Node_SwitchServer");
        panel->Node_SelectServer = Child(root, "Node_SelectServer");
        panel->Node_Login = Child(root, "Node_Login");
        panel->Node_Sdk_Login_UI = Child(root, "Node_Sdk_Login_UI");
        panel->Node_OpenNotice = Child(root, "Node_OpenNotice");
        panel->Node_ResetCache = Child(root, "Node_ResetCache");
        // The retry button is a child of the SDK view but is switched on its own, so tests look at
        // both.
        panel->Button_Sdk_Login = Child(panel->Node_Sdk_Login_UI.get(), "Button_Sdk_Login");
        panel->Text_SelectServerName = Add<engine::Text>(panel->Node_SwitchServer.get(), "Text_SelectServerName");
        panel->Image_SelectServerState = Add<engine::Image>(panel->Node_SwitchServer.get(), "Image_SelectServerState");
        panel->Button_GameEnter = Add<engine::Button>(panel->Node_SwitchServer.get(), "Button_GameEnter");
        panel->Button_SelectServer = Add<engine::Button>(panel->Node_SwitchServer.get(), "Button_SelectServer");
        panel->Button_ChangeServer = Add<engine::Button>(panel->Node_SelectServer.get(), "Button_ChangeServer");
        panel->InputField_Account = Add<engine::InputField>(panel->Node_Login.get(), "InputField_Account");
        panel->InputField_Password = Add<engine::InputField>(panel->Node_Login.get(), "InputField_Password");
        panel->Toggle_RemPassword = Add<engine::Toggle>(panel->Node_Login.get(), "Toggle_RemPassword");

        engine::GameObject* view = panel->Node_SelectServer.get();
        engine::GameObject* options = Child(view, "ToggleGroup_ServerOptionParent");
        // The option column serves both as the parent of the options and as the scrolled content,
        // whose height ResizeOptionList sets.
        panel->ToggleGroup_ServerOptionParent = options->transform();
        Child(options, "Title");  // the column keeps a title and the my-servers option first
        panel->Toggle_MyServerOption = Add<engine::Toggle>(options, "Toggle_MyServerOption");
        panel->Content_OptionScrollView = options->transform()->GetComponent<engine::RectTransform>();
        panel->ScrollView_Option = Add<engine::ScrollRect>(view, "ScrollView_Option");
        engine::Toggle* option = Add<engine::Toggle>(view, "Toggle_ServerOption");
        Add<engine::Text>(option->gameObject(), "Text_ServerOptionName");
        // The template is kept inactive so that it does not appear as an option beside its copies.
        option->gameObject()->SetActive(false);
        panel->Toggle_ServerOption = option;
        panel->Grid_ServerContainer = Child(view, "Grid_ServerContainer");
        panel->Grid_RoleServerContainer = Child(view, "Grid_RoleServerContainer");
        engine::Button* item = Add<engine::Button>(view, "Button_ServerItem");
        // The panel finds these children by name in the copies it makes, so the names have to
        // match its lookups letter by letter, the odd spelling of the highlight included.
        Add<engine::Text>(item->gameObject(), "Text_ServerItemName");
        Add<engine::Image>(item->gameObject(), "Image_ServerItemState");
        Child(item->gameObject(), "Image_Higlight");
        panel->Button_ServerItem = item;
        panel->Button_FixServerItem = Add<engine::Button>(view, "Button_FixServerItem");
        panel->Text_FixServerItemName = Add<engine::Text>(view, "Text_FixServerItemName");
        panel->Image_FixServerItemState = Add<engine::Image>(view, "Image_FixServerItemState");
        panel->Image_ServerItemHighlight = Add<engine::Image>(view, "Image_ServerItemHighlight");
        panel->Text_TitleRecommedServerName = Add<engine::Text>(view, "Text_TitleRecommedServerName");
        panel->Text_TitleRoleServerName = Add<engine::Text>(view, "Text_TitleRoleServerName");
    }

    void LoadServers(const std::vector<std::pair<int, int>>& servers) {
        ASSERT_TRUE(qv::ServerListConfig::Instance().Load(std::string_view(ServerListJson(servers))));
    }

    std::vector<int> ShownSlots() const {
        std::vector<int> ids;
        for (const auto& slot : panel->serverItems()) {
            // A slot in use is named after its server id. The activity check has to come first: a
            // slot that was never filled may have a name that is not a number, on which stoi
            // throws. activeSelf is used because the root is inactive in many cases.
            if (slot && slot->activeSelf()) ids.push_back(std::stoi(slot->name()));
        }
        return ids;
    }

    // A login manager whose road start is counted in `rechecks`, one listed server and the panel
    // started, which makes the SDK login request of the start.
    qv::LoginManager* StartedWithOneServer(int& rechecks) {
        auto* login = engine::GameObject::Create("LoginManager")->AddComponent<qv::LoginManager>();
        // The slot keeps a reference to the caller's counter. The test has to clear the slot
        // before that counter goes out of scope.
        qv::LoginManager::links().reCheckResUpdate = [&rechecks] {
            ++rechecks;
            return LoginPanelEndlessRecheck();
        };
        LoadServers({{1, 1}});
        // Activation starts the panel. The eight frames after it cover the start-up task and the
        // device's answer to the login request.
        root->SetActive(true);
        TickFrames(8);
        return login;
    }

    int Logins() const {
        int n = 0;
        // Counts the calls named "Login" that reached the device, less those made before this
        // set-up.
        for (const auto& m : device.ActivityMethods()) n += m == "Login";
        return n - loginsAtSetUp;
    }

    // The logo, background and privacy references, which some cases leave out on purpose.
    void AddScreenReferences() {
        // The toggle and the text are children of the privacy object, so hiding that object hides
        // both.
        panel->Obj_LogoImg = Add<engine::Image>(root, "Obj_LogoImg")->gameObject();
        panel->Obj_LogoRoot = Child(root, "Obj_LogoRoot");
        panel->Image_LoginBG = Add<engine::Image>(root, "Image_LoginBG");
        panel->Obj_PrivacyText = Child(root, "Obj_PrivacyText");
        panel->Toggle_Privacy = Add<engine::Toggle>(panel->Obj_PrivacyText.get(), "Toggle_Privacy");
        panel->Text_PrivacyText = Add<qv::TextPic>(panel->Obj_PrivacyText.get(), "Text_PrivacyText");
    }

    void WritePackageConfig(const std::string& json) {
        std::filesystem::create_directories(qv::BundleConfigLoader::FolderPath());
        ASSERT_TRUE(engine::Files::WriteFileAtomic(qv::BundleConfigLoader::FolderPath() + "PkgCustomCfg.json", json));
        // The file alone changes nothing: the manager has to load it again. Write it before the
        // panel call that reads the setting.
        qv::PackageCustomSystem::PackageCustomCfgMgr::GetInst().LoadConfig();
    }

    std::vector<std::string> ScriptCallNames() const {
        std::vector<std::string> names;
        for (const auto& call : ScriptCalls()) names.push_back(call.function);
        return names;
    }

    struct ClosedPanel {
        std::string name;
        bool keep;
    };
    // The text of each box, in step with `boxRequests`, which also keeps the buttons.
    std::vector<std::string> boxes;
    std::vector<qv::MessageBoxRequest> boxRequests;
    int boxCloses = 0;
    int loginsAtSetUp = 0;
    std::vector<std::string> panelRequests;
    std::vector<ClosedPanel> closedPanels;
    engine::GameObject* root = nullptr;
    UI_Login_Panel_Update* panel = nullptr;
};

// The draw depends on the random generator, so the test collects the results of many seeds and
// compares them with the full set of candidates. A server drawn wrongly and a candidate never
// drawn both make the sets differ.
TEST_F(LoginPanelTest, RecommendationIsDrawnAmongNewServersElseAmongAllVisible) {
    struct Case {
        std::vector<std::pair<int, int>> servers;  // id, state
        std::set<int> candidates;
        std::set<int> visible;
    };
    const std::vector<Case> cases = {
        {{{1, 2}, {2, 1}, {3, 5}, {4, 1}}, {2, 4}, {1, 2, 4}},  // NEW ones only; HIDE left out
        {{{1, 2}, {2, 3}, {3, 4}}, {1, 2, 3}, {1, 2, 3}},     // no NEW: any visible server
        {{{5, 5}, {6, 3}}, {6}, {6}},                          // one visible server is always it
    };
    for (const Case& c : cases) {
        LoadServers(c.servers);
        ASSERT_TRUE(panel->BuildServerChoice());
        std::set<int> visible;
        for (const auto& server : panel->serverList()) visible.insert(server.id);
        EXPECT_EQ(visible, c.visible);
        std::set<int> drawn;
        // The seeds are fixed, so the outcome is the same on each run. Forty are plenty for three
        // candidates: with even draws, one given server would be missed with a chance of (2/3)^40,
        // about one in eleven million.
        for (unsigned seed = 1; seed <= 40; ++seed) {
            engine::Random::InitState(seed);
            // The generator is seeded immediately before the pick, so no other draw can come
            // between them.
            panel->PickRecommendedServer();
            drawn.insert(panel->recommendServerId());
        }
        EXPECT_EQ(drawn, c.candidates) << "every candidate is drawn, nothing else";
        // The same seed draws the same server.
        engine::Random::InitState(7);
        panel->PickRecommendedServer();
        const int first = panel->recommendServerId();
        engine::Random::InitState(7);
        panel->PickRecommendedServer();
        EXPECT_EQ(panel->recommendServerId(), first);
    }
}

TEST_F(LoginPanelTest, OnlyHiddenServersBuildNoViewAndOfferTheWayBack) {
    LoadServers({{1, 5}, {2, 5}});
    // With state 5 (HIDE) on both servers the visible list is empty. The call then returns false
    // before any slot is made or a server is selected, and shows one box.
    EXPECT_FALSE(panel->BuildServerChoice());
    EXPECT_TRUE(panel->serverItems().empty());
    EXPECT_EQ(panel->selectServerId(), 0);
    ASSERT_EQ(boxes.size(), 1u);
}

TEST_F(LoginPanelTest, FirstStartShowsTheRecommendedGroupAndTwoGroupOptions) {
    // With a single NEW server the pick does not depend on the seed, so none is set. The ids 1 and
    // 2 fall into group 1, and 9 into group 2.
    LoadServers({{1, 2}, {2, 2}, {9, 1}});  // 9 is the only NEW one
    ASSERT_TRUE(panel->BuildServerChoice());
    EXPECT_EQ(panel->recommendServerId(), 9);
    EXPECT_EQ(panel->selectServerId(), 9);
    EXPECT_EQ(panel->Text_SelectServerName->text(), ServerText(9, "S9"));
    EXPECT_EQ(panel->Text_FixServerItemName->text(), ServerText(9, "S9"));
    // The default of -1 tells a missing key from a stored 0. The first start does write the key,
    // with 0 for no last server.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastServer", -1), 0);

    // The my-servers option first (hidden on a first start), then the groups newest first.
    const auto& options = panel->serverOptions();
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0]->name(), "0");
    // No server has been entered yet, so there is nothing for the my-servers page to show.
    EXPECT_FALSE(options[0]->activeSelf());
    EXPECT_EQ(options[1]->name(), "2");
    EXPECT_EQ(options[2]->name(), "1");
    for (const auto& [option, first, last] : std::vector<std::tuple<engine::GameObject*, int, int>>{
             {options[2].get(), 1, 8}, {options[1].get(), 9, 16}}) {
        auto* label = option->transform()->FindDeep("Text_ServerOptionName");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->gameObject()->GetComponent<engine::Text>()->text(), GroupText(first, last));
    }
    // The recommended server's group is switched on; the option's own handler (bound in the
    // template) records the group from the object's name, and its page has one item, seven hidden.
    EXPECT_TRUE(options[1]->GetComponent<engine::Toggle>()->isOn());
    EXPECT_FALSE(options[2]->GetComponent<engine::Toggle>()->isOn());
    qv::UILoginServerOption::serverOptionId = std::stoi(options[1]->name());
    // DisplayServerList reads the static group id set just before. The panel built in code has no
    // option handler to write it, so the test does.
    panel->DisplayServerList();
    EXPECT_EQ(ShownSlots(), (std::vector<int>{9}));
    // All eight slots exist from the start; a page only switches them on and off and renames them.
    EXPECT_EQ(panel->serverItems().size(), 8u);
    EXPECT_TRUE(panel->Image_ServerItemHighlight->gameObject()->activeSelf());
    EXPECT_FALSE(panel->Grid_RoleServerContainer->activeSelf());

    // Group 1 then lists its two servers in list order.
    qv::UILoginServerOption::serverOptionId = 1;
    panel->DisplayServerList();
    EXPECT_EQ(ShownSlots(), (std::vector<int>{1, 2}));
    auto* label = panel->serverItems()[1]->transform()->FindDeep("Text_ServerItemName");
    EXPECT_EQ(label->gameObject()->GetComponent<engine::Text>()->text(), ServerText(2, "S2"));
}

// A stored id is used only while its server is in the visible list. In the second case server 2
// has state 5, so the visible list is just server 1, the recommendation falls on it and the stored
// value goes back to 0. An id missing from the list ends the same way.
TEST_F(LoginPanelTest, StoredLastServerIsShownWhileVisibleElseReset) {
    struct Case {
        int stored;
        std::vector<std::pair<int, int>> servers;
        int selected;
        int storedAfter;
        bool myServersShown;
    };
    const std::vector<Case> cases = {
        {2, {{1, 1}, {2, 3}}, 2, 2, true},    // still there: shown, my-servers offered
        {2, {{1, 1}, {2, 5}}, 1, 0, false},   // hidden now: the recommendation
        {7, {{1, 1}, {2, 3}}, 1, 0, false},   // gone
    };
    for (const Case& c : cases) {
        // Each case needs an untouched panel and an empty store, so the fixture is taken down and
        // set up again inside the loop. The stored id has to be written after that and before the
        // choice is built.
        TearDown();
        SetUp();
        engine::PlayerPrefs::SetInt("LastServer", c.stored);
        LoadServers(c.servers);
        ASSERT_TRUE(panel->BuildServerChoice());
        EXPECT_EQ(panel->selectServerId(), c.selected) << c.stored;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("LastServer", -1), c.storedAfter);
        EXPECT_EQ(panel->Toggle_MyServerOption->gameObject()->activeSelf(), c.myServersShown);
        // Without a usable stored server the recommended server's group (1) is switched on.
        std::vector<std::string> on;
        for (const auto& option : panel->serverOptions()) {
            if (option->GetComponent<engine::Toggle>()->isOn()) on.push_back(option->name());
        }
        // With a usable stored server none of the toggles is on after the build, not even the
        // my-servers one.
        EXPECT_EQ(on, c.storedAfter == 0 ? std::vector<std::string>{"1"} : std::vector<std::string>{}) << c.stored;
    }
}

TEST_F(LoginPanelTest, MyServersComeFromTheZoneRecordsOfVisibleServers) {
    qv::LoginRecord::Add({3, 10});
    // The records are added as 3, 1, 2 while the list runs 1, 2, 3. The expected names "1", "3"
    // show that the server list sets the order and that hidden server 2 drops out although it has
    // a record.
    qv::LoginRecord::Add({1, 4});
    qv::LoginRecord::Add({2, 1});  // hidden below: left out
    engine::PlayerPrefs::SetInt("LastServer", 3);
    LoadServers({{1, 3}, {2, 5}, {3, 2}});
    ASSERT_TRUE(panel->BuildServerChoice());
    engine::Transform* grid = panel->Grid_RoleServerContainer->transform();
    std::vector<std::string> names;
    // Each item of the grid is named after its server, like the slots of a group page.
    for (int i = 0; i < grid->childCount(); ++i) names.push_back(grid->GetChild(i)->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"1", "3"}));  // server list order
    auto* label = grid->GetChild(1)->FindDeep("Text_ServerItemName");
    EXPECT_EQ(label->gameObject()->GetComponent<engine::Text>()->text(), ServerText(3, "S3"));

    // The my-servers option hides the slots and shows the grid with the titles 1011 and 1012.
    qv::UILoginServerOption::serverOptionId = 0;
    panel->DisplayServerList();
    // The my-servers page, option id 0, and the group pages exclude each other: the slots are all
    // switched off while the grid is shown.
    EXPECT_TRUE(ShownSlots().empty());
    EXPECT_TRUE(panel->Grid_RoleServerContainer->activeSelf());
    EXPECT_EQ(panel->Text_TitleRecommedServerName->text(),
              qv::LanguageService::Instance().GetFromFile(qv::TextType::INTERFACE, 1011));
}

TEST_F(LoginPanelTest, OptionColumnScrollsFromSevenOptions) {
    struct Case {
        int count;
        float height;
        bool scrolls;
    };
    // Up to six options the column stays at 480 and does not scroll. From seven on each option
    // adds 75: 510 at seven, and 510 + 2 * 75 = 660 at nine. Six and seven are tested because the
    // change lies between them.
    for (const Case& c : std::vector<Case>{{1, 480.0f, false}, {6, 480.0f, false}, {7, 510.0f, true}, {9, 660.0f, true}}) {
        panel->ResizeOptionList(c.count);
        EXPECT_FLOAT_EQ(panel->Content_OptionScrollView->sizeDelta().y, c.height) << c.count;
        EXPECT_FLOAT_EQ(panel->Content_OptionScrollView->sizeDelta().x, 0.0f);
        EXPECT_EQ(panel->ScrollView_Option->enabled(), c.scrolls) << c.count;
    }
}

TEST_F(LoginPanelTest, ItemPressSelectsAVisibleServerOnly) {
    // Server 1 is the single NEW one and becomes the first selection; server 3 is hidden.
    LoadServers({{1, 1}, {2, 3}, {3, 5}});
    engine::Random::InitState(1);
    ASSERT_TRUE(panel->BuildServerChoice());
    ASSERT_EQ(panel->selectServerId(), 1);
    // One panel takes the presses in turn, so each row starts from the selection of the row
    // before. Pressing 2 selects it, the hidden 3 and the unknown 42 leave 2 in place, and 1
    // selects again.
    for (const auto& [pressed, selected] : std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {42, 2}, {1, 1}}) {
        qv::UIServerItem::serverItemId = pressed;
        panel->OnServerItemButtonClick();
        EXPECT_EQ(panel->selectServerId(), selected) << pressed;
        EXPECT_EQ(panel->Text_SelectServerName->text(), ServerText(selected, "S" + std::to_string(selected)));
        // The label's object is renamed to the id of the selected server, so the name has to
        // change together with the text.
        EXPECT_EQ(panel->Text_SelectServerName->gameObject()->name(), std::to_string(selected));
    }
    EXPECT_EQ(panel->FindServer(3), nullptr);
    // The group number is the id divided by the group size, rounded up: 8 is the last id of group
    // 1 and 9 the first of group 2. Id 0 gives 0, the number of the my-servers option.
    EXPECT_EQ(UI_Login_Panel_Update::GroupOf(0, 8), 0);
    EXPECT_EQ(UI_Login_Panel_Update::GroupOf(8, 8), 1);
    EXPECT_EQ(UI_Login_Panel_Update::GroupOf(9, 8), 2);
}

TEST_F(LoginPanelTest, EnterSetsTheZoneAndRefusesAServerUnderMaintenance) {
    LoadServers({{1, 1}, {4, 4}});
    engine::Random::InitState(1);
    ASSERT_TRUE(panel->BuildServerChoice());
    panel->OnServerLoginButtonClick();
    EXPECT_EQ(panel->loginState(), State::LOGIN);
    EXPECT_EQ(qv::Client::Zone, 1);
    EXPECT_EQ(qv::Client::ZoneName, "S1");
    // Ports 11 and 21 are the digits 1 and 2 followed by server id 1, as ServerListJson writes
    // them.
    EXPECT_EQ(qv::Client::LoginUrls, (std::vector<std::string>{"127.0.0.1:11"}));
    EXPECT_EQ(qv::Client::GameUrls, (std::vector<std::string>{"127.0.0.1:21"}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastServer", -1), 1);
    EXPECT_TRUE(boxes.empty());

    // Cleared so that a zone written by the refused press would show. Selecting a server with
    // state 4 is allowed; the state is checked when the player enters.
    qv::Client::Zone = 0;
    qv::UIServerItem::serverItemId = 4;
    panel->OnServerItemButtonClick();
    panel->OnServerLoginButtonClick();
    EXPECT_EQ(qv::Client::Zone, 0) << "a server under maintenance is not entered";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastServer", -1), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], qv::LanguageService::Instance().GetFromFile(qv::TextType::HINT, 32));
}

// The two presses stop at different checks. The empty account is refused with interface text 1021
// before the server is looked at, and the filled form then gets as far as the maintenance check
// and hint 32. Each press shows exactly one box.
TEST_F(LoginPanelTest, AccountFormChecksItsFieldsAndTheServerState) {
    LoadServers({{4, 4}});
    ASSERT_TRUE(panel->BuildServerChoice());
    panel->InputField_Account->SetText("");
    panel->InputField_Password->SetText("pw");
    panel->OnLoginButtonClick();
    panel->InputField_Account->SetText("someone");
    panel->OnLoginButtonClick();  // server 4 is under maintenance
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], qv::LanguageService::Instance().GetFromFile(qv::TextType::INTERFACE, 1021));
    EXPECT_EQ(boxes[1], qv::LanguageService::Instance().GetFromFile(qv::TextType::HINT, 32));
    // The account is stored only after both checks have passed.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Account"));
}

TEST_F(LoginPanelTest, VersionBuildIsTheFourthPart) {
    // The version is split at its dots and the fourth part is taken. With fewer than four parts
    // the build is "0", parts after the fourth are ignored ("2.1.0.17.4" gives "17"), and a
    // trailing dot makes the fourth part empty, not "0".
    for (const auto& [version, build] : std::vector<std::pair<std::string, std::string>>{
             {"1.0.0.1", "1"}, {"1.0.3", "0"}, {"2.1.0.17.4", "17"}, {"", "0"}, {"1.2.3.", ""}}) {
        EXPECT_EQ(UI_Login_Panel_Update::BuildOf(version), build) << version;
    }
}

TEST_F(LoginPanelTest, PrivacyToggleGatesTheThreeButtonsOnlyWhenConsentIsNeeded) {
    // The set-up leaves these references out, so they have to be added before InitPrivacy uses
    // them.
    panel->Toggle_Privacy = Add<engine::Toggle>(root, "Toggle_Privacy");
    panel->Obj_PrivacyText = Child(root, "Obj_PrivacyText");
    // Without a package configuration asking for it, nothing is gated.
    panel->InitPrivacy();
    EXPECT_FALSE(panel->needPrivacy());
    EXPECT_FALSE(panel->Obj_PrivacyText->activeSelf());
    // Switching the toggle off must not lock the buttons while no consent is required.
    panel->OnTogglePrivacyClick(false);
    EXPECT_TRUE(panel->Button_GameEnter->interactable());

    std::filesystem::create_directories(qv::BundleConfigLoader::FolderPath());
    ASSERT_TRUE(engine::Files::WriteFileAtomic(qv::BundleConfigLoader::FolderPath() + "PkgCustomCfg.json",
                                               R"({"isShowPrivacy": 1})"));
    qv::PackageCustomSystem::PackageCustomCfgMgr::GetInst().LoadConfig();
    panel->InitPrivacy();
    ASSERT_TRUE(panel->needPrivacy());
    EXPECT_TRUE(panel->Obj_PrivacyText->activeSelf());
    // No consent stored yet: the toggle is off and the three buttons cannot be pressed.
    for (bool on : {false, true, false}) {
        // The handler is called directly with off, on, off. The last round leaves the buttons
        // locked, the state from which the step below goes on.
        panel->OnTogglePrivacyClick(on);
        for (engine::Button* button :
             {panel->Button_SelectServer.get(), panel->Button_GameEnter.get(), panel->Button_ChangeServer.get()}) {
            EXPECT_EQ(button->interactable(), on) << button->gameObject()->name();
        }
    }
    // Entering stores the consent; the next screen starts with the toggle on.
    LoadServers({{1, 1}});
    ASSERT_TRUE(panel->BuildServerChoice());
    panel->OnServerLoginButtonClick();
    // This reads false once consent is stored, so false stands for consent given.
    EXPECT_FALSE(qv::PrivacyResMgr::ReadGameSettingPrivacyKey());
    // Set without a notification, so the change handler does not run. The toggle can then only be
    // on again because InitPrivacy read the stored consent and set it.
    panel->Toggle_Privacy->SetIsOnWithoutNotify(false);
    panel->InitPrivacy();
    EXPECT_TRUE(panel->Toggle_Privacy->isOn());
    EXPECT_TRUE(panel->Button_GameEnter->interactable());
}

TEST_F(LoginPanelTest, StatesShowTheirNodesAndTheServerListHasABlurredBackdrop) {
    struct Case {
        State state;
        std::vector<std::string> shown;
    };
    // The rows run in order on one panel, and the order matters: SERVER_LIST takes the blurred
    // capture that SERVER_LOGIN is then expected to release.
    const std::vector<Case> cases = {
        {State::INITIAL, {"Node_SwitchServer", "Node_OpenNotice", "Node_ResetCache"}},
        {State::SERVER_LIST, {"Node_SelectServer", "Node_OpenNotice", "Node_ResetCache"}},
        {State::SERVER_LOGIN, {"Node_SwitchServer", "Node_OpenNotice", "Node_ResetCache"}},
        {State::LOGIN, {"Node_SwitchServer", "Node_Login", "Node_OpenNotice", "Node_ResetCache"}},
        {State::SDKLOGIN, {"Node_Sdk_Login_UI"}},
    };
    qv::BlurShotManager& blur = qv::BlurShotManager::Instance();
    for (const Case& c : cases) {
        panel->SetLoginState(c.state);
        panel->ApplyLoginState();
        std::vector<std::string> shown;
        for (engine::GameObject* node :
             {panel->Node_SwitchServer.get(), panel->Node_SelectServer.get(), panel->Node_Login.get(),
              panel->Node_Sdk_Login_UI.get(), panel->Node_OpenNotice.get(), panel->Node_ResetCache.get()}) {
            // activeSelf is asked because the root is still inactive, so nothing would count as
            // active in the hierarchy.
            if (node->activeSelf()) shown.push_back(node->name());
        }
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << static_cast<int>(c.state);
        if (c.state == State::SERVER_LIST) {
            ASSERT_TRUE(blur.hasCapture());
            ASSERT_NE(blur.backdrop(), nullptr);
            // The backdrop has to be the view's first child, ahead of its controls.
            EXPECT_EQ(panel->Node_SelectServer->transform()->GetChild(0)->gameObject(), blur.backdrop());
        }
        if (c.state == State::SERVER_LOGIN) {
            EXPECT_FALSE(blur.hasCapture()) << "going back releases the capture";
        }
    }
    // A second mount on the same object adds no second backdrop; without a capture none.
    blur.Snapshot();
    blur.Mount(panel->Node_SelectServer.get(), 0);
    // The count is taken after the first mount, so it already includes the backdrop. The second
    // mount must leave it unchanged.
    const int children = panel->Node_SelectServer->transform()->childCount();
    blur.Mount(panel->Node_SelectServer.get(), 0);
    EXPECT_EQ(panel->Node_SelectServer->transform()->childCount(), children);
    // After the removal there is no capture left, so mounting on a different object has nothing to
    // add.
    blur.Remove(0);
    engine::GameObject* other = Child(root, "Other");
    blur.Mount(other, 0);
    EXPECT_EQ(other->transform()->childCount(), 0);
}

TEST_F(LoginPanelTest, FirstShowingLogsInThroughTheSdkThenShowsTheMainView) {
    LoadServers({{1, 1}});
    root->SetActive(true);
    TickFrames(8);
    EXPECT_EQ(Logins(), 1);
    // The stored result of the SDK login is what lets the panel leave the SDK view for the main
    // one.
    EXPECT_TRUE(qv::SDKManager::loginSDKCBInfo);
    EXPECT_EQ(panel->loginState(), State::INITIAL);
    EXPECT_TRUE(panel->Node_SwitchServer->activeSelf());
    EXPECT_FALSE(panel->Node_Sdk_Login_UI->activeSelf());
    EXPECT_EQ(panel->selectServerId(), 1);
}

TEST_F(LoginPanelTest, FailedSdkLoginWaitsForTheRetryButtonNotForAResume) {
    qv::DeviceStandIn::Reply failing;
    failing.resultCode = 202;
    // The failing answer has to be in place before the panel is activated, as the start makes its
    // request on its own.
    device.Script("NotifyLogin", failing);
    LoadServers({{1, 1}});
    root->SetActive(true);
    TickFrames(8);
    EXPECT_EQ(Logins(), 1);
    EXPECT_TRUE(UI_Login_Panel_Update::s_bSdkLoginFailed);
    EXPECT_EQ(panel->loginState(), State::SDKLOGIN);
    EXPECT_TRUE(panel->Node_Sdk_Login_UI->activeSelf());
    EXPECT_TRUE(panel->Button_Sdk_Login->activeSelf());
    EXPECT_FALSE(panel->Node_OpenNotice->activeSelf());

    // A pause followed by a resume is what normally starts a login again. After a failure it must
    // not, or the request would be repeated without the player asking for it.
    engine::Application::NotifyPause(true);
    engine::Application::NotifyPause(false);
    TickFrames(60);
    EXPECT_EQ(Logins(), 1) << "a resume after a failure makes no request";

    // A default reply is a success, so the retry can go through.
    device.Script("NotifyLogin", qv::DeviceStandIn::Reply{});
    panel->OnClickLoginRetry();
    // The button disappears with the press itself, before any frame, so it cannot be pressed twice
    // for one request.
    EXPECT_FALSE(panel->Button_Sdk_Login->activeSelf());
    TickFrames(4);
    EXPECT_EQ(Logins(), 2);
    EXPECT_EQ(panel->loginState(), State::INITIAL);
    EXPECT_TRUE(panel->Node_SwitchServer->activeSelf());
}

TEST_F(LoginPanelTest, PendingReloginWaitsHalfAnUnscaledSecondAfterAResume) {
    // Set before activation, since the start decides from it whether to log in at once.
    qv::SDKManager::hasReceiveRelogin = true;
    LoadServers({{1, 1}});
    root->SetActive(true);
    TickFrames(8);
    EXPECT_EQ(Logins(), 0) << "a pending relogin without a login result asks nothing";
    EXPECT_EQ(panel->loginState(), State::SDKLOGIN);
    EXPECT_TRUE(panel->Node_Sdk_Login_UI->activeSelf());

    engine::Time::timeScale = 0.0f;  // a stopped game clock must not hold the retry
    engine::Application::NotifyPause(false);
    // Twenty frames of 0.02 s make 0.4 s, short of the half second, so there is no request yet.
    // The ten frames that follow bring it to 0.6 s, and the request is made in between.
    TickFrames(20, 0.02);  // 0.4 s
    EXPECT_EQ(Logins(), 0);
    TickFrames(10, 0.02);
    EXPECT_EQ(Logins(), 1);
    // The time scale is global and has to be put back, or later tests would run on a stopped
    // clock.
    engine::Time::timeScale = 1.0f;
}

TEST_F(LoginPanelTest, StartUpDependsOnAPendingReloginAndAStoredLoginResult) {
    struct Case {
        const char* name;
        bool relogin;
        bool result;
        int logins;
        State state;
        bool noticeShown;
    };
    // A pending relogin suppresses the request in both rows that have one, and the stored result
    // then decides the view: without it the panel waits in the SDK view, with it the main view
    // opens directly. The daily notice needs a login made in this start, so the kept result does
    // not bring it up.
    const std::vector<Case> cases = {
        {"no relogin pending: the SDK login starts at once", false, false, 1, State::INITIAL, true},
        {"relogin pending without a result: the SDK view waits", true, false, 0, State::SDKLOGIN, false},
        {"relogin pending with a result: nothing is asked", true, true, 0, State::INITIAL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Loaded after the set-up and before activation, so a notice is available in all three
        // cases and its absence can only come from the start-up path.
        ASSERT_TRUE(qv::NoticeManager::Instance().Load(std::string(R"([{"type": 3, "show": 1, "content": "today"}])")));
        qv::SDKManager::isShouldRelogin = c.relogin;
        // Any non-empty result will do here: the panel checks that there is one.
        if (c.result) qv::SDKManager::loginSDKCBInfo = std::string(R"({"id": "kept"})");
        LoadServers({{1, 1}});
        root->SetActive(true);
        TickFrames(8);
        EXPECT_EQ(Logins(), c.logins);
        EXPECT_EQ(panel->loginState(), c.state);
        EXPECT_EQ(panel->Node_Sdk_Login_UI->activeSelf(), c.state == State::SDKLOGIN);
        EXPECT_EQ(panel->Node_SwitchServer->activeSelf(), c.state == State::INITIAL);
        const bool notice = std::any_of(panelRequests.begin(), panelRequests.end(),
                                        [](const std::string& p) { return p.find("Notice") != std::string::npos; });
        EXPECT_EQ(notice, c.noticeShown) << "the daily notice follows a successful SDK login only";
    }
}

TEST_F(LoginPanelTest, EnterHandsTheSdkResultToTheLoginManager) {
    int rechecks = 0;
    qv::LoginManager* login = StartedWithOneServer(rechecks);
    ASSERT_EQ(Logins(), 1);
    ASSERT_TRUE(qv::SDKManager::loginSDKCBInfo);
    // Cleared after the start, so the check at the end covers the lines written by the press.
    log.Clear();
    panel->OnServerLoginButtonClick();
    EXPECT_EQ(login->Account, "undefined");
    // On the SDK road the whole login result travels in the password field, and the account holds
    // the fixed word "undefined". That is why the result must not appear in the log.
    EXPECT_EQ(login->Password, *qv::SDKManager::loginSDKCBInfo);
    EXPECT_EQ(panel->sdkLoginCount(), 0);
    EXPECT_EQ(rechecks, 1) << "the login road starts once";
    EXPECT_EQ(Logins(), 1) << "a held result needs no new request";
    EXPECT_FALSE(log.Contains(*qv::SDKManager::loginSDKCBInfo)) << "the login result is never logged";
    // The slot refers to the local counter and must be emptied before the counter goes away.
    qv::LoginManager::links().reCheckResUpdate = nullptr;
}

TEST_F(LoginPanelTest, APressWithoutAnSdkResultMakesAtMostSixRequests) {
    int rechecks = 0;
    qv::LoginManager* login = StartedWithOneServer(rechecks);
    ASSERT_EQ(Logins(), 1);
    // The SDK answers every request with success but the result is gone by the time the panel
    // looks at it.
    const int handler = engine::Debug::AddHandler([](engine::LogType, const std::string& message) {
        if (message == "SDK login game start") qv::SDKManager::loginSDKCBInfo.reset();
    });
    panel->OnServerLoginButtonClick();
    TickFrames(30);
    // One request from the start and six from the press. The limit ends a loop that would
    // otherwise go on for as long as the SDK answers without a result.
    EXPECT_EQ(Logins(), 1 + 6);
    EXPECT_EQ(panel->sdkLoginCount(), 6);
    EXPECT_EQ(rechecks, 0);
    EXPECT_EQ(login->Account, "");
    EXPECT_EQ(panel->loginState(), State::INITIAL);

    // The next press starts a new count.
    panel->OnServerLoginButtonClick();
    TickFrames(30);
    // The counter starts again with the press, so six more requests follow: 1 + 6 + 6 = 13.
    EXPECT_EQ(Logins(), 1 + 12);
    // The log handler is global and would drop the login results of later tests.
    engine::Debug::RemoveHandler(handler);
    qv::LoginManager::links().reCheckResUpdate = nullptr;
}

TEST_F(LoginPanelTest, AccountFormRemembersThePasswordOnlyWhenAsked) {
    auto* login = engine::GameObject::Create("LoginManager")->AddComponent<qv::LoginManager>();
    qv::LoginManager::links().reCheckResUpdate = [] { return LoginPanelEndlessRecheck(); };
    LoadServers({{1, 1}});
    ASSERT_TRUE(panel->BuildServerChoice());
    // The order is essential: the first round stores the password, so the second shows that an
    // unticked box also removes one that was kept before.
    for (bool remember : {true, false}) {
        SCOPED_TRACE(remember);
        panel->InputField_Account->SetText("someone");
        panel->InputField_Password->SetText("secret-pw");
        panel->Toggle_RemPassword->SetIsOn(remember);
        log.Clear();
        panel->OnLoginButtonClick();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(engine::PlayerPrefs::GetString("Account", ""), "someone");
        EXPECT_EQ(engine::PlayerPrefs::GetInt("IsRemberPassword", -1), remember ? 1 : 0);
        EXPECT_EQ(engine::PlayerPrefs::HasKey("Password"), remember);
        if (remember) {
            EXPECT_EQ(qv::RememberedLogin::Password(), "secret-pw");
            // The raw stored value is searched for the plain password, while the line before reads
            // it back through RememberedLogin.
            EXPECT_EQ(engine::PlayerPrefs::GetString("Password", "").find("secret-pw"), std::string::npos)
                << "stored only in protected form";
        }
        EXPECT_EQ(login->Account, "someone");
        EXPECT_EQ(login->Password, "secret-pw");
        EXPECT_FALSE(log.Contains("secret-pw")) << "the password is never logged";
    }
    qv::LoginManager::links().reCheckResUpdate = nullptr;
}

TEST_F(LoginPanelTest, LogoFollowsReviewModeThePackagePictureAndTheLogoId) {
    struct Case {
        const char* name;
        bool review;
        std::string loginLogoImg;  // the package configuration's login logo
        bool isImage;
        bool hidden;
    };
    // Review mode is asked first and wins over a valid logo id. A value that is not a number is
    // taken as a picture file, and a number is an id: negative for no logo, 0 for the template,
    // positive for a sprite.
    const std::vector<Case> cases = {
        {"review mode shows none", true, "1", false, true},
        {"a package picture", false, "logo.png", true, false},
        {"LogoID -1 shows none", false, "-1", false, true},
        {"LogoID 0 copies the logo template", false, "0", false, false},
        {"a positive LogoID is a sprite of UIOther", false, "1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WriteClientConfig("1.0.0.1");
        AddScreenReferences();
        std::vector<std::string> pictures;
        // The call returns the slot itself, so the assignment replaces the picture loader.
        // Returning true reports the picture as set without needing a file.
        qv::PackageCustomSystem::PackageCustomCfgMgr::SetImageByLocalPath() = [&pictures](engine::Object*,
                                                                                          const std::string& path) {
            pictures.push_back(path);
            return true;
        };
        WritePackageConfig(R"({"loginLogoImg": ")" + c.loginLogoImg + R"("})");
        if (c.review) qv::FrameLinks::Get().isReviewMode = [] { return true; };
        LoadServers({{1, 1}});
        panel->InitPanel();
        EXPECT_EQ(panel->logoIsImage(), c.isImage);
        EXPECT_EQ(panel->logoHidden(), c.hidden);
        EXPECT_EQ(panel->Obj_LogoImg->activeSelf(), c.isImage);
        // The template root is shown only when neither of the other two outcomes applies, so
        // image, template and hidden exclude one another.
        EXPECT_EQ(panel->Obj_LogoRoot->activeSelf(), !c.isImage && !c.hidden);
        EXPECT_EQ(pictures.size(), c.loginLogoImg == "logo.png" ? 1u : 0u);
        qv::FrameLinks::Get().isReviewMode = nullptr;
    }
}

TEST_F(LoginPanelTest, InitialisationEndsWithTheScriptHookAndTheLoginMusic) {
    std::vector<std::pair<int, int>> sounds;
    qv::RenderLinks::Get().playSoundOnce = [&sounds](int32_t type, int32_t id) { sounds.emplace_back(type, id); };
    WriteClientConfig("1.0.0.1");
    WritePackageConfig(R"({"sdkid": 7})");
    LoadServers({{1, 1}});
    panel->InitPanel();
    EXPECT_EQ(sounds, (std::vector<std::pair<int, int>>{{0, 6}})) << "background music 6";
    ASSERT_EQ(ScriptCallNames(), (std::vector<std::string>{"UICtrlManager.ParsePkgCfg"}));
    // Parsed without exceptions: invalid text gives a discarded value, which the next assertion
    // reports as a normal failure.
    const auto cfg = nlohmann::json::parse(ScriptCalls()[0].texts.at(1), nullptr, false);
    ASSERT_TRUE(cfg.is_object());
    EXPECT_EQ(cfg.value("sdkid", 0), 7);

    // Without a visible server the initialisation stops before both.
    TearDown();
    SetUp();
    sounds.clear();
    qv::RenderLinks::Get().playSoundOnce = [&sounds](int32_t type, int32_t id) { sounds.emplace_back(type, id); };
    LoadServers({{1, 5}});
    panel->InitPanel();
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(ScriptCallNames().empty());
    // The view nodes stay hidden as well, because there is no server to show in them.
    EXPECT_FALSE(panel->Node_SwitchServer->activeSelf());
    qv::RenderLinks::Get().playSoundOnce = nullptr;
}

TEST_F(LoginPanelTest, NoVisibleServerOffersBuiltInBox103WhoseOkGoesBackToTheUpdateCheck) {
    engine::GameObject::Create("LoginManager")->AddComponent<qv::LoginManager>();
    LoadServers({{1, 5}});
    ASSERT_FALSE(panel->BuildServerChoice());
    ASSERT_EQ(boxRequests.size(), 1u);
    EXPECT_EQ(boxRequests[0].content, qv::ResourcesLinks::GetText(103));
    // The box has no cancel: without a visible server the only way on is back to the update check.
    EXPECT_FALSE(boxRequests[0].showCancel);
    ASSERT_TRUE(boxRequests[0].onOk);
    // The number of device calls before the press. The search below starts there, so an earlier
    // logout cannot satisfy it.
    const size_t before = device.ActivityMethods().size();
    boxRequests[0].onOk();
    EXPECT_EQ(boxCloses, 1);
    const auto methods = device.ActivityMethods();
    EXPECT_NE(std::find(methods.begin() + static_cast<long>(before), methods.end(), "Logout"), methods.end())
        << "the return to the update check logs the SDK out first";
}

TEST_F(LoginPanelTest, VersionLineEndsWithHint41) {
    // The version line gets its last number from BuildOf, so "1.0.3", which has three parts, shows
    // build 0.
    for (const auto& [version, build] :
         std::vector<std::pair<std::string, std::string>>{{"1.0.0.1", "1"}, {"1.0.3", "0"}}) {
        TearDown();
        SetUp();
        WriteClientConfig(version);
        panel->Text_VersionNumber = Add<engine::Text>(root, "Text_VersionNumber");
        panel->ShowVersionText();
        EXPECT_EQ(panel->Text_VersionNumber->text(),
                  "v" + qv::Client::Version() + " build " + build + " " +
                      qv::LanguageService::Instance().GetFromFile(qv::TextType::HINT, 41));
    }
}

TEST_F(LoginPanelTest, PrivacyTextAndItsLinkReachTheScripts) {
    AddScreenReferences();
    // No package text is configured yet, so the panel falls back to interface text 812. The second
    // call shows that a configured text replaces it.
    panel->SetPrivacyInfo();
    EXPECT_EQ(panel->Text_PrivacyText->text(),
              qv::LanguageService::Instance().GetFromFile(qv::TextType::INTERFACE, 812));
    WritePackageConfig(R"({"privacyDesc": "Read <a href=terms>these</a>."})");
    panel->SetPrivacyInfo();
    EXPECT_EQ(panel->Text_PrivacyText->text(), "Read <a href=terms>these</a>.");

    // Enabled, the panel listens to the link clicks; a click goes to EventManager.OnGlobalEvent.
    root->SetActive(true);
    // Raises the event the way a click on the link would. The argument is the href value, not the
    // visible words.
    panel->Text_PrivacyText->onHrefClick.Invoke("terms");
    ASSERT_EQ(ScriptCalls().size(), 1u);
    EXPECT_EQ(ScriptCalls()[0].function, "EventManager.OnGlobalEvent");
    // The script receives the event name first, then the function name and its single argument.
    EXPECT_EQ(ScriptCalls()[0].texts, (std::vector<std::string>{"OnCallUIPrivacyFunction", "OnHrefClick", "terms"}));
    // Other argument counts pass the name only.
    UI_Login_Panel_Update::CallLuaFunction("Other", {"a", "b"});
    EXPECT_EQ(ScriptCalls().back().texts, (std::vector<std::string>{"OnCallUIPrivacyFunction", "Other"}));
    // Disabled, it stops listening.
    ScriptCalls().clear();
    root->SetActive(false);
    // The same click once more. An empty list shows that disabling the panel removed its listener.
    panel->Text_PrivacyText->onHrefClick.Invoke("terms");
    EXPECT_TRUE(ScriptCalls().empty());
}

TEST_F(LoginPanelTest, NoticeButtonShowsTheNoticeForcedOrTellsThereIsNone) {
    panel->OnOpenNotice();
    // With no notice loaded the press calls the script hint and requests no panel. With one loaded
    // it is the reverse, so the player gets exactly one of the two answers.
    EXPECT_EQ(ScriptCallNames(), (std::vector<std::string>{"UICtrlManager.ShowNoLoginNoticeHint"}));
    EXPECT_TRUE(panelRequests.empty());

    ScriptCalls().clear();
    ASSERT_TRUE(qv::NoticeManager::Instance().Load(std::string(R"([{"type": 3, "show": 1, "content": "today"}])")));
    panel->OnOpenNotice();
    ASSERT_EQ(panelRequests.size(), 1u);
    EXPECT_NE(panelRequests[0].find("Notice"), std::string::npos) << panelRequests[0];
    EXPECT_TRUE(ScriptCalls().empty());
}

TEST_F(LoginPanelTest, ResetCacheWipesTheCacheThenReturnsToTheUpdateCheck) {
    engine::GameObject::Create("LoginManager")->AddComponent<qv::LoginManager>();
    qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::Create();
    // A file below a subfolder of the cache, so the wipe has to go into folders to remove it.
    const std::string cached = module->DPath_Url_WithPlatformNameWithBackSlant() + "sub/old.vanta3d";
    std::filesystem::create_directories(std::filesystem::path(cached).parent_path());
    ASSERT_TRUE(engine::Files::WriteFileAtomic(cached, "old"));

    panel->OnResetCache();
    ASSERT_EQ(boxRequests.size(), 1u);
    EXPECT_EQ(boxRequests[0].content, qv::LanguageService::Instance().GetFromFile(qv::TextType::INTERFACE, 521));
    EXPECT_TRUE(boxRequests[0].showCancel);
    // Cancel only closes the box.
    boxRequests[0].onCancel();
    // Cancelling leaves the cached file and the SDK login as they were. The same recorded request
    // is then confirmed, which is why the close count below reaches 2.
    EXPECT_EQ(boxCloses, 1);
    EXPECT_TRUE(std::filesystem::exists(cached));
    EXPECT_EQ(Logins(), 0);

    // Counted before OK is pressed, so the logout found below is the one that press caused.
    const size_t before = device.ActivityMethods().size();
    boxRequests[0].onOk();
    EXPECT_FALSE(std::filesystem::exists(cached));
    EXPECT_TRUE(std::filesystem::exists(module->DPath_Url_WithPlatformName())) << "the cache folder stays, empty";
    EXPECT_EQ(boxCloses, 2);
    const auto methods = device.ActivityMethods();
    EXPECT_NE(std::find(methods.begin() + static_cast<long>(before), methods.end(), "Logout"), methods.end());
}

TEST_F(LoginPanelTest, CloseReleasesTheBackgroundSpriteAndClosesThroughTheFactory) {
    AddScreenReferences();
    auto texture = std::make_shared<engine::Texture2D>("bg", 4, 4);
    // The test keeps its own pointer to the sprite, so it can ask after the close whether the
    // asset was unloaded.
    auto sprite = engine::Sprite::Create(texture, engine::Rect{0, 0, 4, 4});
    panel->Image_LoginBG->SetSprite(sprite);
    // This capture hides the fixture's `log` and holds only the lines written from here on.
    qvtest::LogCapture log;
    panel->CloseUI();
    // The panel never started, so it requested no logo template; releasing one anyway would leave
    // this line in the log.
    EXPECT_FALSE(log.Contains("[ReleaseResource]")) << "a panel closed before its start asked for no logo to release";
    EXPECT_EQ(panel->Image_LoginBG->sprite(), nullptr);
    EXPECT_FALSE(sprite->IsValid()) << "the sprite asset is unloaded";
    ASSERT_EQ(closedPanels.size(), 1u);
    EXPECT_EQ(closedPanels[0].name, "ui_login_panel");
    EXPECT_FALSE(closedPanels[0].keep) << "the panel's template is released";
}

TEST_F(LoginPanelTest, ReviewModeSkipsThePrivacySetup) {
    AddScreenReferences();
    // The package does ask for consent, so the buttons are free in this half only because review
    // mode skips the step.
    WritePackageConfig(R"({"isShowPrivacy": 1})");
    qv::FrameLinks::Get().isReviewMode = [] { return true; };
    LoadServers({{1, 1}});
    root->SetActive(true);
    TickFrames(8);
    EXPECT_FALSE(panel->needPrivacy());
    EXPECT_EQ(panel->Text_PrivacyText->text(), "") << "no privacy text is set";
    EXPECT_TRUE(panel->logoHidden());
    EXPECT_TRUE(panel->Button_GameEnter->interactable());
    qv::FrameLinks::Get().isReviewMode = nullptr;

    // Outside review mode the same package gates the buttons until consent is given.
    TearDown();
    SetUp();
    AddScreenReferences();
    // Written again because the case starts from a new set-up. Apart from review mode the
    // conditions match the first half.
    WritePackageConfig(R"({"isShowPrivacy": 1})");
    LoadServers({{1, 1}});
    root->SetActive(true);
    TickFrames(8);
    EXPECT_TRUE(panel->needPrivacy());
    EXPECT_FALSE(panel->Button_GameEnter->interactable());
    // The toggle is changed through its own event, so this also covers the listener the panel adds
    // when it is enabled.
    panel->Toggle_Privacy->SetIsOn(true);
    EXPECT_TRUE(panel->Button_GameEnter->interactable()) << "the toggle's change reaches the panel";
}

TEST_F(LoginPanelTest, BuiltColumnsOfSixOptionsStayFixedAndOfSevenScroll) {
    struct Case {
        int groups;
        float height;
        bool scrolls;
    };
    // The my-servers option counts as well: five groups make six options, which fit in 480, and
    // six groups make seven, which need 510 and scroll.
    for (const Case& c : std::vector<Case>{{5, 480.0f, false}, {6, 510.0f, true}}) {
        TearDown();
        SetUp();
        std::vector<std::pair<int, int>> servers;
        // One server for each group, with the first id of the group: 1, 9, 17 and so on. A single
        // server is enough for a group to get its option.
        for (int g = 0; g < c.groups; ++g) servers.push_back({g * 8 + 1, 1});
        LoadServers(servers);
        ASSERT_TRUE(panel->BuildServerChoice());
        EXPECT_EQ(panel->serverOptions().size(), static_cast<size_t>(c.groups + 1));
        EXPECT_FLOAT_EQ(panel->Content_OptionScrollView->sizeDelta().y, c.height) << c.groups;
        EXPECT_EQ(panel->ScrollView_Option->enabled(), c.scrolls) << c.groups;
    }
}

}  // namespace
}  // namespace qvtest
