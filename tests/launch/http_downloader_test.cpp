// The HTTP downloader against the local file server under the manual clock: mirror rotation and
// the waits before attempts, the order carried to the next download, single failed attempts,
// the stall time-out (by received bytes, on the unscaled clock) and the body limit, declared or
// received.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "launch/HttpDownloader.h"
#include "tests/launch/FileServerFixture.h"

namespace qvtest {
namespace {

using qv::HttpDownloader;
using qvserver::FileFault;

class DownloadHost : public engine::Component {
public:
    std::string TypeName() const override { return "DownloadHost"; }
};

const std::string kBody = "the body of the file, twenty and more bytes";

class HttpDownloaderTest : public FileServerTest {
protected:
    void SetUp() override {
        FileServerTest::SetUp();
        host = engine::GameObject::Create("Host")->AddComponent<DownloadHost>();
        WriteFile("a/f.txt", kBody);
        WriteFile("b/f.txt", kBody);
        urlA = Url("a/");
        urlB = Url("b/");
    }

    // Runs the download to its end: frames of zero length while a request is in flight (the
    // transfer is real), of `step` seconds otherwise. Answers the clock at each request the
    // server saw.
    std::vector<double> Run(HttpDownloader& d, const std::string& file, double step = 0.25) {
        size_t seen = server->RequestLog().size();
        std::vector<double> starts;
        host->StartCoroutine(d.Download(file));
        EXPECT_TRUE(Drive([&] { return d.isDone; }, step,
                          [&] {
                              for (const size_t n = server->RequestLog().size(); seen < n; ++seen)
                                  starts.push_back(Now());
                          }));
        return starts;
    }
    std::string Bytes(const HttpDownloader& d) { return std::string(d.bytes.begin(), d.bytes.end()); }
    size_t Warnings() { return log.Count(",retry:"); }

