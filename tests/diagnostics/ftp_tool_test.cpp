// The scripts' FTP tool against a loopback FTP-over-TLS server: the account from the client
// configuration or SetUsrPwd, background text uploads with their outcome, downloads logged as
// size, MD5 and a bounded excerpt, refusals at the call, and no log line with the account.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "diagnostics/FTPTool.h"
#include "engine/core/Application.h"
#include "engine/io/FtpClient.h"
#include "foundation/Util.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FtpServerProcess.h"

namespace qvtest {
namespace {

using qv::FTPTool;

constexpr const char* kUser = "diaguser";
constexpr const char* kPassword = "Pa55-word!";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteConfig(const std::string& user, const std::string& password) {
    const auto dir = std::filesystem::path(engine::Application::dataPath()) / "Resources";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "ClientConfig.json", std::ios::trunc)
        << R"({"Version":"1.0.0.1","FtpUserName":")" << user << R"(","FtpPassword":")" << password << R"("})";
}

class FtpToolTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        server = std::make_unique<FtpServerProcess>(tempDir + "/ftp", kUser, kPassword);
        ASSERT_TRUE(server->ok());
        engine::FtpClient::SetCaFile(server->caFile);
        WriteConfig(kUser, kPassword);
    }
    void TearDown() override {
        for (const std::string& line : log.Lines()) {
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
            EXPECT_EQ(line.find(kUser), std::string::npos) << line;
        }
        EngineTest::TearDown();
    }
    void WaitForUploads() {
        for (int i = 0; i < 2000 && engine::FtpClient::Pending() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Tick();
        }
        Tick();
    }
    std::unique_ptr<FtpServerProcess> server;
};

TEST_F(FtpToolTest, TheAccountComesFromTheConfigurationUntilReplaced) {
    EXPECT_EQ(FTPTool::Credentials().user, kUser);
    EXPECT_EQ(FTPTool::Credentials().password, kPassword);
    FTPTool::SetUsrPwd(kUser, kPassword);
    EXPECT_EQ(FTPTool::Credentials().user, kUser);
    FTPTool::SetUsrPwd(kUser, "other");
    EXPECT_EQ(FTPTool::Credentials().user, kUser);
    EXPECT_EQ(FTPTool::Credentials().password, "other");
    FTPTool::SetUsrPwd("Diaguser", "other");  // case matters
    EXPECT_EQ(FTPTool::Credentials().user, "Diaguser");
}

