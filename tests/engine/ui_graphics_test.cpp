#include <gtest/gtest.h>

#include "engine/assets/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

class UIGraphicsTest : public qvtest::UITest {
protected:
    std::shared_ptr<engine::Sprite> MakeSprite(int w, int h, float ppu = 100) {
        auto tex = std::make_shared<engine::Texture2D>("atlas", 256, 256);
        return engine::Sprite::Create(tex, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                                      {0.5f, 0.5f}, ppu);
    }
};

TEST_F(UIGraphicsTest, SimpleImageIsOneQuadBottomLeftFirst) {
    auto* img = AddImage("I", canvasObject, {0, 0}, {100, 50});
    img->SetSprite(MakeSprite(128, 64));
    img->SetColor({1, 0, 0, 1});
    Tick();
    const auto& m = img->mesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(glm::vec2(m.vertices[0].position), glm::vec2(0, 0));
    EXPECT_EQ(glm::vec2(m.vertices[1].position), glm::vec2(0, 50));
    EXPECT_EQ(glm::vec2(m.vertices[2].position), glm::vec2(100, 50));
    EXPECT_EQ(glm::vec2(m.vertices[3].position), glm::vec2(100, 0));
    EXPECT_EQ(m.vertices[2].uv0, glm::vec4(0.5f, 0.25f, 0, 0)) << "the sprite's corner in the atlas";
    EXPECT_EQ(m.vertices[0].color, engine::Color(1, 0, 0, 1));

    img->type = engine::Image::Type::Filled;
    img->fillMethod = engine::Image::FillMethod::Horizontal;
    img->SetFillAmount(0.25f);
    Tick();
    EXPECT_FLOAT_EQ(img->mesh().vertices[2].position.x, 25.0f);
    img->SetFillAmount(0);
    Tick();
    EXPECT_TRUE(img->mesh().vertices.empty());
}

TEST_F(UIGraphicsTest, PreferredAndNativeSizeFollowTheSpriteAndTheCanvasUnits) {
    auto* img = AddImage("I", canvasObject, {0, 0}, {10, 10});
    img->SetSprite(MakeSprite(128, 64, 100));
    Tick();
    EXPECT_FLOAT_EQ(img->preferredWidth(), 128);
    EXPECT_FLOAT_EQ(img->preferredHeight(), 64);
    canvas->referencePixelsPerUnit = 200;  // 100 sprite pixels per unit / 200 = half a pixel per canvas unit
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->sizeDelta(), glm::vec2(256, 128));
    img->SetOverrideSprite(MakeSprite(32, 32, 100));
    EXPECT_FLOAT_EQ(img->preferredWidth(), 64) << "the override sprite is the one shown";
}

TEST_F(UIGraphicsTest, MasksCountStencilDepthAndCanvasGroupsCanStopAtAnIgnoringGroup) {
    auto* outer = AddImage("Outer", canvasObject, {0, 0}, {400, 400});
    outer->gameObject()->AddComponent<engine::Mask>();
    auto* inner = AddImage("Inner", outer->gameObject(), {0, 0}, {200, 200});
    inner->gameObject()->AddComponent<engine::Mask>();
    auto* leaf = AddImage("Leaf", inner->gameObject(), {0, 0}, {100, 100});
    EXPECT_EQ(leaf->stencilDepth(), 2);
    EXPECT_EQ(inner->stencilDepth(), 1);
    inner->gameObject()->GetComponent<engine::Mask>()->SetEnabled(false);
    EXPECT_EQ(leaf->stencilDepth(), 1);

    auto* top = canvasObject->AddComponent<engine::CanvasGroup>();
    top->blocksRaycasts = false;
    top->interactable = false;
    Tick();
    EXPECT_EQ(engine::EventSystem::RaycastUI({50, 50}), nullptr);
    auto* own = leaf->gameObject()->AddComponent<engine::CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_EQ(engine::EventSystem::RaycastUI({50, 50}), leaf->gameObject())
        << "groups above an ignoring group no longer filter";
    EXPECT_TRUE(engine::CanvasGroup::AllowsInteraction(leaf->gameObject()));
    EXPECT_FALSE(engine::CanvasGroup::AllowsInteraction(inner->gameObject()));
}

TEST_F(UIGraphicsTest, RectClippingSetByCodeOverridesTheRectMasks) {
    auto* view = AddRect("View", canvasObject, {0, 0}, {100, 100});
    view->gameObject()->AddComponent<engine::RectMask2D>();
    auto* far = AddImage("Far", view->gameObject(), {300, 300}, {50, 50});
    Tick();
    EXPECT_TRUE(far->culled()) << "outside the rect mask";
    far->SetClipRect(engine::Rect(-5000, -5000, 10000, 10000), true);
    Tick();
    engine::Rect clip;
    ASSERT_TRUE(far->GetClipRect(clip));
    EXPECT_EQ(clip.x, -5000);
    EXPECT_FALSE(far->culled());
    far->DisableRectClipping();
    EXPECT_FALSE(far->GetClipRect(clip));
    far->ResetRectClipping();
    Tick();
    EXPECT_TRUE(far->culled());
}

TEST_F(UIGraphicsTest, RelativeBoundsEncloseTheChildRectangles) {
    auto* panel = AddRect("Panel", canvasObject, {100, 100}, {200, 100});
    AddRect("Row", panel->gameObject(), {10, 20}, {50, 30});
    auto* far = AddRect("Far", panel->gameObject(), {150, 90}, {100, 40});
    far->gameObject()->SetActive(false);
    engine::Bounds b = engine::RectTransformUtility::CalculateRelativeRectTransformBounds(canvasObject->transform(),
                                                                                          panel->transform());
    glm::vec3 canvasOrigin = canvasObject->transform()->InverseTransformPoint(panel->transform()->position());
    EXPECT_NEAR(b.min().x, canvasOrigin.x, 1e-3f);
    EXPECT_NEAR(b.min().y, canvasOrigin.y, 1e-3f);
    EXPECT_NEAR(b.max().x, canvasOrigin.x + 250, 1e-3f) << "the inactive child counts";
    EXPECT_NEAR(b.max().y, canvasOrigin.y + 130, 1e-3f);
    engine::Bounds self =
        engine::RectTransformUtility::CalculateRelativeRectTransformBounds(panel->transform(), panel->transform());
    EXPECT_NEAR(self.size().x, 250, 1e-3f);
}

TEST_F(UIGraphicsTest, RawImageShowsItsUVRectAndNativeSize) {
    auto* raw = AddRect("Raw", canvasObject, {0, 0}, {10, 10})->gameObject()->AddComponent<engine::RawImage>();
    raw->SetTexture(std::make_shared<engine::Texture2D>("t", 64, 32));
    raw->SetUVRect(engine::Rect(0.5f, 0, 0.5f, 1));
    raw->SetNativeSize();
    EXPECT_EQ(raw->rectTransform()->sizeDelta(), glm::vec2(32, 32));
    Tick();
    EXPECT_EQ(raw->mesh().vertices[0].uv0, glm::vec4(0.5f, 0, 0, 0));
    EXPECT_EQ(raw->mesh().vertices[2].uv0, glm::vec4(1, 1, 0, 0));
}

}  // namespace
