// What the update screen shows while the patch downloads, and the login panel once it is ready,
// against reference pictures: the whole client in process on the sample package, with the manual
// clock, against the local file server over the sample file-server tree. For the update screen
// the server holds the large bundle of the patch, so once the others are in the screen stands
// still: its download text (the Chinese texts in the fallback font) with the bytes of the small
// bundles, a speed of nothing, the bar at their share. The login panel is the picture the demo's
// player writes as it presses enter: its labels centred in their buttons.
#include <gtest/gtest.h>

#include <string>

#include "app/DemoDriver.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "launch/ResourceUpdateModule.h"
#include "launch/UI_ResUpdate_Panel_Update.h"
#include "resources/BundleLoadManager.h"
#include "tests/app/InProcessClient.h"
#include "tests/support/ReferencePicture.h"
#include "ui/UI_Logo_Panel.h"

namespace {

using State = qv::UIResUpdateStateEnum;

// The patch's large bundle: the small ones come in while it is held.
const std::string kHeld = "/qv_main/assets/Linux/patch_extra.vanta3d";

class UpdateScreenPictureTest : public qvtest::InProcessClientTest {
protected:
    void SetUp() override {
        InProcessClientTest::SetUp();
        server->SetFault(kHeld, qvserver::FileFault::Gated());
        StartClient(server->BaseUrl());
    }
    void TearDown() override {
        server->ClearFaults();
        InProcessClientTest::TearDown();
    }

    static qv::UI_ResUpdate_Panel_Update* Screen() {
        qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::GetInst();
        return module ? module->updatePanel() : nullptr;
    }
};

TEST_F(UpdateScreenPictureTest, TheDownloadLooksAsItsReference) {
    // Every bundle of the patch but the held one has arrived, and the logo has gone.
    ASSERT_TRUE(Walk(
        [] {
            qv::UI_ResUpdate_Panel_Update* screen = Screen();
            return screen && screen->CurState() == State::ResUpdating && qv::BundleLoadManager::PatchCount() > 1 &&
                   qv::BundleLoadManager::FinishedPatchCount() == qv::BundleLoadManager::PatchCount() - 1 &&
                   !qv::UI_Logo_Panel::GetInst();
        },
        60));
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

class LoginPanelPictureTest : public qvtest::InProcessClientTest {
protected:
    void SetUp() override {
        InProcessClientTest::SetUp();
        StartClient(server->BaseUrl());
        driver->picturePath = tempDir + "/road";
    }
};

TEST_F(LoginPanelPictureTest, TheReadyPanelLooksAsItsReference) {
    ASSERT_TRUE(Walk([&] { return driver->stage() > qvdemo::DemoDriver::Stage::LoginPanel; }));
    EXPECT_TRUE(log.Contains("[demo] picture of the login panel: " + tempDir + "/road-login.png"));
    qvtest::ExpectPictureMatchesReference(tempDir + "/road-login.png", std::string(QV_TEST_DATA_DIR) + "/reference",
                                          "login_panel");
}

}  // namespace