TEST_F(FtpToolTest, UploadStrStoresTheExactTextInTheBackground) {
    struct Case {
        const char* file;
        std::string text;
    } cases[] = {{"empty.txt", ""},
                 {"ascii.txt", "line 1\nline 2\n"},
                 {"utf8.txt", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"}};
    int ok = 0;
    for (const Case& c : cases)
        FTPTool::UploadStr(server->Url(c.file), c.text, [&](bool good, const std::string&) { ok += good; });
    EXPECT_EQ(ok, 0);  // returned at once
    WaitForUploads();
    EXPECT_EQ(ok, 3);
    for (const Case& c : cases) {
        ASSERT_TRUE(std::filesystem::exists(server->root + "/" + c.file)) << c.file;
        EXPECT_EQ(ReadFile(server->root + "/" + c.file), c.text) << c.file;
    }
    EXPECT_TRUE(log.Lines(engine::LogType::Exception).empty());
}

TEST_F(FtpToolTest, ARefusedLoginOnlyLogs) {
    FTPTool::SetUsrPwd(kUser, "wrong-one");
    bool called = false, good = true;
    FTPTool::UploadStr(server->Url("x.txt"), "data", [&](bool ok, const std::string&) {
        called = true;
        good = ok;
    });
    FTPTool::UploadStr(server->Url("y.txt"), "data");  // without a callback only the log tells
    WaitForUploads();
    EXPECT_TRUE(called);
    EXPECT_FALSE(good);
    EXPECT_EQ(log.Lines(engine::LogType::Exception).size(), 2u);
    EXPECT_TRUE(log.Contains("[FTPTool] upload to " + server->Url("x.txt") + " failed"));
    EXPECT_FALSE(std::filesystem::exists(server->root + "/x.txt"));
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("wrong-one"), std::string::npos) << line;
}

TEST_F(FtpToolTest, RefusedAtTheCall) {
    struct Case {
        std::string url;
        const char* why;
    } cases[] = {
        {"ftp://diaguser:Pa55-word!@127.0.0.1:" + std::to_string(server->port) + "/a.txt", "user information"},
        {"http://127.0.0.1:" + std::to_string(server->port) + "/a.txt", "not an ftp URL"},
    };
    for (const Case& c : cases) {
        log.Clear();
        bool called = false;
        EXPECT_FALSE(FTPTool::UploadAsync(c.url, {1, 2}, [&](bool, const std::string&) { called = true; }));
        FTPTool::Download(c.url);
        EXPECT_EQ(engine::FtpClient::Pending(), 0);
        Tick();
        EXPECT_FALSE(called);
        EXPECT_EQ(log.Count(c.why), 2u) << c.url;
        for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(server->root + "/a.txt"));
}

TEST_F(FtpToolTest, WithoutAConfiguredAccountNothingIsSent) {
    WriteConfig("", "");  // as in the sample package
    EXPECT_FALSE(FTPTool::UploadAsync(server->Url("b.txt"), {1}));
    EXPECT_EQ(engine::FtpClient::Pending(), 0);
    EXPECT_TRUE(log.Contains("[FTPTool] upload refused: no FTP account is configured"));
    FTPTool::SetUsrPwd(kUser, kPassword);
    EXPECT_TRUE(FTPTool::Upload(server->Url("b.txt"), {'b'}));
}

TEST_F(FtpToolTest, DownloadLogsSizeDigestAndABoundedExcerpt) {
    const std::string small = "small file\n";
    const std::string big(3000, 'z');
    std::ofstream(server->root + "/small.txt") << small;
    std::ofstream(server->root + "/big.txt") << big;

    FTPTool::Download(server->Url("small.txt"));
    EXPECT_TRUE(log.Contains("11 bytes, MD5 " + qv::Util::md5(small) + "\n" + small));

    log.Clear();
    FTPTool::Download(server->Url("big.txt"));
    ASSERT_EQ(log.Lines(engine::LogType::Log).size(), 1u);
    const std::string line = log.Lines(engine::LogType::Log)[0];
    EXPECT_NE(line.find("3000 bytes, MD5 " + qv::Util::md5(big)), std::string::npos);
    EXPECT_NE(line.find(std::string(FTPTool::kLoggedBytes, 'z') + "..."), std::string::npos);
    EXPECT_EQ(line.find(std::string(FTPTool::kLoggedBytes + 1, 'z')), std::string::npos);

    log.Clear();
    FTPTool::Download(server->Url("missing.txt"));  // logs and returns
    EXPECT_EQ(log.Lines(engine::LogType::Exception).size(), 1u);
    EXPECT_TRUE(log.Contains("[FTPTool] download of " + server->Url("missing.txt") + " failed"));
}

TEST_F(FtpToolTest, UploadIsTheSameStoreWaitedFor) {
    EXPECT_TRUE(FTPTool::Upload(server->Url("w.bin"), {'o', 'k'}));
    EXPECT_EQ(ReadFile(server->root + "/w.bin"), "ok");
    EXPECT_TRUE(log.Contains("[FTPTool] upload to " + server->Url("w.bin") + ": FTP reply"));
    FTPTool::SetUsrPwd(kUser, "bad");
    EXPECT_FALSE(FTPTool::Upload(server->Url("v.bin"), {'n'}));
    EXPECT_EQ(log.Lines(engine::LogType::Exception).size(), 1u);
}

}  // namespace
}  // namespace qvtest
