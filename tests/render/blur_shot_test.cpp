// The blurred snapshot: its size from the screen, the passes and the spread each blit saw, the
// temporaries it held and gave back, mounting behind a UI object's children (widened on very
// wide screens), and replacing and removing the picture and the image.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderLog.h"
#include "engine/graphics/RenderStats.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/runtime/Application.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "render/BlurShotManager.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::BlurShotManager;

class BlurShotTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Shader::Add(std::make_shared<engine::Shader>(BlurShotManager::kShaderName, 3));
    }
    BlurShotManager& blur() { return BlurShotManager::Instance(); }
    void Screen(int w, int h) {
        engine::Screen::width = w;
        engine::Screen::height = h;
    }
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
        const auto taken = blur().shotTexture();
        blur().Remove();
        EXPECT_FALSE(taken->IsCreated()) << "released";
    }
}

TEST_F(BlurShotTest, EachPassSeesItsSpreadAndAtMostTwoTemporariesAreHeld) {
    Screen(1920, 1080);
    auto* main = engine::GameObject::Create("Main");
    main->SetTag("MainCamera");
    main->AddComponent<engine::Camera>();
    engine::RenderLog::Clear();
    blur().Snapshot({2, 2.0f, 2});
    const auto renders = engine::RenderLog::Of(engine::RenderRecord::Kind::Camera);
    ASSERT_FALSE(renders.empty());
    EXPECT_EQ(renders.front().source, "Main");
    EXPECT_EQ(renders.front().target, "BlurShot");
    EXPECT_EQ(main->GetComponent<engine::Camera>()->targetTexture, nullptr);

    const auto blits = engine::RenderLog::Of(engine::RenderRecord::Kind::Blit);
    struct Step {
        int pass;
        float spread;
    };
    // s = 1/4: pass 0 at 2 x 0.25, then per iteration i: 0.5 + i for passes 1 and 2.
    const std::vector<Step> steps = {{0, 0.5f}, {1, 0.5f}, {2, 0.5f}, {1, 1.5f}, {2, 1.5f}};
    ASSERT_EQ(blits.size(), steps.size() + 1);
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
    for (size_t i = 0; i + 1 < blits.size(); ++i) spreads.push_back(blits[i].floats.at("_DownSampleValue"));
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
        Tick();
        EXPECT_EQ(panel->transform()->childCount(), 1);
        engine::Object::DestroyImmediate(panel);
    }
}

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

}  // namespace
}  // namespace qvtest
