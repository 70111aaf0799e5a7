// A test with a fresh engine runtime (manual clock) and a local file server over a temporary
// folder. Transfers are real, so the helpers step frames of zero length while they wait (in real
// time, at most five seconds) for a local transfer to progress; the manual clock moves only when
// a test ticks with a length.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/io/WebRequest.h"
#include "tests/support/EngineTest.h"
#include "tools/qvserver/FileServer.h"

namespace qvtest {

class FileServerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        filesDir = tempDir + "/files";
        std::filesystem::create_directories(filesDir);
        server = std::make_unique<qvserver::FileServer>(filesDir);
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override {
        server->Stop();
        EngineTest::TearDown();
    }

    void WriteFile(const std::string& relative, const std::string& content) {
        const auto path = std::filesystem::path(filesDir) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string Url(const std::string& path) const { return server->BaseUrl() + path; }
    double Now() const { return engine::Clock::MonotonicSeconds(); }

    // Steps zero-length frames until `done` holds; false when it did not within five seconds.
    bool WaitUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Tick(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Steps frames until `done` holds: of zero length while a request is in flight, of `step`
    // seconds otherwise, calling `eachFrame` before each. False after twenty seconds of real time.
    bool Drive(const std::function<bool()>& done, double step = 0.25, const std::function<void()>& eachFrame = {}) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            if (eachFrame) eachFrame();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > limit) return false;
            if (engine::WebRequest::InFlightCount() > 0) {
                Tick(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                Tick(step);
            }
        }
    }
    std::shared_ptr<engine::WebRequest> Fetch(const std::string& path, bool head = false) {
        auto request = head ? engine::WebRequest::Head(Url(path)) : engine::WebRequest::Get(Url(path));
        request->SendWebRequest();
        EXPECT_TRUE(WaitUntil([&] { return request->isDone(); })) << path;
        return request;
    }

    std::string filesDir;
    std::unique_ptr<qvserver::FileServer> server;
};

}  // namespace qvtest
