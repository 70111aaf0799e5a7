// Relogin after a drop: one reverification on the dropped address with the restore numbering,
// the unacknowledged requests resent once in order, the time limit, refusals, the watch closed
// by a logout, and the waits for replies a restored link may have lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "platform/SDKManager.h"
#include "tests/login/LoginRoadFixture.h"
#include "ui/PanelManager.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UiSetup.h"

namespace {

using namespace logintest;

class ReloginTest : public LoginRoadTest {
protected:
    // Logged in, queued with one queue request out, then ready with the role list asked for;
    // the server acknowledged none of them.
    void InGameWithKeptRequests() {
        LoginToGameEntry();
        FramesUntil([&] { return log.Contains("等待自动重登开始"); });
        Queue(4);
        ASSERT_TRUE(FramesUntil([&] { return !pendingPanels.empty(); }));
        ArrivePanel();
        ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::QUEUEINFO_REQ).empty(); }, 10, 1.0));
        Ready();
        ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::LISTROLE_REQ).empty(); }));
        ASSERT_EQ(net().retransQueue().size(), 2u);
    }
    size_t Relogins() const { return Lines("重登开始"); }
    // Drops the link and restores it with a verdict that acknowledges everything sent, as when
    // the server had every request but its replies were lost with the old link.
    void DropAndRestoreAllAcknowledged() {
        const size_t ends = Lines("重登结束");
        DropAndReverify();
        P::TokenLoginRep ok;
        ok.set_errcode(P::TokenLoginRep::SUCCESS);
        Reply(P::TOKEN_LOGIN_REP, ok, net().sendSeq());
        ASSERT_TRUE(FramesUntil([&] { return Lines("重登结束") == ends + 1; }));
        ASSERT_TRUE(net().retransQueue().empty());
    }
    bool Entered() const {
        const auto& j = Journal();
        return std::find(j.begin(), j.end(), "EnterGame.Enter(true)") != j.end();
    }
    // Drops the link and runs to the reverification request.
    qv::PacketData DropAndReverify() {
        const size_t before = SentOf(P::TOKEN_LOGIN_REQ).size();
        client().Close();
        EXPECT_TRUE(FramesUntil([&] { return SentOf(P::TOKEN_LOGIN_REQ).size() > before; }));
        return SentOf(P::TOKEN_LOGIN_REQ).back();
    }
};

