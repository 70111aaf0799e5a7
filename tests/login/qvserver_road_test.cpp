// The login road against the local login and game servers over loopback: what each server
// receives, in order, the held ready notice, a reply outside its enumeration, and no secret in
// the log of the whole road.
#include <gtest/gtest.h>

#include "tests/login/LoginRoadFixture.h"
#include "tools/qvserver/ProtocolServer.h"

namespace {

using namespace logintest;
using qvserver::ProtocolServer;

// Runs the client against two servers in the same program, so a test can read what each received
// and decide when the game server sends its ready notice.
class QvServerRoadTest : public LoginRoadTest {
protected:
    void SetUp() override {
        LoginRoadTest::SetUp();
        clients.reset();  // real connections
        script.token.set_accid(9001);
        script.token.set_signature("sig-secret-token");
        P::ListRoleRep::RoleInfo role;
        role.set_id(501);
        role.set_nickname("Hero");
        script.roles.push_back(role);
        script.holdGameReady = true;
    }
    // The client closes its connection before the servers stop, and the base class cleans up last.
    // The pointers are checked because a test may end before the servers were made.
    void TearDown() override {
        net().Close();
        if (login) login->Stop();
        if (game) game->Stop();
        LoginRoadTest::TearDown();
    }
    // The addresses are built from the ports that the running servers report, so the servers have
    // to be started before the client is told where to connect.
    void StartServers() {
        login = std::make_unique<ProtocolServer>(ProtocolServer::Kind::Login, nettest::KeyBytes(), script);
        game = std::make_unique<ProtocolServer>(ProtocolServer::Kind::Game, nettest::KeyBytes(), script);
        ASSERT_TRUE(login->Start());
        ASSERT_TRUE(game->Start());
        qv::Client::LoginUrls = {"127.0.0.1:" + std::to_string(login->port())};
        qv::Client::GameUrls = {"127.0.0.1:" + std::to_string(game->port())};
    }
    // Pings depend on how long the test runs, so they are left out to make the order of the
    // remaining messages comparable.
    std::vector<uint16_t> IdsReceived(const ProtocolServer& s) const {
        std::vector<uint16_t> out;
        for (const auto& r : s.Received()) {
            if (r.id != P::CLIENT_PING) out.push_back(r.id);
        }
        return out;
    }

    qvserver::ServerScript script;
    std::unique_ptr<ProtocolServer> login, game;
};

// The held ready notice splits the road in two. Up to it the client must wait with its connecting
// display on, and only the release may lead to the scripts' entry.
TEST_F(QvServerRoadTest, FromTheLoginToTheScriptsEntry) {
    StartServers();
    manager->Account = "ana";
    manager->Password = "pw-Sesame-42";
    manager->Login();
    ASSERT_TRUE(nettest::TickUntil([&] { return game->HeldGameReady() == 1; }));
    ASSERT_TRUE(nettest::TickUntil([&] { return manager->gameEnter() != nullptr; }));
    // A few more frames give the client the chance to go ahead too early; it must still be waiting
    // after them.
    TickFrames(3);
    EXPECT_EQ(manager->gameEnter()->state(), qv::ProcessGameEnter::EnterState::WAIT);
    EXPECT_EQ(Connecting(), 1);
    game->ReleaseGameReady();
    // Messages travel over real sockets, so the test ticks until the result is there instead of
    // counting frames.
    ASSERT_TRUE(nettest::TickUntil([&] { return !Journal().empty(); }));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"EnterGame.Enter(true)", "Player.OnLogin"}));

    auto logins = login->Received();
    ASSERT_EQ(logins.size(), 1u);
    auto req = qv::ProtoCodec::Deserialize<P::LoginReq>(logins[0].body);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->account(), "ana");
    EXPECT_EQ(req->password(), "pw-Sesame-42");
    EXPECT_EQ(req->zone(), 7);
    EXPECT_EQ(req->mode(), P::LoginReq::MODE_LOGIN_REGISTER);

    // The token login must come before the role list, and the list before entering: the role id
    // 501 sent in the last request is the one that the server's list supplied.
    EXPECT_EQ(IdsReceived(*game), (std::vector<uint16_t>{P::TOKEN_LOGIN_REQ, P::LISTROLE_REQ, P::ENTERROLE_REQ}));
    auto received = game->Received();
    auto token = qv::ProtoCodec::Deserialize<P::TokenLoginReq>(received[0].body);
    EXPECT_TRUE(token->isfirst());
    EXPECT_EQ(token->token().signature(), "sig-secret-token");
    EXPECT_EQ(qv::ProtoCodec::Deserialize<P::EnterRoleReq>(received[2].body)->roleid(), 501u);
    // Acknowledgements arrive later than the replies themselves, so the queue is given time to
    // empty.
    ASSERT_TRUE(nettest::TickUntil([&] { return net().retransQueue().empty(); }))
        << "the kept role requests are dropped once acknowledged";
    EXPECT_EQ(qv::LoginRecord::GetAll(), (std::vector<qv::LoginRecord::Data>{{7, 1}}));

    // Checks the whole log and not just the login part, for the password as typed and for the
    // signature that came with the token.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("pw-Sesame-42"), std::string::npos) << line;
        EXPECT_EQ(line.find("sig-secret-token"), std::string::npos) << line;
    }
}

// The entry reply is sent as raw bytes in place of a normal message. The client must take it as a
// failure: one box, the connecting display gone and no call into the scripts' entry.
TEST_F(QvServerRoadTest, EntryReplyOutsideItsEnumerationAsksToLogInAgain) {
    // The ready notice is not held in this test, so the missing entry is due to the reply and not
    // to a notice still outstanding.
    script.holdGameReady = false;
    script.rawBodies[P::ENTERROLE_REP] = {0x08, 0x05};
    StartServers();
    manager->Login();
    ASSERT_TRUE(nettest::TickUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"hint 38"});
    EXPECT_EQ(Connecting(), 0);
    EXPECT_TRUE(Journal().empty());
}

}  // namespace
