// The screen switch on the sample package: the panel loads its cut-screen and door templates,
// captures the listed cameras (the one added last first) into one small texture through one
// temporary, blanks them, plays the cut-screen animation after the delay and finishes after the
// animation and the hold; refused switches, a second switch, clearing and releasing mid-switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/graphics/RenderLog.h"
#include "engine/graphics/RenderStats.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/SystemInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "render/RenderSetup.h"
#include "render/ScreenSwitchBase.h"
#include "render/UI_SwitchScreen_Update.h"
#include "tests/ui/UiFixture.h"
#include "ui/UIManager.h"

namespace qvtest {
namespace {

using qv::UI_SwitchScreen_Update;

// Two cameras take part, and a colour or a mask tells what happened to each: the scene camera
// clears to plain blue with mask 0x7, the interface camera keeps the mask it came with, and a mask
// of 0 means the panel has blanked it.
class ScreenSwitchTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StartResources();
        qv::RegisterRenderWithFrame();
        ui = qv::UIManager::GetInst()->UICamera();
        // A fatal failure in set-up skips the test body, which matters because uiMask below and
        // every Ready() call use this pointer.
        ASSERT_NE(ui, nullptr);
        auto* sceneObject = engine::GameObject::Create("SceneCam");
        scene = sceneObject->AddComponent<engine::Camera>();
        scene->cullingMask = 0x7;
        scene->clearFlags = engine::CameraClearFlags::SolidColor;
        scene->backgroundColor = {0, 0, 1, 1};
        // Read before any panel exists, so this is the real mask that each later restore is
        // measured against.
        uiMask = ui->cullingMask;
    }
    // The panel at this screen size, started with both templates loaded.
    UI_SwitchScreen_Update* Ready(int w = 1920, int h = 1080) {
        engine::Screen::width = w;
        engine::Screen::height = h;
        UI_SwitchScreen_Update* panel = UI_SwitchScreen_Update::Instance();
        // The templates arrive over several frames, so the helper ticks until both objects exist.
        // EXPECT is used because the fatal ASSERT macros cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(TickUntil([] { return UI_SwitchScreen_Update::CutScreenObj() && UI_SwitchScreen_Update::DoorObj(); }));
        // The order matters to the tests: saved masks follow it (interface, then scene), while
        // captures render in reverse, so the interface is drawn over the scene.
        panel->AddCamera(ui);
        panel->AddCamera(scene);
        return panel;
    }
    engine::Camera* ui = nullptr;
    engine::Camera* scene = nullptr;
    int uiMask = 0;
};

TEST_F(ScreenSwitchTest, ThePanelSitsUnderTheUIRootWithItsShowCameraAndCopies) {
    UI_SwitchScreen_Update* panel = Ready();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject()->name(), "UI_SwitchScreen_Update");
    EXPECT_EQ(panel->transform()->parent(), ui->transform()->parent());
    EXPECT_EQ(panel->transform()->localPosition(), glm::vec3(0, 0, 60));
    EXPECT_EQ(panel->gameObject()->layer(), 5);
    engine::Camera* show = UI_SwitchScreen_Update::ShowCamera();
    ASSERT_NE(show, nullptr);
    // The show camera stays off outside a switch; its mask, 1 << 5 = 32, covers just the panel's
    // own layer 5, so it can never draw the scene or interface content of other layers.
    EXPECT_FALSE(show->enabled());
    EXPECT_TRUE(show->orthographic);
    EXPECT_EQ(show->clearFlags, engine::CameraClearFlags::Depth);
    EXPECT_FLOAT_EQ(show->nearClipPlane, -1);
    EXPECT_FLOAT_EQ(show->farClipPlane, 50);
    EXPECT_EQ(show->cullingMask, 1 << 5);
    EXPECT_FLOAT_EQ(show->orthographicSize, ui->orthographicSize);
    // The length of the cut-screen animation enters the finish time of every switch: with a hold
    // of 0.3 s the callback is due at 0.01 + 0.5 + 0.3 = 0.81 s.
    EXPECT_FLOAT_EQ(panel->animLength(), 0.5f);
    engine::GameObject* door = UI_SwitchScreen_Update::DoorObj();
    EXPECT_FALSE(door->activeSelf());
    EXPECT_EQ(door->transform()->localScale(), glm::vec3(1.1f));
    EXPECT_EQ(door->transform()->localPosition(), glm::vec3(1, 0, 0));
    EXPECT_FALSE(UI_SwitchScreen_Update::CutScreenObj()->activeSelf());
    // The same camera twice changes neither list.
    panel->AddCamera(scene);
    EXPECT_EQ(panel->cameras().size(), 2u);
    // The mask list runs parallel to the camera list, one entry per camera, and holds 0 as a
    // filler until a switch saves the real values.
    EXPECT_EQ(panel->savedMasks(), (std::vector<int>{0, 0}));
}

