// Start-up: the thirteen managers in their order under their names, once; existing components
// moved under "GameManager"; the boot component; the status view.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/ui/GUI.h"
#include "frame/AppConst.h"
#include "frame/AppView.h"
#include "frame/Facade.h"
#include "frame/FrameRegistry.h"
#include "frame/GameManager.h"
#include "frame/LuaManager.h"
#include "frame/Main.h"
#include "frame/ThreadManager.h"
#include "frame/TimerManager.h"
#include "tests/frame/FrameFixture.h"

namespace qvtest {
namespace {

using qv::AppFacade;

// The names under which the facade holds the managers. The next list gives the component type at
// the same position, so both must change together. Name and type can differ: "TimeManager" is held
// by a TimerManager.
const std::vector<std::string> kManagerOrder = {"LoginManager",   "LuaManager",  "SceneScheduler",  "BundleManager",
                                                "PanelManager",   "TimeManager", "ResourceManager", "ThreadManager",
                                                "GameManager",    "UserInput",   "AudioMgr",        "PushMgr",
                                                "DownloadManager"};

// The type of each manager in creation order, as its components sit on the host.
const std::vector<std::string> kComponentOrder = {
    "StandIn:LoginManager",    "FakeScriptHost",       "StandIn:SceneScheduler",
    "StandIn:BundleManager",   "StandIn:PanelManager", "TimerManager",
    "StandIn:ResourceManager", "ThreadManager",        "GameManager",
    "StandIn:UserInput",       "StandIn:AudioMgr",     "StandIn:PushMgr",
    "StandIn:DownloadManager"};

// Skips components that are no managers, such as Main on the same host, so a host made by the boot
// component and one made by hand can be compared with the same list.
std::vector<std::string> ManagerComponents(engine::GameObject* host) {
    std::vector<std::string> out;
    for (engine::Component* c : host->components()) {
        if (dynamic_cast<qv::Manager*>(c)) out.push_back(c->TypeName());
    }
    return out;
}

class StartUpTest : public FrameTest {};

TEST_F(StartUpTest, CreatesTheThirteenManagersInOrderUnderTheirNamesOnce) {
    RegisterNeighbours();
    // The host is made by hand, so this test runs StartUp() without the boot component.
    engine::GameObject::Create("GameManager");
    AppFacade& facade = AppFacade::Instance();
    facade.StartUp();

    engine::GameObject* host = engine::GameObject::Find("GameManager");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(facade.ManagerNames(), kManagerOrder);
    EXPECT_EQ(ManagerComponents(host), kComponentOrder);
    // Creation order as the stand-ins saw it.
    EXPECT_EQ(JournalWith("").size(), 9u);
    EXPECT_EQ(Journal().front(), "LoginManager:Awake");
    EXPECT_EQ(Journal().back(), "DownloadManager:Awake");
    for (const std::string& name : kManagerOrder) {
        auto* manager = facade.GetManager<engine::Component>(name);
        ASSERT_NE(manager, nullptr) << name;
        // All managers sit directly on the one host, not on objects of their own.
        EXPECT_EQ(manager->gameObject(), host) << name;
    }

    // The command is gone after the first run: a second start-up adds nothing.
    EXPECT_FALSE(facade.HasCommand(qv::NotiConst::START_UP));
    facade.StartUp();
    // The boot path is tried as well, with the host already there; it must not bring in a second
    // set of managers either.
    qv::Main::CreateGameManagerObj();
    EXPECT_EQ(facade.ManagerNames(), kManagerOrder);
    EXPECT_EQ(ManagerComponents(host), kComponentOrder);
    EXPECT_EQ(JournalWith("").size(), 9u);
}

// A manager that already exists in the scene is taken over with its object, so pointers held to it
// from before the start stay good.
TEST_F(StartUpTest, ExistingComponentOfAManagersTypeIsMovedUnderGameManager) {
    RegisterNeighbours();
    engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
    auto* timer = elsewhere->AddComponent<qv::TimerManager>();
    auto* login = engine::GameObject::Create("LoginRoot")->AddComponent<StandInManager<1>>();
    Journal().clear();

    qv::GameManager* gm = StartFrame();
    ASSERT_NE(gm, nullptr);
    engine::GameObject* host = engine::GameObject::Find("GameManager");

    AppFacade& facade = AppFacade::Instance();
    EXPECT_EQ(facade.GetManager<qv::TimerManager>(qv::ManagerName::Timer), timer);
    EXPECT_EQ(facade.GetManager<StandInManager<1>>(qv::ManagerName::LoginManager), login);
    // Moved, not copied: the objects now hang under the host and the host has no second one.
    EXPECT_EQ(elsewhere->transform()->parent(), host->transform());
    EXPECT_EQ(login->transform()->parent(), host->transform());
    // The host itself holds no timer and the search through its children finds one, so the only
    // timer is the one on the moved object.
    EXPECT_EQ(host->GetComponents<qv::TimerManager>().size(), 0u);
    EXPECT_EQ(host->GetComponentsInChildren<qv::TimerManager>().size(), 1u);
    EXPECT_TRUE(JournalWith("LoginManager:").empty());
}

TEST_F(StartUpTest, BootComponentStartsTheFacadeWhenItStarts) {
    RegisterNeighbours();
    // Makes sure that the host found below was created by the boot call.
    ASSERT_EQ(engine::GameObject::Find("GameManager"), nullptr);
    qv::Main::CreateGameManagerObj();

    engine::GameObject* host = engine::GameObject::Find("GameManager");
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->GetComponent<qv::Main>(), nullptr);
    EXPECT_TRUE(AppFacade::Instance().ManagerNames().empty()) << "started before Main's start";

