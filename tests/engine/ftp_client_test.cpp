// The FTP client against a loopback FTP server: exact bytes both ways over TLS, a clear-text
// server and an untrusted certificate refused, a refused login whose message holds no account,
// URL checks, and background stores bounded to four at a time with completions on the main
// thread.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/FtpClient.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FtpServerProcess.h"

namespace qvtest {
namespace {

using engine::FtpAccount;
using engine::FtpClient;

const FtpAccount kAccount{"tester", "s3cret-Pw"};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FtpUrls, OnlyPlainFtpUrlsWithoutUserInformation) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"ftp://127.0.0.1:2121/logs/a.txt", true},
        {"ftp://example.org/a.txt", true},
        {"ftp://tester:s3cret@example.org/a.txt", false},
        {"ftp://tester@example.org/a.txt", false},
        {"ftp://example.org/a@b.txt", false},
        {"http://example.org/a.txt", false},
        {"ftps://example.org/a.txt", false},
        {"file:///etc/passwd", false},
        {"example.org/a.txt", false},
        {"ftp:///a.txt", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(FtpClient::CheckUrl(c.url, &why), c.ok) << c.url;
        EXPECT_EQ(why.empty(), c.ok) << c.url;
        EXPECT_EQ(why.find("s3cret"), std::string::npos);
    }
}

TEST(FtpScrub, MasksTheAccountInTexts) {
    EXPECT_EQ(FtpClient::Scrub("login tester with s3cret-Pw failed", kAccount), "login *** with *** failed");
    EXPECT_EQ(FtpClient::Scrub("nothing here", kAccount), "nothing here");
    EXPECT_EQ(FtpClient::Scrub("x", FtpAccount{}), "x");
}

class FtpClientTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        server = std::make_unique<FtpServerProcess>(tempDir, kAccount.user, kAccount.password);
        ASSERT_TRUE(server->ok());
        FtpClient::SetCaFile(server->caFile);
        FtpClient::SetTimeouts(10, 20);
    }
    // Frames until every background store has finished and its completion ran.
    void WaitForStores() {
        for (int i = 0; i < 2000 && FtpClient::Pending() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Tick();
        }
        Tick();
    }
    std::unique_ptr<FtpServerProcess> server;
};

TEST_F(FtpClientTest, StoresAndFetchesTheExactBytesOverTls) {
    const std::vector<std::vector<uint8_t>> payloads = {{},
                                                        Bytes("hello"),
                                                        Bytes("gr\xC3\xBC\xC3\x9F"
                                                              "e \xE4\xBD\xA0\xE5\xA5\xBD"),
                                                        {0, 255, 13, 10, 0, 7}};
    for (size_t i = 0; i < payloads.size(); ++i) {
        const std::string name = "f" + std::to_string(i) + ".bin";
        const engine::FtpResult stored = FtpClient::Store(server->Url(name), kAccount, payloads[i]);
        ASSERT_TRUE(stored.ok) << stored.message;
        EXPECT_EQ(ReadFile(server->root + "/" + name), payloads[i]) << i;
        const engine::FtpResult fetched = FtpClient::Fetch(server->Url(name), kAccount);
        ASSERT_TRUE(fetched.ok) << fetched.message;
        EXPECT_EQ(fetched.data, payloads[i]) << i;
    }
    // A store replaces the file of that name.
    ASSERT_TRUE(FtpClient::Store(server->Url("f1.bin"), kAccount, Bytes("new")).ok);
    EXPECT_EQ(ReadFile(server->root + "/f1.bin"), Bytes("new"));
}

TEST_F(FtpClientTest, FailuresCarryNoAccount) {
    struct Case {
        const char* what;
        FtpAccount account;
        std::string path;
        bool fetch;
    } cases[] = {
        {"wrong password", {"tester", "not-it"}, "a.txt", false},
        {"unknown user", {"nobody-here", "s3cret-Pw"}, "a.txt", false},
        {"missing file", kAccount, "missing.txt", true},
    };
    for (const Case& c : cases) {
        const engine::FtpResult r = c.fetch ? FtpClient::Fetch(server->Url(c.path), c.account)
                                            : FtpClient::Store(server->Url(c.path), c.account, Bytes("x"));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.message.empty()) << c.what;
        EXPECT_EQ(r.message.find(c.account.password), std::string::npos) << c.what << ": " << r.message;
        EXPECT_EQ(r.message.find(c.account.user), std::string::npos) << c.what << ": " << r.message;
        EXPECT_TRUE(r.data.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(server->root + "/a.txt"));
}

TEST_F(FtpClientTest, AnUntrustedCertificateFails) {
    FtpClient::SetCaFile("");  // the system store does not know the test CA
    const engine::FtpResult r = FtpClient::Store(server->Url("u.txt"), kAccount, Bytes("x"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(std::filesystem::exists(server->root + "/u.txt"));
    EXPECT_FALSE(FtpClient::Fetch(server->Url("u.txt"), kAccount).ok);
}

TEST_F(FtpClientTest, AClearTextServerIsRefused) {
    const std::string folder = tempDir + "/plain";
    FtpServerProcess plain(folder, kAccount.user, kAccount.password, /*plain=*/true);
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(FtpClient::Store(plain.Url("p.txt"), kAccount, Bytes("x")).ok);
    EXPECT_FALSE(std::filesystem::exists(plain.root + "/p.txt"));
    std::ofstream(plain.root + "/there.txt") << "clear";
    EXPECT_FALSE(FtpClient::Fetch(plain.Url("there.txt"), kAccount).ok);
}

TEST_F(FtpClientTest, BackgroundStoresRunFourAtATimeAndCompleteOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    int completed = 0;
    bool offThread = false;
    for (int i = 0; i < 10; ++i)
        FtpClient::StoreAsync(server->Url("bg" + std::to_string(i) + ".txt"), kAccount, Bytes("n" + std::to_string(i)),
                              [&](const engine::FtpResult& r) {
                                  EXPECT_TRUE(r.ok) << r.message;
                                  offThread |= std::this_thread::get_id() != mainThread;
                                  ++completed;
                              });
    EXPECT_GT(FtpClient::Pending(), 0);  // StoreAsync returned before the transfers ended
    EXPECT_EQ(completed, 0);             // completions wait for a frame
    WaitForStores();
    EXPECT_EQ(completed, 10);
    EXPECT_FALSE(offThread);
    EXPECT_LE(FtpClient::PeakInFlight(), FtpClient::kMaxInFlight);
    EXPECT_GE(FtpClient::PeakInFlight(), 2);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ReadFile(server->root + "/bg" + std::to_string(i) + ".txt"), Bytes("n" + std::to_string(i)));
}

TEST_F(FtpClientTest, ShutdownWaitsForStoresAndDropsTheirCompletions) {
    bool called = false;
    FtpClient::StoreAsync(server->Url("late.txt"), kAccount, Bytes("late"),
                          [&](const engine::FtpResult&) { called = true; });
    FtpClient::Shutdown();
    EXPECT_EQ(FtpClient::Pending(), 0);
    EXPECT_EQ(ReadFile(server->root + "/late.txt"), Bytes("late"));
    Tick();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace qvtest