TEST_F(ScreenSwitchTest, ASwitchCapturesPlaysAndFinishesInOrder) {
    UI_SwitchScreen_Update* panel = Ready();
    // The left half of the screen shows a red interface image.
    auto* image = engine::GameObject::Create("Red");
    auto* rect = image->EnsureTransform<engine::RectTransform>();
    image->transform()->SetParent(qv::UIManager::UICanvasObj()->transform(), false);
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0.5f, 1});
    rect->SetSizeDelta({0, 0});
    image->AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});
    Tick();
    // Counted after a full frame with the image in place, so textures made by ordinary drawing are
    // already included and the difference below belongs to the switch alone.
    const int texturesBefore = engine::RenderStats::liveTextures;

    // A snapshot taken inside the callback. By the time the tick returns, the panel has put the
    // cameras back, so the state during the call could not be read afterwards.
    struct Seen {
        bool cutActive, doorActive, showEnabled;
        int sceneMask;
        float time;
    };
    std::vector<Seen> calls;
    const float start = engine::Time::time;
    engine::RenderLog::Clear();
    // Capturing, blanking and activating all happen within this call, which is why the checks up
    // to the first Tick need no frame in between; only the animation and the finish are left to
    // the timers.
    panel->DoCaptureAndPlay(0, 0.3f, true, [&] {
        calls.push_back({UI_SwitchScreen_Update::CutScreenObj()->activeSelf(),
                         UI_SwitchScreen_Update::DoorObj()->activeSelf(),
                         UI_SwitchScreen_Update::ShowCamera()->enabled(), scene->cullingMask, engine::Time::time});
    });
    // One texture kept, one temporary given back; the scene camera (added last) rendered first.
    const auto& capture = UI_SwitchScreen_Update::CaptureTexture();
    ASSERT_NE(capture, nullptr);
    // The height is fixed and the width follows the screen's shape with the fraction dropped: 1920
    // * 320 / 1080 = 568.9 gives 568, not 569.
    EXPECT_EQ(capture->width, 568);
    EXPECT_EQ(capture->height, 320);
    EXPECT_EQ(capture->depth, 24);
    EXPECT_EQ(capture->format, engine::RenderTextureFormat::ARGB32);
    EXPECT_EQ(engine::RenderStats::liveTextures, texturesBefore + 2) << "the capture and the pooled temporary";
    // A temporary that was given back goes to a pool: it still counts as a live texture, hence the
    // 2 above, but nobody holds it any more.
    EXPECT_EQ(engine::RenderStats::heldTemporaries, 0);
    const auto renders = engine::RenderLog::Of(engine::RenderRecord::Kind::Camera);
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders[0].source, "SceneCam");
    EXPECT_EQ(renders[1].source, ui->gameObject()->name());
    // Both cameras must draw into the same temporary for the interface to lie over the scene; a
    // single blit then copies the combined picture into the texture that is kept.
    EXPECT_EQ(renders[0].target, renders[1].target);
    const auto blits = engine::RenderLog::Of(engine::RenderRecord::Kind::Blit);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].target, "SwitchScreenCapture");
    // What the screen showed: the interface over the scene.
    const engine::PixelBuffer* pixels = capture->pixelBuffer();
    ASSERT_NE(pixels, nullptr);
    // The red image ends at half of 568, which is x = 284, so 100 falls inside it and 450 falls on
    // the blue clear of the scene camera.
    EXPECT_EQ(pixels->GetPixel(100, 160), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(pixels->GetPixel(450, 160), engine::Color(0, 0, 1, 1));
    // Cameras blank, picture, door and show camera on.
    EXPECT_EQ(scene->cullingMask, 0);
    EXPECT_EQ(ui->cullingMask, 0);
    // Saved masks are in the order of AddCamera, not in the reversed order of rendering; restoring
    // by index depends on that.
    EXPECT_EQ(panel->savedMasks(), (std::vector<int>{uiMask, 0x7}));
    EXPECT_TRUE(UI_SwitchScreen_Update::CutScreenObj()->activeSelf());
    EXPECT_TRUE(UI_SwitchScreen_Update::DoorObj()->activeSelf());
    EXPECT_TRUE(UI_SwitchScreen_Update::ShowCamera()->enabled());
    auto* animation = UI_SwitchScreen_Update::CutScreenObj()->GetComponent<engine::Animation>();
    ASSERT_NE(animation, nullptr);

    Tick(0.01);
    EXPECT_FALSE(animation->isPlaying()) << "the play waits 0.01 s";
    Tick(0.01);
    EXPECT_TRUE(animation->isPlaying());
    // Stops in the very frame of the callback, so the checks after the loop see what that same
    // frame left behind. The limit of 100 steps is 1 s, enough for the 0.81 s the switch takes.
    for (int i = 0; i < 100 && calls.empty(); ++i) Tick(0.01);
    ASSERT_EQ(calls.size(), 1u);
    // The tolerance is one and a half steps of 0.01 s, since timers can fire only on a frame.
    EXPECT_NEAR(calls[0].time - start, 0.01f + 0.5f + 0.3f, 0.015f);
    EXPECT_FALSE(calls[0].cutActive);
    EXPECT_FALSE(calls[0].doorActive);
    EXPECT_TRUE(calls[0].showEnabled) << "the callback runs before the show camera goes off";
    EXPECT_EQ(calls[0].sceneMask, 0) << "and before the masks come back";
    // The same tick that ran the callback has gone on to switch the show camera off and restore
    // the masks, so nothing stays blank for a further frame.
    EXPECT_FALSE(UI_SwitchScreen_Update::ShowCamera()->enabled());
    EXPECT_EQ(scene->cullingMask, 0x7);
    EXPECT_EQ(ui->cullingMask, uiMask);
    // One more second without a second call shows that the finish timer does not repeat.
    TickFrames(10, 0.1);
    EXPECT_EQ(calls.size(), 1u);
}

