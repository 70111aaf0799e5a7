/*
 * Drives the link singleton against a fake TCP client, so sequence numbers, the retransmission
 * cache, drops and connecting can be checked without a socket. A test opens the link, queues
 * packets on the fake with Deliver and lets Tick run the frame that drains them. What went out is
 * read from the fake's record, the counters and the cache from the link itself. Delivered packets
 * have no effect before a Tick, while a packet handed to OnPacketReceived counts at once. The link
 * is reached through one Instance, so its state lasts within a test until it is closed or opened
 * anew.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/Net.h"
#include "net/PacketHandler.h"
#include "net/PacketHandlerFactory.h"
#include "net/TcpClient.h"
#include "net/proto/Packet.pb.h"
#include "tests/net/NetTestSupport.h"

namespace {

namespace P = Packet;
using nettest::FakeTcpClient;

class LinkTest : public qvtest::EngineTest {
protected:
    // The config has to be written before a test opens the link, because the cipher key is taken
    // from it. The fakes are also in place by then, and TearDown undoes the steps in reverse.
    void SetUp() override {
        EngineTest::SetUp();
        nettest::WriteClientConfig();
        clients = std::make_unique<nettest::FakeClients>();
    }
    void TearDown() override {
        clients.reset();
        EngineTest::TearDown();
    }

    qv::Net& net() { return qv::Net::Instance(); }
    // Dereferences the client made last, so a test may call it only after an Open that got as far
    // as making one.
    FakeTcpClient& client() { return *clients->last; }

    // A failed ASSERT in here returns from this helper only; the calling test still runs on.
    void OpenConnected() {
        auto run = nettest::Start(net().Open("127.0.0.1", 7000));
        ASSERT_TRUE(run.finished());
        ASSERT_TRUE(net().Connected());
    }
    // Sends an empty-bodied request and returns the head it went out with.
    qv::PacketHead SendOne(bool cache, uint16_t id = P::LISTROLE_REQ) {
        net().Send(id, P::ListRoleReq(), cache);
        // Reads the newest packet on the fake, so the link must be up: a send while it is down
        // leaves no new packet to return.
        return client().SentPackets().back()._head;
    }
    // Lists the numbers from the front of the cache to its back, the order in which
    // acknowledgements trim it.
    std::vector<uint16_t> CachedSeqs() const {
        std::vector<uint16_t> out;
        for (const auto& p : qv::Net::Instance().retransQueue()) out.push_back(p._head._seq);
        return out;
    }
    // Moves the send counter through the restore road: the next packet's ack becomes it.
    void SetSendSeq(uint16_t value) {
        // After the reset the link waits for one packet whose ack it adopts as the send counter.
        // The head is id, sequence, ack, so a value of 4 makes the next send number 5. The packet
        // goes straight to the link and needs no Tick.
        net().ResetSeqAndWaitRestore();
        net().OnPacketReceived(qv::PacketData(qv::PacketHead(1, 0, value), {}));
    }

    std::unique_ptr<nettest::FakeClients> clients;
};

TEST_F(LinkTest, SendNumbersFromOneAndAcknowledgesTheLastPeerSequence) {
    OpenConnected();
    qv::PacketHead first = SendOne(false);
    EXPECT_EQ(first._id, P::LISTROLE_REQ);
    EXPECT_EQ(first._seq, 1);
    EXPECT_EQ(first._ack, 0);
    client().Deliver(P::CLIENT_PING, 33, 1);
    // The ping is only queued until this frame runs. Without the Tick the second send would still
    // acknowledge 0.
    Tick();
    qv::PacketHead second = SendOne(false);
    EXPECT_EQ(second._seq, 2);
    EXPECT_EQ(second._ack, 33);

    // Closing must clear both directions: the next link starts at 1 again and acknowledges 0, not
    // the 33 of the old peer.
    net().Close();
    OpenConnected();
    qv::PacketHead afterClose = SendOne(false);
    EXPECT_EQ(afterClose._seq, 1);
    EXPECT_EQ(afterClose._ack, 0);
}

TEST_F(LinkTest, SequenceWrapsAndReverifyingSendsCarryOne) {
    OpenConnected();
    // The counter is 16 bits wide, so the send after 65535 carries 0 and 0 is a valid number.
    SetSendSeq(65535);
    EXPECT_EQ(SendOne(false)._seq, 0);
    EXPECT_EQ(SendOne(false)._seq, 1);

    // While the flag is set, sends carry 1 and leave the counter alone. It stood at 1 before, so
    // after two such sends the next normal one is 2, not 4.
    net().SetUseReverifyingSeq(true);
    EXPECT_EQ(SendOne(false, P::TOKEN_LOGIN_REQ)._seq, 1);
    EXPECT_EQ(SendOne(false, P::TOKEN_LOGIN_REQ)._seq, 1);
    EXPECT_EQ(net().sendSeq(), 1);
    net().SetUseReverifyingSeq(false);
    EXPECT_EQ(SendOne(false)._seq, 2);
}

TEST_F(LinkTest, AcknowledgementRule) {
    struct Case {
        uint16_t ack, seq;
        bool acknowledged;
    };
    // The distance is counted from seq forward to ack, modulo 65536, and up to 0x7FFF counts as
    // acknowledged: ack 1 with seq 65534 is 3 steps, ack 5 with seq 6 is 65535. At exactly 0x8000
    // the larger number decides: 0x8003 over 3 is refused, 3 over 0x8003 is accepted.
    const Case cases[] = {
        {5, 3, true},      {5, 5, true},      {5, 6, false},         {1, 65534, true},
        {1, 0, true},      {65530, 5, false}, {0x8002, 3, true},     {0x8003, 3, false},
        {3, 0x8003, true}, {0x7FFF, 0, true}, {65535, 0x8000, true}, {0, 65535, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv::Net::Acknowledges(c.ack, c.seq), c.acknowledged) << "ack " << c.ack << " seq " << c.seq;
    }
}

TEST_F(LinkTest, AcknowledgedPacketsLeaveOnlyFromTheFrontOfTheCache) {
    struct Case {
        const char* name;
        uint16_t start;                // send counter before the sends
        std::vector<bool> cacheFlags;  // one send each
        uint16_t ack;
        std::vector<uint16_t> left;
    };
    // Sends are numbered from start + 1. In the first row they are 1 to 6 with 3, 4 and 6 cached,
    // and ack 5 removes 3 and 4. Across the wrap they are 65534, 65535, 0 and 1, all covered by
    // ack 1. In the last row 7 and 9 are cached, and ack 8 takes only the 7.
    const std::vector<Case> cases = {
        {"3 4 6 acked by 5", 0, {false, false, true, true, false, true}, 5, {6}},
        {"3 acked by 3", 2, {true}, 3, {}},
        {"across the wrap", 65533, {true, true, true, true}, 1, {}},
        {"far ahead is not acknowledged", 4, {true}, 65530, {5}},
        {"a gap stops the trimming", 6, {true, false, true}, 8, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh link. The first row leaves 6 in the cache and the second expects
        // an empty one, so leftovers must not survive the Close and the new Open.
        OpenConnected();
        SetSendSeq(c.start);
        for (bool cache : c.cacheFlags) SendOne(cache);
        client().Deliver(P::CLIENT_PING, 50, c.ack);
        Tick();
        EXPECT_EQ(CachedSeqs(), c.left);
        net().Close();
    }
}

TEST_F(LinkTest, RetransCmdRenumbersTheCachedPacketsAndKeepsThem) {
    OpenConnected();
    for (int i = 0; i < 8; ++i) SendOne(false);
    SendOne(true);                                            // 9
    net().Send(P::SCRIPTCALL_NTF, P::ScriptCallNtf(), true);  // 10
    // Sets the peer sequence to 7 with an ack of 0, which covers neither 9 nor 10, so both cached
    // packets are still there to resend.
    net().OnPacketReceived(qv::PacketData(qv::PacketHead(1, 7, 0), {}));
    ASSERT_EQ(net().sendSeq(), 10);
    ASSERT_EQ(net().lastPeerSeq(), 7);
    size_t before = client().sent.size();
    // Resent packets take new numbers after the counter, 11 and 12 for the former 9 and 10, and
    // carry the current peer sequence 7. The cache must hold the new numbers too, or later
    // acknowledgements would be compared with the old ones.
    net().RetransCmd();
    auto sent = client().SentPackets();
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent[before]._head._id, P::LISTROLE_REQ);
    EXPECT_EQ(sent[before]._head._seq, 11);
    EXPECT_EQ(sent[before]._head._ack, 7);
    EXPECT_EQ(sent[before + 1]._head._id, P::SCRIPTCALL_NTF);
    EXPECT_EQ(sent[before + 1]._head._seq, 12);
    EXPECT_EQ(sent[before + 1]._head._ack, 7);
    EXPECT_EQ(net().sendSeq(), 12);
    EXPECT_EQ(CachedSeqs(), (std::vector<uint16_t>{11, 12}));
}

TEST_F(LinkTest, RestoreTakesTheSendCounterFromTheFirstAcknowledgement) {
    OpenConnected();
    SendOne(true);
    net().ResetSeqAndWaitRestore();
    // The first packet after the reset sets the counter to 40 and ends the waiting. The second,
    // with ack 2, must not move it back. Cached packet 1 is covered by either ack, so the cache
    // ends empty.
    client().Deliver(P::TOKEN_LOGIN_REP, 12, 40);
    client().Deliver(P::CLIENT_PING, 13, 2);
    Tick();
    EXPECT_FALSE(net().waitRestore());
    EXPECT_EQ(net().sendSeq(), 40);
    EXPECT_EQ(net().lastPeerSeq(), 13);
    EXPECT_TRUE(CachedSeqs().empty());
    EXPECT_EQ(SendOne(false)._seq, 41);
}

TEST_F(LinkTest, PacketWithoutHandlerStillCountsForSequenceAndCache) {
    OpenConnected();
    SendOne(true);
    // No handler is registered for this id. The head has to be processed regardless, or the peer's
    // sequence and the acknowledgement it carries would be lost.
    client().Deliver(250, 77, 1);
    Tick();
    EXPECT_TRUE(log.Contains("[消息处理]消息未处理，消息ID = 250"));
    EXPECT_EQ(net().lastPeerSeq(), 77);
    EXPECT_TRUE(CachedSeqs().empty());
}

// Records the id before it can throw, so a failing message counts as seen. A body starting with
// 0xEE makes it throw, and the optional callback runs last. The vector is held by reference and
// has to outlive the handling.
struct CountingHandler : qv::PacketHandler {
    CountingHandler(uint16_t id, std::vector<uint16_t>& seen, std::function<void()> then = {})
        : PacketHandler(id), seen_(seen), then_(std::move(then)) {}
    void OnMessage(std::span<const uint8_t> body) override {
        seen_.push_back(id());
        if (!body.empty() && body[0] == 0xEE) throw std::runtime_error("handler refused");
        if (then_) then_();
    }
    std::vector<uint16_t>& seen_;
    std::function<void()> then_;
};

TEST_F(LinkTest, DisconnectEventFiresOncePerDropAndNotOnClose) {
    OpenConnected();
    int events = 0;
    net().OnDisconnectHandler.Add([&] { ++events; });
    client().connected = false;  // the receive thread saw the peer close
    Tick();
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(net().Connected());
    TickFrames(3);
    EXPECT_EQ(events, 1);

    // Reconnect the same client, drop it through Disconnect: one more event.
    auto run = nettest::Start(net().Connect());
    ASSERT_TRUE(run.finished());
    ASSERT_TRUE(net().Connected());
    // Disconnect raises no event by itself. The frame's check finds the link down and reports it,
    // which is why the count changes only after the Tick.
    net().Disconnect();
    EXPECT_EQ(events, 1) << "reported by the next frame's check";
    Tick();
    EXPECT_EQ(events, 2);
    EXPECT_NE(net().client(), nullptr) << "Disconnect keeps the client for a restore";

    run = nettest::Start(net().Connect());
    ASSERT_TRUE(net().Connected());
    // Close differs from a drop: it lets go of the client and later frames report nothing.
    net().Close();
    TickFrames(3);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(net().client(), nullptr);
}

TEST_F(LinkTest, ShortPacketOrFailingHandlerStopsTheFramesDrain) {
    std::vector<uint16_t> seen;
    new CountingHandler(30, seen);
    OpenConnected();
    int events = 0;
    net().OnDisconnectHandler.Add([&] { ++events; });
    // Four packets need three frames. The first ends at the short packet, the second handles two
    // and ends at the throwing one, the third delivers the last. The link is already down
    // throughout, yet the event waits for the frame whose drain completes.
    client().DeliverRaw({1, 2, 3, 4, 5});
    client().Deliver(30, 1, 0);
    client().Deliver(30, 2, 0, {0xEE});
    client().Deliver(30, 3, 0);
    client().connected = false;

    Tick();
    EXPECT_TRUE(log.Contains("shorter than its 6-byte head"));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(events, 0) << "the check is skipped in a frame whose drain failed";

    Tick();
    EXPECT_EQ(seen, (std::vector<uint16_t>{30, 30}));
    EXPECT_TRUE(log.Contains("handler refused"));
    EXPECT_EQ(events, 0);

    Tick();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(events, 1);
}

TEST_F(LinkTest, HandlerThatClosesTheLinkEndsTheDrain) {
    std::vector<uint16_t> seen;
    // The handler closes the link while the drain is running, so the loop must notice that the
    // client is gone and leave the second packet undelivered.
    new CountingHandler(31, seen, [] { qv::Net::Instance().Close(); });
    new CountingHandler(32, seen);
    OpenConnected();
    client().Deliver(31, 1, 0);
    client().Deliver(32, 2, 0);
    Tick();
    EXPECT_EQ(seen, (std::vector<uint16_t>{31}));
    EXPECT_EQ(net().client(), nullptr);
}

TEST_F(LinkTest, CachedRequestsWaitWhileDownAndTheCacheIsBounded) {
    OpenConnected();
    client().connected = false;
    Tick();
    // Fills the cache exactly to its limit without a warning. One more cached send keeps the size
    // and logs once.
    for (size_t i = 0; i < qv::Net::kMaxRetransPackets; ++i) net().Send(P::SCRIPTCALL_NTF, P::ScriptCallNtf(), true);
    EXPECT_TRUE(client().sent.empty()) << "nothing goes out while down";
    EXPECT_EQ(net().retransQueue().size(), qv::Net::kMaxRetransPackets);
    EXPECT_FALSE(log.Contains("retransmission cache"));
    net().Send(P::SCRIPTCALL_NTF, P::ScriptCallNtf(), true);
    EXPECT_EQ(net().retransQueue().size(), qv::Net::kMaxRetransPackets);
    EXPECT_EQ(log.Count("retransmission cache holds"), 1u);

    // Raising the flag alone brings the fake back up without a Connect, so what is sent next comes
    // from the cache.
    client().connected = true;
    net().RetransCmd();
    EXPECT_EQ(client().sent.size(), qv::Net::kMaxRetransPackets);
}

TEST_F(LinkTest, OpenTriesTheShuffledListUntilOneConnects) {
    // The hook sees a client before it connects, so it must be set before Open. Five failing
    // outcomes keep the dead host from connecting whenever the shuffle puts it first.
    clients->setup = [](FakeTcpClient& c) {
        if (c.host() == "dead.example") c.outcomes.assign(5, FakeTcpClient::Outcome::NoHandle);
    };
    std::vector<std::string> list = {"dead.example:7001", "::1:7002"};
    const std::vector<std::string> original = list;
    auto run = nettest::Start(net().Open(list));
    for (int i = 0; i < 100 && !run.finished(); ++i) Tick(0.5);
    ASSERT_TRUE(run.finished());
    EXPECT_TRUE(net().Connected());
    EXPECT_EQ(client().host(), "::1");
    // The port follows the last colon: "::1:7002" gives host "::1" and port 7002.
    EXPECT_EQ(client().port(), 7002);
    EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), original.begin()));
    EXPECT_TRUE(log.Contains("服务器[::1:7002]连接中..."));

    // Malformed entries are skipped; a list with nothing good, or an empty one, ends
    // unconnected, and the link that was up before is closed, never taken for one of the list.
    struct Case {
        const char* name;
        std::vector<std::string> list;
        size_t malformed;
    };
    const Case cases[] = {{"malformed", {"no-port", "host:12x"}, 2}, {"empty", {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        std::vector<std::string> up = {"::1:7002"};
        run = nettest::Start(net().Open(up));
        for (int i = 0; i < 100 && !run.finished(); ++i) Tick(0.5);
        ASSERT_TRUE(net().Connected());
        // Kept to prove that the failed Open closed this client and made no other.
        auto old = clients->last;
        std::vector<std::string> bad = c.list;
        run = nettest::Start(net().Open(bad));
        ASSERT_TRUE(run.finished());
        EXPECT_FALSE(net().Connected());
        EXPECT_FALSE(old->connected);
        EXPECT_GE(old->closeCalls, 1);
        EXPECT_EQ(clients->last, old) << "no client made for the list";
        EXPECT_EQ(log.Count("is not host:port"), c.malformed);
        EXPECT_TRUE(log.Contains("[Net] the server list holds no address to try"));
        const size_t sent = old->sent.size();
        net().Send(P::LOGIN_REQ, P::LoginReq(), false);
        EXPECT_EQ(old->sent.size(), sent) << "nothing goes out on the old link";
    }
}

TEST_F(LinkTest, ShuffleIsUniformEnough) {
    // Every one of the 3! orders turns up over many shuffles (an off-by-one in the swap range
    // makes some impossible).
    clients->setup = [](FakeTcpClient& c) { c.outcomes.assign(5, FakeTcpClient::Outcome::Succeed); };
    std::set<std::vector<std::string>> seen;
    for (int i = 0; i < 200 && seen.size() < 6; ++i) {
        std::vector<std::string> list = {"a:1", "b:2", "c:3"};
        auto run = nettest::Start(net().Open(list));
        // Open shuffles the caller's list in place, so the order can be read from it afterwards.
        // With a uniform shuffle, the chance that one of the 6 orders is still missing after 200
        // rounds is below one in 10^15.
        seen.insert(list);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(LinkTest, WithoutAConfiguredKeyNothingConnects) {
    nettest::WriteClientConfig("");
    auto run = nettest::Start(net().Open("127.0.0.1", 7000));
    ASSERT_TRUE(run.finished());
    EXPECT_FALSE(net().Connected());
    // A client object exists here, but the missing key stops the link before its first attempt.
    EXPECT_TRUE(client().attemptTimes.empty());
    EXPECT_TRUE(log.Contains("no cipher key configured"));
    EXPECT_FALSE(log.Contains(nettest::kKeyHex));
}

// A client whose cipher refuses the key would send in clear: the link does not connect it.
TEST_F(LinkTest, AKeyTheClientRefusesStopsTheConnect) {
    clients->setup = [](FakeTcpClient& c) { c.acceptKey = false; };
    auto run = nettest::Start(net().Open("127.0.0.1", 7000));
    ASSERT_TRUE(run.finished());
    EXPECT_FALSE(net().Connected());
    // The key was offered once and refused, and no attempt followed.
    EXPECT_EQ(client().keys.size(), 1u);
    EXPECT_TRUE(client().attemptTimes.empty());
    EXPECT_TRUE(log.Contains("[Net] the cipher key is refused: not connecting to 127.0.0.1"));
}

TEST_F(LinkTest, ConnectKeysTheClientBeforeEveryAttemptWithTheConfiguredKey) {
    OpenConnected();
    ASSERT_EQ(client().keys.size(), 1u);
    EXPECT_EQ(client().keys[0], nettest::KeyBytes());
    client().connected = false;
    auto run = nettest::Start(net().Connect());
    // Connect on the existing client sets the key again, so the count goes from 1 to 2.
    EXPECT_EQ(client().keys.size(), 2u);
    // The key's hex text must not turn up in any log line.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(nettest::kKeyHex), std::string::npos);
}

TEST_F(LinkTest, DestroyingTheLinkObjectClosesTheLinkWithoutAnEvent) {
    OpenConnected();
    int events = 0;
    net().OnDisconnectHandler.Add([&] { ++events; });
    // Shared ownership keeps the fake readable after the link object that used it is destroyed.
    std::shared_ptr<FakeTcpClient> old = clients->last;
    qv::Net* first = &net();
    engine::Object::Destroy(first->gameObject());
    Tick();
    EXPECT_EQ(old->closeCalls, 1);
    EXPECT_EQ(events, 0);
    // Instance builds a new link object once the old one is gone, and it starts without a client.
    qv::Net& second = net();
    EXPECT_EQ(second.client(), nullptr);
    EXPECT_EQ(second.gameObject()->name(), "Net");
}

}  // namespace
