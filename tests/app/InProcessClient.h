// The whole client in process on a copy of the sample package, with the manual clock, against
// the local file server over the sample file-server tree, the demo's player walking the road as
// qvclient --login does. Tests start the client once their servers are up.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/ClientSetup.h"
#include "app/DemoDriver.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/WebRequest.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "net/Net.h"
#include "platform/DeviceStandIn.h"
#include "tests/launch/FileServerFixture.h"
#include "tests/launch/SamplePackage.h"

namespace qvtest {

class InProcessClientTest : public FileServerTest {
protected:
    void SetUp() override {
        FileServerTest::SetUp();
        std::filesystem::copy(std::string(QV_BINARY_DIR) + "/fileserver", filesDir,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        UseSamplePackageCopy(tempDir);
    }
    void TearDown() override {
        engine::WebRequest::AbortAll();
        qv::Net::Instance().Close();
        engine::Runtime::Shutdown();
        device.reset();
        StopServers();
        engine::Runtime::Initialize();
        FileServerTest::TearDown();
    }
    // The test's own servers, stopped once the client has gone.
    virtual void StopServers() {}

    // A client start as qvclient makes it, on the file servers `urls` (separated by ';').
    void StartClient(const std::string& urls) {
        qvapp::RegisterClientSubsystems();
        device = std::make_unique<qv::DeviceStandIn>();
        device->Install();
        ASSERT_TRUE(qvapp::UseFileServers(urls));
        engine::SceneManager::LoadSceneAsync("Scenes_Launcher");
        auto* holder = engine::GameObject::Create("DemoDriver");
        engine::Object::DontDestroyOnLoad(holder);
        driver = holder->AddComponent<qvdemo::DemoDriver>();
        driver->login = true;
        driver->framesAfterRoad = -1;
    }

    // Steps frames of 1/60 s (of no length while a transfer is in flight), a millisecond of real
    // time apart so the servers' threads keep up, until `done` holds; false when the demo's
    // player ended the run (a stage overdue) or after `seconds` of real time.
    bool Walk(const std::function<bool()>& done, int seconds = 90) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            if (done()) return true;
            if (engine::Application::quitRequested()) {
                ADD_FAILURE() << "the run ended at the stage \"" << qvdemo::DemoDriver::StageName(driver->stage())
                              << "\"";
                return false;
            }
            if (std::chrono::steady_clock::now() > limit) {
                const auto lines = log.Lines();
                std::string tail;
                for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
                    tail += lines[i] + "\n";
                ADD_FAILURE() << seconds << " seconds went by at the stage \""
                              << qvdemo::DemoDriver::StageName(driver->stage()) << "\"; the log ends with:\n"
                              << tail;
                return false;
            }
            Tick(engine::WebRequest::InFlightCount() > 0 ? 0.0 : 1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::unique_ptr<qv::DeviceStandIn> device;
    qvdemo::DemoDriver* driver = nullptr;
};

}  // namespace qvtest