// During the switch the screen shows the frozen picture over the whole view (the cut-screen
// quad), not what the blanked cameras draw; once it is over, the cameras' own drawing again.
TEST_F(ScreenSwitchTest, TheScreenShowsTheCapturedPictureDuringTheHold) {
    UI_SwitchScreen_Update* panel = Ready();
    auto* image = engine::GameObject::Create("Red");
    auto* rect = image->EnsureTransform<engine::RectTransform>();
    image->transform()->SetParent(qv::UIManager::UICanvasObj()->transform(), false);
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0.5f, 1});
    rect->SetSizeDelta({0, 0});
    image->AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});
    Tick();
    bool done = false;
    panel->DoCaptureAndPlay(0, 0.3f, true, [&] { done = true; });
    // What changes behind the picture is not seen until the switch is over.
    image->GetComponent<engine::Image>()->SetColor({0, 1, 0, 1});
    const auto capture = UI_SwitchScreen_Update::CaptureTexture();
    ASSERT_NE(capture, nullptr);
    ASSERT_NE(capture->pixelBuffer(), nullptr);
    // The picture (one texel per 3.4 screen pixels) moves the red image's edge by up to a texel.
    for (double step : {0.01, 0.3, 0.3}) {
        Tick(step);
        ASSERT_FALSE(done) << step;
        const engine::PixelBuffer& screen = engine::FrameBuffer::Screen();
        ASSERT_EQ(screen.width(), 1920);
        engine::PixelBuffer expected(screen.width(), screen.height());
        // The expected screen is built by stretching the capture to 1920 x 1080 with the texture's
        // own filter, so the byte comparison covers every pixel, blurred edge included.
        capture->pixelBuffer()->CopyScaledTo(expected, capture->filterMode != engine::FilterMode::Point);
        EXPECT_TRUE(expected.rgba() == screen.rgba()) << "after " << step << " s";
        // The edge lies at x = 960; 300 and 1600 are far enough from it that filtering cannot mix
        // the colours.
        EXPECT_EQ(screen.GetPixel(300, 540), engine::Color(1, 0, 0, 1));
        EXPECT_EQ(screen.GetPixel(1600, 540), engine::Color(0, 0, 1, 1));
    }
    for (int i = 0; i < 100 && !done; ++i) Tick(0.01);
    ASSERT_TRUE(done);
    // The callback runs before the masks return, so one more frame is drawn with the cameras
    // certainly restored before the screen is read.
    Tick();
    EXPECT_EQ(UI_SwitchScreen_Update::ShownPicture(), nullptr);
    EXPECT_EQ(engine::FrameBuffer::Screen().GetPixel(300, 540), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(engine::FrameBuffer::Screen().GetPixel(1600, 540), engine::Color(0, 0, 1, 1));
}

