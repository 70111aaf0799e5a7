// The whole login road through the login manager over stand-in links: the request fields, the
// box of every failure, the success sequence, game entry and queue, roles, relogin with
// retransmission, and the ways back to the launcher.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "login/ServerListConfig.h"
#include "net/PacketHandlerFactory.h"
#include "net/Player.h"
#include "platform/SDKManager.h"
#include "tests/login/LoginRoadFixture.h"

namespace {

using namespace logintest;
using Outcome = nettest::FakeTcpClient::Outcome;
using State = qv::ProcessGameEnter::EnterState;

// Adds the steps that several tests share. The counters remember how many requests or finished
// login tasks were already seen, so a test can take the road more than once and each wait is for a
// new event, not one left from an earlier round.
class LoginRoadFlowTest : public LoginRoadTest {
protected:
    // Login() to the login server's request.
    void StartLogin() {
        manager->Account = "ana";
        manager->Password = "pw-Sesame-42";
        manager->Login();
        ASSERT_TRUE(FramesUntil([&] { return SentOf(P::LOGIN_REQ).size() > loginReqs; }));
        loginReqs = SentOf(P::LOGIN_REQ).size();
    }
    // Runs frames until the login task has ended (the overlay is back to `overlay`).
    void FinishRoad(double dt = 1.0 / 60.0) {
        // Waits for one more "login ended" line in the log than last time. A larger dt lets the
        // timeouts of the login run out in fewer frames, which is why the tests with a silent
        // server pass 0.5. The extra Tick gives work that follows the end of the task one frame to
        // run.
        FramesUntil([&] { return log.Count("登录结束") > roadEnds; }, 2000, dt);
        roadEnds = log.Count("登录结束");
        Tick();
    }
    // The road to the role list after the game server's ready notice.
    void LoginToRoleList() {
        // Stops with the role list request unanswered, so that each test picks its own reply
        // through Roles() or ReplyUnknownCode().
        LoginToGameEntry();
        Ready();
        ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::LISTROLE_REQ).empty(); }));
    }
    size_t loginReqs = 0;
    size_t tokenReqs = 0;
    size_t roadEnds = 0;
};

TEST_F(LoginRoadFlowTest, LoginRequestCarriesTheFormAndTheModeOfTheLastServer) {
    // "LastServer" stores just an id, and the mode depends on the state that the server list gives
    // for it, so the list must be loaded before the first request. The two servers differ in
    // state: 2 for id 4, 3 for id 5.
    ASSERT_TRUE(qv::ServerListConfig::Instance().Load(
        R"({"id":1,"name":"grp","version_min":"1.0.0","version_max":"9.0.0","servers":[
        {"id":4,"name":"a","state":2,"urls_login":[],"urls_game":[]},
        {"id":5,"name":"b","state":3,"urls_login":[],"urls_game":[]}]})"));
    qv::Client::SetSDKChannelSource([] { return 31; });
    struct Case {
        int lastServer;  // 0: none stored
        P::LoginReq::Mode mode;
    };
    // LoginVerifyReq is called directly below, without Login() and the connecting it does, so the
    // link is opened by hand first.
    auto run = nettest::Start(net().Open("10.0.0.1", 7001));
    ASSERT_TRUE(FramesUntil([&] { return run.finished(); }));
    // Server 4 with state 2 gives login only; server 5 with state 3 allows registering, and so
    // does having no last server at all. The last case deletes the key, because the id 5 of the
    // round before would give the same mode and hide a mistake.
    for (Case c : {Case{4, P::LoginReq::MODE_LOGIN_ONLY}, Case{5, P::LoginReq::MODE_LOGIN_REGISTER},
                   Case{0, P::LoginReq::MODE_LOGIN_REGISTER}}) {
        if (c.lastServer)
            engine::PlayerPrefs::SetInt("LastServer", c.lastServer);
        else
            engine::PlayerPrefs::DeleteKey("LastServer");
        manager->Account = "ana";
        manager->Password = "pw";
        manager->LoginVerifyReq();
        // The link is shared by all three rounds, so back() picks the request of this one.
        auto req = qv::ProtoCodec::Deserialize<P::LoginReq>(SentOf(P::LOGIN_REQ).back()._body);
        ASSERT_TRUE(req);
        EXPECT_EQ(req->zone(), 7);
        EXPECT_EQ(req->platform(), 31);
        EXPECT_EQ(req->account(), "ana");
        EXPECT_EQ(req->password(), "pw");
        EXPECT_EQ(req->sdk_id(), qv::Client::sdkid());
        EXPECT_EQ(req->mode(), c.mode) << "last server " << c.lastServer;
    }
    // Unlike the queue request, which QueueRequestsTextRefreshAndReady finds in this same list.
    EXPECT_TRUE(net().retransQueue().empty()) << "verification requests are never kept";
}