TEST_F(ReloginTest, DropGivesOneReverificationThenResendsWhatTheServerLacks) {
    InGameWithKeptRequests();
    const uint16_t queueSeq = net().retransQueue()[0]._head._seq;
    const uint16_t counter = net().sendSeq();
    const uint16_t lastServerSeq = net().lastPeerSeq();
    const size_t clientsBefore = clients->all.size();

    qv::PacketData verify = DropAndReverify();
    EXPECT_EQ(clients->all.size(), clientsBefore) << "the same address again, never the login server";
    EXPECT_EQ(verify._head._seq, 1);
    EXPECT_EQ(verify._head._ack, lastServerSeq);
    EXPECT_EQ(net().sendSeq(), counter) << "the counter stays";
    auto req = qv::ProtoCodec::Deserialize<P::TokenLoginReq>(verify._body);
    ASSERT_TRUE(req);
    EXPECT_FALSE(req->isfirst());
    EXPECT_EQ(req->token().accid(), 9001u);

    // The server had the queue request, not the role list: its verdict acknowledges the former.
    const size_t listsBefore = SentOf(P::LISTROLE_REQ).size();
    P::TokenLoginRep ok;
    ok.set_errcode(P::TokenLoginRep::SUCCESS);
    Reply(P::TOKEN_LOGIN_REP, ok, queueSeq);
    ASSERT_TRUE(FramesUntil([&] { return SentOf(P::LISTROLE_REQ).size() > listsBefore; }));
    TickFrames(5);
    auto lists = SentOf(P::LISTROLE_REQ);
    ASSERT_EQ(lists.size(), listsBefore + 1) << "resent once";
    EXPECT_EQ(lists.back()._head._seq, static_cast<uint16_t>(queueSeq + 1)) << "numbered from the restored counter";
    EXPECT_EQ(SentOf(P::QUEUEINFO_REQ).size(), 1u) << "what the server had is not resent";
    EXPECT_EQ(Relogins(), 1u);
    EXPECT_NE(manager->reloginWait(), nullptr) << "a new watch";
    EXPECT_NE(net().heartBeat(), nullptr);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ReloginTest, FailuresOfTheReverificationEndInTheirBoxes) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* box;
        bool linkDown;
    };
    const Case cases[] = {
        {"no verdict in 5000 ms",
         [this] {
             Tick(5.0);
             EXPECT_FALSE(log.Contains("游戏服务器重新验证超时"));
             Tick(0.001);
         },
         "hint 10", true},
        {"refused", [this] { TokenReply(P::TokenLoginRep::VERIFY_ERROR); }, "hint 9", false},
        {"second drop while reverifying", [this] { client().Close(); }, "hint 10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        clients->all.clear();
        log.Clear();
        manager->UnLogin();
        TickFrames(3);
        LoginToGameEntry();
        FramesUntil([&] { return log.Contains("等待自动重登开始"); });
        DropAndReverify();
        c.fail();
        ASSERT_TRUE(FramesUntil([&] { return !boxes.empty(); }));
        TickFrames(3);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_EQ(Relogins(), 1u);
        EXPECT_EQ(net().Connected(), !c.linkDown);
        EXPECT_EQ(manager->reloginWait(), nullptr) << "no watch until a relogin succeeds";
    }
    // The network box: OK starts another relogin, Cancel returns to the launcher.
    boxes.clear();
    manager->UnLogin();
    TickFrames(3);
    LoginToGameEntry();
    FramesUntil([&] { return log.Contains("等待自动重登开始"); });
    DropAndReverify();
    Tick(6.0);
    ASSERT_TRUE(FramesUntil([&] { return !boxes.empty(); }));
    const size_t relogins = Relogins();
    PressOk();
    ASSERT_TRUE(FramesUntil([&] { return Relogins() == relogins + 1; }));
    Tick(6.0);
    ASSERT_TRUE(FramesUntil([&] { return boxes.size() == 2; }));
    const size_t launcherLoads = log.Count("Scenes_Launcher");
    PressCancel();
    EXPECT_TRUE(manager->isReturning());
    EXPECT_TRUE(qv::SDKManager::logoutDoNotNeedRep);
    TickFrames(3);
    EXPECT_EQ(log.Count("Scenes_Launcher"), launcherLoads + 1) << "one load of the launcher scene";
    EXPECT_FALSE(manager->isReturning());
    EXPECT_FALSE(net().Connected());
    EXPECT_EQ(Relogins(), relogins + 1) << "no relogin after the cancel";
}

TEST_F(ReloginTest, ClosedWatchTriggersNothing) {
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"logout closes the watch; its disconnect comes a frame later", [this] { manager->UnLogin(); }},
        {"close and drop before one resume",
         [this] {
             manager->reloginWait()->Close();
             client().Close();
         }},
        {"server logout", [this] { manager->OnLogout(P::LogoutNtf::LOGOUT_KICKOUT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        LoginToGameEntry();
        ASSERT_TRUE(FramesUntil([&] { return log.Contains("等待自动重登开始"); }));
        c.close();
        TickFrames(10);
        EXPECT_EQ(Relogins(), 0u);
        manager->UnLogin();
        TickFrames(3);
    }
}

TEST_F(ReloginTest, DropBeforeTheLoginEndsIsTheRoadsOwnNetworkFailure) {
    manager->Login();
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::LOGIN_REQ).empty(); }));
    LoginOk();
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::TOKEN_LOGIN_REQ).empty(); }));
    client().Close();
    ASSERT_TRUE(FramesUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"hint 10"});
    EXPECT_EQ(Relogins(), 0u);
}

