// The update screen made from the sample package's template: its layout and text routing by
// state, the loading-image rotation, and the connect task against a local file server (the step
// lasting at least a second with the bar held at 0.9, the review variant, a restart stopping the
// running chain).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/WebRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "foundation/Client.h"
#include "foundation/DebugConfig.h"
#include "foundation/Util.h"
#include "frame/FrameLinks.h"
#include "launch/HttpDownloader.h"
#include "launch/LaunchManager.h"
#include "launch/LaunchSetup.h"
#include "launch/ResourceUpdateModule.h"
#include "launch/UI_ResUpdate_Panel_Update.h"
#include "resources/ResourcesLinks.h"
#include "tests/foundation/test_files.h"
#include "tests/launch/FileServerFixture.h"
#include "tests/launch/SamplePackage.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UiSetup.h"

namespace {

using namespace std::chrono_literals;
using qv::LaunchManager;
using qv::UI_ResUpdate_Panel_Update;
using State = qv::UIResUpdateStateEnum;

// Each test starts with the screen built from the package's template and already past its first
// frame, but with no connect task running. SetUp puts a small but complete launch chain on the
// local server: package.json, package_config.json, group.json, then the server list, notices and
// debug.json of group g_new. A test bends one of these files or one of the link stubs, calls
// StartConnectServer and moves the frames itself.
class UpdateScreenTest : public qvtest::FileServerTest {
protected:
    // The base set-up goes first because the steps below use its tempDir and server. A fatal
    // assertion in here keeps gtest from running the test body, so the tests use screen without a
    // null check.
    void SetUp() override {
        FileServerTest::SetUp();
        qvtest::UseSamplePackageCopy(tempDir);
        engine::Application::identifier = "com.test.pkg";
        qv::RegisterLaunchWithFrame();
        // The server's address is known only once it runs, so both configuration files are written
        // here, with the address spliced into the JSON text.
        ASSERT_TRUE(
            qvtest::WriteText(qv::Client::ConfigResourcePath(), R"({"FileServerUrl":")" + server->BaseUrl() + R"("})"));
        // The package's customisation names the file servers too, and wins when it loads.
        ASSERT_TRUE(qvtest::WriteText(tempDir + "/package/PkgCustomCfg.json",
                                      R"({"isShowPrivacyWin": 0, "urls": ")" + server->BaseUrl() + R"("})"));
        qv::Client::SetClientVersion("1.3.0.0");
        WriteFile("package.json", R"([{"id": 7, "packages": ["com.test.pkg"]}])");
        WriteFile("package_config.json", R"([])");
        WriteFile("group.json", R"([{"id": 2, "name": "new", "version": "1.3", "group": "g_new",
                                      "channels": [{"id": 51007, "urls": []}]}])");
        WriteFile("g_new/server_list.json", R"({"servers": []})");
        WriteFile("g_new/notice.json", "[]");
        WriteFile("g_new/debug.json", R"({"config_type": "normal"})");
        auto& links = qv::ResourcesLinks::Get();
        // The stub only records. Nothing answers a box until a test calls boxOk, so a task waiting
        // for OK stays waiting. Just the latest callback is kept: with two boxes shown, boxOk
        // answers the second.
        links.showOkBox = [this](const std::string& text, std::function<void()> ok) {
            boxes.push_back(text);
            boxOk = std::move(ok);
        };
        links.closeMessageBox = [this] { ++boxCloses; };
        // The id stays readable in the result, so a check for "text 104" is a check for text id
        // 104 and does not depend on the package's text tables.
        links.getText = [](int id) { return "text " + std::to_string(id); };
        // Accepting any bytes lets the chain go on with the empty server and notice lists served
        // above.
        LaunchManager::Instance().links.loadServerList = [](std::span<const uint8_t>) { return true; };
        LaunchManager::Instance().links.loadNotices = [](std::span<const uint8_t>) { return true; };