TEST_F(LoginRoadFlowTest, EveryFailureEndsInItsBox) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* box;
    };
    // The order matters: the unknown code follows four refusals, so a box text left over from them
    // would show as hint 40 instead of 38. Some failures share a box on purpose of the table: both
    // form errors give hint 1, and the number limit and the overload give hint 40. The last case
    // does nothing, so the login has to end by its own timeout.
    const Case cases[] = {
        {"param", [this] { LoginRefused(P::LoginRep::PARAM_ERROR); }, "hint 1"},
        {"password", [this] { LoginRefused(P::LoginRep::PASSWORD_ERROR); }, "hint 1"},
        {"first create", [this] { LoginRefused(P::LoginRep::FIRSTCREATE_ERROR); }, "hint 33"},
        {"number limit", [this] { LoginRefused(P::LoginRep::NUMLIMIT_ERROR); }, "hint 40"},
        // After the refusals above, an unmapped code still shows the generic box.
        {"unknown after others", [this] { LoginRefused(P::LoginRep::UNKNOWN_ERROR); }, "hint 38"},
        {"token refused",
         [this] {
             LoginOk();
             ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::TOKEN_LOGIN_REQ).empty(); }));
             // The token request goes out on a new link to the game server, so the numbering of
             // the server's replies starts again before the first one is sent there.
             serverSeq = 0;
             TokenReply(P::TokenLoginRep::VERIFY_ERROR);
         },
         "hint 9"},
        {"all overloaded",
         [this] {
             LoginOk();
             ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::TOKEN_LOGIN_REQ).empty(); }));
             serverSeq = 0;
             TokenReply(P::TokenLoginRep::LOAD_ERROR);
         },
         "hint 40"},
        {"login server silent", [] {}, "hint 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Packets are counted over these links, so dropping them empties the counts and loginReqs
        // has to go back to 0 with them. A leftover 1 would make StartLogin wait for a second
        // request that is not coming.
        clients->all.clear();
        serverSeq = 0;
        loginReqs = 0;
        StartLogin();
        c.fail();
        FinishRoad(0.5);
        // Comparing the whole list proves there was exactly one box, and stopping here on a
        // mismatch protects the uses of boxes[0] below.
        ASSERT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_TRUE(boxes[0].title.empty());
        EXPECT_TRUE(boxes[0].okText.empty() && boxes[0].cancelText.empty());
        EXPECT_TRUE(boxes[0].okIcon && boxes[0].needUnique && boxes[0].stackCurrent);
        EXPECT_EQ(Connecting(), 0) << "the overlay is down after a failure";
        // This check and the next three show that no step of the success sequence was taken: no
        // entry, no relogin watch, no heartbeat and no role request.
        EXPECT_EQ(manager->gameEnter(), nullptr);
        EXPECT_EQ(manager->reloginWait(), nullptr);
        EXPECT_EQ(net().heartBeat(), nullptr);
        EXPECT_TRUE(SentOf(P::LISTROLE_REQ).empty());
    }
    // The login server's link never led to a game server after a refused login.
    EXPECT_TRUE(log.Contains("登录验证失败"));
    // The two log texts tell the stages apart: the one above says that login verification failed,
    // this one that game verification failed.
    EXPECT_TRUE(log.Contains("游戏验证失败"));
}