TEST_F(ScreenSwitchTest, TheCaptureSizeFollowsTheScreenAndTheDevice) {
    UI_SwitchScreen_Update* panel = Ready(2340, 1080);
    // A null callback is accepted. The width is again cut down: 2340 * 320 / 1080 = 693.3 gives
    // 693.
    panel->DoCaptureAndPlay(1, 0, false, nullptr);
    EXPECT_EQ(UI_SwitchScreen_Update::CaptureTexture()->width, 693);
    EXPECT_EQ(UI_SwitchScreen_Update::CaptureTexture()->height, 320);
    // Released whole (its templates loaded): the object goes at once and a new panel starts afresh.
    UI_SwitchScreen_Update::ReleaseAll();
    EXPECT_EQ(UI_SwitchScreen_Update::Current(), nullptr);
    // No tick comes between the release and this lookup, so the object must be gone immediately
    // rather than at the end of the frame.
    EXPECT_EQ(engine::GameObject::Find("UI_SwitchScreen_Update"), nullptr);
    EXPECT_EQ(UI_SwitchScreen_Update::CaptureTexture(), nullptr);
    EXPECT_EQ(scene->cullingMask, 0x7) << "the release gives the masks back";
    engine::SystemInfo::graphicsDeviceType = engine::GraphicsDeviceType::OpenGLES3;
    // The old pointer is dead after the release. Ready() fetches the new panel and adds both
    // cameras again, because the new one starts with empty lists.
    panel = Ready(1920, 1080);
    // The first value is the depth and the second the height, from which the width follows: 1920 *
    // 160 / 1080 = 284.4 gives 284.
    panel->SetSwitchScreenParam(16, 160);
    panel->DoCaptureAndPlay(1, 0, false, nullptr);
    const auto& capture = UI_SwitchScreen_Update::CaptureTexture();
    EXPECT_EQ(capture->width, 284);
    EXPECT_EQ(capture->height, 160);
    EXPECT_EQ(capture->depth, 16);
    EXPECT_EQ(capture->format, engine::RenderTextureFormat::ARGB1555);
}