        auto prefab = engine::Resources::LoadTemplate(UI_ResUpdate_Panel_Update::PanelPath);
        ASSERT_TRUE(prefab) << "the sample package carries the update screen";
        engine::GameObject* object = prefab->Instantiate();
        ASSERT_TRUE(object);
        screen = object->GetComponent<UI_ResUpdate_Panel_Update>();
        ASSERT_TRUE(screen);
        Tick();  // its start: click bindings and loading images
    }
    // The stubs in ResourcesLinks capture this fixture, so the global is put back to an empty one
    // before the fixture is destroyed. Requests are aborted first, so that none is still running
    // while the rest is taken down. UseBlackBG is static and would carry over into the next test.
    void TearDown() override {
        engine::WebRequest::AbortAll();
        qv::ResourcesLinks::Get() = qv::ResourcesLinks{};
        UI_ResUpdate_Panel_Update::UseBlackBG = false;
        FileServerTest::TearDown();
    }

    // Looks at the object's own flag, not at its parents', so a child of a hidden parent can still
    // count as shown. A null object counts as hidden.
    static bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& c) {
        return c && c->gameObject()->activeSelf();
    }
    float Bar() const { return screen->Slider_ProcessBar->value(); }
    // Counts requests for exactly this path, with the leading slash added here: "package.json"
    // matches "/package.json". A repeated fetch counts again, which is how the tests tell one
    // chain run from two.
    int Asked(const std::string& path) const {
        const auto requests = server->RequestLog();
        return static_cast<int>(
            std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == "/" + path; }));
    }
    // Frames of `dt` until `done` holds; zero-length ones while a transfer is in flight.
    bool Step(const std::function<bool()>& done, double dt = 1.0 / 60.0) { return Drive(done, dt); }

    UI_ResUpdate_Panel_Update* screen = nullptr;
    std::vector<std::string> boxes;
    std::function<void()> boxOk;
    int boxCloses = 0;
};

