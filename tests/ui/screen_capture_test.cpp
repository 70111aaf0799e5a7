// What the screen shows: the message box and the logo panel against reference pictures, the UI
// tools' captures of the screen and of a camera, and the screen-switch mask freezing a frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Texture2D.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/graphics/RenderStats.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/io/Files.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "foundation/Client.h"
#include "tests/support/ReferencePicture.h"
#include "tests/ui/UiFixture.h"
#include "ui/UITools.h"
#include "ui/UI_Logo_Panel.h"
#include "ui/UI_MaskScreenSwitch_Update.h"
#include "ui/UI_MessageBox_Manager.h"

namespace {

using qv::UITools;

// Whether two RGBA pixel runs agree in colour (a capture keeps no alpha).
bool SameRgb(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Runs of different length never agree, and this check also keeps the index into the second
    // run in range below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3 && a[i] != b[i]) return false;
    return true;
}

// The helpers read the screen buffer as the last frame left it, so a test has to run frames after
// changing the interface and before calling them.
class ScreenCaptureTest : public qvtest::UiTest {
protected:
    // Compares the screen with tests/ui/data/reference/<name>.png (or writes it there, see
    // tests/ui/data/reference/update).
    static void ExpectScreenMatches(const std::string& name) {
        qvtest::ExpectScreenMatchesReference(std::string(QV_TEST_DATA_DIR) + "/reference", name);
    }

    // Pixels of the screen that are not black.
    static int LitPixels() {
        const engine::PixelBuffer& s = engine::FrameBuffer::Screen();
        int lit = 0;
        // Steps one pixel of four bytes at a time and joins the three colour bytes: (0, 0, 7)
        // counts as lit, while (0, 0, 0) does not, whatever its alpha.
        for (size_t i = 0; i < s.rgba().size(); i += 4) lit += (s.rgba()[i] | s.rgba()[i + 1] | s.rgba()[i + 2]) != 0;
        return lit;
    }
};

TEST_F(ScreenCaptureTest, TheMessageBoxLooksAsItsReference) {
    qv::UI_MessageBox_Manager::GetInst().ShowMessageBox_OK("", "No network", nullptr, "", "", true, true, true);
    TickFrames(3);
    // Catches a nearly black screen on its own, independently of what the reference picture holds.
    EXPECT_GT(LitPixels(), 1000);
    ExpectScreenMatches("message_box");
}

TEST_F(ScreenCaptureTest, TheLogoPanelLooksAsItsReference) {
    auto config = qv::Client::Client_Config();
    ASSERT_NE(config, nullptr);
    // The settings go in before the panel is created, so that the picture does not depend on the
    // logo type configured otherwise.
    config->LogoType = 0;
    config->LogoText = "Studio";
    engine::GameObject* panel = nullptr;
    qv::PanelManager::CreatePanel(
        "UIPrefab/UI_Logo_Panel", [&](engine::GameObject* p) { panel = p; }, true);
    ASSERT_NE(panel, nullptr);
    TickFrames(3);
    EXPECT_GT(LitPixels(), 100);
    ExpectScreenMatches("logo_panel");
}

TEST_F(ScreenCaptureTest, CaptureScreenReadsTheRectangleAndWritesThePicture) {
    qv::UI_MessageBox_Manager::GetInst().ShowMessageBox_OK("", "No network", nullptr, "", "", true, true, true);
    TickFrames(3);
    const engine::PixelBuffer& screen = engine::FrameBuffer::Screen();
    auto tex = UITools::CaptureScreen(engine::Rect(100, 50, 400, 300));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 400);
    EXPECT_EQ(tex->height(), 300);
    EXPECT_EQ(tex->format(), engine::TextureFormat::RGB24);
    EXPECT_EQ(tex->mipmapCount(), 1);
    // The pixels read from the screen must also have been applied to the texture, not just stored
    // on its readable side.
    EXPECT_EQ(tex->appliedPixels(), tex->pixels());
    // Takes both opposite corners and the centre. The last pixel (399, 299) comes from screen
    // position (499, 349), so a shifted or flipped read would show.
    for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(399, 299), glm::ivec2(200, 150)}) {
        glm::vec4 s = screen.GetPixel(100 + p.x, 50 + p.y);
        glm::vec4 t = tex->GetPixel(p.x, p.y);
        EXPECT_EQ(glm::vec3(s), glm::vec3(t)) << p.x << "," << p.y;
        EXPECT_EQ(t.a, 1.0f);
    }
    auto file = engine::Files::ReadAllBytes(engine::Application::persistentDataPath() + "/ScreenShot.png");
    ASSERT_TRUE(file.has_value());
    auto back = engine::Texture2D::Decode("back", *file);
    ASSERT_NE(back, nullptr);
    // The written file decodes to the same pixels as the returned texture, so nothing is lost in
    // saving.
    EXPECT_EQ(back->pixels(), tex->pixels());

    // A width of zero is enough to make the rectangle empty; the answer is null and a log line,
    // with no texture made.
    EXPECT_EQ(UITools::CaptureScreen(engine::Rect(0, 0, 0, 10)), nullptr);
    EXPECT_TRUE(log.Contains("[UITools] CaptureScreen: empty rectangle"));
}