TEST_F(ReloginTest, ALostReplyOnTheRestoredLinkEndsInTheRetryBox) {
    InGameWithKeptRequests();
    DropAndReverify();
    P::TokenLoginRep ok;
    ok.set_errcode(P::TokenLoginRep::SUCCESS);
    // The server acknowledges everything, the role list included, but its reply was lost.
    Reply(P::TOKEN_LOGIN_REP, ok, net().sendSeq());
    ASSERT_TRUE(FramesUntil([&] { return Lines("重登结束") == 1; }));
    EXPECT_EQ(qv::RoleController::Instance()->awaitedReply(), P::LISTROLE_REP);
    Tick(19.0);
    EXPECT_TRUE(boxes.empty());
    Tick(1.5);
    ASSERT_TRUE(FramesUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"hint 10"});

    // OK: the road again from the token login, on a fresh session.
    const size_t firsts = SentOf(P::TOKEN_LOGIN_REQ).size();
    PressOk();
    ASSERT_TRUE(FramesUntil([&] { return SentOf(P::TOKEN_LOGIN_REQ).size() > firsts; }));
    auto again = qv::ProtoCodec::Deserialize<P::TokenLoginReq>(SentOf(P::TOKEN_LOGIN_REQ).back()._body);
    EXPECT_TRUE(again->isfirst());
    EXPECT_EQ(again->token().accid(), 9001u);
    EXPECT_EQ(SentOf(P::LOGIN_REQ).size(), 1u) << "the held token is used again";

    // A reply that comes in time ends the wait without a box.
    boxes.clear();
    serverSeq = 0;
    TokenReply(0);
    Ready();
    ASSERT_TRUE(FramesUntil([&] { return SentOf(P::LISTROLE_REQ).size() >= 2; }));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReloginTest, RestoredQueueHasNoTimeLimitWhileTheServerSendsNews) {
    LoginToGameEntry();
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("等待自动重登开始"); }));
    Queue(7);
    ASSERT_TRUE(FramesUntil([&] { return !pendingPanels.empty(); }));
    ArrivePanel();
    DropAndRestoreAllAcknowledged();

    // The same position once a second, for longer than the watch's limit: the server answers.
    for (int second = 0; second < 30; ++second) {
        Queue(7);
        Tick(1.0);
    }
    EXPECT_TRUE(boxes.empty());
    ASSERT_NE(manager->gameEnter(), nullptr);
    EXPECT_EQ(manager->gameEnter()->state(), qv::ProcessGameEnter::EnterState::QUEUE);
    EXPECT_TRUE(net().Connected());
    EXPECT_FALSE(log.Contains("a reply awaited on the restored link did not come"));

    // A server that falls silent is still found out; its next notice takes the box away.
    Tick(21.0);
    ASSERT_TRUE(FramesUntil([&] { return !boxes.empty(); }));
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"hint 10"});
    Queue(6);
    TickFrames(2);
    EXPECT_EQ(withdrawnBoxes, boxHandles);

    // The ready notice then enters the role.
    const size_t lists = SentOf(P::LISTROLE_REQ).size();
    Ready();
    ASSERT_TRUE(FramesUntil([&] { return SentOf(P::LISTROLE_REQ).size() > lists; }));
    Roles({1000});
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::ENTERROLE_REQ).empty(); }));
    EnterReply(P::EnterRoleRep::SUCCESS);
    ASSERT_TRUE(FramesUntil([&] { return Entered(); }));
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(SentOf(P::LOGOUT_REQ).size(), 0u);
}