// Checks for each state which of the four parts stay visible, including that a state hides what
// the one before it left on.
TEST_F(UpdateScreenTest, LayoutByState) {
    struct Case {
        State state;
        bool describe, detail, speed, bar;
    };
    const Case cases[] = {
        {State::None, false, false, false, false},        {State::ConnectServer, true, false, false, true},
        {State::FirstRunUnzip, true, true, false, true},  {State::VerifyFiles, true, true, false, true},
        {State::ResTryUpdate, true, false, false, true},  {State::ResUpdating, true, false, true, true},
        {State::ForceUpdate, false, false, false, false}, {State::CloseServer, false, false, false, false},
        {State::LoadResource, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Everything shown first, so that each state must hide what it does not show.
        screen->ChangeState(State::ResUpdating);
        // ResUpdating shows the description, the speed and the bar but not the file name, as its
        // own row says, so the file name is switched on by hand to complete the full screen.
        screen->Text_LoadingFileName->gameObject()->SetActive(true);
        screen->ChangeState(c.state);
        // A failing row is reported with the number of its state, since the expectations are the
        // same lines for each row.
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_EQ(screen->CurState(), c.state);
        EXPECT_EQ(Shown(screen->Text_LoadingDescribe), c.describe);
        EXPECT_EQ(Shown(screen->Text_LoadingFileName), c.detail);
        EXPECT_EQ(Shown(screen->Text_LoadingSpeed), c.speed);
        EXPECT_EQ(Shown(screen->m_ObjProcessBar.get()), c.bar);
    }

    // The review layout: the main content shown, the clear-cache button and the bar's frame hidden.
    screen->ChangeState(State::ReviewMode);
    EXPECT_EQ(screen->CurState(), State::ReviewMode);
    EXPECT_TRUE(Shown(screen->m_RootObjs.front().get()));
    EXPECT_TRUE(Shown(screen->Text_LoadingDescribe));
    EXPECT_FALSE(Shown(screen->m_ObjResetCache.get()));
    EXPECT_FALSE(Shown(screen->m_ObjProcessBarBase.get()));
    // No SetText call is made in this test, so the text comes from the state changes. 104 is also
    // the id that the connect task shows when it starts.
    EXPECT_EQ(screen->Text_LoadingDescribe->text(), "text 104");
}

// SetText always gets the same three strings here, and the current state decides which line
// receives them.
TEST_F(UpdateScreenTest, TextRoutingByState) {
    struct Case {
        State state;
        const char* describe;
        const char* detail;
        const char* speed;
    };
    // The second string moves with the state: "B" lands in the speed line under ResUpdating, in
    // the file-name line under ResTryUpdate and LoadResource, and nowhere under ConnectServer.
    // ForceUpdate drops the description too. The third string, "C", is not expected in any of
    // these rows.
    const Case cases[] = {
        {State::ConnectServer, "A", "", ""}, {State::ResUpdating, "A", "", "B"},  {State::ForceUpdate, "", "", ""},
        {State::ResTryUpdate, "A", "B", ""}, {State::LoadResource, "A", "B", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The lines are emptied before each row, because a text left by the previous state would
        // look like one routed by this state.
        for (auto* text :
             {screen->Text_LoadingDescribe.get(), screen->Text_LoadingFileName.get(), screen->Text_LoadingSpeed.get()})
            text->SetText("");
        screen->ChangeState(c.state);
        screen->SetText("A", "B", "C");
        EXPECT_EQ(screen->Text_LoadingDescribe->text(), c.describe);
        EXPECT_EQ(screen->Text_LoadingFileName->text(), c.detail);
        EXPECT_EQ(screen->Text_LoadingSpeed->text(), c.speed);
    }
}

TEST_F(UpdateScreenTest, LoadingImageOrderFromNames) {
    struct Case {
        std::vector<std::string> names;
        // Both results are positions in names, not the numbers inside the names. first is the
        // image whose number is zero or below, as img_0 at position 3, and -1 if there is none.
        int first;
        std::vector<int> order;
    };
    // In the last row "x_y_2" yields "y_2", which is no number, and "w_" and "v_2x" fail as well.
    // "z_-3" at position 2 becomes the first image. "7" has no "_" and is read whole, so position
    // 1 is all that is left for the order.
    const Case cases[] = {
        // Above 1 keeps the listing order, not the numbers' order; no number: skipped.
        {{"img_1", "img_3", "img_2", "img_0", "bg"}, 3, {0, 1, 2}},
        // Two numbered 1: the later one is shown first.
        {{"a_1", "b_1", "c_5"}, -1, {1, 0, 2}},
        // Only the part after the first "_" counts; a negative number is a first image too.
        {{"x_y_2", "7", "z_-3", "w_", "v_2x"}, 2, {1}},
    };
    for (const Case& c : cases) {
        auto result = UI_ResUpdate_Panel_Update::OrderLoadingImages(c.names);
        EXPECT_EQ(result.first, c.first) << c.names.front();
        EXPECT_EQ(result.order, c.order) << c.names.front();
    }
}

// Follows one rotation through its whole life, so each block starts from the image that the block
// before left on show.
TEST_F(UpdateScreenTest, LoadingImagesRotateByPeriodAndClick) {
    // The package's images, in listing order: LoadingImg_1, _2, _3.
    ASSERT_EQ(screen->LoadingSprites().size(), 3u);
    // The image numbered 1 goes to the front, and here it is already the first listed; the other
    // two keep their places.
    EXPECT_EQ(screen->LoadingImgOrder(), (std::vector<int>{0, 1, 2}));
    // An empty name means that no sprite has been set yet, which is the state until the first
    // change.
    auto shown = [this] {
        auto sprite = screen->Image_Loading->sprite();
        return sprite ? sprite->name() : std::string();
    };

    // Not started: neither time nor clicks change the image.
    TickFrames(200, 0.05);
    screen->OnButtonClick(screen->Button_LoadingImg->gameObject());
    EXPECT_EQ(shown(), "");

    // Period 0: only clicks advance the running rotation, and it wraps.
    screen->SetLoadingImageState(0, "", "", 0);
    screen->StartPlayLoadingImage(false);
    // Ten seconds pass in these frames. A period of 0 therefore means that the timer is off, not
    // that the image changes on each frame.
    TickFrames(200, 0.05);
    EXPECT_EQ(shown(), "");
    std::vector<std::string> seen;
    // Three images and four clicks: the fourth has to come round to LoadingImg_1 again.
    for (int i = 0; i < 4; ++i) {
        screen->OnButtonClick(screen->Button_LoadingImg->gameObject());
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"LoadingImg_1", "LoadingImg_2", "LoadingImg_3", "LoadingImg_1"}));
    screen->PausePlayLoadingImage();
    screen->OnButtonClick(screen->Button_LoadingImg->gameObject());
    EXPECT_EQ(shown(), "LoadingImg_1") << "paused: clicks change nothing";

    // Period 4: the first frame more than 4 s after the last change shows the next image.
    screen->SetLoadingImageState(0, "", "", 4);
    screen->StartPlayLoadingImage(false);
    // Four steps of 1.0 add up to exactly 4.0 in floating point, so this really tests the
    // boundary. The 0.01 that follows is what takes the time over the period.
    TickFrames(4, 1.0);
    EXPECT_EQ(shown(), "LoadingImg_1") << "exactly 4 s is not more than the period";
    Tick(0.01);
    EXPECT_EQ(shown(), "LoadingImg_2");

    // After a long pause, keeping the timer changes the image at once; restarting it waits a period.
    screen->PausePlayLoadingImage();
    TickFrames(10, 1.0);
    // With true the old timer mark stays in force, so the ten seconds spent paused count against
    // the period of 4 and the very next frame changes the image.
    screen->StartPlayLoadingImage(true);
    Tick(0.01);
    EXPECT_EQ(shown(), "LoadingImg_3");
    screen->PausePlayLoadingImage();
    TickFrames(10, 1.0);
    // With false the period starts anew. Three seconds are not enough; the further 1.5 make 4.5,
    // which is more than 4, and the order wraps from the third image to the first.
    screen->StartPlayLoadingImage(false);
    TickFrames(3, 1.0);
    EXPECT_EQ(shown(), "LoadingImg_3");
    Tick(1.5);
    EXPECT_EQ(shown(), "LoadingImg_1");
}