    // Creating the object only attaches Main; its start runs in this first tick and brings up the
    // facade.
    Tick();
    EXPECT_EQ(AppFacade::Instance().ManagerNames(), kManagerOrder);
    EXPECT_EQ(ManagerComponents(host), kComponentOrder);
}

// Start-up must work without any subsystem: a name nobody registered a type for gets an
// UnclaimedManager and a log line, so the name order stays complete.
TEST_F(StartUpTest, UnclaimedNamesAreHeldByEmptyManagers) {
    // No subsystem registered: the frame's own managers are real, the others hold their place.
    StartFrame();
    AppFacade& facade = AppFacade::Instance();
    EXPECT_EQ(facade.ManagerNames(), kManagerOrder);
    EXPECT_NE(facade.GetManager<qv::LuaManager>(qv::ManagerName::Lua), nullptr);
    EXPECT_NE(facade.GetManager<qv::GameManager>(qv::ManagerName::Game), nullptr);
    for (const char* name : {"LoginManager", "SceneScheduler", "BundleManager", "PanelManager", "ResourceManager",
                             "UserInput", "AudioMgr", "PushMgr", "DownloadManager"}) {
        // The lookup is typed, so a non-null result shows that the placeholder itself holds the
        // name and not some other manager.
        EXPECT_NE(facade.GetManager<qv::UnclaimedManager>(name), nullptr) << name;
        EXPECT_TRUE(log.Contains(std::string("manager \"") + name + "\"")) << name;
    }
    auto* gm = facade.GetManager<qv::GameManager>(qv::ManagerName::Game);
    // The game manager lists its modules in this order even when no subsystem is registered, both
    // script timers at the end.
    EXPECT_EQ(gm->GameModuleNames(),
              (std::vector<std::string>{"PoolModule", "MessageManager", "RoleController", "CameraModule",
                                        "TimelineModule", "ScalableScriptTimer", "NormalScriptTimer"}));
}

TEST_F(StartUpTest, StatusViewOnlyOnGlobalGeneratorAndShowsUpdateMessages) {
    RegisterNeighbours();
    StartFrame();
    // This session has no "GlobalGenerator" object, so start-up attaches no status view anywhere.
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<qv::AppView>().empty());

    // A second session with the generator object present.
    engine::Runtime::Initialize();
    RegisterNeighbours();
    // Has to exist before StartFrame(), because the view is attached during start-up.
    engine::GameObject* generator = engine::GameObject::Create("GlobalGenerator");
    StartFrame();
    auto* view = generator->GetComponent<qv::AppView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(AppFacade::Instance().ManagerNames(), kManagerOrder);

    AppFacade& facade = AppFacade::Instance();
    // The view turns the message body into text: a string is shown as it is, the number 42 becomes
    // "42" and a missing body gives an empty line. DISPATCH_MESSAGE is not one of its messages and
    // leaves the old text standing.
    facade.SendMessageCommand(qv::NotiConst::UPDATE_PROGRESS, std::string("12.50 kb/s"));
    EXPECT_EQ(view->statusText(), "12.50 kb/s");
    facade.SendMessageCommand(qv::NotiConst::DISPATCH_MESSAGE, std::string("ignored"));
    EXPECT_EQ(view->statusText(), "12.50 kb/s");
    facade.SendMessageCommand(qv::NotiConst::UPDATE_MESSAGE, 42);
    EXPECT_EQ(view->statusText(), "42");
    facade.SendMessageCommand(qv::NotiConst::UPDATE_DOWNLOAD);
    EXPECT_EQ(view->statusText(), "");