TEST_F(ReloginTest, ALostReplyBoxGoesWhenTheReplyComesAndItsStaleButtonsDoNothing) {
    InGameWithKeptRequests();
    DropAndRestoreAllAcknowledged();
    Tick(21.0);
    ASSERT_TRUE(FramesUntil([&] { return !boxes.empty(); }));
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"hint 10"});
    ASSERT_EQ(boxHandles.size(), 1u);
    const auto staleOk = boxes.back().onOk;
    const auto staleCancel = boxes.back().onCancel;

    // The role list comes late after all: the box goes at once, the road goes on.
    Roles({1000});
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::ENTERROLE_REQ).empty(); }));
    TickFrames(1);
    EXPECT_EQ(withdrawnBoxes, boxHandles);
    EnterReply(P::EnterRoleRep::SUCCESS);
    ASSERT_TRUE(FramesUntil([&] { return Entered(); }));

    // Its buttons, pressed late, neither close the link nor start another login.
    const std::vector<uint16_t> sent = SentIds();
    const size_t roads = Lines("登录开始");
    const size_t launcherLoads = log.Count("Scenes_Launcher");
    qv::SDKManager::logoutDoNotNeedRep = false;
    staleOk();
    staleCancel();
    TickFrames(10);
    EXPECT_EQ(SentIds(), sent);
    EXPECT_EQ(Lines("登录开始"), roads);
    EXPECT_TRUE(net().Connected());
    EXPECT_FALSE(manager->isReturning());
    EXPECT_EQ(log.Count("Scenes_Launcher"), launcherLoads);
    EXPECT_FALSE(qv::SDKManager::logoutDoNotNeedRep);
    EXPECT_NE(manager->reloginWait(), nullptr) << "the game's watch stays";
    EXPECT_EQ(BoxTexts().size(), 1u);
}

TEST_F(ReloginTest, ARestoreDuringRoleCreationWaitsForTheCreationReply) {
    struct Case {
        const char* name;
        std::function<void()> reply;  // within the limit, or nothing
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"lost", [] {}, {"hint 10"}},
        {"refused",
         [this] {
             P::CreateRoleRep rep;
             rep.set_errcode(P::CreateRoleRep::PARAM_ERROR);
             Reply(P::CREATEROLE_REP, rep);
         },
         {"hint 42"}},
        {"created",
         [this] {
             P::CreateRoleRep rep;
             rep.set_errcode(P::CreateRoleRep::SUCCESS);
             rep.set_roleid(77);
             Reply(P::CREATEROLE_REP, rep);
             ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::ENTERROLE_REQ).empty(); }));
             EnterReply(P::EnterRoleRep::SUCCESS);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        clients->all.clear();
        manager->UnLogin();
        TickFrames(3);
        LoginToGameEntry();
        ASSERT_TRUE(FramesUntil([&] { return log.Contains("等待自动重登开始"); }));
        Ready();
        ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::LISTROLE_REQ).empty(); }));
        Roles({});
        ASSERT_TRUE(FramesUntil([&] { return qv::RoleController::Instance()->awaitedReply() == 0; }));
        qv::RoleController::Instance()->CreateRole("Hero", 2);
        EXPECT_EQ(qv::RoleController::Instance()->awaitedReply(), P::CREATEROLE_REP);

        DropAndRestoreAllAcknowledged();
        c.reply();
        TickFrames(2);
        Tick(21.0);
        TickFrames(5);
        EXPECT_EQ(BoxTexts(), c.boxes);
    }
}

