// The blurred snapshot: its size from the screen, the passes and the spread each blit saw, the
// temporaries it held and gave back, mounting behind a UI object's children (widened on very
// wide screens), and replacing and removing the picture and the image.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderLog.h"
#include "engine/graphics/RenderStats.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "render/BlurShader.h"
#include "render/BlurShotManager.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::BlurShotManager;

// Every test starts with a shader registered under the manager's name. The log tests only need
// that name and the recorded blits, while the tests that read pixels call BlurShader::Install
// first or check the picture the manager leaves. The manager is a single shared instance, so a
// picture stays with it until Remove or a later Snapshot lets it go.
class BlurShotTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Shader::Add(std::make_shared<engine::Shader>(BlurShotManager::kShaderName, 3));
    }
    BlurShotManager& blur() { return BlurShotManager::Instance(); }
    // Width and height are static, so they hold until something sets them again. Set them before
    // Snapshot, which derives the picture's size from them.
    void Screen(int w, int h) {
        engine::Screen::width = w;
        engine::Screen::height = h;
    }
    // The one child gives a mounted image something to sit behind, and sets the counts the tests
    // rely on: 1 child when nothing is mounted, 2 while an image is.
    engine::GameObject* Panel(const char* name) {
        auto* panel = engine::GameObject::Create(name);
        panel->EnsureTransform<engine::RectTransform>();
        auto* child = engine::GameObject::Create("Content");
        child->EnsureTransform<engine::RectTransform>();
        child->transform()->SetParent(panel->transform(), false);
        return panel;
    }
};

TEST_F(BlurShotTest, TheSnapshotIsTheScreenShiftedDown) {
    struct Case {
        int w, h, n;
        int tw, th;
    };
    // The third number is a right shift of both sides, so fractions are dropped: 1081 >> 2 is 270,
    // and 1334 x 750 shifted by 3 gives 166 x 93 from 166.75 x 93.75. A shift of 0 keeps the full
    // screen.
    for (const Case& c : {Case{1920, 1080, 2, 480, 270}, Case{1920, 1081, 2, 480, 270}, Case{1920, 1080, 0, 1920, 1080},
                          Case{1334, 750, 3, 166, 93}}) {
        SCOPED_TRACE(c.h);
        Screen(c.w, c.h);
        blur().Snapshot({c.n, 0.0f, 1});
        ASSERT_NE(blur().shotTexture(), nullptr);
        EXPECT_EQ(blur().shotTexture()->width, c.tw);
        EXPECT_EQ(blur().shotTexture()->height, c.th);
        EXPECT_EQ(blur().shotTexture()->depth, 16);
        EXPECT_EQ(blur().shotTexture()->format, engine::RenderTextureFormat::ARGB32);
        // Kept in a local because the manager forgets the texture in Remove, and its release could
        // not be asked about afterwards.
        const auto taken = blur().shotTexture();
        blur().Remove();
        EXPECT_FALSE(taken->IsCreated()) << "released";
    }
}