// Sets up the state in which a login could go wrong: a link to a game server is still open while
// the next login list offers no address. Login() must then close that link and report a connection
// failure, not use the link for its request.
TEST_F(LoginRoadFlowTest, ALoginListWithNothingToTryNeverSendsTheAccountOnTheOldLink) {
    struct Case {
        const char* name;
        std::vector<std::string> loginUrls;
    };
    // Each malformed entry breaks in another way: no colon, a port that is not a number, and no
    // host. A list made of such entries has to end like an empty one.
    const Case cases[] = {{"empty", {}}, {"malformed only", {"no-port", "10.0.0.1:70x1", ":7001"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every game server overloaded: box 40, and the game server's link stays open.
        boxes.clear();
        serverSeq = 0;
        qv::Client::LoginUrls = {"10.0.0.1:7001"};
        StartLogin();
        LoginOk();
        // The links are not cleared between the two rounds, so the second round must wait for a
        // count above the first round's, not just for any token request.
        ASSERT_TRUE(FramesUntil([&] { return SentOf(P::TOKEN_LOGIN_REQ).size() > tokenReqs; }));
        tokenReqs = SentOf(P::TOKEN_LOGIN_REQ).size();
        serverSeq = 0;
        TokenReply(P::TokenLoginRep::LOAD_ERROR);
        FinishRoad(0.5);
        ASSERT_EQ(BoxTexts(), std::vector<std::string>{"hint 40"});
        // Kept aside so that the checks after the second login look at this very link. The
        // overload reply leaves it connected, and without that the test would prove nothing, hence
        // the ASSERT.
        auto gameLink = clients->last;
        ASSERT_TRUE(gameLink->connected);
        ASSERT_EQ(gameLink->port(), 7101);

        // The next server's login list has nothing to try: the retry box, and the account and
        // password go nowhere.
        boxes.clear();
        qv::Client::LoginUrls = c.loginUrls;
        const size_t logins = SentOf(P::LOGIN_REQ).size();
        // Account and Password are still set from StartLogin, so the manager does have something
        // it could send; the unchanged count of login requests shows that it did not.
        manager->Login();
        FinishRoad(0.5);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"hint 10"});
        EXPECT_EQ(SentOf(P::LOGIN_REQ).size(), logins);
        EXPECT_FALSE(gameLink->connected);
        EXPECT_FALSE(net().Connected());
        EXPECT_TRUE(log.Contains("登录服务器连接失败"));
        EXPECT_EQ(manager->gameEnter(), nullptr);
    }
}

TEST_F(LoginRoadFlowTest, TokenRefusalBoxReturnsToTheLauncherAndNetworkBoxRetries) {
    StartLogin();
    LoginOk();
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::TOKEN_LOGIN_REQ).empty(); }));
    serverSeq = 0;
    TokenReply(P::TokenLoginRep::PARAM_ERROR);
    FinishRoad();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"hint 9"});
    // OK on this box gives up the login: it closes the box, hides the login panel and goes to the
    // launcher scene. The network box further down has an OK that tries again instead.
    PressOk();
    EXPECT_EQ(boxCloses, 1);
    EXPECT_TRUE(qv::SDKManager::logoutDoNotNeedRep);
    EXPECT_FALSE(manager->isLoginPanelShown());
    EXPECT_TRUE(log.Contains("Scenes_Launcher"));

    // A silent login server: box 10, whose OK runs the login again (recheck then login).
    boxes.clear();
    loginReqs = SentOf(P::LOGIN_REQ).size();
    StartLogin();
    FinishRoad(0.5);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"hint 10"});
    ASSERT_TRUE(boxes[0].showCancel);
    // Counted before the press, as the request of StartLogin is already in it; before + 1 then
    // means the retry sent one request, not two.
    const size_t before = SentOf(P::LOGIN_REQ).size();
    PressOk();
    ASSERT_TRUE(FramesUntil([&] { return SentOf(P::LOGIN_REQ).size() > before; }));
    EXPECT_EQ(SentOf(P::LOGIN_REQ).size(), before + 1) << "one new login";
    // Cancel only closes.
    FinishRoad(0.5);
    const int closes = boxCloses;
    PressCancel();
    EXPECT_EQ(boxCloses, closes + 1);
}

