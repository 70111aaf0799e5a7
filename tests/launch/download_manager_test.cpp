// The launcher's frame-facing services: the download manager in the start-up's place, and the
// two HEAD checks (online state, feature switches) against a local file server, alone and as
// the game manager starts them for the scripts.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/WebRequest.h"
#include "foundation/Client.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "launch/DownloadManager.h"
#include "launch/LaunchManager.h"
#include "launch/LaunchSetup.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using namespace std::chrono_literals;
using qv::Client;
using qv::LaunchManager;

class TaskHost : public engine::Component {
public:
    std::string TypeName() const override { return "TaskHost"; }
};

// A file server whose HEAD answers come from a queue of status codes (the last one repeats);
// it records every path it was asked for.
class CheckServer {
public:
    CheckServer() {
        server_.set_keep_alive_max_count(1);
        // HEAD requests are served by the GET routes.
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            paths_.push_back(req.path);
            int status = statuses_.empty() ? 200 : statuses_.front();
            if (statuses_.size() > 1) statuses_.pop_front();
            res.status = status;
            res.set_content("x", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    ~CheckServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    void Answer(std::vector<int> statuses) {
        std::lock_guard lock(mutex_);
        statuses_.assign(statuses.begin(), statuses.end());
    }
    std::vector<std::string> Paths() const {
        std::lock_guard lock(mutex_);
        return paths_;
    }
    void ClearPaths() {
        std::lock_guard lock(mutex_);
        paths_.clear();
    }
    bool running() const { return server_.is_running(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::deque<int> statuses_;
    std::vector<std::string> paths_;
};

class LaunchChecksTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.running());
        engine::Application::SetPackagePath(tempDir + "/package");
        engine::Application::identifier = "com.test.pkg";
        UseFileServer(server.base());
        caller = engine::GameObject::Create("Caller")->AddComponent<TaskHost>();
    }
    void TearDown() override {
        engine::WebRequest::AbortAll();
        EngineTest::TearDown();
    }
    void UseFileServer(const std::string& url) {
        ASSERT_TRUE(WriteText(Client::ConfigResourcePath(), R"({"FileServerUrl":")" + url + R"("})"));
        if (auto config = Client::Client_Config()) config->FileServerUrl = url;
    }
    // Frames until `done` holds or a few seconds of real time pass.
    bool TickUntil(const std::function<bool()>& done) {
        for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
            if (done()) return true;
            Tick();
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    // Frames until no request is in flight (the check has ended either way).
    void TickUntilIdle() {
        TickUntil([] { return engine::WebRequest::InFlightCount() == 0; });
        TickFrames(2);
    }

    CheckServer server;
    TaskHost* caller = nullptr;
};

TEST_F(LaunchChecksTest, AppStateFollowsTheAnswersWithUpToThreeAttempts) {
    struct Case {
        std::vector<int> answers;
        size_t attempts;
        int onlineState;
    };
    const Case cases[] = {
        {{200}, 1, 1},      {{404}, 1, 2},           {{500, 500, 500}, 3, 2},      {{500, 200}, 2, 1},
        {{503, 404}, 2, 2}, {{500, 500, 204}, 3, 1}, {{500, 500, 500, 200}, 3, 2},
    };
    for (const Case& c : cases) {
        server.Answer(c.answers);
        server.ClearPaths();
        Client::OnlineState = 0;
        int calls = 0;
        caller->StartCoroutine(LaunchManager::Instance().CheckAppState([&calls] { ++calls; }));
        ASSERT_TRUE(TickUntil([&calls] { return calls > 0; })) << c.answers.front();
        TickUntilIdle();
        EXPECT_EQ(calls, 1) << c.answers.front();
        EXPECT_EQ(Client::OnlineState, c.onlineState) << c.answers.size() << " answers from " << c.answers.front();
        const std::vector<std::string> paths = server.Paths();
        EXPECT_EQ(paths.size(), c.attempts) << c.answers.size() << " answers from " << c.answers.front();
        for (const std::string& path : paths) EXPECT_EQ(path, "/packages/com.test.pkg");
    }
    EXPECT_TRUE(log.Contains("[CheckAppState responseCode:]500"));
    EXPECT_TRUE(log.Contains("[CheckAppState responseCode:]404"));

    // A ";"-list of file servers: the first one is asked, the list is never glued into the URL.
    UseFileServer(" ;" + server.base() + ";http://127.0.0.1:1/");
    server.Answer({404});
    server.ClearPaths();
    int calls = 0;
    caller->StartCoroutine(LaunchManager::Instance().CheckAppState([&calls] { ++calls; }));
    ASSERT_TRUE(TickUntil([&calls] { return calls > 0; }));
    EXPECT_EQ(Client::OnlineState, 2);
    EXPECT_EQ(server.Paths(), std::vector<std::string>{"/packages/com.test.pkg"});
}

TEST_F(LaunchChecksTest, AppStateWithoutAnAnswerIsOfflineAfterThreeAttempts) {
    // Nothing listens on a stopped server's port.
    std::string dead;
    {
        CheckServer gone;
        dead = gone.base();
    }
    UseFileServer(dead);
    Client::OnlineState = 1;
    int calls = 0;
    caller->StartCoroutine(LaunchManager::Instance().CheckAppState([&calls] { ++calls; }));
    ASSERT_TRUE(TickUntil([&calls] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Client::OnlineState, 2);
    EXPECT_EQ(log.Count("[CheckAppState responseCode:]0"), 3u);
}

TEST_F(LaunchChecksTest, AppStateRefusesAnAddressThatIsNotHttpAndStillCallsBack) {
    const char* addresses[] = {"ftp://files.example/", "file:///tmp/", "files.example/http/"};
    for (const char* address : addresses) {
        UseFileServer(address);
        log.Clear();
        Client::OnlineState = 1;
        int calls = 0;
        caller->StartCoroutine(LaunchManager::Instance().CheckAppState([&calls] { ++calls; }));
        TickFrames(3);
        EXPECT_EQ(calls, 1) << address;
        EXPECT_EQ(Client::OnlineState, 1) << address;
        EXPECT_TRUE(
            log.Contains(std::string("[CheckAppState Error:url is invalid ]") + address + "packages/com.test.pkg"))
            << address;
        EXPECT_EQ(engine::WebRequest::InFlightCount(), 0) << address;
    }
    EXPECT_TRUE(server.Paths().empty());
}

TEST_F(LaunchChecksTest, FeatureSwitchIsOnOnlyForA200) {
    qv::GroupConfig::Group group;
    group.name = "g7";
    group.group = "folder7";
    LaunchManager::Instance().currentGroup = group;
    struct Case {
        std::vector<int> answers;
        size_t attempts;
        bool on;
    };
    const Case cases[] = {
        {{200}, 1, true},           {{404, 404, 404}, 3, false}, {{500, 200}, 2, true},
        {{404, 404, 200}, 3, true}, {{204}, 1, false},           {{500, 500, 500, 200}, 3, false},
    };
    for (const Case& c : cases) {
        server.Answer(c.answers);
        server.ClearPaths();
        std::optional<bool> result;
        caller->StartCoroutine(
            LaunchManager::Instance().CheckFunctionState("pay", [&result](bool on) { result = on; }));
        ASSERT_TRUE(TickUntil([&result] { return result.has_value(); })) << c.answers.front();
        TickUntilIdle();
        EXPECT_EQ(*result, c.on) << c.answers.size() << " answers from " << c.answers.front();
        const std::vector<std::string> paths = server.Paths();
        EXPECT_EQ(paths.size(), c.attempts) << c.answers.size() << " answers from " << c.answers.front();
        for (const std::string& path : paths) EXPECT_EQ(path, "/g7/switch/pay");
    }
    EXPECT_TRUE(log.Contains("[CheckFunctionState requseturl:]" + server.base() + "g7/switch/pay"));
    EXPECT_TRUE(log.Contains("[CheckFunctionState responseCode:]404"));
}

TEST_F(LaunchChecksTest, FeatureSwitchWithoutGroupOrHttpAddressIsOffAtOnce) {
    std::optional<bool> result;
    caller->StartCoroutine(LaunchManager::Instance().CheckFunctionState("pay", [&result](bool on) { result = on; }));
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_TRUE(log.Contains("Current group is invalid"));

    qv::GroupConfig::Group group;
    group.group = "folder1";
    LaunchManager::Instance().currentGroup = group;
    result.reset();
    log.Clear();
    caller->StartCoroutine(LaunchManager::Instance().CheckFunctionState("pay", [&result](bool on) { result = on; }));
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result) << "a group without a name";
    EXPECT_TRUE(log.Contains("Current group is invalid"));

    group.name = "g1";
    LaunchManager::Instance().currentGroup = group;
    UseFileServer("file:///srv/");
    result.reset();
    caller->StartCoroutine(LaunchManager::Instance().CheckFunctionState("pay", [&result](bool on) { result = on; }));
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_TRUE(log.Contains("[CheckFunctionState Error:url is invalid ]file:///srv/g1/switch/pay"));
    EXPECT_EQ(engine::WebRequest::InFlightCount(), 0);
    EXPECT_TRUE(server.Paths().empty());
}

TEST_F(LaunchChecksTest, GameManagerRunsBothChecksForTheScriptsOnceRegistered) {
    qv::RegisterLaunchWithFrame();
    engine::GameObject::Create("GameManager");
    qv::AppFacade::Instance().StartUp();
    auto* game = qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game);
    ASSERT_NE(game, nullptr);

    auto* download = dynamic_cast<qv::DownloadManager*>(
        qv::AppFacade::Instance().GetManager<engine::Object>(qv::ManagerName::DownloadManager));
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->gameObject(), engine::GameObject::Find("GameManager"));
    EXPECT_FALSE(log.Contains("no subsystem provides manager \"DownloadManager\""));

    server.Answer({404});
    Client::OnlineState = 1;
    int appCalls = 0;
    game->CheckIAPConn([&appCalls] { ++appCalls; });
    ASSERT_TRUE(TickUntil([&appCalls] { return appCalls > 0; }));
    EXPECT_EQ(Client::OnlineState, 2);

    qv::GroupConfig::Group group;
    group.name = "live";
    LaunchManager::Instance().currentGroup = group;
    server.Answer({200});
    server.ClearPaths();
    std::optional<bool> on;
    game->CheckFunctionState("share", [&on](bool state) { on = state; });
    ASSERT_TRUE(TickUntil([&on] { return on.has_value(); }));
    EXPECT_TRUE(*on);
    EXPECT_EQ(server.Paths(), std::vector<std::string>{"/live/switch/share"});
}

}  // namespace
}  // namespace qvtest