TEST_F(UpdateScreenTest, LinkButtonsOpenOnlyWebLinksAndShowOnlyWithAType) {
    auto* first = screen->Button_Jump[0]->gameObject();
    auto* second = screen->Button_Jump[1]->gameObject();
    EXPECT_FALSE(first->activeSelf()) << "link buttons start hidden";

    screen->SetShowJumpButton(true);
    EXPECT_FALSE(first->activeSelf()) << "type 0 keeps them hidden";
    // Type 1 allows the buttons to be shown. The two strings override the links of the first and
    // the second button in that order.
    screen->SetLoadingImageState(1, "", "ftp://files.example.com/qv", 2);
    screen->SetShowJumpButton(true);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());

    screen->OnButtonClick(first);
    screen->OnButtonClick(second);
    // Both buttons were clicked, yet a single address was opened.
    EXPECT_EQ(engine::Application::openedURLs(), (std::vector<std::string>{"https://social.example.com/qv"}))
        << "an empty override keeps the build's link; a link that is not http(s) stays closed";
}

// Covers the case where the chain is slower than the tween: the bar may run up to 0.9 but must not
// finish by itself.
TEST_F(UpdateScreenTest, ConnectStepLastsASecondAndHoldsTheBarUntilTheChainEnds) {
    // The chain's last file is held back until the test lets it go.
    server->SetFault("/g_new/debug.json", qvserver::FileFault::Gated());
    screen->StartConnectServer();
    EXPECT_EQ(screen->CurState(), State::ConnectServer);
    EXPECT_EQ(screen->Text_LoadingDescribe->text(), "text 104");
    EXPECT_FLOAT_EQ(Bar(), 0.0f);

    // The frames are counted only from the moment the held request has reached the server, so that
    // the chain is known to be stuck on its last file while the tween runs out.
    ASSERT_TRUE(Step([this] { return Asked("g_new/debug.json") == 1; }));
    TickFrames(70);  // more than the tween's second
    EXPECT_NEAR(Bar(), 0.9f, 1e-4) << "the bar waits at 0.9 for the chain";
    EXPECT_FALSE(LaunchManager::Instance().IsGetGroupOk);

    server->ReleaseGate("/g_new/debug.json", 1 << 20);
    // IsGetGroupOk was still false while debug.json was held, so it marks the end of the whole
    // chain, not just the choice of a group.
    ASSERT_TRUE(Step([] { return LaunchManager::Instance().IsGetGroupOk; }));
    TickFrames(10);
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
}

