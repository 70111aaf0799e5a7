// The worker-thread manager: events taken off the main thread, reports delivered on it in the
// next frame, downloads with progress, and a worker that stops with its component.
#include <gtest/gtest.h>
#include <httplib.h>

#include <any>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "frame/AppConst.h"
#include "frame/Base.h"
#include "frame/Facade.h"
#include "frame/Message.h"
#include "frame/ThreadManager.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/LoopbackServer.h"

namespace qvtest {
namespace {

using namespace std::chrono_literals;
using qv::NotiData;
using qv::ThreadEvent;
using qv::ThreadManager;

// One delivery as its receiver saw it. Callback and view append to the same vector, so its order
// is the order of delivery across both.
struct Report {
    std::string who;  // "callback" or "view"
    std::string name;
    std::string param;
    bool onMainThread;
};

class ThreadManagerTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        mainThread = std::this_thread::get_id();
        engine::GameObject::Create("GameManager");
        manager = qv::AppFacade::Instance().AddManager<ThreadManager>(qv::ManagerName::Thread);
        ASSERT_NE(manager, nullptr);
        auto* view = engine::GameObject::Create("Status")->AddComponent<ReportView>();
        view->test = this;
        view->Listen();
        Tick();  // the worker starts with the component
    }

    // The callback keeps a plain pointer to the fixture and appends to reports without a lock, so
    // it relies on delivery on the main thread; OnMain records whether that held.
    ThreadManager::EventCallback Callback() {
        return [this](const NotiData& d) {
            reports.push_back({"callback", d.evName, qv::BodyToString(d.evParam), OnMain()});
        };
    }
    bool OnMain() const { return std::this_thread::get_id() == mainThread; }