TEST_F(LoginRoadFlowTest, SuccessStartsHeartbeatWatchAndEntryInOrder) {
    int successes = 0;
    // The order is checked inside the handler because it cannot be seen later: once the road is
    // finished, the heartbeat and the watch both exist. At this point the first must be there and
    // the second must not.
    manager->LoginSuccessHandler = [&] {
        ++successes;
        EXPECT_NE(net().heartBeat(), nullptr) << "heartbeat first";
        EXPECT_EQ(manager->reloginWait(), nullptr) << "the watch after the handler";
    };
    LoginToGameEntry();
    FinishRoad();
    EXPECT_EQ(successes, 1);
    EXPECT_NE(manager->reloginWait(), nullptr);
    ASSERT_NE(manager->gameEnter(), nullptr);
    // No ready or queue notice has come from the server yet, so the entry has nothing to act on
    // and waits.
    EXPECT_EQ(manager->gameEnter()->state(), State::WAIT);
    EXPECT_EQ(Connecting(), 1) << "the entry wait keeps the overlay up";
    EXPECT_EQ(manager->Accid(), 9001u);
    // The record is written by the accepted token, before any role is known, with level 1 for zone
    // 7.
    EXPECT_EQ(qv::LoginRecord::GetAll(), (std::vector<qv::LoginRecord::Data>{{7, 1}}));
    // The login-server link was closed before the game server was opened.
    ASSERT_EQ(clients->all.size(), 2u);
    // Links are listed in the order they were opened: index 0 is the login server, index 1 the
    // game server.
    EXPECT_FALSE(clients->all[0]->connected);
    EXPECT_FALSE(log.Contains("pw-Sesame-42"));
}

TEST_F(LoginRoadFlowTest, EarlyReadyOrQueueIsHonouredWhenTheEntryStarts) {
    manager->Account = "ana";
    manager->Login();
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::LOGIN_REQ).empty(); }));
    LoginOk();
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::TOKEN_LOGIN_REQ).empty(); }));
    serverSeq = 0;
    TokenReply(0);
    // No entry is waiting yet, so the notice has to be remembered until the entry starts. If it
    // were dropped, the entry would stay in its waiting state and the role list would not be
    // requested.
    Ready();  // in the same frame as the verdict, before the login task has ended
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::LISTROLE_REQ).empty(); }));
    // The text announces the start of the wait; its absence shows that the remembered notice let
    // the entry pass the wait altogether.
    EXPECT_FALSE(log.Contains("游戏等待开始"));
    EXPECT_EQ(SentOf(P::LISTROLE_REQ).size(), 1u);
}

