// What the update screen shows while the patch downloads, against a reference picture: the
// whole client in process on the sample package, with the manual clock, against the local file
// server over the sample file-server tree. The server holds the large bundle of the patch, so
// once the others are in the screen stands still: its download text with the bytes of the small
// bundles, a speed of nothing, the bar at their share.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/ClientSetup.h"
#include "app/DemoDriver.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/io/WebRequest.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "launch/ResourceUpdateModule.h"
#include "launch/UI_ResUpdate_Panel_Update.h"
#include "net/Net.h"
#include "platform/DeviceStandIn.h"
#include "resources/BundleLoadManager.h"
#include "tests/launch/FileServerFixture.h"
#include "tests/launch/SamplePackage.h"
#include "tests/support/ReferencePicture.h"
#include "ui/UI_Logo_Panel.h"

namespace {

namespace fs = std::filesystem;
using State = qv::UIResUpdateStateEnum;

// The patch's large bundle: the small ones come in while it is held.
const std::string kHeld = "/qv_main/assets/Linux/patch_extra.vanta3d";

class UpdateScreenPictureTest : public qvtest::FileServerTest {
protected:
    void SetUp() override {
        FileServerTest::SetUp();
        fs::copy(std::string(QV_BINARY_DIR) + "/fileserver", filesDir,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        qvtest::UseSamplePackageCopy(tempDir);
        server->SetFault(kHeld, qvserver::FileFault::Gated());
        qvapp::RegisterClientSubsystems();
        device = std::make_unique<qv::DeviceStandIn>();
        device->Install();
        ASSERT_TRUE(qvapp::UseFileServers(server->BaseUrl()));
        engine::SceneManager::LoadSceneAsync("Scenes_Launcher");
        auto* holder = engine::GameObject::Create("DemoDriver");
        engine::Object::DontDestroyOnLoad(holder);
        driver = holder->AddComponent<qvdemo::DemoDriver>();
        driver->login = true;
        driver->framesAfterRoad = -1;
    }
    void TearDown() override {
        server->ClearFaults();
        engine::WebRequest::AbortAll();
        qv::Net::Instance().Close();
        engine::Runtime::Shutdown();
        device.reset();
        engine::Runtime::Initialize();
        FileServerTest::TearDown();
    }

    // Frames of 1/60 s (of no length while a transfer is in flight, so the clock holds still
    // while the held bundle waits), a millisecond of real time apart so the server keeps up,
    // until `done` holds; false when the run ended or after sixty seconds of real time.
    bool Walk(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (engine::Application::quitRequested()) {
                ADD_FAILURE() << "the run ended at the stage \"" << qvdemo::DemoDriver::StageName(driver->stage())
                              << "\"";
                return false;
            }
            if (std::chrono::steady_clock::now() > limit) {
                ADD_FAILURE() << "sixty seconds went by at the stage \""
                              << qvdemo::DemoDriver::StageName(driver->stage()) << "\"";
                return false;
            }
            Tick(engine::WebRequest::InFlightCount() > 0 ? 0.0 : 1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static qv::UI_ResUpdate_Panel_Update* Screen() {
        qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::GetInst();
        return module ? module->updatePanel() : nullptr;
    }

    std::unique_ptr<qv::DeviceStandIn> device;
    qvdemo::DemoDriver* driver = nullptr;
};

TEST_F(UpdateScreenPictureTest, TheDownloadLooksAsItsReference) {
    // Every bundle of the patch but the held one has arrived, and the logo has gone.
    ASSERT_TRUE(Walk([] {
        qv::UI_ResUpdate_Panel_Update* screen = Screen();
        return screen && screen->CurState() == State::ResUpdating && qv::BundleLoadManager::PatchCount() > 1 &&
               qv::BundleLoadManager::FinishedPatchCount() == qv::BundleLoadManager::PatchCount() - 1 &&
               !qv::UI_Logo_Panel::GetInst();
    }));
    ASSERT_EQ(server->Hits(kHeld), 1);
    // The figures are sampled once a second of the clock, which stands still while the held
    // bundle waits: one step of a second counts the small bundles in (and their speed), the next
    // finds nothing moving. Then the clock holds again.
    qv::UI_ResUpdate_Panel_Update* screen = Screen();
    Tick(1.1);
    Tick(1.1);
    Tick(0);
    EXPECT_EQ(screen->Text_LoadingSpeed->text(), "0 B/s");
    const float bar = screen->Slider_ProcessBar->value();
    EXPECT_GT(bar, 0.0f);
    EXPECT_LT(bar, 0.05f) << "no more than the small bundles' share of the patch";
    EXPECT_NE(screen->Text_LoadingDescribe->text().find("M/"), std::string::npos)
        << screen->Text_LoadingDescribe->text();
    ASSERT_NE(screen->Slider_ProcessBar->fillRect(), nullptr);
    EXPECT_FLOAT_EQ(screen->Slider_ProcessBar->fillRect()->anchorMax().x, bar);
    Tick(0);
    qvtest::ExpectScreenMatchesReference(std::string(QV_TEST_DATA_DIR) + "/reference", "update_screen");
}

}  // namespace