TEST_F(ScreenSwitchTest, ASwitchThatCannotPlayIsRefusedAndStillCallsBackOnce) {
    // Before the panel has started there is no show camera.
    UI_SwitchScreen_Update* panel = UI_SwitchScreen_Update::Instance();
    panel->AddCamera(scene);
    int calls = 0;
    panel->DoCaptureAndPlay(0, 0, false, [&] { ++calls; });
    EXPECT_EQ(UI_SwitchScreen_Update::CaptureTexture(), nullptr);
    EXPECT_EQ(scene->cullingMask, 0x7);
    // A refusal defers the callback to the next tick, so the caller never gets it from inside its
    // own call, yet code waiting for the switch to end is still released.
    EXPECT_EQ(calls, 0) << "not during the call";
    Tick();
    EXPECT_EQ(calls, 1);
    TickFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("[UI_SwitchScreen_Update] switch refused"));

    // A cut-screen object without an animation: refused too, nothing blanked.
    ASSERT_TRUE(TickUntil([] { return UI_SwitchScreen_Update::TemplatesLoaded(); }));
    UI_SwitchScreen_Update::ReleaseAll();
    Tick();
    // Names are set before the new panel exists, because it loads its templates by them. The door
    // prefab stands in for the cut-screen and supplies an object that has no animation to play.
    UI_SwitchScreen_Update::SetPrefabName("Door_201", "Door_201");
    panel = UI_SwitchScreen_Update::Instance();
    ASSERT_TRUE(TickUntil([] { return UI_SwitchScreen_Update::CutScreenObj() != nullptr; }));
    panel->AddCamera(scene);
    panel->DoCaptureAndPlay(0, 0, false, [&] { ++calls; });
    EXPECT_EQ(scene->cullingMask, 0x7);
    // Here the show camera does exist, unlike in the first half, so the refusal can be seen to
    // come before it is switched on.
    EXPECT_FALSE(UI_SwitchScreen_Update::ShowCamera()->enabled());
    Tick();
    EXPECT_EQ(calls, 2);
}