TEST_F(LoginRoadFlowTest, QueueRequestsTextRefreshAndReady) {
    LoginToGameEntry();
    FinishRoad();
    Queue(12);
    ASSERT_TRUE(FramesUntil([&] { return !panelRequests.empty(); }));
    EXPECT_EQ(panelRequests.back(), "UI_LoginQueue_Panel");
    EXPECT_FALSE(panelLocal.back()) << "loaded from the bundles";
    EXPECT_EQ(Connecting(), 0) << "the overlay gives way to the queue panel";
    // Asking for the panel and getting it are separate steps: the request is recorded first, and
    // the panel exists once the test delivers it here.
    auto* panel = ArrivePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_TextContent->text(), "hint 39 12");

    // The first queue request at the first frame more than 2000 ms after the panel opened.
    const size_t sent = SentOf(P::QUEUEINFO_REQ).size();
    // Time since the panel opened is 1000 ms after this frame, still 1000 after the empty one,
    // then 1001, 2000 and 2001. The limit is "more than 2000", so no request may go out at 2000
    // and one must at 2001. The text follows the same clock with its own limit of one second, and
    // shows the 8 by 1001 ms.
    Tick(1.0);
    Queue(9);
    Queue(8);  // several numbers within a second: the latest shows
    Tick(0.0);
    Tick(0.001);
    EXPECT_EQ(panel->m_TextContent->text(), "hint 39 8");
    Tick(0.999);
    EXPECT_EQ(SentOf(P::QUEUEINFO_REQ).size(), sent);
    Tick(0.001);
    ASSERT_EQ(SentOf(P::QUEUEINFO_REQ).size(), sent + 1);
    // A login request is not kept this way, as the first test checks.
    EXPECT_EQ(net().retransQueue().back()._head._id, P::QUEUEINFO_REQ) << "kept for resending";

    // From here on the local panel pointer must not be used, as the ready notice closes the panel;
    // the checks below go through the counter and the manager instead.
    Ready();
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::LISTROLE_REQ).empty(); }));
    EXPECT_EQ(panelCloses, 1);
    EXPECT_EQ(qv::LoginQueueManager::Instance().queuePanel(), nullptr);
}