// The opposite case to the one above: the chain is faster than the tween, and the step must still
// last its full second.
TEST_F(UpdateScreenTest, FastChainStillTakesTheWholeSecond) {
    screen->StartConnectServer();
    ASSERT_TRUE(Step([] { return LaunchManager::Instance().IsGetGroupOk; }, 0.0));
    // The chain is done at once (no time has passed); the bar keeps tweening for a second.
    EXPECT_LT(Bar(), 0.9f);
    TickFrames(30);
    // Between the two bounds the bar is plainly moving: it has neither jumped to the end when the
    // chain finished nor stayed at the start.
    EXPECT_GT(Bar(), 0.3f);
    EXPECT_LT(Bar(), 0.9f);
    EXPECT_EQ(screen->CurState(), State::ConnectServer) << "the download step has not begun";
    TickFrames(45);
    EXPECT_NE(screen->CurState(), State::ConnectServer) << "after the second the road goes on";
}

// The new debug.json replaces the one from SetUp and must be in place before the task starts, as
// the chain reads it last.
TEST_F(UpdateScreenTest, ReviewVariantByConfigType) {
    WriteFile("g_new/debug.json", R"({"config_type": "ios_sp_2"})");
    screen->StartConnectServer();
    ASSERT_TRUE(Step([] { return LaunchManager::Instance().IsGetGroupOk; }));
    TickFrames(75);
    EXPECT_TRUE(qv::ResourceUpdateModule::GetIOSSPMode()) << "a type that contains ios_sp";
    // The log names the group by its folder g_new, from the "group" field, and not by its "name"
    // field, which is "new".
    EXPECT_TRUE(log.Contains("debug.json switches review mode on for group g_new"));
    EXPECT_TRUE(log.Contains("variantStr:ios_sp_2"));
    EXPECT_TRUE(log.Contains("IsIOSSPMode:"));
    // The sample package sets no review image: the image area is hidden.
    EXPECT_TRUE(log.Contains("未设置过审loading图,ChannelConfigInfo == null"));
    // The log line checked just before says that no loading image is set for review mode, which is
    // why the area is hidden.
    EXPECT_FALSE(Shown(screen->m_ObjNodeLoadingRoot.get()));
}

// Uses the files exactly as SetUp wrote them. Their config_type is "normal", which does not
// contain ios_sp, so the main content appears instead of the review variant.
TEST_F(UpdateScreenTest, OrdinaryVariantShowsTheMainContent) {
    EXPECT_FALSE(Shown(screen->m_RootObjs.front().get())) << "hidden until the chain has chosen a group";
    screen->StartConnectServer();
    ASSERT_TRUE(Step([] { return LaunchManager::Instance().IsGetGroupOk; }));
    TickFrames(75);
    EXPECT_TRUE(Shown(screen->m_RootObjs.front().get()));
    EXPECT_FALSE(qv::ResourceUpdateModule::GetIOSSPMode());
    EXPECT_EQ(screen->Text_Jump[0]->text(), "text 209");
    EXPECT_EQ(screen->Text_Jump[1]->text(), "text 210");
}