    // The immediate-mode pass: the status line, then five hints, the fourth wider.
    facade.SendMessageCommand(qv::NotiConst::UPDATE_EXTRACT, std::string("extracting"));
    std::vector<qv::AppView::Label> labels = view->OnGUI();
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0].rect, engine::Rect(10, 120, 960, 50));
    EXPECT_EQ(labels[0].text, "extracting");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Label 0 is the status line, so hint i is at i + 1. The hints are 20 units apart: for i =
        // 3 the top is 60 and the width 900 instead of 500.
        EXPECT_EQ(labels[i + 1].rect, engine::Rect(10, 20.0f * i, i == 3 ? 900.0f : 500.0f, 50));
        EXPECT_FALSE(labels[i + 1].text.empty());
    }
    // Every GUI pass draws them as labels, while the view is enabled.
    engine::GUI::RunPasses();
    const std::vector<engine::GUIRecord>& drawn = engine::GUI::Drawn();
    // OnGUI() returned the labels to the test above without adding to this list; after one pass it
    // holds each label once, in the same order.
    ASSERT_EQ(drawn.size(), labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].kind, engine::GUIRecord::Kind::Label);
        EXPECT_EQ(drawn[i].position, labels[i].rect);
        EXPECT_EQ(drawn[i].text, labels[i].text);
    }
    view->SetEnabled(false);
    engine::GUI::RunPasses();
    // An empty list means two things: a disabled view draws nothing, and a pass does not keep the
    // records of the one before.
    EXPECT_TRUE(engine::GUI::Drawn().empty());
}

TEST_F(StartUpTest, LazyMainFromSceneDataActivatesBothObjectsAfterTwoSecondsOfGameTime) {
    // Must come before the scene is built, since the text names the component type only by its
    // string.
    qv::Main::RegisterComponents();
    // The component refers to ids 2 and 3, which belong to children that come later in the same
    // text, so the references can only be filled in once those objects exist.
    const nlohmann::json scene = nlohmann::json::parse(R"({
        "name": "Root",
        "components": [{"type": "LazyMain", "data": {"gameManager": {"ref": 2}, "skillObj": {"ref": 3}}}],
        "children": [
            {"name": "GameRoot", "id": 2, "active": false},
            {"name": "Skill", "id": 3, "active": false}
        ]
    })");
    engine::GameObject* root = engine::ObjectTree::Build(scene);
    ASSERT_NE(root, nullptr);
    auto* lazy = root->GetComponent<qv::LazyMain>();
    ASSERT_NE(lazy, nullptr);
    // Checked before any use below, as an unresolved reference would otherwise be followed.
    ASSERT_TRUE(lazy->gameManager);
    ASSERT_TRUE(lazy->skillObj);
    EXPECT_EQ(lazy->gameManager->name(), "GameRoot");
    EXPECT_EQ(lazy->skillObj->name(), "Skill");

    // Seven frames of 0.25 s stay under the two seconds, so both objects must still be inactive.
    TickFrames(7, 0.25);  // 1.75 s
    EXPECT_FALSE(lazy->skillObj->activeSelf());
    EXPECT_FALSE(lazy->gameManager->activeSelf());
    // Twelve frames in all make 3 s, well past the two seconds, so the check does not hang on the
    // exact frame of the change.
    TickFrames(5, 0.25);
    EXPECT_TRUE(lazy->skillObj->activeSelf());
    EXPECT_TRUE(lazy->gameManager->activeSelf());

    // The same data written back.
    nlohmann::json written = engine::ObjectTree::Write(root);
    // Only the presence of a reference is checked, not its number, so the writer may number the
    // objects differently from the text that was read.
    const nlohmann::json& data = written["components"][0]["data"];
    EXPECT_TRUE(data["gameManager"].contains("ref"));
    EXPECT_TRUE(data["skillObj"].contains("ref"));
}

TEST_F(StartUpTest, ScenesNameTheBootComponents) {
    qv::Main::RegisterComponents();
    for (const char* type : {"Main", "LazyMain", "AppView"}) {
        EXPECT_TRUE(engine::ComponentRegistry::Has(type)) << type;
        // Creates the component by name alone, without a scene object. Its own type name must
        // equal the registered one, or the same component would go by two names.
        auto component = engine::ComponentRegistry::Create(type);
        ASSERT_NE(component, nullptr) << type;
        EXPECT_EQ(component->TypeName(), type);
    }
}

}  // namespace
}  // namespace qvtest
