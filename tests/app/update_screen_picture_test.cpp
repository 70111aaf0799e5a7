// What the update screen shows while the patch downloads, and the login panel once it is ready,
// against reference pictures: the whole client in process on the sample package, with the manual
// clock, against the local file server over the sample file-server tree. For the update screen
// the server holds the large bundle of the patch, so once the others are in the screen stands
// still: its download text (the Chinese texts in the fallback font) with the bytes of the small
// bundles, a speed of nothing, the bar at their share. The login panel is the picture the demo's
// player writes as it presses enter: its labels centred in their buttons, and the widget panel's
// notice above it with its emoji drawn from the emoji atlas.
#include <gtest/gtest.h>

#include <string>

#include "app/DemoDriver.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "launch/ResourceUpdateModule.h"
#include "launch/UI_ResUpdate_Panel_Update.h"
#include "resources/BundleLoadManager.h"
#include "tests/app/InProcessClient.h"
#include "tests/support/ReferencePicture.h"
#include "ui/UI_Logo_Panel.h"
#include "widgets/EmojiText.h"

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

    // The notice's picture quad (the one quad with a second texture coordinate) shows the emoji
    // atlas's texel at its middle, from the atlas the text's material carries.
    engine::GameObject* notice = engine::GameObject::Find("Notice");
    ASSERT_NE(notice, nullptr);
    auto* text = notice->GetComponent<qv::EmojiText>();
    ASSERT_NE(text, nullptr);
    auto atlas = std::dynamic_pointer_cast<engine::Texture2D>(text->secondTexture());
    ASSERT_NE(atlas, nullptr) << "the notice's material carries the emoji atlas";
    EXPECT_EQ(atlas->name(), "emoji");
    const std::vector<engine::UIVertex>& verts = text->mesh().vertices;
    int pictures = 0;
    for (size_t q = 0; q + 3 < verts.size(); q += 4) {
        if (glm::vec2(verts[q].uv1) == glm::vec2(0.0f)) continue;
        ++pictures;
        glm::vec3 middle(0.0f);
        glm::vec2 uv(0.0f);
        for (size_t k = q; k < q + 4; ++k) {
            middle += verts[k].position / 4.0f;
            uv += glm::vec2(verts[k].uv1) / 4.0f;
        }
        // The panels' canvas is drawn by the UI camera (none: an overlay, in screen pixels).
        engine::Canvas* root = text->canvas()->rootCanvas();
        const glm::vec2 at = engine::RectTransformUtility::WorldToScreenPoint(
            root->renderMode == engine::RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera.get(),
            notice->transform()->TransformPoint(middle));
        const engine::Color shown =
            engine::FrameBuffer::Screen().GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
        const engine::Color texel = atlas->GetPixel(static_cast<int>(uv.x * static_cast<float>(atlas->width())),
                                                    static_cast<int>(uv.y * static_cast<float>(atlas->height())));
        ASSERT_GT(texel.a, 0.9f) << "the middle of the emoji's cell is opaque";
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(shown[ch], texel[ch], 2.0f / 255) << "channel " << ch;
    }
    EXPECT_EQ(pictures, 1);
}

}  // namespace