TEST_F(ScreenSwitchTest, ASecondSwitchFinishesTheFirstAndTheSavedMasksAreNeverLost) {
    UI_SwitchScreen_Update* panel = Ready();
    std::vector<std::string> calls;
    // With a hold of 1 s this switch would end after about 1.5 s, so it is still pending when the
    // second one starts at 0.1 s.
    panel->DoCaptureAndPlay(0, 1, false, [&] { calls.push_back("first"); });
    Tick(0.1);
    panel->DoCaptureAndPlay(0, 0, false, [&] { calls.push_back("second"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "the pending finish ran first";
    // Finishing the first switch restores the masks before the second saves them. In the other
    // order the second would save 0 for both cameras and leave them blank for good.
    EXPECT_EQ(panel->savedMasks(), (std::vector<int>{uiMask, 0x7})) << "real masks saved, not 0";
    TickFrames(100, 0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(scene->cullingMask, 0x7);

    // Clearing the list mid-switch gives the masks back first; the finish still calls back.
    panel->DoCaptureAndPlay(0, 0, false, [&] { calls.push_back("cleared"); });
    EXPECT_EQ(scene->cullingMask, 0);
    // The masks have to be given back before the list is emptied, since afterwards the panel no
    // longer knows which cameras it blanked.
    panel->ClearCamera();
    EXPECT_EQ(scene->cullingMask, 0x7);
    EXPECT_EQ(ui->cullingMask, uiMask);
    EXPECT_TRUE(panel->cameras().empty());
    TickFrames(100, 0.02);
    EXPECT_EQ(calls.back(), "cleared");

    // Releasing the interface mid-switch drops the callback and the capture, not the masks.
    panel->AddCamera(scene);
    const int textures = engine::RenderStats::liveTextures;
    panel->DoCaptureAndPlay(0, 0, false, [&] { calls.push_back("released"); });
    EXPECT_EQ(scene->cullingMask, 0);
    UI_SwitchScreen_Update::ReleaseUI();
    EXPECT_EQ(scene->cullingMask, 0x7);
    EXPECT_EQ(UI_SwitchScreen_Update::CaptureTexture(), nullptr);
    EXPECT_EQ(UI_SwitchScreen_Update::CutScreenObj(), nullptr);
    // At most, not equal: the count before the switch may already include the capture of an
    // earlier switch, which the release frees too.
    EXPECT_LE(engine::RenderStats::liveTextures, textures);
    // Two seconds is well past the normal finish, so a timer that survived the release would have
    // made its call by now.
    TickFrames(100, 0.02);
    EXPECT_NE(calls.back(), "released");
}

TEST_F(ScreenSwitchTest, DelayedCallsRunOnThePanelsTimers) {
    UI_SwitchScreen_Update* panel = Ready();
    std::vector<float> at;
    const float start = engine::Time::time;
    panel->DelayCallLuaFunction(0.5f, [&] { at.push_back(engine::Time::time - start); });
    panel->DelayCallLuaFunction(0.2f, nullptr);  // nothing added
    // Runs 40 * 0.025 = 1 s, twice the delay, so a repeating timer would leave more than one
    // entry, as would the null function if it were queued.
    TickFrames(40, 0.025);
    ASSERT_EQ(at.size(), 1u);
    // The call is due one frame after the delay, 0.5 + 0.025 s, and the tolerance allows about one
    // frame either way.
    EXPECT_NEAR(at[0], 0.525f, 0.03f);
}


TEST_F(ScreenSwitchTest, TheSpriteCaptureRendersItsCamerasAndShowsARectangle) {
    engine::Screen::width = 1920;
    engine::Screen::height = 1080;
    // The tag is set before the module starts, because the module collects its cameras by itself:
    // the interface camera first, then the one tagged as main.
    scene->gameObject()->SetTag("MainCamera");
    auto* module = engine::GameObject::Create("Module")->AddComponent<qv::ScreenSwitchModule>();
    Tick();
    qv::ScreenSwitchBase* base = module->screenSwitchBase();
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->cameras().size(), 2u);
    EXPECT_EQ(base->cameras()[0].get(), ui);
    EXPECT_EQ(base->cameras()[1].get(), scene);
    // The UI camera's width at its near plane + 1, per screen pixel, times 100 x 100.
    const float width = 2.0f * ui->orthographicSize * ui->aspect();
    EXPECT_NEAR(base->spriteScale(), width / 1920.0f * 10000.0f, 1e-2);

    qv::ScreenSwitchBase own;
    own.AddCamera(scene);
    own.AddCamera(scene);
    ASSERT_EQ(own.cameras().size(), 1u);
    auto picture = own.CaptureScreenshot(engine::Rect(0, 0, 64, 32), 64, 32);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetPixel(10, 10), engine::Color(0, 0, 1, 1)) << "the scene camera's clear";
    // The capture points the camera at a texture for one render and must take it off again, or the
    // camera would go on drawing there instead of on the screen.
    EXPECT_EQ(scene->targetTexture, nullptr);
    // A size of zero gives null rather than an empty picture, so callers have to check the result.
    EXPECT_EQ(own.CaptureScreenshot(engine::Rect(0, 0, 1, 1), 0, 32), nullptr);
    EXPECT_EQ(own.CreateSprite(engine::Rect(0, 0, 8, 8), 8, 8), nullptr) << "no watch camera";
    // The watch camera becomes the sprite's parent, so it is required before CreateSprite; 100
    // units along the camera's local z put the sprite in front of it.
    own.SetWatchCamera(ui);
    engine::SpriteRenderer* sprite = own.CreateSprite(engine::Rect(0, 0, 8, 8), 8, 8);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->transform()->parent(), ui->transform());
    EXPECT_EQ(sprite->transform()->localPosition(), glm::vec3(0, 0, 100));
    EXPECT_EQ(sprite->sortingOrder, 100);
    EXPECT_EQ(sprite->gameObject()->name(), "Sprite_");
    ASSERT_NE(sprite->sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->sprite->rect().width, 8);
    // Just the successful call is recorded; the attempt without a watch camera left no entry
    // behind.
    EXPECT_EQ(own.sprites().size(), 1u);
}

}  // namespace
}  // namespace qvtest