// The three options are the shift, the spread and the number of iterations. The test reads the
// whole chain back from the render log: the camera draws into the shot, pass 0 leaves it, each
// iteration runs passes 1 and 2, and a plain blit brings the result back.
TEST_F(BlurShotTest, EachPassSeesItsSpreadAndAtMostTwoTemporariesAreHeld) {
    Screen(1920, 1080);
    auto* main = engine::GameObject::Create("Main");
    main->SetTag("MainCamera");
    main->AddComponent<engine::Camera>();
    // Cleared just before the snapshot, so that the counts and positions below belong to this one
    // call.
    engine::RenderLog::Clear();
    blur().Snapshot({2, 2.0f, 2});
    const auto renders = engine::RenderLog::Of(engine::RenderRecord::Kind::Camera);
    ASSERT_FALSE(renders.empty());
    EXPECT_EQ(renders.front().source, "Main");
    EXPECT_EQ(renders.front().target, "BlurShot");
    // The camera is only borrowed: after drawing into the shot it must show on the screen again.
    EXPECT_EQ(main->GetComponent<engine::Camera>()->targetTexture, nullptr);

    const auto blits = engine::RenderLog::Of(engine::RenderRecord::Kind::Blit);
    struct Step {
        int pass;
        float spread;
    };
    // s = 1/4: pass 0 at 2 x 0.25, then per iteration i: 0.5 + i for passes 1 and 2.
    const std::vector<Step> steps = {{0, 0.5f}, {1, 0.5f}, {2, 0.5f}, {1, 1.5f}, {2, 1.5f}};
    // The extra blit is the copy back into the shot, which uses no material and so has no spread
    // to compare.
    ASSERT_EQ(blits.size(), steps.size() + 1);
    // Counted by name: the five steps share two temporaries, reading one and writing the other. A
    // new target for each step would give five names.
    std::set<std::string> temporaries;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blits[i].pass, steps[i].pass);
        EXPECT_FLOAT_EQ(blits[i].floats.at(BlurShotManager::kDownSampleValue), steps[i].spread);
        EXPECT_EQ(blits[i].material, BlurShotManager::kShaderName);
        for (const std::string& name : {blits[i].source, blits[i].target}) {
            if (name != "BlurShot") temporaries.insert(name);
        }
    }
    EXPECT_EQ(blits[0].source, "BlurShot");
    EXPECT_EQ(blits.back().target, "BlurShot");
    EXPECT_EQ(blits.back().pass, -1);
    EXPECT_TRUE(blits.back().material.empty()) << "a plain copy back";
    EXPECT_EQ(temporaries.size(), 2u);
    EXPECT_EQ(engine::RenderStats::heldTemporaries, 0) << "every temporary given back";
    EXPECT_EQ(blur().shotTexture()->discardCount(), 1);
}

TEST_F(BlurShotTest, TheDefaultsAndNoIterations) {
    Screen(1920, 1080);
    engine::RenderLog::Clear();
    blur().Snapshot();
    auto blits = engine::RenderLog::Of(engine::RenderRecord::Kind::Blit);
    std::vector<float> spreads;
    // Stopping at i + 1 leaves out the final plain copy. It also keeps an empty log from wrapping
    // the unsigned size, as size() - 1 would.
    for (size_t i = 0; i + 1 < blits.size(); ++i) spreads.push_back(blits[i].floats.at("_DownSampleValue"));
    // With a spread of 0 only the iteration number is left: pass 0 at 0, both passes of the first
    // iteration at 0, and both of the second at 1. So the defaults run two iterations.
    EXPECT_EQ(spreads, (std::vector<float>{0, 0, 0, 1, 1}));
    const auto earlier = blur().shotTexture();
    engine::RenderLog::Clear();
    blur().Snapshot({2, 0.0f, 0});
    blits = engine::RenderLog::Of(engine::RenderRecord::Kind::Blit);
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].pass, 0);
    EXPECT_EQ(blits[1].pass, -1);
    EXPECT_FALSE(earlier->IsCreated()) << "the earlier snapshot, not shown, was released";
    // Hostile options from a script are refused.
    const auto kept = blur().shotTexture();
    // Shifting a 32-bit int by 40 is undefined in C++, and a million iterations would mean two
    // million blits. Both calls must be turned down before the current picture is touched, which
    // the unchanged pointer below confirms.
    blur().Snapshot({40, 0.0f, 2});
    blur().Snapshot({2, 0.0f, 1000000});
    EXPECT_TRUE(log.Contains("[BlurShotManager] refused options"));
    EXPECT_EQ(blur().shotTexture(), kept);
    EXPECT_TRUE(kept->IsCreated());
}