    // Waits (bounded) until the worker has handed over `count` reports.
    bool WaitForReports(size_t count) {
        // No Tick here: the reports are counted while they still wait for a frame. After 5000
        // sleeps of at least 1 ms the wait gives up.
        for (int i = 0; i < 5000; ++i) {
            if (manager->PendingReports() >= count) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    class ReportView : public qv::View {
    public:
        std::string TypeName() const override { return "ReportView"; }
        // Registers for two names. A finished extract event reaches the view as well, since its
        // report carries the name UpdateDownload.
        void Listen() { RegisterViewMessages(this, {qv::NotiConst::UPDATE_DOWNLOAD, qv::NotiConst::UPDATE_PROGRESS}); }
        void OnMessage(const qv::IMessage& m) override {
            test->reports.push_back({"view", m.Name(), qv::BodyToString(m.Body()), test->OnMain()});
        }
        ThreadManagerTest* test = nullptr;
    };

    std::thread::id mainThread;
    ThreadManager* manager = nullptr;
    std::vector<Report> reports;
};

TEST_F(ThreadManagerTest, ExtractReportArrivesOnTheMainThreadInTheNextFrame) {
    ThreadManager::AddEvent(ThreadEvent{"Unknown", {}}, Callback());
    ThreadManager::AddEvent(ThreadEvent{qv::NotiConst::UPDATE_EXTRACT, {std::any(1), std::any(2)}}, Callback());
    ASSERT_TRUE(WaitForReports(1));
    // No frame has run since the events were added, so an entry here could come from the worker
    // thread alone.
    EXPECT_TRUE(reports.empty()) << "delivered off the main thread";
    EXPECT_EQ(ThreadManager::PendingEvents(), 0u);

    Tick();
    // One report gives two entries: its callback runs first, then the facade passes it to the
    // view.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].who, "callback");
    EXPECT_EQ(reports[1].who, "view");
    for (const Report& r : reports) {
        EXPECT_EQ(r.name, "UpdateDownload");
        EXPECT_EQ(r.param, "null");
        EXPECT_TRUE(r.onMainThread);
    }
    EXPECT_TRUE(log.Contains("Thread evParams: >>2"));
    // The unknown event was taken and dropped without a report.
    std::this_thread::sleep_for(5ms);
    Tick();
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(ThreadManagerTest, FailingCallbackIsLoggedAndLaterReportsStillArrive) {
    int calls = 0;
    ThreadManager::EventCallback throwing = [&](const NotiData&) {
        if (++calls == 1) throw std::runtime_error("script failed");
    };
    ThreadManager::AddEvent(ThreadEvent{qv::NotiConst::UPDATE_EXTRACT, {}}, throwing);
    ThreadManager::AddEvent(ThreadEvent{qv::NotiConst::UPDATE_EXTRACT, {}}, throwing);
    // Both reports wait before the single Tick, so two calls show that the exception does not end
    // the delivery of that frame.
    ASSERT_TRUE(WaitForReports(2));
    Tick();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(log.Contains("[ThreadManager] script failed"));
    // The report whose callback threw is not passed on to the view, so two reports leave one
    // entry.
    ASSERT_EQ(reports.size(), 1u) << "the second report reaches the facade";
    EXPECT_EQ(reports[0].who, "view");
}

TEST_F(ThreadManagerTest, DestroyedManagerStopsAndJoinsItsWorker) {
    // AddEvent and PendingEvents are static, so the queue can still be filled and counted without
    // a manager. The pointer is cleared because its object is gone.
    engine::Object::DestroyImmediate(manager->gameObject());
    manager = nullptr;
    ThreadManager::AddEvent(ThreadEvent{qv::NotiConst::UPDATE_EXTRACT, {}}, Callback());
    // Time for a worker that survived to take the event; that it stays in the queue shows that
    // none did.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ThreadManager::PendingEvents(), 1u) << "a worker still runs";
    TickFrames(2);
    EXPECT_TRUE(reports.empty());
}

class ThreadDownloadTest : public ThreadManagerTest {
protected:
    void SetUp() override {
        ThreadManagerTest::SetUp();
        // The handler reads body on a server thread through this, so it is filled before serving
        // starts and left unchanged until TearDown has joined the thread.
        body.assign(300000, 'x');
        server.set_keep_alive_max_count(1);
        server.Get("/file.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/octet-stream");
        });
        port = qvtest::ServeOnLoopback(server, serverThread);
        ASSERT_GT(port, 0);
    }
    void TearDown() override {
        // The thread serves until stop, so join comes second, and both come before server and body
        // are destroyed. joinable covers a set-up that ended before the thread started.
        server.stop();
        if (serverThread.joinable()) serverThread.join();
        ThreadManagerTest::TearDown();
    }
    std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Ticks (bounded) until a view report of that name arrived.
    bool TickUntil(const std::string& name) {
        // Reports already present are looked at before the first Tick, so an early match returns
        // without a frame. Unlike WaitForReports this loop ticks, because delivery needs frames.
        for (int i = 0; i < 5000; ++i) {
            for (const Report& r : reports) {
                if (r.who == "view" && r.name == name) return true;
            }
            Tick();
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    std::string body;
};

TEST_F(ThreadDownloadTest, DownloadReportsProgressThenOneCompletionWithThePath) {
    std::string target = engine::Application::persistentDataPath() + "/dl/file.bin";
    ThreadManager::AddEvent(ThreadEvent{qv::NotiConst::UPDATE_DOWNLOAD, {Url("/file.bin"), target}}, Callback());
    ASSERT_TRUE(TickUntil("UpdateDownload"));
    // Three further frames would bring in a second completion, which the count in done would show.
    TickFrames(3);

    int progress = 0;
    int done = 0;
    for (const Report& r : reports) {
        EXPECT_TRUE(r.onMainThread);
        // Each report is recorded by the callback and by the view; counting one side keeps done at
        // 1 for one completion.
        if (r.who != "view") continue;
        if (r.name == "UpdateProgress") {
            ++progress;
            EXPECT_EQ(done, 0) << "progress after completion";
            // The size check keeps size() - 5 from wrapping and asks for text before the unit:
            // "12.5 kb/s" has 9 characters, so the comparison starts at index 4.
            EXPECT_TRUE(r.param.size() > 5 && r.param.compare(r.param.size() - 5, 5, " kb/s") == 0) << r.param;
        } else if (r.name == "UpdateDownload") {
            ++done;
            EXPECT_EQ(r.param, target);
        }
    }
    EXPECT_GE(progress, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(engine::Files::ReadAllText(target), body);
}

TEST_F(ThreadDownloadTest, DownloadsOutsideHttpOrTheDataFolderAreRefused) {
    std::string inside = engine::Application::persistentDataPath() + "/dl/file.bin";
    std::string outside = tempDir + "/outside.bin";
    struct Case {
        std::string url;
        std::string path;
        const char* message;
    };
    // Each case breaks one rule. The "/../" path starts with the data folder's own text, so a mere
    // prefix check would accept it.
    const Case cases[] = {
        {"file:///etc/hostname", inside, "refused download of"},
        {Url("/file.bin"), outside, "refused download target"},
        {Url("/file.bin"), engine::Application::persistentDataPath() + "/../outside.bin", "refused download target"},
        {Url("/file.bin"), "", "refused download target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " -> " + c.path);
        // Three cases expect the same message; without clearing, the refusal of an earlier case
        // would satisfy a later one.
        log.Clear();
        ThreadManager::AddEvent(ThreadEvent{qv::NotiConst::UPDATE_DOWNLOAD, {c.url, c.path}}, Callback());
        for (int i = 0; i < 200 && !log.Contains(c.message); ++i) {
            Tick();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(log.Contains(c.message));
    }
    TickFrames(3);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(inside));
}

}  // namespace
}  // namespace qvtest