// The road's boxes on the real message box (the package panel, tapped on the screen): the UI
// frame's links show them with a handle and withdraw them by it. The queue panels stay with the
// recorder.
class ReloginOnTheMessageBoxTest : public ReloginTest {
protected:
    void SetUp() override {
        ReloginTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(engine::Resources::Root());
        fs::copy(std::string(QV_BINARY_DIR) + "/package/Resources", engine::Resources::Root(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        engine::Screen::width = 1334;
        engine::Screen::height = 750;
        qv::FrameLinks& links = qv::FrameLinks::Get();
        const qv::FrameLinks recorders = links;
        // Only what the UI frame connects serves the boxes.
        links.showMessageBox = nullptr;
        links.showHandledMessageBox = nullptr;
        links.closeMessageBox = nullptr;
        links.withdrawMessageBox = nullptr;
        links.clearMessageBoxes = nullptr;
        qv::RegisterUiWithFrame();
        const qv::FrameLinks ui = links;
        links = recorders;
        links.showMessageBox = ui.showMessageBox;
        links.showHandledMessageBox = ui.showHandledMessageBox;
        links.closeMessageBox = ui.closeMessageBox;
        links.withdrawMessageBox = ui.withdrawMessageBox;
        links.clearMessageBoxes = ui.clearMessageBoxes;
    }
    static qv::UI_MessageBox_Manager* Box() {
        return qv::UI_MessageBox_Manager::IsExist() ? &qv::UI_MessageBox_Manager::GetInst() : nullptr;
    }
    // The text of the box on screen; empty with none.
    static std::string Shown() {
        qv::UI_MessageBox_Manager* box = Box();
        qv::UI_MessageBox_Update* view = box ? box->View() : nullptr;
        return view && view->text_content && view->gameObject()->activeInHierarchy() ? view->text_content->text()
                                                                                     : std::string();
    }
    static uint64_t ShownHandle() { return Box() && !Shown().empty() ? Box()->Current().Handle : 0; }
    // A tap on the OK button of the box on screen.
    void TapOk() {
        ASSERT_FALSE(Shown().empty());
        auto* rect = dynamic_cast<engine::RectTransform*>(Box()->View()->btn_ok->transform());
        ASSERT_NE(rect, nullptr);
        const auto corners = rect->GetWorldCorners();
        const glm::vec2 at = engine::RectTransformUtility::WorldToScreenPoint(qv::PanelManager::UICamera(),
                                                                              (corners[0] + corners[2]) * 0.5f);
        engine::Input::BeginTouch(0, at);
        Tick();
        engine::Input::EndTouch(0, at);
        Tick();
    }
};

// A box of the same text up (a network-error retry) drops the watch's request; the watch asks
// again once that box has gone, and its OK is the fresh token login.
TEST_F(ReloginOnTheMessageBoxTest, TheLostReplyBoxComesOnceTheRetryBoxOfTheSameTextHasGone) {
    InGameWithKeptRequests();
    DropAndRestoreAllAcknowledged();
    qv::MessageBoxRequest retry;
    retry.content = "hint 10";
    retry.okIcon = true;
    retry.needUnique = true;
    retry.stackCurrent = true;
    bool retried = false;
    retry.onOk = [&retried] {
        retried = true;
        qv::FrameLinks::Get().closeMessageBox();
    };
    qv::FrameLinks::Get().showMessageBox(std::move(retry));
    ASSERT_TRUE(FramesUntil([&] { return Shown() == "hint 10"; }));
    const uint64_t retryHandle = ShownHandle();

    const std::string warning = "[LoginManager] a reply awaited on the restored link did not come";
    Tick(21.0);
    TickFrames(10);
    EXPECT_EQ(log.Count(warning), 1u) << "the watch asks each frame but warns once";
    EXPECT_EQ(ShownHandle(), retryHandle);
    EXPECT_EQ(qv::UI_MessageBox_Manager::WaitingCount(), 0u) << "the same text is not stacked";

    TapOk();
    EXPECT_TRUE(retried);
    ASSERT_TRUE(FramesUntil([&] { return Shown() == "hint 10" && ShownHandle() != retryHandle; }))
        << "the watch's own box";
    EXPECT_EQ(log.Count(warning), 1u);

    const size_t tokens = SentOf(P::TOKEN_LOGIN_REQ).size();
    TapOk();
    ASSERT_TRUE(FramesUntil([&] { return SentOf(P::TOKEN_LOGIN_REQ).size() > tokens; }));
    auto again = qv::ProtoCodec::Deserialize<P::TokenLoginReq>(SentOf(P::TOKEN_LOGIN_REQ).back()._body);
    EXPECT_TRUE(again->isfirst()) << "a fresh session";
    EXPECT_TRUE(Shown().empty());
}

// The watch's box goes from the screen when the reply comes after all: shown with a handle,
// withdrawn by it. Either link missing leaves the box up.
TEST_F(ReloginOnTheMessageBoxTest, TheLostReplyBoxIsWithdrawnFromTheScreenWhenTheReplyComes) {
    InGameWithKeptRequests();
    DropAndRestoreAllAcknowledged();
    Tick(21.0);
    ASSERT_TRUE(FramesUntil([&] { return Shown() == "hint 10"; }));
    EXPECT_NE(ShownHandle(), 0u);

    Roles({1000});
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::ENTERROLE_REQ).empty(); }));
    TickFrames(2);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(qv::UI_MessageBox_Manager::WaitingCount(), 0u);
    EnterReply(P::EnterRoleRep::SUCCESS);
    ASSERT_TRUE(FramesUntil([&] { return Entered(); }));
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