TEST_F(UpdateScreenTest, SecondConnectStopsTheFirst) {
    bool reachable = false;
    // The source reads the local flag on each call, so setting reachable later brings the network
    // back without installing a new source.
    qv::Util::SetReachabilitySource([&] {
        return reachable ? qv::NetworkReachability::ViaLocalAreaNetwork : qv::NetworkReachability::NotReachable;
    });
    screen->StartConnectServer();
    // Without a network the run stops at its box before it has fetched anything, which is what
    // lets the request counts at the end show that a single chain ran.
    TickFrames(3);
    ASSERT_EQ(boxes.size(), 1u) << "box 102: no network";
    EXPECT_EQ(boxCloses, 0);
    screen->StartConnectServer();
    TickFrames(3);
    ASSERT_EQ(boxes.size(), 2u) << "the new run asks again";
    EXPECT_EQ(boxCloses, 1) << "the stopped run's box is closed, not left under the new one";
    reachable = true;
    boxOk();  // the new run's box; the first run's is gone with its task
    // The count goes from 0 to 1 when the second start withdraws the first run's box, and to 2
    // when OK closes the second.
    EXPECT_EQ(boxCloses, 2);
    ASSERT_TRUE(Step([] { return LaunchManager::Instance().IsGetGroupOk; }));
    TickFrames(5);
    EXPECT_EQ(Asked("package.json"), 1) << "only one chain ran";
    EXPECT_EQ(Asked("g_new/debug.json"), 1);
    // The source refers to a local variable of this test, so it is removed before that variable
    // goes out of scope.
    qv::Util::SetReachabilitySource(nullptr);
}

// On the real message box, with another box stacked above the stopped run's box 102: the new
// run withdraws that run's own box, the other one stays, and the new run's box answers.
TEST_F(UpdateScreenTest, SecondConnectWithdrawsTheStoppedRunsOwnBoxUnderAnother) {
    // From here on the real message box is in use, so the fixture's boxes, boxOk and boxCloses
    // play no part in this test.
    qv::RegisterUiWithFrame();
    // Set after the registration so that this stub is the one in force; the checks below compare
    // texts of the form "text 102".
    qv::ResourcesLinks::Get().getText = [](int id) { return "text " + std::to_string(id); };
    // Unlike the fixture's Shown, this one asks for activeInHierarchy, so a box under a hidden
    // parent counts as not shown and gives an empty string.
    auto shown = [] {
        if (!qv::UI_MessageBox_Manager::IsExist()) return std::string();
        qv::UI_MessageBox_Update* view = qv::UI_MessageBox_Manager::GetInst().View();
        return view && view->gameObject()->activeInHierarchy() ? view->text_content->text() : std::string();
    };
    bool reachable = false;
    qv::Util::SetReachabilitySource([&] {
        return reachable ? qv::NetworkReachability::ViaLocalAreaNetwork : qv::NetworkReachability::NotReachable;
    });
    screen->StartConnectServer();
    TickFrames(3);
    ASSERT_EQ(shown(), "text 102");
    qv::MessageBoxRequest other;
    other.content = "another box";
    other.needUnique = true;
    // The box on show is set aside instead of being replaced: box 102 goes to the waiting list,
    // which then holds one entry.
    other.stackCurrent = true;
    other.onOk = [] { qv::FrameLinks::Get().closeMessageBox(); };
    qv::FrameLinks::Get().showMessageBox(std::move(other));
    TickFrames(2);
    ASSERT_EQ(shown(), "another box");
    ASSERT_EQ(qv::UI_MessageBox_Manager::WaitingCount(), 1u);

    screen->StartConnectServer();
    TickFrames(3);
    EXPECT_EQ(shown(), "text 102") << "the new run's box";
    // The count is 1 as before, but the entry is a different one: first the old 102 waited under
    // the other box, now the other box waits under the new 102. Had the old 102 stayed, there
    // would be 2.
    EXPECT_EQ(qv::UI_MessageBox_Manager::WaitingCount(), 1u) << "the other box waits under it; the old 102 is gone";
    reachable = true;
    // Presses OK through the button's own event, the way a click would, instead of calling a
    // stored callback.
    qv::UI_MessageBox_Manager::GetInst().View()->btn_ok->GetComponent<engine::Button>()->onClick.Invoke();
    TickFrames(2);
    EXPECT_EQ(shown(), "another box");
    ASSERT_TRUE(Step([] { return LaunchManager::Instance().IsGetGroupOk; }));
    EXPECT_EQ(Asked("package.json"), 1) << "the new run went on";
    // Checked again after the chain's end: finishing the connect task must not close a box that
    // belongs to someone else.
    EXPECT_EQ(shown(), "another box");
    qv::Util::SetReachabilitySource(nullptr);
}

