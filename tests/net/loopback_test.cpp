/*
 * Runs the real client link over loopback TCP against the local protocol server, from login
 * through role entry to restores and injected faults. A script describes what the servers answer,
 * so a test changes it before the servers start. Requests go out through the link, replies are
 * drained by ticking and land in an inbox kept by message id, and the servers' own record shows
 * what arrived there. Waits therefore tick the engine until a count or condition is reached. Inbox
 * counts run from the start of the test, so waiting for a second reply means asking for two.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/FrameCodec.h"
#include "net/Net.h"
#include "net/PacketHandler.h"
#include "net/Player.h"
#include "net/ProtoCodec.h"
#include "net/RC4.h"
#include "net/TcpClientHeartBeat.h"
#include "net/proto/Packet.pb.h"
#include "tests/net/NetTestSupport.h"
#include "tools/qvserver/ProtocolServer.h"

// The link against the local protocol server over loopback: the login road's calling orders,
// a restore with resent requests, and the server's fault switches.
namespace {

namespace P = Packet;
using qvserver::ProtocolServer;

// Keeps every body the client receives, by message id.
class Inbox : public qv::PacketHandler {
public:
    Inbox(uint16_t id, std::multimap<uint16_t, std::vector<uint8_t>>& store) : PacketHandler(id), store_(store) {}
    void OnMessage(std::span<const uint8_t> body) override {
        // The span only views the packet's bytes, so they are copied to stay readable after the
        // handler returns.
        store_.emplace(id(), std::vector<uint8_t>(body.begin(), body.end()));
    }

private:
    // Refers to the fixture's map, which the handlers share; entries under one id stay in order of
    // arrival.
    std::multimap<uint16_t, std::vector<uint8_t>>& store_;
};

// Stands between the client and a server on loopback and keeps every byte the client sends,
// as it travels on the wire. One connection at a time.
class WireTap {
public:
    explicit WireTap(uint16_t target) : target_(target) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Port 0 lets the system choose a free port, and getsockname then reads which one it was.
        sockaddr_in a = Loopback(0);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&a), len), 0);
        EXPECT_EQ(::listen(listen_, 4), 0);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // Started last, when the socket listens and the port is known. A client may connect even
        // before the thread runs, since the listen queue holds it.
        thread_ = std::thread([this] { Run(); });
    }
    ~WireTap() {
        // The order matters: the thread sees the flag within a poll timeout of about 20 ms, and
        // only after the join may the listening socket be closed, because Run polls it until then.
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    std::vector<uint8_t> Sent() const {
        // The tap's thread may be appending, so the caller gets a copy made under the lock.
        std::lock_guard lock(mutex_);
        return sent_;
    }
    uint16_t port = 0;

private:
    static sockaddr_in Loopback(uint16_t p) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(p);
        return a;
    }
    void Run() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // The short timeout brings the loop back to the stop flag when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a = Loopback(target_);
            // Pump returns when either side ends or the tap stops, and then both sockets are
            // closed. The next client is accepted only after that.
            if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) Pump(client, server);
            ::close(server);
            ::close(client);
        }
    }
    void Pump(int client, int server) {
        uint8_t buf[65536];
        while (!stop_) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 20) <= 0) continue;
            for (int side = 0; side < 2; ++side) {
                // Hang-ups and errors are let through to recv as well, whose result of 0 or less
                // then ends the pump.
                if (!(p[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                ssize_t n = ::recv(p[side].fd, buf, sizeof buf, 0);
                if (n <= 0) return;
                // Side 0 is the client. Its bytes are stored before they are forwarded, so
                // whatever the server has answered is already in the record.
                if (side == 0) {
                    std::lock_guard lock(mutex_);
                    sent_.insert(sent_.end(), buf, buf + n);
                }
                // MSG_NOSIGNAL makes a write to a closed peer return an error; without it SIGPIPE
                // could end the whole test process.
                if (::send(p[1 - side].fd, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) return;
            }
        }
    }

    uint16_t target_;
    int listen_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<uint8_t> sent_;
};

bool Holds(const std::vector<uint8_t>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class LoopbackTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        nettest::WriteClientConfig();
        // Handlers are registered before anything connects, so no early message is missed. Only
        // the ids listed here reach the inbox, and waiting for another id would run into the
        // timeout.
        for (uint16_t id : {1, 4, 6, 8, 10, 12, 14, 16, 19, 20, 22, 101, 102, 103, 104}) new Inbox(id, inbox);
        script.token.set_accid(9001);
        script.token.set_expirytime(1767225600000);
        // A field the client does not know: it must come back byte for byte.
        script.token.mutable_unknown_fields()->AddLengthDelimited(13, "north");
        P::ListRoleRep::RoleInfo role;
        role.set_id(501);
        role.set_nickname("Hero");
        role.set_role(2);
        script.roles.push_back(role);
        script.values = {{5, 12}, {1, 300}};
        // The key packs two numbers, 1 in the upper 32 bits and 2 in the lower: 4294967296 + 2 =
        // 4294967298.
        script.vars = {{(uint64_t{1} << 32) | 2, 8}};
    }
    void TearDown() override {
        // The client closes before the servers stop. Either server may be absent, as in tests that
        // start only a login server, and Stop may come a second time for one the test has stopped
        // itself.
        qv::Net::Instance().Close();
        if (login) login->Stop();
        if (game) game->Stop();
        EngineTest::TearDown();
    }

    void StartServers() {
        // Both servers use the key the client's config holds, since the two ends must encipher
        // alike. The script has to be complete by now.
        login = std::make_unique<ProtocolServer>(ProtocolServer::Kind::Login, nettest::KeyBytes(), script);
        game = std::make_unique<ProtocolServer>(ProtocolServer::Kind::Game, nettest::KeyBytes(), script);
        ASSERT_TRUE(login->Start());
        ASSERT_TRUE(game->Start());
    }
    qv::Net& net() { return qv::Net::Instance(); }
    bool RunToEnd(engine::Task task) {
        auto run = nettest::Start(std::move(task));
        // True means the task ended, not that it connected, so callers check Connected separately.
        return nettest::TickUntil([&] { return run.finished(); });
    }
    // Counts what has arrived since the test began. After one reply of an id, the next is awaited
    // with a count of 2.
    bool Await(uint16_t id, size_t count = 1) {
        return nettest::TickUntil([&] { return inbox.count(id) >= count; });
    }
    // Returns the newest message under the id, because a multimap keeps equal keys in insertion
    // order. With nothing stored, or a body that does not decode, the test is marked failed and
    // the caller may get a default message.
    template <class T>
    T Last(uint16_t id) {
        auto range = inbox.equal_range(id);
        EXPECT_NE(range.first, range.second) << "nothing under id " << id;
        std::vector<uint8_t> body;
        for (auto it = range.first; it != range.second; ++it) body = it->second;
        auto m = qv::ProtoCodec::Deserialize<T>(body);
        EXPECT_TRUE(m);
        return m ? *m : T{};
    }
    // Copies the matching packets in the order of the server's record, so back() is the latest
    // one.
    std::vector<qvserver::ReceivedPacket> ReceivedBy(const ProtocolServer& s, uint16_t id) {
        std::vector<qvserver::ReceivedPacket> out;
        for (auto& r : s.Received()) {
            if (r.id == id) out.push_back(r);
        }
        return out;
    }

    // Login server, then game server with a first verification, up to the game-ready notice.
    void LoginAndVerify() {
        std::vector<std::string> logins = {"127.0.0.1:" + std::to_string(login->port())};
        ASSERT_TRUE(RunToEnd(net().Open(logins)));
        ASSERT_TRUE(net().Connected());
        P::LoginReq req;
        req.set_account("hero");
        req.set_password("secret-pw");
        req.set_sdk_id(31);
        // The false keeps the login out of the retransmission cache, so a later restore does not
        // send it again.
        net().Send(P::LOGIN_REQ, req, false);
        ASSERT_TRUE(Await(P::LOGIN_REP));
        loginRep = Last<P::LoginRep>(P::LOGIN_REP);
        ASSERT_EQ(loginRep.errcode(), P::LoginRep::SUCCESS);

        ASSERT_TRUE(RunToEnd(net().Open("127.0.0.1", game->port())));
        ASSERT_TRUE(net().Connected());
        // Added only once the game server is connected, so the count covers drops of that link.
        net().OnDisconnectHandler.Add([this] { ++disconnects; });
        P::TokenLoginReq verify;
        *verify.mutable_token() = loginRep.token();
        verify.set_isfirst(true);
        net().Send(P::TOKEN_LOGIN_REQ, verify, false);
        ASSERT_TRUE(Await(P::TOKEN_LOGIN_REP));
        ASSERT_EQ(Last<P::TokenLoginRep>(P::TOKEN_LOGIN_REP).errcode(), P::TokenLoginRep::SUCCESS);
        // The heartbeat starts only after the server has accepted the token.
        net().StartHeartBeat();
    }
    void EnterRole() {
        net().Send(P::LISTROLE_REQ, P::ListRoleReq(), true);
        ASSERT_TRUE(Await(P::LISTROLE_REP));
        auto roles = Last<P::ListRoleRep>(P::LISTROLE_REP);
        ASSERT_EQ(roles.rolelist_size(), 1);
        P::EnterRoleReq enter;
        enter.set_roleid(roles.rolelist(0).id());
        net().Send(P::ENTERROLE_REQ, enter, true);
        // Waits for the last message needed from role entry. The reply itself is read on the next
        // line without a wait, which relies on the server sending it earlier.
        ASSERT_TRUE(Await(P::PLAYER_VARS_SYNC));
        ASSERT_EQ(Last<P::EnterRoleRep>(P::ENTERROLE_REP).errcode(), P::EnterRoleRep::SUCCESS);
    }

    qvserver::ServerScript script;
    std::unique_ptr<ProtocolServer> login, game;
    std::multimap<uint16_t, std::vector<uint8_t>> inbox;
    P::LoginRep loginRep;
    int disconnects = 0;
};

TEST_F(LoopbackTest, LoginServerThenGameServerThenEnterRole) {
    StartServers();
    LoginAndVerify();
    // This wait fixes the acknowledgement checked below: without it the role list request could go
    // out before server packet 2 arrived and carry ack 1.
    ASSERT_TRUE(Await(P::GAMEREADY_NTF));
    EnterRole();

    // The login server saw one request, numbered 1, with the account and password.
    auto logins = ReceivedBy(*login, P::LOGIN_REQ);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].seq, 1);
    EXPECT_EQ(qv::ProtoCodec::Deserialize<P::LoginReq>(logins[0].body)->password(), "secret-pw");
    EXPECT_EQ(loginRep.token().accname(), "hero");

    // The game server's packets: the link was closed between the servers, so numbering
    // starts again; the token went back with its unknown field, byte for byte.
    auto verify = ReceivedBy(*game, P::TOKEN_LOGIN_REQ);
    ASSERT_EQ(verify.size(), 1u);
    EXPECT_EQ(verify[0].seq, 1);
    auto sentToken = qv::ProtoCodec::Deserialize<P::TokenLoginReq>(verify[0].body)->token().SerializeAsString();
    // Comparing the serialized bytes also covers the unknown field, which no accessor would show.
    EXPECT_EQ(sentToken, loginRep.token().SerializeAsString());
    EXPECT_NE(sentToken.find("north"), std::string::npos);

    auto list = ReceivedBy(*game, P::LISTROLE_REQ);
    auto enter = ReceivedBy(*game, P::ENTERROLE_REQ);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(list[0].seq, 2);
    EXPECT_EQ(enter[0].seq, 3);
    // Server packets 1 and 2 (verification, game ready) had arrived before the role list was
    // asked for, 3 (the list) before the role entry; 4 to 8 came after.
    EXPECT_EQ(list[0].ack, 2);
    EXPECT_EQ(enter[0].ack, 3);
    EXPECT_EQ(net().lastPeerSeq(), 8);
    EXPECT_TRUE(net().retransQueue().empty()) << "the server's acknowledgements emptied the cache";

    auto base = Last<P::PlayerBaseInfoSync>(P::PLAYER_BASEINFO_SYNC);
    EXPECT_EQ(base.id(), 501u);
    EXPECT_EQ(base.nickname(), "Hero");
    auto values = Last<P::PlayerValuesSync>(P::PLAYER_VALUES_SYNC);
    ASSERT_EQ(values.values_size(), 2);
    // The 12 belongs to the pair {5, 12}, scripted ahead of {1, 300}, so the values arrive in
    // scripted order and not sorted.
    EXPECT_EQ(values.values(0).value(), 12);
    EXPECT_GT(Last<P::ServerTimeSync>(P::SERVERTIME_SYNC).time(), 0);
    EXPECT_FALSE(log.Contains("secret-pw"));
}

// A key longer than the schedule reads is still a key: the client and a server given the same
// one talk, and nothing crosses the wire in clear.
TEST_F(LoopbackTest, AKeyOf257BytesConnectsAndNoFrameCrossesInClear) {
    std::vector<uint8_t> key(257);
    std::string hex;
    for (size_t i = 0; i < key.size(); ++i) {
        // Gives a key with varied bytes, wrapping at 256: index 0 is 5, written "05", index 1 is
        // 18, written "12", and index 20 is 265 - 256 = 9.
        key[i] = static_cast<uint8_t>(i * 13 + 5);
        static const char* digits = "0123456789ABCDEF";
        hex += digits[key[i] >> 4];
        hex += digits[key[i] & 15];
    }
    nettest::WriteClientConfig(hex);
    login = std::make_unique<ProtocolServer>(ProtocolServer::Kind::Login, key, script);
    ASSERT_TRUE(login->Start());
    WireTap tap(login->port());
    // The client is pointed at the tap, which passes everything on to the login server.
    std::vector<std::string> servers = {"127.0.0.1:" + std::to_string(tap.port)};
    ASSERT_TRUE(RunToEnd(net().Open(servers)));
    ASSERT_TRUE(net().Connected());
    P::LoginReq req;
    req.set_account("hero");
    req.set_password("secret-pw");
    net().Send(P::LOGIN_REQ, req, false);
    ASSERT_TRUE(Await(P::LOGIN_REP));
    EXPECT_EQ(Last<P::LoginRep>(P::LOGIN_REP).errcode(), P::LoginRep::SUCCESS);
    ASSERT_EQ(ReceivedBy(*login, P::LOGIN_REQ).size(), 1u);

    // The reply is here, so the request has passed the tap and is in its record; no further wait
    // is needed.
    std::vector<uint8_t> wire = tap.Sent();
    ASSERT_FALSE(wire.empty());
    EXPECT_FALSE(Holds(wire, "secret-pw"));
    EXPECT_FALSE(Holds(wire, "hero"));
    // Deciphered with the key's first 256 bytes, the wire is the request's frame.
    qv::RC4 first256;
    // The RC4 key schedule takes 256 steps and reads one key byte in each, so a 257th byte is
    // never used and the first 256 give the same stream.
    ASSERT_TRUE(first256.SetKey(std::span<const uint8_t>(key.data(), 256)));
    qv::FrameDecoder decoder(&first256);
    std::vector<qv::Bytes> packets;
    // A stream cipher has to start at the first byte sent, which works because the tap recorded
    // the connection from its beginning.
    decoder.Feed(wire, packets);
    ASSERT_FALSE(packets.empty());
    EXPECT_TRUE(Holds(packets[0], "secret-pw"));
}

TEST_F(LoopbackTest, QueueWaitCountsThenGameReady) {
    // Each entry is one place in the queue. The 3 comes after the verification, the first request
    // brings the 1, and the second finds the queue used up and gets the game-ready notice.
    script.queue = {3, 1};
    StartServers();
    LoginAndVerify();
    ASSERT_TRUE(Await(P::QUEUEINFO_SYNC));
    EXPECT_EQ(Last<P::QueueInfoSync>(P::QUEUEINFO_SYNC).waitnum(), 3);
    net().Send(P::QUEUEINFO_REQ, P::QueueInfoReq(), true);
    ASSERT_TRUE(Await(P::QUEUEINFO_SYNC, 2));
    EXPECT_EQ(Last<P::QueueInfoSync>(P::QUEUEINFO_SYNC).waitnum(), 1);
    net().Send(P::QUEUEINFO_REQ, P::QueueInfoReq(), true);
    ASSERT_TRUE(Await(P::GAMEREADY_NTF));
    EXPECT_EQ(inbox.count(P::QUEUEINFO_SYNC), 2u);
}

TEST_F(LoopbackTest, RestoreResendsTheCachedRequestsFromTheServersAcknowledgement) {
    StartServers();
    LoginAndVerify();
    EnterRole();
    net().Send(
        P::SCRIPTCALL_NTF,
        [] {
            P::ScriptCallNtf m;
            m.set_buff("before");
            return m;
        }(),
        true);
    ASSERT_TRUE(Await(P::SCRIPTCALL_NTF));
    // The last number the server has seen from the client, and so the one it should acknowledge
    // after the reconnect.
    const uint16_t lastSeenByServer = ReceivedBy(*game, P::SCRIPTCALL_NTF).back().seq;

    game->DropConnections();
    ASSERT_TRUE(nettest::TickUntil([&] { return disconnects == 1; }));
    EXPECT_FALSE(net().Connected());
    // Further frames on a dropped link must not report the same drop again.
    TickFrames(5);
    EXPECT_EQ(disconnects, 1);

    // Calls made while the link is down wait in the cache.
    qv::Player::Self().GetLua().CallServerScript(std::vector<uint8_t>{'o', 'n', 'e'});
    qv::Player::Self().GetLua().CallServerScript(std::vector<uint8_t>{'t', 'w', 'o'});
    ASSERT_EQ(net().retransQueue().size(), 2u);

    // The login road's restore.
    net().ResetSeqAndWaitRestore();
    // The reset came first, so that the first packet on the new connection is the one that sets
    // the send counter.
    ASSERT_TRUE(RunToEnd(net().Connect()));
    ASSERT_TRUE(net().Connected());
    // The flag is on for this one send. The verification then carries 1 and leaves the counter to
    // be set by the server's acknowledgement.
    net().SetUseReverifyingSeq(true);
    P::TokenLoginReq again;
    *again.mutable_token() = loginRep.token();
    again.set_isfirst(false);
    net().Send(P::TOKEN_LOGIN_REQ, again, false);
    net().SetUseReverifyingSeq(false);
    ASSERT_TRUE(Await(P::TOKEN_LOGIN_REP, 2));
    EXPECT_EQ(Last<P::TokenLoginRep>(P::TOKEN_LOGIN_REP).errcode(), P::TokenLoginRep::SUCCESS);
    EXPECT_EQ(net().sendSeq(), lastSeenByServer) << "the first packet after the reconnect set the counter";
    // Must follow the verification reply, because the cached calls are renumbered from the counter
    // it restored. If the server had last seen 4, they go out as 5 and 6.
    net().RetransCmd();
    net().StartHeartBeat();

    // Three replies in all: the one to "before" from the first connection and the two to the
    // resent calls.
    ASSERT_TRUE(Await(P::SCRIPTCALL_NTF, 3));
    auto calls = ReceivedBy(*game, P::SCRIPTCALL_NTF);
    ASSERT_EQ(calls.size(), 3u);
    // The cast brings the sum back to 16 bits, since the addition is done in int: after 65535 the
    // expected number is 0, not 65536.
    EXPECT_EQ(calls[1].seq, static_cast<uint16_t>(lastSeenByServer + 1));
    EXPECT_EQ(calls[2].seq, static_cast<uint16_t>(lastSeenByServer + 2));
    EXPECT_EQ(qv::ProtoCodec::Deserialize<P::ScriptCallNtf>(calls[2].body)->buff(), "two");
    auto reverify = ReceivedBy(*game, P::TOKEN_LOGIN_REQ);
    ASSERT_EQ(reverify.size(), 2u);
    EXPECT_EQ(reverify[1].seq, 1);
    EXPECT_EQ(Last<P::ScriptCallNtf>(P::SCRIPTCALL_NTF).buff(), "re:two");
    EXPECT_TRUE(net().retransQueue().empty());
    EXPECT_EQ(game->Accepted(), 2);
}

TEST_F(LoopbackTest, LoginRefusalsReachTheHandler) {
    for (auto code : {P::LoginRep::PARAM_ERROR, P::LoginRep::PASSWORD_ERROR, P::LoginRep::FIRSTCREATE_ERROR,
                      P::LoginRep::NUMLIMIT_ERROR, P::LoginRep::UNKNOWN_ERROR}) {
        SCOPED_TRACE(code);
        // The code is set before the server is made, so every round needs a new server.
        script.loginResult = code;
        login = std::make_unique<ProtocolServer>(ProtocolServer::Kind::Login, nettest::KeyBytes(), script);
        ASSERT_TRUE(login->Start());
        ASSERT_TRUE(RunToEnd(net().Open("127.0.0.1", login->port())));
        // Replies of earlier rounds stay in the inbox, so the wait asks for one more than there
        // were before this send.
        size_t before = inbox.count(P::LOGIN_REP);
        net().Send(P::LOGIN_REQ, P::LoginReq(), false);
        ASSERT_TRUE(Await(P::LOGIN_REP, before + 1));
        auto rep = Last<P::LoginRep>(P::LOGIN_REP);
        EXPECT_EQ(rep.errcode(), code);
        EXPECT_FALSE(rep.has_token());
        net().Close();
        login->Stop();
    }
}

TEST_F(LoopbackTest, RoleCreationAndRemoval) {
    // Starts from an account without roles, so the list is empty until the test creates one.
    script.roles.clear();
    StartServers();
    LoginAndVerify();
    net().Send(P::LISTROLE_REQ, P::ListRoleReq(), true);
    ASSERT_TRUE(Await(P::LISTROLE_REP));
    EXPECT_EQ(Last<P::ListRoleRep>(P::LISTROLE_REP).rolelist_size(), 0);
    P::CreateRoleReq create;
    create.set_nickname("Neo");
    create.set_role(1);
    net().Send(P::CREATEROLE_REQ, create, true);
    ASSERT_TRUE(Await(P::CREATEROLE_REP));
    auto created = Last<P::CreateRoleRep>(P::CREATEROLE_REP);
    EXPECT_EQ(created.errcode(), P::CreateRoleRep::SUCCESS);
    EXPECT_EQ(created.nickname(), "Neo");
    P::RemoveRoleReq remove;
    // The server assigns the role id, so it is taken from the creation reply and not assumed.
    remove.set_roleid(created.roleid());
    net().Send(P::REMOVEROLE_REQ, remove, true);
    ASSERT_TRUE(Await(P::REMOVEROLE_REP));
    EXPECT_EQ(Last<P::RemoveRoleRep>(P::REMOVEROLE_REP).roleid(), created.roleid());
    net().Send(P::LISTROLE_REQ, P::ListRoleReq(), true);
    // The first list reply is still in the inbox; the second shows the state after the removal.
    ASSERT_TRUE(Await(P::LISTROLE_REP, 2));
    EXPECT_EQ(Last<P::ListRoleRep>(P::LISTROLE_REP).rolelist_size(), 0);
}

TEST_F(LoopbackTest, ServerPushesAndLogoutNotice) {
    StartServers();
    LoginAndVerify();
    P::LogoutNtf ntf;
    ntf.set_reason(P::LogoutNtf::LOGOUT_KICKOUT);
    // Sent by the server without a request. The link stays up after the notice, so the logout
    // request below still gets its own answer with a different reason.
    game->Push(P::LOGOUT_NTF, ntf);
    ASSERT_TRUE(Await(P::LOGOUT_NTF));
    EXPECT_EQ(Last<P::LogoutNtf>(P::LOGOUT_NTF).reason(), P::LogoutNtf::LOGOUT_KICKOUT);
    net().Send(P::LOGOUT_REQ, P::LogoutReq(), false);
    ASSERT_TRUE(Await(P::LOGOUT_NTF, 2));
    EXPECT_EQ(Last<P::LogoutNtf>(P::LOGOUT_NTF).reason(), P::LogoutNtf::LOGOUT_ACTIVE);
}

TEST_F(LoopbackTest, ARawBodyArrivesAsSentAndTheCodecRefusesIt) {
    StartServers();
    LoginAndVerify();
    // A logout reason outside the enumeration crosses the link byte for byte; decoding it is
    // refused and logged, so no handler would act on it.
    const std::vector<uint8_t> raw = {0x08, 0x09};
    game->PushRaw(P::LOGOUT_NTF, raw);
    ASSERT_TRUE(Await(P::LOGOUT_NTF));
    auto range = inbox.equal_range(P::LOGOUT_NTF);
    ASSERT_NE(range.first, range.second);
    // Compares the stored body itself, before any decoding could alter or reject it.
    EXPECT_EQ(range.first->second, raw);
    EXPECT_FALSE(qv::ProtoCodec::Deserialize<P::LogoutNtf>(range.first->second));
    EXPECT_TRUE(log.Contains("Protobuf deserialize error "));
    // The link goes on: a well-formed push after it is delivered.
    P::LogoutNtf ntf;
    ntf.set_reason(P::LogoutNtf::LOGOUT_KICKOUT);
    game->Push(P::LOGOUT_NTF, ntf);
    ASSERT_TRUE(Await(P::LOGOUT_NTF, 2));
    EXPECT_EQ(Last<P::LogoutNtf>(P::LOGOUT_NTF).reason(), P::LogoutNtf::LOGOUT_KICKOUT);
}

TEST_F(LoopbackTest, GarbledCompressedFrameIsLostAndTheLinkGoesOn) {
    StartServers();
    LoginAndVerify();
    // The game-ready notice has to be in first, or the fault set below could hit that frame and
    // not the reply under test.
    ASSERT_TRUE(Await(P::GAMEREADY_NTF));
    qvserver::Faults faults;
    faults.garbleNext = true;
    game->SetFaults(faults);
    // A reply long enough to be compressed; its Adler-32 trailer gets flipped.
    P::ScriptCallNtf call;
    call.set_buff(std::string(400, 'x'));
    net().Send(P::SCRIPTCALL_NTF, call, true);
    // A lost reply never reaches the inbox, so the test waits for the log line instead.
    ASSERT_TRUE(nettest::TickUntil([&] { return log.Contains("does not inflate"); }));
    EXPECT_EQ(inbox.count(P::SCRIPTCALL_NTF), 0u);
    // An answer to this request shows that the broken frame was consumed whole: frame boundaries
    // and the cipher stream are still in step.
    net().Send(P::LISTROLE_REQ, P::ListRoleReq(), true);
    ASSERT_TRUE(Await(P::LISTROLE_REP));
    EXPECT_TRUE(net().Connected());
    EXPECT_EQ(disconnects, 0);
}

TEST_F(LoopbackTest, ConnectionCutInsideAFrameIsOneDrop) {
    StartServers();
    LoginAndVerify();
    ASSERT_TRUE(Await(P::GAMEREADY_NTF));
    qvserver::Faults faults;
    faults.dropAfterBytes = 3;  // the next frame's header is cut short
    game->SetFaults(faults);
    // Cached, and never acknowledged because the reply is cut. The verification was sent uncached,
    // so this is the one packet left in the queue.
    net().Send(P::LISTROLE_REQ, P::ListRoleReq(), true);
    ASSERT_TRUE(nettest::TickUntil([&] { return disconnects == 1; }));
    TickFrames(5);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(inbox.count(P::LISTROLE_REP), 0u);
    EXPECT_EQ(net().retransQueue().size(), 1u) << "the request waits for a restore";
    EXPECT_TRUE(log.Contains("connection ended in the middle of a frame"));
}

TEST_F(LoopbackTest, SilentServerIsDroppedByTheHeartBeat) {
    StartServers();
    LoginAndVerify();
    ASSERT_TRUE(Await(P::GAMEREADY_NTF));
    qvserver::Faults faults;
    faults.silent = true;
    game->SetFaults(faults);
    // Just past 10 seconds of engine time the heartbeat sends a ping, which the silent server
    // records but leaves unanswered.
    Tick(10.001);
    // Waits on the server without ticking, so engine time stands still and the steps below stay
    // exact.
    ASSERT_TRUE(game->WaitFor([&] { return !ReceivedBy(*game, P::CLIENT_PING).empty(); }));
    // At 5.0 seconds after the ping the link is still up; the further 0.002 takes it over the
    // limit and the heartbeat drops it.
    Tick(5.0);
    EXPECT_EQ(disconnects, 0);
    Tick(0.002);
    ASSERT_TRUE(nettest::TickUntil([&] { return disconnects == 1; }));
    EXPECT_EQ(net().heartBeat(), nullptr);
    // The server must see the connection end as well, so the drop really closed the socket.
    EXPECT_TRUE(game->WaitFor([&] { return game->OpenConnections() == 0; }));
}

TEST_F(LoopbackTest, SlowServerStillAnswersInOrder) {
    StartServers();
    LoginAndVerify();
    qvserver::Faults faults;
    faults.delayMs = 30;
    game->SetFaults(faults);
    // Sent back to back without waiting, so the later calls are under way while the first answer
    // is still delayed.
    for (const char* text : {"a", "b", "c"}) {
        P::ScriptCallNtf call;
        call.set_buff(text);
        net().Send(P::SCRIPTCALL_NTF, call, true);
    }
    ASSERT_TRUE(Await(P::SCRIPTCALL_NTF, 3));
    std::vector<std::string> replies;
    // Entries under one id keep their order of arrival, so this loop reads the replies in the
    // order the client got them.
    auto range = inbox.equal_range(P::SCRIPTCALL_NTF);
    for (auto it = range.first; it != range.second; ++it)
        replies.push_back(qv::ProtoCodec::Deserialize<P::ScriptCallNtf>(it->second)->buff());
    EXPECT_EQ(replies, (std::vector<std::string>{"re:a", "re:b", "re:c"}));
}

}  // namespace
