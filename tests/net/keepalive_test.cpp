/*
 * Runs the connector's retries and the link's heartbeat against a fake TCP client, on a clock that
 * moves only when a test advances it. The connector tests script the outcome of each attempt and
 * compare the times at which attempts were made. The heartbeat tests open the shared Net instance
 * on a fake client, start the heartbeat and step time by milliseconds to land on both sides of a
 * limit. The last tests check the tick count and the packet dumps in the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "net/Net.h"
#include "net/NetUtil.h"
#include "net/TcpClientConnector.h"
#include "net/TcpClientHeartBeat.h"
#include "net/proto/Packet.pb.h"
#include "tests/net/NetTestSupport.h"

namespace {

namespace P = Packet;
using nettest::FakeTcpClient;
using Outcome = FakeTcpClient::Outcome;

class ConnectorTest : public qvtest::EngineTest {
protected:
    struct Result {
        std::vector<double> attempts;  // seconds after the start
        // Stays -1 until the run is over.
        double end = -1;
        bool connected = false;
    };
    // Plays the outcomes in order and steps time by 0.05 s until Connect finishes. The cap of 1000
    // steps is 50 simulated seconds, twice the longest schedule of 25, so a connector that hangs
    // fails the finished() check and does not block the test.
    Result Run(std::vector<Outcome> outcomes) {
        auto client = std::make_shared<FakeTcpClient>("server", 7000);
        client->outcomes.assign(outcomes.begin(), outcomes.end());
        auto connector = std::make_shared<qv::TcpClientConnector>(client);
        double start = engine::Clock::MonotonicSeconds();
        auto run = nettest::Start(connector->Connect());
        for (int i = 0; i < 1000 && !run.finished(); ++i) Tick(0.05);
        Result r;
        for (double t : client->attemptTimes) r.attempts.push_back(t - start);
        r.end = engine::Clock::MonotonicSeconds() - start;
        r.connected = connector->Connected();
        EXPECT_TRUE(run.finished());
        return r;
    }
    // The sizes are asserted first so that want[i] cannot run past its end. The tolerance of 0.06
    // s is just over one 0.05 s step, the finest moment at which Run can notice a change.
    static void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.06) << "attempt " << i + 1;
    }
};

TEST_F(ConnectorTest, SilentServerGetsFiveAttemptsWithGrowingWaits) {
    Result r = Run(std::vector<Outcome>(5, Outcome::NeverComplete));
    // A silent attempt costs 2 s before it is given up, then come waits of 1, 2, 4 and 8 s:
    // 0+2+1=3, 3+2+2=7, 7+2+4=13, 13+2+8=23. No wait follows the fifth attempt, so the end is
    // 23+2=25.
    ExpectTimes(r.attempts, {0, 3, 7, 13, 23});
    EXPECT_NEAR(r.end, 25, 0.06);
    EXPECT_FALSE(r.connected);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(log.Count("第" + std::to_string(k) + "次尝试连接..."), 1u);
}

TEST_F(ConnectorTest, AttemptsThatCannotStartLeaveOnlyTheWaits) {
    Result r = Run(std::vector<Outcome>(5, Outcome::NoHandle));
    // Without a handle there is nothing to time out, so only the waits of 1, 2, 4 and 8 s add up,
    // and the run ends with the fifth attempt at 15.
    ExpectTimes(r.attempts, {0, 1, 3, 7, 15});
    EXPECT_NEAR(r.end, 15, 0.06);
    EXPECT_FALSE(r.connected);
}

TEST_F(ConnectorTest, SuccessEndsTheAttemptsAtOnce) {
    Result r = Run({Outcome::NeverComplete, Outcome::Fail, Outcome::Succeed});
    // The silent attempt takes 2 s plus a 1 s wait; the failed one at 3 ends at once and is
    // followed by the 2 s wait, giving 5.
    ExpectTimes(r.attempts, {0, 3, 5});
    EXPECT_NEAR(r.end, 5, 0.06);
    EXPECT_TRUE(r.connected);
    EXPECT_EQ(log.Count("次尝试连接..."), 3u);
}

TEST_F(ConnectorTest, WallClockJumpsDoNotMoveTheWaits) {
    auto client = std::make_shared<FakeTcpClient>("server", 7000);
    client->outcomes.assign(5, Outcome::NoHandle);
    auto connector = std::make_shared<qv::TcpClientConnector>(client);
    auto& clock = static_cast<engine::ManualClock&>(engine::Clock::Source());
    auto run = nettest::Start(connector->Connect());
    // Wall time leaps an hour during the first 1 s wait. Half a second of real progress must not
    // bring the second attempt, as it would if the wait were measured in UTC.
    clock.SetUtcTicks(clock.UtcTicks() + 3600 * engine::Clock::kTicksPerSecond);
    Tick(0.5);
    EXPECT_EQ(client->attemptTimes.size(), 1u);
    // Up to 20 s more, enough for the rest of the 15 s schedule to run out before the test's
    // objects go.
    for (int i = 0; i < 400 && !run.finished(); ++i) Tick(0.05);
}

class HeartBeatTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        nettest::WriteClientConfig();
        // Must exist before Open, since client() and Pings() read the connection through its last
        // client.
        clients = std::make_unique<nettest::FakeClients>();
        auto run = nettest::Start(net().Open("127.0.0.1", 7000));
        ASSERT_TRUE(net().Connected());
        net().OnDisconnectHandler.Add([this] { ++disconnects; });
        net().StartHeartBeat();
    }
    void TearDown() override {
        clients.reset();
        EngineTest::TearDown();
    }
    qv::Net& net() { return qv::Net::Instance(); }
    FakeTcpClient& client() { return *clients->last; }
    // Counts pings since the link was opened, so a second ping would show as 2.
    size_t Pings() const {
        size_t n = 0;
        for (const auto& p : clients->last->SentPackets()) n += p._head._id == P::CLIENT_PING;
        return n;
    }
    // Advances the clock by whole milliseconds in one frame.
    void Advance(int ms) { Tick(ms / 1000.0); }

    std::unique_ptr<nettest::FakeClients> clients;
    int disconnects = 0;
};

TEST_F(HeartBeatTest, PingAfterMoreThanTenSecondsOfSilence) {
    EXPECT_TRUE(log.Contains("心跳检测开始"));
    EXPECT_EQ(net().heartBeat()->state(), qv::TcpClientHeartBeat::HeartBeatState::PING_WAIT);
    // The limit is strict: 10000 ms of silence is not enough, 10001 ms is.
    Advance(10000);
    EXPECT_EQ(Pings(), 0u);
    Advance(1);
    EXPECT_EQ(Pings(), 1u);
    EXPECT_EQ(net().heartBeat()->state(), qv::TcpClientHeartBeat::HeartBeatState::PING_REPLY_WAIT);
    EXPECT_TRUE(net().retransQueue().empty()) << "pings are not cached";
    auto ping = client().SentPackets().back();
    EXPECT_TRUE(ping._body.empty());
}

TEST_F(HeartBeatTest, ReplyWithinTheTimeoutKeepsTheLink) {
    Advance(10001);
    ASSERT_EQ(Pings(), 1u);
    Advance(4998);
    client().Deliver(P::CLIENT_PING, 1, 1);
    Advance(1);  // the reply is drained 4999 ms after the ping
    EXPECT_EQ(net().heartBeat()->state(), qv::TcpClientHeartBeat::HeartBeatState::PING_WAIT);
    // Now 7999 ms after the ping, past the 5000 ms reply limit, so a timeout that the reply had
    // not cancelled would have closed the link.
    Advance(3000);
    EXPECT_TRUE(net().Connected());
    EXPECT_EQ(client().closeCalls, 0);
    EXPECT_EQ(disconnects, 0);
}

TEST_F(HeartBeatTest, NoReplyDropsTheLinkOnce) {
    Advance(10001);
    ASSERT_EQ(Pings(), 1u);
    // Exactly 5000 ms without a reply is still tolerated; the next millisecond closes the client.
    Advance(5000);
    EXPECT_EQ(client().closeCalls, 0);
    Advance(1);
    EXPECT_EQ(client().closeCalls, 1);
    EXPECT_EQ(net().heartBeat(), nullptr);
    EXPECT_TRUE(log.Contains("心跳检测结束"));
    Tick();
    EXPECT_EQ(disconnects, 1);
    // More frames must not report the same drop again.
    TickFrames(5);
    EXPECT_EQ(disconnects, 1);
    EXPECT_NE(net().client(), nullptr) << "the drop leaves the client for a restore";
}

// Ten messages arrive one second apart, yet the ping still comes at 10001 ms: only sending
// restarts the silence count, receiving does not.
TEST_F(HeartBeatTest, SteadyIncomingTrafficStillPingsWhenNothingIsSent) {
    for (int i = 0; i < 10; ++i) {
        client().Deliver(P::SERVERTIME_SYNC, static_cast<uint16_t>(i + 1), 0);
        Advance(1000);
    }
    EXPECT_EQ(Pings(), 0u);
    Advance(1);
    EXPECT_EQ(Pings(), 1u);
}

TEST_F(HeartBeatTest, SendsPostponeThePing) {
    Advance(6000);
    client().Deliver(P::SERVERTIME_SYNC, 1, 0);
    // Sent at 6000 ms, this restarts the count, so the ping is due at 16001 ms and not at 10001.
    net().Send(P::LISTROLE_REQ, P::ListRoleReq(), true);
    Advance(10000);
    EXPECT_EQ(Pings(), 0u);
    Advance(1);
    EXPECT_EQ(Pings(), 1u);
}

TEST_F(HeartBeatTest, ClosedWhileWaitingForTheReplyEndsWithoutDisconnect) {
    Advance(10001);
    ASSERT_EQ(Pings(), 1u);
    net().CloseHeartBeat();
    // Two steps of 6 s pass both the reply limit and the ping limit, so a heartbeat still running
    // would have closed the client or pinged again.
    Advance(6000);
    Advance(6000);
    EXPECT_EQ(client().closeCalls, 0);
    EXPECT_EQ(log.Count("心跳检测结束"), 1u);
    EXPECT_EQ(Pings(), 1u);
}

TEST_F(HeartBeatTest, NoticedDropEndsTheHeartBeat) {
    // The link is lost without a close from this side: the first frame reports the disconnect, and
    // by the next the heartbeat has ended.
    client().connected = false;
    Tick();
    EXPECT_EQ(disconnects, 1);
    Tick();
    EXPECT_TRUE(log.Contains("心跳检测结束"));
    EXPECT_EQ(net().heartBeat(), nullptr);
    Advance(20000);
    EXPECT_EQ(Pings(), 0u);
}

TEST_F(HeartBeatTest, WallClockJumpsNeitherPingNorDrop) {
    auto& clock = static_cast<engine::ManualClock&>(engine::Clock::Source());
    // The first jump falls in the wait for the ping, the second in the wait for the reply, so both
    // timers are shown to ignore wall time.
    clock.SetUtcTicks(clock.UtcTicks() + 3600 * engine::Clock::kTicksPerSecond);
    Tick();
    EXPECT_EQ(Pings(), 0u);
    Advance(10001);
    clock.SetUtcTicks(clock.UtcTicks() + 3600 * engine::Clock::kTicksPerSecond);
    Tick();
    EXPECT_EQ(client().closeCalls, 0);
}

using NetUtilTest = qvtest::EngineTest;

TEST_F(NetUtilTest, TickCountIsEpochMilliseconds) {
    auto& clock = static_cast<engine::ManualClock&>(engine::Clock::Source());
    // 15,000,000 ticks past the epoch give 1500 ms, at 10,000 ticks a millisecond.
    clock.SetUtcTicks(engine::Clock::kUnixEpochTicks + 15'000'000);
    EXPECT_EQ(qv::NetUtil::GetTickCount(), 1500u);
}

TEST_F(NetUtilTest, DumpsShowHeadsAndWithholdSecretBodies) {
    log.Clear();
    // Three little-endian 16-bit numbers form the head (id 1, sequence 2, acknowledgement 3),
    // followed by a one-byte body: 7 bytes in all, the length printed for a send.
    std::vector<uint8_t> ping = {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0xAB};
    qv::NetUtil::PrintDataSend(ping);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("：[消息发送]，消息ID:1, 消息序号:2, 确认序号:3"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("：[发送数据], 长度:7, 内容:01 00 02 00 03 00 AB "), std::string::npos) << lines[1];
    // "yyyy-MM-dd HH:mm:ss.ffff" before the full-width colon.
    EXPECT_EQ(lines[0].find("："), 24u);

    log.Clear();
    qv::NetUtil::PrintDataRecv(std::vector<uint8_t>{0x01, 0x00, 0x09, 0x00, 0x00, 0x00});
    lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("：[消息接收], 消息ID:1, 消息序号:9, 确认序号:0"), std::string::npos);
    EXPECT_NE(lines[1].find("：[接收数据], 内容:01 00 09 00 00 00 "), std::string::npos);

    for (uint16_t id : {3, 4, 5}) {
        log.Clear();
        // A 6-byte head and an 8-byte body. Neither the text (73 65 63 is "sec") nor the two bytes
        // before it may appear in hex, and the count of 2 is one withheld note each for send and
        // receive.
        std::vector<uint8_t> secret = {
            static_cast<uint8_t>(id), 0, 1, 0, 0, 0, 0x22, 0x06, 's', 'e', 'c', 'r', 'e', 't'};
        qv::NetUtil::PrintDataSend(secret);
        qv::NetUtil::PrintDataRecv(secret);
        for (const std::string& line : log.Lines()) {
            EXPECT_EQ(line.find("73 65 63"), std::string::npos) << line;
            EXPECT_EQ(line.find("22 06"), std::string::npos) << line;
        }
        EXPECT_EQ(log.Count("body of 8 bytes withheld"), 2u);
    }
}

}  // namespace