// When the chain fails, its step must not be taken for finished just because the second is over.
TEST_F(UpdateScreenTest, FailedChainLeavesTheConnectLayout) {
    WriteFile("group.json", R"([{"id": 2, "name": "new", "version": "1.3", "group": "g_new",
                                  "channels": [{"id": 1, "urls": []}]}])");
    screen->StartConnectServer();
    ASSERT_TRUE(Step([this] { return !boxes.empty(); }));
    // Long enough for the tween's second to pass, so a step that moved on by time alone would show
    // up in the state below.
    TickFrames(90);
    EXPECT_EQ(boxes.back(), "text 101") << "no group for this channel";
    EXPECT_EQ(screen->CurState(), State::ConnectServer);
    EXPECT_TRUE(Shown(screen->m_ObjProcessBar.get()));
    // The server list lies in the group's folder, so without a group it is never asked for.
    EXPECT_EQ(Asked("g_new/server_list.json"), 0);
}

TEST_F(UpdateScreenTest, ModuleOpensTheScreenInTheLoginSceneAndForwardsToIt) {
    qv::RegisterUiWithFrame();
    EXPECT_TRUE(qv::ResourceUpdateModule::IsFirstShow());
    qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::Create();

    // Zero-length frames let the scene and the screen load without moving the clock, so the
    // connect task has not used up any of its second when the checks begin.
    ASSERT_TRUE(Step([module] { return module->updatePanel() != nullptr; }, 0.0));

    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Scenes_Login");
    EXPECT_FALSE(qv::ResourceUpdateModule::IsFirstShow());
    // The Ref turns false once the screen is destroyed, which is what the check after
    // CloseUpdateUI relies on; a plain pointer could not tell.
    engine::Ref<UI_ResUpdate_Panel_Update> held(module->updatePanel());
    EXPECT_EQ(held->CurState(), State::ConnectServer) << "the screen's creation starts the connect task";
    ASSERT_TRUE(Step([] { return LaunchManager::Instance().IsGetGroupOk; }, 0.0));

    // The clear-cache button asks; OK without a game manager resets the bundle system and the
    // screen runs the whole launch again.
    std::vector<qv::MessageBoxRequest> questions;
    // The question is kept instead of shown, so the test can look at its text and then run its
    // onOk itself.
    qv::FrameLinks::Get().showMessageBox = [&](qv::MessageBoxRequest box) { questions.push_back(std::move(box)); };
    held->OnButtonClick(held->Button_ResetCache->gameObject());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].content, "text 110");
    questions[0].onOk();
    // The first run asked for package.json once. A second request shows that the chain started
    // over from its first file.
    ASSERT_TRUE(Step([this] { return Asked("package.json") == 2; }, 0.0));
    EXPECT_EQ(held->CurState(), State::ConnectServer);
    ASSERT_TRUE(Step([] { return LaunchManager::Instance().IsGetGroupOk; }, 0.0));
    EXPECT_FALSE(module->IsResetting());

    module->ChangeUIState(State::LoadResource);
    module->SetUIText("A", "B", "C");
    EXPECT_EQ(held->CurState(), State::LoadResource);
    EXPECT_EQ(held->Text_LoadingDescribe->text(), "A");
    EXPECT_EQ(held->Text_LoadingFileName->text(), "B");
    module->PausePlayLoadingImage();
    EXPECT_FALSE(held->IsPlayLoadingImg());
    module->StartPlayLoadingImage(false);
    EXPECT_TRUE(held->IsPlayLoadingImg());

    module->CloseUpdateUI();
    EXPECT_EQ(module->updatePanel(), nullptr);
    // The module lets go of the screen at once, but the object itself disappears only with the
    // next frame. The same frame is needed after ReleaseModule below.
    Tick(0);
    EXPECT_FALSE(held) << "the screen is closed";
    module->ChangeUIState(State::ResUpdating);  // nothing held: nothing happens

    module->ReleaseModule();
    Tick(0);
    EXPECT_EQ(qv::ResourceUpdateModule::GetInst(), nullptr);
    EXPECT_EQ(engine::GameObject::Find(qv::ResourceUpdateModule::HostName), nullptr);
}

}  // namespace
