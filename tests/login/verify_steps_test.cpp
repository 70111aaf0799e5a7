// The verification steps on their own: verdicts, drops, time limits on the manual clock, the
// game servers tried in turn, and the addresses that cannot be tried.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Application.h"
#include "login/ProcessVerify.h"
#include "tests/login/LoginRoadFixture.h"

namespace {

using namespace logintest;
using E = qv::VerifyStep::ErrorCode;
using Outcome = nettest::FakeTcpClient::Outcome;

// Drives a single verification step against the fake clients and returns its error code, without
// the rest of the login road. The helpers run the step's coroutine frame by frame and answer in
// the server's place; the tests then compare the code with the log, the clients created and the
// manager's state.
class VerifyStepsTest : public LoginRoadTest {
protected:
    // Runs the login step; `act` runs once the request is out, then frames go on until the end.
    E RunLoginStep(const std::function<void()>& act) {
        auto step = qv::ProcessLoginVerify::Make();
        auto run = nettest::Start(step->Start());
        // A step that finds no server to connect to ends without a request, so the wait also stops
        // on the end of the run, and act is then skipped.
        if (FramesUntil([&] { return run.finished() || !SentOf(P::LOGIN_REQ).empty(); }) && !run.finished()) act();
        EXPECT_TRUE(FramesUntil([&] { return run.finished(); }, 400, 1.0));
        return step->errorcode;
    }
    // Runs the game step; `answer` is called for each attempt whose request went out, with the
    // attempt's number (0 first).
    E RunGameStep(const std::function<void(int)>& answer) {
        auto step = qv::ProcessGameVerify::Make();
        auto run = nettest::Start(step->Start());
        size_t answered = 0;
        // 3000 frames of 0.05 s give 150 s of clock. Five silent servers at 10 s each need about
        // 50 s, so the bound is reached only by a step that does not end.
        for (int i = 0; i < 3000 && !run.finished(); ++i) {
            // Requests beyond the number already answered belong to a new attempt. The count
            // starts at 0 in each run, which is why tests that run several steps clear the clients
            // in between. The server's numbering starts again too, as each attempt has its own
            // connection.
            if (SentOf(P::TOKEN_LOGIN_REQ).size() > answered) {
                serverSeq = 0;
                answer(static_cast<int>(answered++));
            }
            Tick(0.05);
        }
        EXPECT_TRUE(run.finished());
        return step->errorcode;
    }
    // One entry per client in order of creation, written as host:port so that it compares directly
    // with GameUrls.
    std::vector<std::string> Attempted() const {
        std::vector<std::string> out;
        for (const auto& c : clients->all) out.push_back(c->host() + ":" + std::to_string(c->port()));
        return out;
    }
};

TEST_F(VerifyStepsTest, LoginStepVerdictsDropsAndTheTimeLimit) {
    struct Case {
        const char* name;
        std::function<void()> act;
        E expected;
        const char* logLine;
    };
    // The rows fix which event wins when several are seen together: a drop beats a verdict, even
    // an accepting one, and a verdict beats the time limit.
    const Case cases[] = {
        {"accepted", [this] { LoginOk(); }, E::ERROR_NONE, "登录服务器验证成功"},
        {"refused", [this] { LoginRefused(P::LoginRep::PASSWORD_ERROR); }, E::ERROR_VERIFY, "登录服务器验证失败"},
        {"verdict and drop in one frame",
         [this] {
             LoginOk();
             client().Close();
         },
         E::ERROR_NETWORK, "登录服务器验证断开"},
        {"verdict and timeout in one resume",
         [this] {
             LoginOk();
             Tick(25.0);
         },
         E::ERROR_NONE, "登录服务器验证成功"},
        {"20000 ms is still in time, 20001 is not",
         [this] {
             Tick(20.0);
             EXPECT_FALSE(log.Contains("登录服务器验证超时"));
             Tick(0.001);
         },
         E::ERROR_NETWORK, "登录服务器验证超时"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rows expect the same success line, so a line left from an earlier row must not
        // satisfy the check.
        log.Clear();
        serverSeq = 0;
        EXPECT_EQ(RunLoginStep([&] { c.act(); }), c.expected);
        EXPECT_TRUE(log.Contains(c.logLine));
        // Detached at the end: a later verdict or drop reaches nobody.
        EXPECT_EQ(manager->LoginVerifiedHandler.Count(), 0u);
    }
}

TEST_F(VerifyStepsTest, LoginStepWithoutAConnectingServerSendsNothing) {
    // One address that fails to connect and no address at all must end alike: a network error, no
    // request sent and no handler left attached.
    for (auto urls : {std::vector<std::string>{"10.0.0.1:7001"}, std::vector<std::string>{}}) {
        qv::Client::LoginUrls = urls;
        outcomes.assign(8, Outcome::Fail);
        log.Clear();
        EXPECT_EQ(RunLoginStep([] {}), E::ERROR_NETWORK);
        EXPECT_TRUE(log.Contains("登录服务器连接失败"));
        EXPECT_TRUE(SentOf(P::LOGIN_REQ).empty());
        EXPECT_EQ(manager->LoginVerifiedHandler.Count(), 0u);
    }
}

TEST_F(VerifyStepsTest, GameStepTriesTheNextServerOnlyAfterOverloadOrNetworkFailure) {
    // Answers are given by attempt and not by address, so the shuffle of the two servers does not
    // affect the rows.
    qv::Client::GameUrls = {"10.0.0.2:7101", "10.0.0.3:7102"};
    struct Case {
        const char* name;
        std::vector<int> answers;  // token reply code per attempt; -1 none, 9 a code outside the enumeration
        E expected;
        size_t attempts;
        // What the manager holds afterwards. An overload followed by an acceptance still leaves
        // the overload here, so success is read from the step's own error code and not from this
        // value.
        V verify;
    };
    const Case cases[] = {
        {"overload then accepted", {3, 0}, E::ERROR_NONE, 2, V::VERIFY_ERROR_GAME_OVERLOAD},
        {"all overloaded", {3, 3}, E::ERROR_VERIFY, 2, V::VERIFY_ERROR_GAME_OVERLOAD},
        {"param refusal stops", {1}, E::ERROR_VERIFY, 1, V::VERIFY_ERROR_GAME_VERIFY},
        {"verify refusal stops", {2}, E::ERROR_VERIFY, 1, V::VERIFY_ERROR_GAME_VERIFY},
        {"unknown refusal stops", {4}, E::ERROR_VERIFY, 1, V::VERIFY_ERROR_GAME_VERIFY},
        {"unreadable code times out, next server", {9, 0}, E::ERROR_NONE, 2, V::VERIFY_ERROR_NONE},
        {"silence on both", {-1, -1}, E::ERROR_NETWORK, 2, V::VERIFY_ERROR_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clients->all.clear();
        // Acceptance, silence and an unreadable code leave this value untouched, so without the
        // reset a refusal from the row before would show up in those rows.
        manager->errorcode_verify = V::VERIFY_ERROR_NONE;
        E result = RunGameStep([&](int attempt) {
            // An attempt beyond the listed answers is met with silence, so an unexpected extra try
            // shows up in the attempts count and does not read past the vector.
            int code = attempt < static_cast<int>(c.answers.size()) ? c.answers[attempt] : -1;
            if (code == 9)
                ReplyUnknownCode(P::TOKEN_LOGIN_REP, 9);
            else if (code >= 0)
                TokenReply(code);
        });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(clients->all.size(), c.attempts);
        EXPECT_EQ(manager->errorcode_verify, c.verify);
        // Every attempt asks for a first login, the second server included; moving to the next
        // address is not a relogin.
        for (const auto& p : SentOf(P::TOKEN_LOGIN_REQ)) {
            EXPECT_TRUE(qv::ProtoCodec::Deserialize<P::TokenLoginReq>(p._body)->isfirst());
        }
    }
}

TEST_F(VerifyStepsTest, GameStepTimeLimitCountsFromTheRequest) {
    qv::Client::GameUrls = {"10.0.0.2:7101"};
    auto step = qv::ProcessGameVerify::Make();
    auto run = nettest::Start(step->Start());
    ASSERT_TRUE(FramesUntil([&] { return !SentOf(P::TOKEN_LOGIN_REQ).empty(); }));
    // Two ticks, 2 s and 8 s, add up to exactly the 10 s limit, which shows that a passing frame
    // does not restart the count. One more millisecond ends the wait.
    Tick(2.0);
    Tick(8.0);
    EXPECT_FALSE(log.Contains("游戏服务器验证超时")) << "10000 ms after the request is still in time";
    Tick(0.001);
    EXPECT_TRUE(log.Contains("游戏服务器验证超时"));
    ASSERT_TRUE(FramesUntil([&] { return run.finished(); }, 5));
    EXPECT_EQ(step->errorcode, E::ERROR_NETWORK);
}

TEST_F(VerifyStepsTest, GameStepShuffleFollowsTheSeed) {
    qv::Client::GameUrls = {"10.0.0.1:1", "10.0.0.2:2", "10.0.0.3:3", "10.0.0.4:4", "10.0.0.5:5"};
    auto orderFor = [&](unsigned seed) {
        clients->all.clear();
        engine::Random::InitState(seed);
        RunGameStep([](int) {});  // every server silent: each is tried once
        return Attempted();
    };
    auto first = orderFor(11);
    // Equal runs also show that GameUrls keeps its order: shuffled in place, it would give the
    // second run a different starting point.
    EXPECT_EQ(orderFor(11), first);
    std::set<std::vector<std::string>> orders;
    for (unsigned seed = 1; seed <= 6; ++seed) orders.insert(orderFor(seed));
    // Different seeds may happen to give the same order, so the six runs only have to produce two
    // distinct ones.
    EXPECT_GT(orders.size(), 1u) << "the order depends on the seed";
    auto sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // This works because GameUrls is written in ascending text order above; keep it so when adding
    // an address.
    EXPECT_EQ(sorted, qv::Client::GameUrls) << "each server once";
}

TEST_F(VerifyStepsTest, GameStepWithoutUsableAddressesIsANetworkFailure) {
    qv::Client::GameUrls = {};
    EXPECT_EQ(RunGameStep([](int) {}), E::ERROR_NETWORK);
    EXPECT_TRUE(clients->all.empty());

    // The good address stays silent, so every entry is reached whatever the shuffle.
    qv::Client::GameUrls = {"nocolon", "10.0.0.9:0", "10.0.0.9:70000", "10.0.0.9:12ab", ":7000", "10.0.0.2:7101"};
    log.Clear();
    EXPECT_EQ(RunGameStep([](int) {}), E::ERROR_NETWORK);
    ASSERT_EQ(clients->all.size(), 1u);
    EXPECT_EQ(Attempted()[0], "10.0.0.2:7101");
    // One warning for each bad entry: no colon, port 0, a port above 65535, letters after the
    // digits, and an empty host. None of them gets a client.
    EXPECT_EQ(log.Count("is not host:port"), 5u);

    qv::Client::GameUrls = {"10.0.0.9:0"};
    clients->all.clear();
    EXPECT_EQ(RunGameStep([](int) {}), E::ERROR_NETWORK);
    EXPECT_TRUE(clients->all.empty());
}

TEST(SplitAddress, Table) {
    struct Case {
        const char* entry;
        bool ok;
        const char* host;
        int port;
    };
    // The last colon splits the entry, so "::1:65535" gives the host "::1". The port must be plain
    // digits from 1 to 65535: a sign is refused, and so is "000080" although its value would be
    // 80.
    const Case cases[] = {
        {"127.0.0.1:7000", true, "127.0.0.1", 7000},
        {"::1:65535", true, "::1", 65535},
        {"h:1", true, "h", 1},
        {"h:0", false, "", 0},
        {"h:65536", false, "", 0},
        {"h:", false, "", 0},
        {"h", false, "", 0},
        {":80", false, "", 0},
        {"h:-5", false, "", 0},
        {"h:8a", false, "", 0},
        {"h:+80", false, "", 0},
        {"h:000080", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        int port = 0;
        EXPECT_EQ(qv::ProcessGameVerify::SplitAddress(c.entry, host, port), c.ok) << c.entry;
        // The empty host and port 0 in the refused rows are fillers; what the outputs hold after a
        // refusal is not checked.
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

}  // namespace