TEST_F(BlurShotTest, MountingBehindTheChildrenAndWideningOnVeryWideScreens) {
    struct Case {
        int w, h;
        float widen;
    };
    // A screen of exactly 2:1 (2160 x 1080) still gets no widening; 2400 x 1080, about 2.22:1,
    // does.
    for (const Case& c : {Case{2400, 1080, 83.333336f}, Case{2160, 1080, 0.0f}, Case{1920, 1080, 0.0f}}) {
        SCOPED_TRACE(c.w);
        Screen(c.w, c.h);
        engine::GameObject* panel = Panel("ServerList");
        blur().Mount(panel, 0);
        EXPECT_EQ(blur().shotImage(), nullptr) << "no picture yet";
        blur().Snapshot();
        blur().Mount(panel, 5);
        engine::GameObject* image = blur().shotImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->name(), "UI_BlurBackgroundShot(Clone)");
        EXPECT_EQ(panel->transform()->GetChild(0)->gameObject(), image);
        EXPECT_FLOAT_EQ(image->transform()->localPosition().z, 5.0f);
        auto* rect = dynamic_cast<engine::RectTransform*>(image->transform());
        ASSERT_NE(rect, nullptr);
        // Both edges move outwards by the same amount, so the image stays centred and grows by
        // twice the value, about 166.7 in the first case.
        EXPECT_NEAR(rect->offsetMin().x, -c.widen, 1e-3);
        EXPECT_NEAR(rect->offsetMax().x, c.widen, 1e-3);
        EXPECT_EQ(image->GetComponent<engine::RawImage>()->texture(), blur().shotTexture());
        blur().Mount(panel, 5);
        EXPECT_EQ(panel->transform()->childCount(), 2) << "a second mount on the same target does nothing";
        const auto taken = blur().shotTexture();
        blur().Remove();
        EXPECT_FALSE(taken->IsCreated());
        EXPECT_EQ(blur().shotTexture(), nullptr);
        EXPECT_EQ(blur().shotImage(), nullptr);
        // The manager's own pointers are null at once, but the image object is looked for under
        // the panel only after a frame has passed.
        Tick();
        EXPECT_EQ(panel->transform()->childCount(), 1);
        engine::Object::DestroyImmediate(panel);
    }
}

// Two pictures can be alive at once: the one a mounted image shows and the latest snapshot. Each
// must be released when its last use ends, the shown one with its image and the latest one in
// Remove.
TEST_F(BlurShotTest, ReplacingThePictureAndTheTargetLeavesNothingBehind) {
    Screen(1920, 1080);
    engine::GameObject* first = Panel("First");
    engine::GameObject* second = Panel("Second");
    blur().Snapshot();
    auto shown = blur().shotTexture();
    blur().Mount(first, 0);
    blur().Snapshot();  // the first picture stays while the mounted image shows it
    EXPECT_NE(blur().shotTexture(), shown);
    EXPECT_TRUE(shown->IsCreated());
    const auto latest = blur().shotTexture();
    blur().Mount(second, 0);  // the image on the first target goes, and its picture with it
    Tick();
    EXPECT_EQ(first->transform()->childCount(), 1);
    EXPECT_EQ(second->transform()->GetChild(0)->gameObject(), blur().shotImage());
    EXPECT_FALSE(shown->IsCreated());
    EXPECT_TRUE(latest->IsCreated());
    blur().Remove();
    blur().Remove();  // nothing left: nothing happens
    Tick();
    EXPECT_EQ(second->transform()->childCount(), 1);
    EXPECT_FALSE(latest->IsCreated());
}

// Texels of a created render texture, red channel.
int BlurRed(const engine::RenderTexture& t, int x, int y) { return t.pixelBuffer()->Row(y)[x * 4]; }