// Whichever way the player leaves, the entry, the link, the overlay and the queue panel must all
// be gone, and a late ready notice must not bring the entry back.
TEST_F(LoginRoadFlowTest, QueueCancelAndLogoutsWhileWaitingAskForNoRoles) {
    struct Case {
        const char* name;
        bool queued;
        std::function<void()> leave;
        bool logoutReq;
    };
    // logoutReq says whether the client must tell the server. It does when the player leaves, from
    // the panel or through Logout(), and does not when the server itself announced the logout.
    const Case cases[] = {
        {"cancel on the queue panel", true,
         [] {
             auto* panel = qv::LoginQueueManager::Instance().queuePanel();
             ASSERT_NE(panel, nullptr);
             panel->m_Btn->onClick.Invoke();
         },
         true},
        {"logout while queued", true, [this] { manager->Logout(); }, true},
        {"logout while waiting", false, [this] { manager->Logout(); }, true},
        {"server logout while waiting", false, [this] { manager->OnLogout(P::LogoutNtf::LOGOUT_ACTIVE); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clients->all.clear();
        // Emptied so that the wait below is for the panel of this round, and panelCloses starts at
        // 0 so that 1 means closed once.
        pendingPanels.clear();
        panelCloses = 0;
        LoginToGameEntry();
        FinishRoad();
        if (c.queued) {
            Queue(3);
            ASSERT_TRUE(FramesUntil([&] { return !pendingPanels.empty(); }));
            ArrivePanel();
        }
        const size_t logouts = SentOf(P::LOGOUT_REQ).size();
        c.leave();
        // A few frames give a role request that was put off the chance to appear before the
        // checks.
        TickFrames(5);
        EXPECT_EQ(SentOf(P::LOGOUT_REQ).size(), logouts + (c.logoutReq ? 1 : 0));
        EXPECT_FALSE(net().Connected());
        EXPECT_EQ(manager->gameEnter(), nullptr);
        EXPECT_TRUE(SentOf(P::LISTROLE_REQ).empty());
        EXPECT_EQ(Connecting(), 0);
        if (c.queued) {
            EXPECT_EQ(panelCloses, 1);
        }
        // A ready notice after leaving starts nothing.
        manager->ReadyToEnterGame();
        TickFrames(3);
        EXPECT_TRUE(SentOf(P::LISTROLE_REQ).empty());
        TickFrames(3);
    }
}

TEST_F(LoginRoadFlowTest, RoleListEntersTheFirstRoleAndHandsTheGameToTheScripts) {
    LoginToRoleList();
    Roles({501, 502, 503});
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::ENTERROLE_REQ).empty(); }));
    // Two more frames would bring out a second entry request, which the count of 1 rules out.
    TickFrames(2);
    ASSERT_EQ(SentOf(P::ENTERROLE_REQ).size(), 1u);
    EXPECT_EQ(qv::ProtoCodec::Deserialize<P::EnterRoleReq>(SentOf(P::ENTERROLE_REQ)[0]._body)->roleid(), 501u);
    // The player has the id as soon as the entry is requested, before the server has replied.
    EXPECT_EQ(qv::Player::Self().Id(), 501u);
    EXPECT_TRUE(Journal().empty()) << "no script call before the entry";
    EXPECT_GE(Connecting(), 1) << "the overlay stays up";

    EnterReply(P::EnterRoleRep::SUCCESS);
    // Waits for both script calls, then compares the whole journal, so their order counts and an
    // extra call fails too. Enter(true) means that there is a role, while an account without one
    // gives Enter(false).
    ASSERT_TRUE(FramesUntil([&] { return Journal().size() >= 2; }));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"EnterGame.Enter(true)", "Player.OnLogin"}));
    // The channel SDK's role record is the entered role.
    ASSERT_TRUE(qv::SDKManager::roleAttribute());
    EXPECT_EQ(qv::SDKManager::roleAttribute()->roleId, 501u);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LoginRoadFlowTest, NoRoleGoesToTheScriptsWhichCreateOneAndEnterIt) {
    int released = 0;
    // The hook belongs to the login manager's shared links and captures a local by reference, so
    // it is cleared at the end of the test; a call after that would write to a variable that no
    // longer exists.
    LoginManager::links().releaseUpdateModule = [&] { ++released; };
    LoginToRoleList();
    Roles({});
    ASSERT_TRUE(FramesUntil([&] { return !Journal().empty(); }));
    // Without a role the client waits for the scripts, so the overlay comes down here, unlike on
    // the road with a role, where it stays up through the entry.
    EXPECT_EQ(Journal(), std::vector<std::string>{"EnterGame.Enter(false)"});
    EXPECT_EQ(released, 1);
    EXPECT_EQ(Connecting(), 0);
    EXPECT_TRUE(SentOf(P::ENTERROLE_REQ).empty());

    // Takes the part of the scripts, which have been told that there is no role.
    qv::RoleController::Instance()->CreateRole("Hero", 2);
    auto create = qv::ProtoCodec::Deserialize<P::CreateRoleReq>(SentOf(P::CREATEROLE_REQ).at(0)._body);
    EXPECT_EQ(create->nickname(), "Hero");
    EXPECT_EQ(create->role(), 2);
    P::CreateRoleRep rep;
    rep.set_errcode(P::CreateRoleRep::SUCCESS);
    rep.set_roleid(77);
    Reply(P::CREATEROLE_REP, rep);
    // The id from the creation reply is entered directly; the list is not asked for again to find
    // the new role.
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::ENTERROLE_REQ).empty(); }));
    EXPECT_EQ(qv::ProtoCodec::Deserialize<P::EnterRoleReq>(SentOf(P::ENTERROLE_REQ)[0]._body)->roleid(), 77u);
    EXPECT_EQ(SentOf(P::LISTROLE_REQ).size(), 1u) << "no second role list";
    LoginManager::links().releaseUpdateModule = nullptr;
}