    DownloadHost* host = nullptr;
    std::string urlA, urlB;
};

TEST_F(HttpDownloaderTest, DeadMirrorGetsFiveAttemptsThenMovesToTheBack) {
    server->SetFault("/a/", FileFault::WithStatus(500), -1, true);
    auto d = std::make_shared<HttpDownloader>(std::vector<std::string>{urlA, urlB});
    // A wall clock set back must not stretch the waits.
    static_cast<engine::ManualClock&>(engine::Clock::Source())
        .SetUtcTicks(engine::ManualClock::kDefaultUtcTicks - 3600 * engine::Clock::kTicksPerSecond);
    EXPECT_EQ(Run(*d, "f.txt"), (std::vector<double>{0, 1, 3, 7, 15, 15}));
    EXPECT_TRUE(d->error.empty());
    EXPECT_EQ(Bytes(*d), kBody);
    EXPECT_FLOAT_EQ(d->progress, 1);
    EXPECT_EQ(d->baseUrls(), (std::vector<std::string>{urlB, urlA}));
    EXPECT_EQ(Warnings(), 5u);
    EXPECT_EQ(log.Count("[HttpDownloader]" + urlA + "f.txt,error:"), 5u);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(log.Count(",retry:" + std::to_string(k)), 1u) << k;

    // The next download on this downloader starts with the mirror that worked.
    const double start = Now();
    EXPECT_EQ(Run(*d, "f.txt"), (std::vector<double>{start}));
    EXPECT_EQ(server->RequestLog().back().path, "/b/f.txt");
    EXPECT_EQ(Warnings(), 5u);
}

TEST_F(HttpDownloaderTest, BothMirrorsDeadGiveTenAttemptsAndTheLastError) {
    auto d = std::make_shared<HttpDownloader>(std::vector<std::string>{urlA, urlB});
    Run(*d, "f.txt");
    ASSERT_EQ(Bytes(*d), kBody);
    server->SetFault("/a/", FileFault::WithStatus(500), -1, true);
    server->SetFault("/b/", FileFault::WithStatus(404), -1, true);
    log.Clear();

    const double t = Now();
    std::vector<double> expected;
    for (double at : {0, 1, 3, 7, 15, 15, 16, 18, 22, 30}) expected.push_back(t + at);
    EXPECT_EQ(Run(*d, "f.txt"), expected);
    EXPECT_TRUE(d->isDone);
    EXPECT_NE(d->error.find("404"), std::string::npos) << d->error;
    EXPECT_EQ(Bytes(*d), kBody);
    EXPECT_EQ(d->baseUrls(), (std::vector<std::string>{urlA, urlB}));
    EXPECT_EQ(Warnings(), 10u);
}

TEST_F(HttpDownloaderTest, EachFailureCostsOneAttempt) {
    const std::pair<const char*, FileFault> cases[] = {
        {"404", FileFault::WithStatus(404)},
        {"500", FileFault::WithStatus(500)},
        {"reset", FileFault::ResetAfter(5)},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        log.Clear();
        server->SetFault("/a/f.txt", fault, 1);
        auto d = std::make_shared<HttpDownloader>(std::vector<std::string>{urlA});
        const double t = Now();
        EXPECT_EQ(Run(*d, "f.txt"), (std::vector<double>{t, t + 1}));
        EXPECT_TRUE(d->error.empty()) << d->error;
        EXPECT_EQ(Bytes(*d), kBody);
        EXPECT_EQ(Warnings(), 1u);
        EXPECT_EQ(log.Count(",retry:1"), 1u);
    }
}

class HttpDownloaderStallTest : public HttpDownloaderTest, public ::testing::WithParamInterface<float> {};

TEST_P(HttpDownloaderStallTest, SilentAnswerTimesOutJustAfterTenSeconds) {
    engine::Time::timeScale = GetParam();
    server->SetFault("/a/f.txt", FileFault::Stalled(), 1);
    auto d = std::make_shared<HttpDownloader>(std::vector<std::string>{urlA});
    host->StartCoroutine(d->Download("f.txt"));
    ASSERT_TRUE(WaitUntil([&] { return server->Hits("/a/f.txt") == 1; }));
    while (Warnings() == 0 && Now() < 30) Tick(0.5);
    EXPECT_DOUBLE_EQ(Now(), 10.5);
    EXPECT_EQ(log.Count("[HttpDownloader]" + urlA + "f.txt,error:HttpDownloader timeout,retry:1"), 1u);
    EXPECT_FALSE(d->isDone);

    // The second attempt, a second later, gets the whole file.
    while (!(engine::WebRequest::InFlightCount() > 0 && Now() > 10.5) && Now() < 30) Tick(0.25);
    EXPECT_DOUBLE_EQ(Now(), 11.5);
    ASSERT_TRUE(WaitUntil([&] { return d->isDone; }));
    EXPECT_EQ(Bytes(*d), kBody);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, HttpDownloaderStallTest, ::testing::Values(1.0f, 0.0f));

class HttpDownloaderDripTest : public HttpDownloaderTest, public ::testing::WithParamInterface<bool> {};

// One byte every 9 s for a minute keeps the attempt alive, with or without Content-Length
// (without one the progress fraction never moves).
TEST_P(HttpDownloaderDripTest, SlowTransferIsNeverTimedOut) {
    FileFault gate = FileFault::Gated();
    gate.noLength = GetParam();
    server->SetFault("/a/f.txt", gate);
    auto d = std::make_shared<HttpDownloader>(std::vector<std::string>{urlA});
    host->StartCoroutine(d->Download("f.txt"));
    uint64_t released = 0;
    while (Now() < 60) {
        Tick(0.5);
        if (static_cast<int>(Now() * 2) % 18 == 0) {
            server->ReleaseGate("/a/f.txt", 1);
            ++released;
            ASSERT_TRUE(WaitUntil([&] { return d->receivedBytes() == released; }));
        }
    }
    EXPECT_EQ(released, 6u);
    EXPECT_EQ(Warnings(), 0u);
    EXPECT_FALSE(d->isDone);
    if (GetParam()) {
        EXPECT_EQ(d->progress, 0);
    }
    server->ReleaseGate("/a/f.txt", kBody.size());
    ASSERT_TRUE(WaitUntil([&] { return d->isDone; }));
    EXPECT_TRUE(d->error.empty());
    EXPECT_EQ(Bytes(*d), kBody);
}

INSTANTIATE_TEST_SUITE_P(Lengths, HttpDownloaderDripTest, ::testing::Values(false, true));

TEST_F(HttpDownloaderTest, BodyBeyondTheLimitFailsEachAttempt) {
    auto exact = std::make_shared<HttpDownloader>(std::vector<std::string>{urlA}, kBody.size());
    Run(*exact, "f.txt");
    EXPECT_EQ(Bytes(*exact), kBody);

    auto small = std::make_shared<HttpDownloader>(std::vector<std::string>{urlA}, kBody.size() - 1);
    EXPECT_EQ(Run(*small, "f.txt").size(), 5u);
    EXPECT_FALSE(small->error.empty());
    EXPECT_TRUE(small->bytes.empty());
    EXPECT_EQ(log.Count("body beyond the limit of " + std::to_string(kBody.size() - 1) + " bytes"), 5u);
}

// An answer that declares more than the limit is refused at its headers: no attempt waits for
// a body byte or keeps one (the gate lets none through).
TEST_F(HttpDownloaderTest, DeclaredLengthBeyondTheLimitIsRefusedBeforeTheBody) {
    server->SetFault("/a/f.txt", FileFault::Gated());
    auto d = std::make_shared<HttpDownloader>(std::vector<std::string>{urlA}, kBody.size() - 1);
    EXPECT_EQ(Run(*d, "f.txt").size(), 5u);
    EXPECT_TRUE(d->bytes.empty());
    EXPECT_EQ(d->receivedBytes(), 0u);
    EXPECT_EQ(log.Count("body beyond the limit of " + std::to_string(kBody.size() - 1) + " bytes"), 5u);
    EXPECT_EQ(log.Count(",error:Cannot store the downloaded data: the declared body of " +
                        std::to_string(kBody.size()) + " bytes exceeds"),
              5u);
    EXPECT_EQ(log.Count("HttpDownloader timeout"), 0u);
}

TEST_F(HttpDownloaderTest, WithoutBaseUrlEndsAtOnce) {
    auto d = std::make_shared<HttpDownloader>(std::vector<std::string>{});
    host->StartCoroutine(d->Download("f.txt"));
    EXPECT_TRUE(d->isDone);
    EXPECT_FALSE(d->error.empty());
    EXPECT_EQ(server->RequestLog().size(), 0u);
}

}  // namespace
}  // namespace qvtest
