// Every way back from the login road: the server's logout notice, logout, unlogin, the return
// to the launcher (once per frame however often asked), the recheck before a login, Escape,
// the exit and account boxes, and the third-pay question to the SDK's pay endpoint.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/io/WebRequest.h"
#include "platform/SDKManager.h"
#include "tests/login/LoginRoadFixture.h"
#include "tools/qvserver/FileServer.h"

namespace {

using namespace logintest;

// Launcher loads are counted in the captured log by the scene's name, so a test takes the count
// before an action and compares afterwards; returns earlier in the same test are then left out.
class WaysBackTest : public LoginRoadTest {
protected:
    size_t LauncherLoads() const { return log.Count("Scenes_Launcher"); }
};

// Reasons 1 to 3 show a box and hold the return until OK; 0 and 4 go back without one. In both
// groups the link, the game entry and the relogin wait are gone before OK is pressed.
TEST_F(WaysBackTest, ServerLogoutNoticeByReason) {
    struct Case {
        int reason;
        const char* box;  // nullptr: back at once
    };
    const Case cases[] = {{0, nullptr}, {1, "hint 15"}, {2, "hint 11"}, {3, "hint 32"}, {4, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The cases share one fixture, so the boxes and fake clients of the previous reason are
        // dropped before the next login.
        boxes.clear();
        clients->all.clear();
        LoginToGameEntry();
        TickFrames(3);
        const size_t loads = LauncherLoads();
        P::LogoutNtf ntf;
        ntf.set_reason(static_cast<P::LogoutNtf::Reason>(c.reason));
        Reply(P::LOGOUT_NTF, ntf);
        TickFrames(3);
        EXPECT_FALSE(net().Connected());
        EXPECT_EQ(manager->gameEnter(), nullptr);
        EXPECT_EQ(manager->reloginWait(), nullptr);
        if (c.box) {
            ASSERT_EQ(BoxTexts(), std::vector<std::string>{c.box});
            EXPECT_EQ(LauncherLoads(), loads);
            // Cleared so that the check after the branch sees a value written after OK, not one
            // left by an earlier case.
            qv::SDKManager::logoutDoNotNeedRep = false;
            PressOk();
            TickFrames(2);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_GT(LauncherLoads(), loads);
        EXPECT_TRUE(qv::SDKManager::logoutDoNotNeedRep);
        EXPECT_EQ(Lines("重登开始"), 0u);
    }
}

// Logout sends the request, closes panel and link and loads the launcher without an SDK logout.
// JumpToCheckUpdate logs the SDK out as well. UnLogin sends the request and drops the link, and
// the launcher stays unloaded.
TEST_F(WaysBackTest, LogoutUnloginAndRepeatedReturns) {
    LoginToGameEntry();
    TickFrames(3);
    manager->OnLoginPanelCreated(engine::GameObject::Create("ui_login_panel"));
    EXPECT_TRUE(manager->isLoginPanelShown());
    const size_t loads = LauncherLoads();
    qv::SDKManager::logoutDoNotNeedRep = false;
    manager->Logout();
    EXPECT_FALSE(qv::SDKManager::logoutDoNotNeedRep) << "no SDK logout";
    EXPECT_EQ(SentOf(P::LOGOUT_REQ).size(), 1u);
    EXPECT_EQ(panelCloses, 1) << "the login panel closed";
    EXPECT_FALSE(manager->isLoginPanelShown());
    EXPECT_EQ(net().client(), nullptr) << "the link is closed";
    EXPECT_TRUE(net().retransQueue().empty());
    EXPECT_GT(LauncherLoads(), loads);

    // Two returns in one frame load the launcher once; each still logs the SDK out.
    Tick();
    manager->OnLoginPanelCreated(engine::GameObject::Create("ui_login_panel"));
    const size_t before = LauncherLoads();
    // Both calls must fall in one frame, so no tick may come between them; the ticks afterwards
    // give the single load time to happen.
    manager->JumpToCheckUpdate();
    manager->JumpToCheckUpdate();
    TickFrames(2);
    EXPECT_EQ(LauncherLoads(), before + 1);
    EXPECT_TRUE(qv::SDKManager::logoutDoNotNeedRep);

    // UnLogin: the logout request and the link down, no return.
    LoginToGameEntry();
    TickFrames(3);
    const size_t loads2 = LauncherLoads();
    manager->UnLogin();
    // One request from Logout above and one from this UnLogin; the two JumpToCheckUpdate calls in
    // between added none.
    EXPECT_EQ(SentOf(P::LOGOUT_REQ).size(), 2u);
    TickFrames(3);
    EXPECT_FALSE(net().Connected());
    EXPECT_EQ(LauncherLoads(), loads2);
}

// Login runs reCheckResUpdate to its end and then goes by isRecheckOk: true leads to LOGIN_REQ,
// false to releaseUpdateModule and the launcher. The test drives both answers through `ok`.
TEST_F(WaysBackTest, RecheckBeforeLogin) {
    int rechecks = 0;
    bool ok = true;
    bool finish = false;
    int released = 0;
    auto& links = qv::LoginManager::links();
    // The task yields a frame at a time until `finish` is set, which keeps the recheck open for as
    // long as the test wants. `finish` stays true later, so the second recheck ends without
    // waiting a frame.
    links.reCheckResUpdate = [&]() -> engine::Task {
        ++rechecks;
        while (!finish) co_await engine::NextFrame{};
    };
    links.isRecheckOk = [&] { return ok; };
    links.releaseUpdateModule = [&] { ++released; };

    // A second Login during the recheck does nothing; the login follows the recheck.
    manager->Login();
    TickFrames(2);
    manager->Login();
    TickFrames(2);
    EXPECT_EQ(rechecks, 1);
    EXPECT_TRUE(manager->isRechecking());
    EXPECT_TRUE(SentOf(P::LOGIN_REQ).empty());
    finish = true;
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::LOGIN_REQ).empty(); }));
    EXPECT_EQ(SentOf(P::LOGIN_REQ).size(), 1u);
    manager->UnLogin();
    TickFrames(2);

    // A failed recheck: the update module released and a logout to the launcher.
    ok = false;
    const size_t loads = LauncherLoads();
    manager->Login();
    TickFrames(3);
    EXPECT_EQ(released, 1);
    EXPECT_GT(LauncherLoads(), loads);
    EXPECT_EQ(SentOf(P::LOGIN_REQ).size(), 1u);
    // The callbacks hold references to this function's locals and must not stay installed beyond
    // them.
    links = {};
}