TEST_F(ScreenCaptureTest, CaptureScreenOfACameraRestoresItsTargetAndTheActiveTexture) {
    auto* camObject = engine::GameObject::Create("ShotCamera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Colors::red;
    cam->depth = -10;  // below the UI camera, whose picture covers the screen
    auto earlierTarget = std::make_shared<engine::RenderTexture>(8, 8, 0, "Earlier");
    cam->targetTexture = earlierTarget;
    auto active = std::make_shared<engine::RenderTexture>(4, 4, 0, "Active");
    engine::RenderTexture::SetActive(active);
    // Counted after the two textures above exist, so the later comparison shows whether the
    // capture gives back what it adds to the count.
    int liveBefore = engine::RenderStats::liveTextures;

    UITools tools;
    auto tex = tools.CaptureScreen(cam, engine::Rect(0, 0, 32, 16));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 32);
    // The last pixel of the 32 by 16 picture has the camera's red background, so the camera's view
    // filled the whole rectangle, not the interface on screen.
    EXPECT_EQ(tex->GetPixel(31, 15), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(cam->targetTexture, earlierTarget);
    EXPECT_EQ(engine::RenderTexture::active(), active);
    EXPECT_EQ(engine::RenderStats::liveTextures, liveBefore);
    // Clears the active texture set by this test, so that it does not stay in force for what
    // follows.
    engine::RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(engine::Files::FileExists(engine::Application::persistentDataPath() + "/ScreenShot.png"));
    // Nothing is written into the package's read-only folder.
    ASSERT_NE(engine::Application::dataPath(), engine::Application::persistentDataPath());
    EXPECT_FALSE(engine::Files::FileExists(engine::Application::dataPath() + "/ScreenShot.png"));

    EXPECT_EQ(tools.CaptureScreen(nullptr, engine::Rect(0, 0, 4, 4)), nullptr);
    EXPECT_TRUE(log.Contains("[UITools] CaptureScreen: camera is null"));
}

TEST_F(ScreenCaptureTest, TheSwitchMaskFreezesTheFrameDrawnWithoutIt) {
    qv::UI_MessageBox_Manager::GetInst().ShowMessageBox_OK("", "No network", nullptr, "", "", true, true, true);
    TickFrames(3);
    // A copy, not a reference, because the screen buffer is drawn over by the frames that follow.
    const std::vector<uint8_t> withoutMask = engine::FrameBuffer::Screen().rgba();

    // A full-screen mask image over everything, in a canvas of its own sorted on top.
    auto* maskRoot = engine::GameObject::Create("MaskPanel");
    auto* maskCanvas = maskRoot->AddComponent<engine::Canvas>();
    maskCanvas->sortingOrder = 1000;
    auto* maskObject = engine::GameObject::Create("Mask");
    auto* rt = engine::RectTransform::Ensure(maskObject);
    rt->SetParent(maskRoot->transform(), false);
    rt->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    rt->SetSizeDelta(glm::vec2(0.0f));
    auto* image = maskObject->AddComponent<engine::Image>();
    // Sits on the root and not on the image's object, since that object is switched off during the
    // grab while this component must go on working.
    auto* mask = maskRoot->AddComponent<qv::UI_MaskScreenSwitch_Update>();
    mask->m_ImageMask = image;
    // Green makes the mask plainly visible, so the next check proves that it really covers the box
    // before the grab is tested.
    image->SetColor(engine::Colors::green);
    TickFrames(2);
    ASSERT_FALSE(SameRgb(engine::FrameBuffer::Screen().rgba(), withoutMask));  // the green mask covers it

    int completions = 0;
    mask->TryPlay([&] { ++completions; });
    // Hidden inside the call, before the next frame is drawn; otherwise the mask would be part of
    // its own picture.
    EXPECT_FALSE(maskObject->activeSelf());
    Tick();  // drawn without the mask, grabbed at the end of the frame
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(maskObject->activeSelf());
    ASSERT_NE(mask->m_tex, nullptr);
    ASSERT_NE(mask->m_Material, nullptr);
    EXPECT_EQ(mask->m_Material->mainTexture(), mask->m_tex);
    EXPECT_EQ(mask->m_tex->width(), engine::Screen::width);
    EXPECT_EQ(mask->m_tex->format(), engine::TextureFormat::RGB24);
    // The grab is the frame without the mask, and the mask now shows it in its white colour.
    EXPECT_TRUE(SameRgb(mask->m_tex->pixels(), withoutMask));
    image->SetColor(engine::Colors::white);
    // The box beneath is closed, so the live scene no longer looks like the grab. The screen can
    // match the earlier frame only because the mask shows the frozen picture.
    qv::UI_MessageBox_Manager::GetInst().CloseUI();
    TickFrames(2);
    EXPECT_TRUE(SameRgb(engine::FrameBuffer::Screen().rgba(), withoutMask));

    mask->SetStep(0.75f);
    EXPECT_FLOAT_EQ(mask->Step(), 0.75f);
    // The step is kept in the component and also passed to the material's progress property, so
    // both have to agree.
    EXPECT_FLOAT_EQ(mask->m_Material->GetFloat("_Progress"), 0.75f);
    mask->MakeTextureTransparent();
    EXPECT_EQ(mask->Step(), 0.0f);
    // The full-size grab is replaced by a single transparent pixel, and the material must point to
    // the new texture.
    ASSERT_EQ(mask->m_tex->width(), 1);
    EXPECT_EQ(mask->m_tex->GetPixel(0, 0), glm::vec4(0));
    EXPECT_EQ(mask->m_Material->mainTexture(), mask->m_tex);

    // Without a mask image nothing is captured and the completion still runs.
    mask->m_ImageMask = nullptr;
    auto before = mask->m_tex;
    // An empty completion is accepted here; the call after it raises the count from one to two.
    mask->TryPlay(nullptr);
    mask->TryPlay([&] { ++completions; });
    Tick();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(mask->m_tex, before);
}

}  // namespace