TEST_F(BlurShotTest, ThePassesSpreadAlongTheirAxesByTheSpread) {
    // Installed before Find, so that the material is built on the shader that is registered under
    // the name from here on.
    qv::BlurShader::Install();
    engine::Material material(engine::Shader::Find(BlurShotManager::kShaderName));
    // On 9 pixels the centre is 4. Seven taps one pixel apart reach 3 to each side, so rows 0 and
    // 8 must stay black and show where the reach ends.
    auto point = std::make_shared<engine::RenderTexture>(9, 9, 0, "Point");
    ASSERT_TRUE(point->Create());
    point->pixelBuffer()->Clear(engine::Colors::black);
    const uint8_t white[4] = {255, 255, 255, 255};
    // The right and bottom bounds are exclusive, so this fills the single pixel (4, 4).
    point->pixelBuffer()->FillRect(4, 4, 5, 5, white);
    auto out = std::make_shared<engine::RenderTexture>(9, 9, 0, "Out");

    // Taps one pixel apart with the weights (1, 6, 15, 20, 15, 6, 1) / 64.
    material.SetFloat(BlurShotManager::kDownSampleValue, 1.0f);
    // Each value is 255 times a weight over 64, rounded: 255 x 20 / 64 = 79.7 gives 80, 255 x 15 /
    // 64 = 59.8 gives 60, then 24 and 4.
    const int column[9] = {0, 4, 24, 60, 80, 60, 24, 4, 0};
    ASSERT_TRUE(engine::Graphics::Blit(point, out, &material, 1));
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(BlurRed(*out, 4, y), column[y]) << "along y, row " << y;
        EXPECT_EQ(BlurRed(*out, 3, y), 0) << "nothing sideways";
    }
    ASSERT_TRUE(engine::Graphics::Blit(point, out, &material, 2));
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(BlurRed(*out, x, 4), column[x]) << "along x, column " << x;
        EXPECT_EQ(BlurRed(*out, x, 5), 0);
    }
    // Taps two pixels apart reach twice as far.
    material.SetFloat(BlurShotManager::kDownSampleValue, 2.0f);
    // Row 2 is now one tap from the centre and takes the weight 15, hence 60. Row 3 lies at an odd
    // distance that no tap hits.
    ASSERT_TRUE(engine::Graphics::Blit(point, out, &material, 1));
    EXPECT_EQ(BlurRed(*out, 4, 2), 60);
    EXPECT_EQ(BlurRed(*out, 4, 3), 0) << "between taps";
    // A spread of 0, and a hostile one, leave the picture as it was.
    for (float spread : {0.0f, std::nanf("")}) {
        material.SetFloat(BlurShotManager::kDownSampleValue, spread);
        ASSERT_TRUE(engine::Graphics::Blit(point, out, &material, 1));
        // The target still held the blurred column from the blit before, so equal buffers also
        // show that the blit wrote the picture instead of skipping it.
        EXPECT_EQ(out->pixelBuffer()->rgba(), point->pixelBuffer()->rgba());
    }
    // Pass 0 scales: columns alternating black and white halve to an even grey.
    auto stripes = std::make_shared<engine::RenderTexture>(8, 8, 0, "Stripes");
    ASSERT_TRUE(stripes->Create());
    stripes->pixelBuffer()->Clear(engine::Colors::black);
    for (int x = 1; x < 8; x += 2) stripes->pixelBuffer()->FillRect(x, 0, x + 1, 8, white);
    auto small = std::make_shared<engine::RenderTexture>(4, 4, 0, "Small");
    ASSERT_TRUE(engine::Graphics::Blit(stripes, small, &material, 0));
    // Each target pixel averages one black and one white column: 255 / 2 = 127.5, rounded up to
    // 128.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(BlurRed(*small, x, 2), 128) << x;
}

TEST_F(BlurShotTest, TheSnapshotIsBlurredAcrossEdges) {
    Screen(1920, 1080);
    // The main camera clears the left half of its picture to white; the right half stays black.
    auto* main = engine::GameObject::Create("Main");
    main->SetTag("MainCamera");
    auto* camera = main->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Colors::white;
    // Half of the 480 pixel wide shot is 240, so column 239 is the last white one and column 240
    // the first black one.
    camera->rect = engine::Rect(0, 0, 0.5f, 1);
    blur().Snapshot({2, 0.0f, 0});
    // A bare reference into the manager's picture, valid only until the next Snapshot releases it.
    // Finish reading it before that call.
    const auto& sharp = *blur().shotTexture();
    ASSERT_EQ(sharp.width, 480);
    EXPECT_EQ(BlurRed(sharp, 239, 100), 255);
    EXPECT_EQ(BlurRed(sharp, 240, 100), 0);

    // The spreads are 2 for the first iteration and 3 for the second, so the taps reach 6 and then
    // 9 pixels. Columns 10 and 470 are 230 from the edge and keep their colour, although the taps
    // there run past the picture's border.
    blur().Snapshot({2, 8.0f, 2});
    const auto& soft = *blur().shotTexture();
    EXPECT_EQ(BlurRed(soft, 10, 100), 255) << "far from the edge";
    EXPECT_EQ(BlurRed(soft, 470, 100), 0);
    EXPECT_LT(BlurRed(soft, 239, 100), 250);
    EXPECT_GT(BlurRed(soft, 240, 100), 5);
    EXPECT_GT(BlurRed(soft, 239, 100), BlurRed(soft, 240, 100));
}

}  // namespace
}  // namespace qvtest