TEST_F(LoginRoadFlowTest, RoleReplyFailuresLowerTheOverlayAndAskToLogInAgain) {
    struct Case {
        const char* name;
        std::function<void()> reply;
    };
    // Codes that the enumeration does not know must end like the known errors. Without a branch
    // for them the overlay would stay up and the player would have no box to press. The two entry
    // cases first pass a good list with role 5, so that the failure comes from the second reply.
    const Case cases[] = {
        {"list param", [this] { Roles({}, P::ListRoleRep::PARAM_ERROR); }},
        {"list unknown", [this] { Roles({}, P::ListRoleRep::UNKNOWN_ERROR); }},
        {"list code outside the enumeration", [this] { ReplyUnknownCode(P::LISTROLE_REP, 7); }},
        {"entry unknown",
         [this] {
             Roles({5});
             ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::ENTERROLE_REQ).empty(); }));
             EnterReply(P::EnterRoleRep::UNKNOWN_ERROR);
         }},
        {"entry code outside the enumeration",
         [this] {
             Roles({5});
             ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::ENTERROLE_REQ).empty(); }));
             ReplyUnknownCode(P::ENTERROLE_REP, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clients->all.clear();
        boxes.clear();
        Journal().clear();
        // Ends the login of the case before. The overlay is then closed by hand, if there is one,
        // so that the 0 checked below belongs to this round.
        manager->UnLogin();
        TickFrames(2);
        if (qv::UI_Waiting_Panel_Manager::IsExist()) qv::UI_Waiting_Panel_Manager::GetInstance().ClosedUI();
        LoginToRoleList();
        c.reply();
        ASSERT_TRUE(FramesUntil([&] { return !boxes.empty(); }));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"hint 38"});
        EXPECT_EQ(Connecting(), 0);
        EXPECT_TRUE(Journal().empty());
        // Set to true first, so that finding it false after the press proves that OK did the
        // logout.
        qv::SDKManager::isLogoutSucc = true;
        PressOk();
        EXPECT_FALSE(qv::SDKManager::isLogoutSucc) << "OK logs the channel SDK out";
    }
}

TEST_F(LoginRoadFlowTest, RemovalsAndZoneRecords) {
    auto roles = qv::RoleController::Instance();
    auto info = [](uint64_t id) {
        P::ListRoleRep::RoleInfo r;
        r.set_id(id);
        return r;
    };
    struct Case {
        std::vector<uint64_t> before;
        uint64_t removed;
        std::vector<uint64_t> after;
    };
    // In {1, 2, 1} removing 1 takes the first match alone and leaves {2, 1}. An id that is not in
    // the list, such as 9, changes nothing.
    for (const Case& c : {Case{{1, 2, 3}, 2, {1, 3}}, Case{{1, 2, 1}, 1, {2, 1}}, Case{{1, 2}, 9, {1, 2}}}) {
        std::vector<P::ListRoleRep::RoleInfo> list;
        for (uint64_t id : c.before) list.push_back(info(id));
        // The list through its handler, on no link.
        P::ListRoleRep rep;
        rep.set_errcode(P::ListRoleRep::SUCCESS);
        for (auto& r : list) *rep.add_rolelist() = r;
        // Each list reply replaces the roles held so far, so what one round leaves behind does not
        // show in the next.
        qv::PacketHandlerFactory::Process(P::LISTROLE_REP, *qv::ProtoCodec::Serialize(rep));
        P::RemoveRoleRep rem;
        rem.set_errcode(P::RemoveRoleRep::SUCCESS);
        rem.set_roleid(c.removed);
        qv::PacketHandlerFactory::Process(P::REMOVEROLE_REP, *qv::ProtoCodec::Serialize(rem));
        std::vector<uint64_t> ids;
        for (const auto& r : roles->roleList()) ids.push_back(r.id());
        EXPECT_EQ(ids, c.after);
    }

    // Two token successes on one server leave one zone record.
    for (int i = 0; i < 2; ++i) {
        P::TokenLoginRep ok;
        ok.set_errcode(P::TokenLoginRep::SUCCESS);
        qv::PacketHandlerFactory::Process(P::TOKEN_LOGIN_REP, *qv::ProtoCodec::Serialize(ok));
    }
    EXPECT_EQ(qv::LoginRecord::GetAll(), (std::vector<qv::LoginRecord::Data>{{7, 1}}));
    // A code outside the enumeration changes nothing.
    manager->errorcode_verify = V::VERIFY_ERROR_LOGIN_PARAM;
    const std::vector<uint8_t> outside = {0x08, 0x09};
    qv::PacketHandlerFactory::Process(P::TOKEN_LOGIN_REP, outside);
    EXPECT_EQ(manager->errorcode_verify, V::VERIFY_ERROR_LOGIN_PARAM);
}

}  // namespace