TEST_F(WaysBackTest, EscapeAsksToQuitOnlyFromTheShownLoginPanel) {
    // Before the panel was ever shown: nothing.
    engine::Input::PressKey(engine::KeyCode::Escape);
    TickFrames(3);
    EXPECT_TRUE(boxes.empty());
    manager->OnLoginPanelCreated(engine::GameObject::Create("ui_login_panel"));
    engine::Input::PressKey(engine::KeyCode::Escape);
    TickFrames(3);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"hint 13"});
    EXPECT_TRUE(log.Contains("ExitGame--->"));
    PressCancel();
    EXPECT_EQ(boxCloses, 1);

    // Account change and forced logout boxes log the SDK out on OK.
    boxes.clear();
    manager->AccountChange();
    manager->ForceLogOut();
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"hint 12", "hint 45"}));
    // A change of account can be declined; the forced logout offers no Cancel.
    EXPECT_TRUE(boxes[0].showCancel);
    EXPECT_FALSE(boxes[1].showCancel);
}

// In these cases the flag turns true just for a 200 reply whose JSON object has a code of 100000,
// as a number or as text. The other rows, from status 500 to an address that is not HTTP, end in
// false.
TEST_F(WaysBackTest, ThirdPayAnswerDecidesTheFlag) {
    const std::string root = qvtest::MakeTempDir("thirdpay");
    qvserver::FileServer server(root);
    ASSERT_TRUE(server.Start());
    struct Case {
        const char* name;
        std::string url;  // "" for the server's path
        int status;
        std::string body;
        bool support;
        bool requested;
    };
    // 100000.5 is in the table because cutting it to an integer would give 100000 and pass. The
    // file URL has "http" in its path, so looking for that word anywhere, not at the start, would
    // send a request.
    const Case cases[] = {
        {"code 100000", "", 200, R"({"code": 100000})", true, true},
        {"code as text", "", 200, R"({"code": "100000"})", true, true},
        {"other code", "", 200, R"({"code": 100001})", false, true},
        {"code with fraction", "", 200, R"({"code": 100000.5})", false, true},
        {"code not a number", "", 200, R"({"code": "yes"})", false, true},
        {"array body", "", 200, R"([100000])", false, true},
        {"no json", "", 200, "<html>", false, true},
        {"server error", "", 500, R"({"code": 100000})", false, true},
        {"not http", "ftp://127.0.0.1/pay", 200, "", false, false},
        {"no scheme, http inside", "file:///tmp/http/pay", 200, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearLog();
        server.SetPostReply("/pay", c.status, c.body);
        auto& config = qv::SDKManager::platformConfig();
        config.SetData("app_id", "app-9");
        config.SetData("channel_id", "c-3");
        config.SetData("extra_params", c.url.empty() ? server.BaseUrl() + "pay" : c.url);
        // Starts from the opposite of the expected answer, so a call that leaves the flag
        // untouched fails: a case expecting false begins with true.
        qv::SDKManager::SetSupportThirdPay(!c.support);
        manager->CheckIsSupportThirdPay("user-5");
        // Waiting for no requests in flight is not enough, since that also holds before one has
        // begun; the flag must have changed too. On a timeout the checks below report the failure.
        nettest::TickUntil(
            [&] { return engine::WebRequest::InFlightCount() == 0 && qv::SDKManager::SupportThirdPay() == c.support; },
            3000);
        TickFrames(3);
        EXPECT_EQ(qv::SDKManager::SupportThirdPay(), c.support);
        auto forms = server.PostForms("/pay");
        if (c.requested) {
            ASSERT_EQ(forms.size(), 1u);
            EXPECT_EQ(forms[0], "userId=user-5&appId=app-9&channelId=c-3");
        } else {
            EXPECT_TRUE(forms.empty());
        }
    }
    server.Stop();
}

}  // namespace
