// The client process killed (SIGKILL) while a patch bundle comes in, at three offsets of its
// body held back by the file server, then started again on the same data folder: the cache
// holds the package's content after the kill and the server's after the second run, which
// fetches none of the bundles the first one staged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/launch/PatchCache.h"
#include "tools/qvserver/FileServer.h"

namespace {

namespace fs = std::filesystem;
using qvtest::CacheContent;

const std::string kPatch = "/qv_main/assets/Linux/";
const std::string kCut = "patch_extra.vanta3d";

class PatchKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qvkill-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(std::string(QV_BINARY_DIR) + "/fileserver", dir / "files", fs::copy_options::recursive);
        server = std::make_unique<qvserver::FileServer>((dir / "files").string());
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override {
        if (child > 0) Kill();
        server->Stop();
        fs::remove_all(dir);
    }

    void Launch(const std::string& logName) {
        const std::string log = (dir / logName).string();
        // A log of an earlier run must not answer for this one.
        fs::remove(log);
        const std::string package = std::string(QV_BINARY_DIR) + "/package";
        const std::string data = (dir / "data").string();
        const std::string url = server->BaseUrl();
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FILE* out = std::freopen(log.c_str(), "w", stdout);
            if (out) ::dup2(::fileno(stdout), 2);
            ::execl(QV_CLIENT_PATH, QV_CLIENT_PATH, "--package", package.c_str(), "--data", data.c_str(),
                    "--file-server", url.c_str(), "--frames", "100000", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    void Kill() {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        child = -1;
    }
    // Waits in real time (at most `seconds`) for the condition while the child runs; false when
    // it did not hold in time or the child ended.
    bool WaitFor(const std::function<bool()>& done, int seconds) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            int status = 0;
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return done();
            }
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    bool LogHas(const std::string& logName, const std::string& text) const {
        auto log = qvtest::ReadWhole(dir / logName);
        return log && log->find(text) != std::string::npos;
    }
    std::string Cache() const { return (dir / "data/qvprj/assets/Linux").string() + "/"; }
    qvtest::CacheVerdict Check() const {
        return qvtest::CheckCache(Cache(), std::string(QV_BINARY_DIR) + "/package/Linux",
                                  (dir / "files/qv_main/assets/Linux").string(), "1.0.3.0");
    }
    std::set<std::string> StagedOnDisk() const {
        std::set<std::string> names;
        auto text = qvtest::ReadWhole(Cache() + "PatchStaging/FileList_verify.json");
        if (!text) return names;
        const auto records = nlohmann::json::parse(*text, nullptr, false);
        if (records.is_object())
            for (const auto& [name, entry] : records.items()) names.insert(name);
        return names;
    }

    fs::path dir;
    std::unique_ptr<qvserver::FileServer> server;
    pid_t child = -1;
};

TEST_F(PatchKillTest, KilledWhileABundleComesInThenStartedAgain) {
    const auto list = nlohmann::json::parse(*qvtest::ReadWhole(dir / "files" / kPatch.substr(1) / "FileList.json"));
    const size_t size = list[kCut]["size"].get<size_t>();
    for (size_t offset : {size_t{0}, size / 2, size - 1}) {
        SCOPED_TRACE("killed at byte " + std::to_string(offset));
        fs::remove_all(dir / "data");
        server->ClearFaults();
        server->ClearLog();
        server->SetFault(kPatch + kCut, qvserver::FileFault::Gated());
        Launch("first.log");
        ASSERT_TRUE(WaitFor([&] { return server->Hits(kPatch + kCut) >= 1; }, 120)) << "the patch never started";
        server->ReleaseGate(kPatch + kCut, offset);
        // The small bundles of the phase come in meanwhile; the held one never ends.
        ASSERT_TRUE(WaitFor([&] { return StagedOnDisk().count("lua.vanta3d") > 0; }, 60));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Kill();
        server->ReleaseGate(kPatch + kCut, size);

        const auto killed = Check();
        EXPECT_EQ(killed.content, CacheContent::Package) << killed.why;
        const std::set<std::string> staged = StagedOnDisk();
        EXPECT_FALSE(staged.count(kCut));
        std::map<std::string, int> before;
        for (const auto& [name, entry] : list.items()) before[name] = server->Hits(kPatch + name);

        server->ClearFaults();
        Launch("second.log");
        ASSERT_TRUE(WaitFor([&] { return LogHas("second.log", "[BundleLoad]Initialize finish."); }, 120))
            << *qvtest::ReadWhole(dir / "second.log");
        Kill();
        EXPECT_TRUE(LogHas("second.log", "[PatchStaging]the patch is committed"));
        const auto verdict = Check();
        EXPECT_EQ(verdict.content, CacheContent::Server) << verdict.why;
        for (const std::string& name : staged) {
            // The version bundle is fetched again as the client version file of the patch check.
            if (name == "lua_config_client.vanta3d") continue;
            EXPECT_EQ(server->Hits(kPatch + name), before[name]) << name << " was fetched again";
        }
        EXPECT_EQ(server->Hits(kPatch + kCut), before[kCut] + 1);
    }
}

}  // namespace
