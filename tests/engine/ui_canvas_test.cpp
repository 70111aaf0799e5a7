/*
 * Checks the geometry the UI rests on: how a rectangle follows its parent, how a canvas scales to
 * the screen, and how screen points are matched to a button. A test builds its rectangles under
 * the fixture's canvasObject, runs frames through Tick or Tap, and then compares sizes, corners or
 * click counts. Canvas size and scale come out of an update, so canvas settings are made before
 * the frame a check depends on.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

using engine::CanvasScaler;
using engine::RectTransform;

class UICanvasTest : public qvtest::UITest {};

TEST_F(UICanvasTest, RectTransformAnchorsOffsetsAndEdges) {
    Tick();  // the canvas takes the screen's size in its first update
    EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 1280.0f) << "an overlay canvas covers the screen";
    auto* parent = AddRect("Parent", canvasObject, {0, 0}, {400, 200});
    auto* rt = AddRect("Child", parent->gameObject(), {0, 0}, {10, 10});
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // The anchors span the whole parent, so the size is the parent's size plus sizeDelta, and
    // sizeDelta is offsetMax minus offsetMin: 400 - 30 - 10 = 360 and 200 - 40 - 20 = 140.
    EXPECT_EQ(rt->rect().size(), glm::vec2(360, 140));
    EXPECT_EQ(rt->sizeDelta(), glm::vec2(-40, -60));
    EXPECT_EQ(rt->offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-30, -40));

    parent->SetSizeDelta({600, 200});  // stretched children follow their parent
    EXPECT_EQ(rt->rect().size(), glm::vec2(560, 140));

    // Pinning to the top edge moves both vertical anchors to 1 and leaves the horizontal ones
    // stretched, so the left side stays 10 from the parent's. Vertically the top lands at 200 - 5
    // = 195 and the bottom at 195 - 50 = 145.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 50);
    EXPECT_EQ(rt->anchorMin().y, 1.0f);
    EXPECT_EQ(rt->anchorMax().y, 1.0f);
    EXPECT_FLOAT_EQ(rt->rect().height, 50);
    auto corners = rt->GetWorldCorners();  // parent sits at the canvas's (screen) origin
    EXPECT_FLOAT_EQ(corners[1].y, 195.0f) << "top-left corner 5 below the parent's top";
    EXPECT_FLOAT_EQ(corners[0].y, 145.0f);
    EXPECT_FLOAT_EQ(corners[0].x, 10.0f);

    // The horizontal anchors are still stretched over 600, so a width of 100 takes a sizeDelta of
    // -500.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(rt->rect().width, 100);
}

// One screen size with the scale expected of it; match picks the width ratio at 0 and the height
// ratio at 1.
struct ScaleCase {
    int width, height;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float scale;
};

class UIScalerTest : public UICanvasTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(UIScalerTest, ScaleWithScreenSize) {
    const ScaleCase& c = GetParam();
    engine::Screen::SetResolution(c.width, c.height, true);
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1334, 750};
    scaler->screenMatchMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    Tick();
    EXPECT_NEAR(canvas->scaleFactor, c.scale, 1e-4f);
    EXPECT_NEAR(canvas->rectTransform()->rect().width, c.width / c.scale, 1e-2f);
}

using M = CanvasScaler::ScreenMatchMode;
// Against the 1334 x 750 reference, a 2400 x 1080 screen has ratios of about 1.799 and 1.44.
// Expand takes the smaller and Shrink the larger. The Expand case also shows that match is ignored
// there, since a match of 0 would give the width ratio.
INSTANTIATE_TEST_SUITE_P(Cases, UIScalerTest,
                         ::testing::Values(ScaleCase{2400, 1080, M::MatchWidthOrHeight, 1, 1.44f},
                                           ScaleCase{1024, 768, M::MatchWidthOrHeight, 0, 1024.0f / 1334},
                                           ScaleCase{1334, 750, M::MatchWidthOrHeight, 0.5f, 1.0f},
                                           ScaleCase{2400, 1080, M::Expand, 0, 1.44f},
                                           ScaleCase{2400, 1080, M::Shrink, 0, 2400.0f / 1334}));

TEST_F(UICanvasTest, CameraCanvasHitsThroughTheUICamera) {
    engine::Screen::SetResolution(2400, 1080, true);
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->planeDistance = 10;
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1334, 750};
    scaler->matchWidthOrHeight = 1;
    auto* camObject = engine::GameObject::Create("UICamera");
    camObject->transform()->SetParent(canvasObject->transform(), false);
    camObject->transform()->SetLocalPosition({0, 0, -1000});
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 3.75f;
    canvas->worldCamera = cam;

    int clicks = 0;
    auto* b = AddButton("Center", canvasObject, {0, 0}, {200, 100}, &clicks);
    b->rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    b->rectTransform()->SetPivot({0.5f, 0.5f});
    b->rectTransform()->SetAnchoredPosition({0, 0});
    Tick();
    // 200 canvas units are 288 pixels at scale 1.44, centred on the screen.
    EXPECT_TRUE(engine::RectTransformUtility::RectangleContainsScreenPoint(b->rectTransform(), {1200 + 140, 540}, cam));
    // Half of 288 is 144, so 140 pixels right of the centre at 1200 is inside and 150 is outside.
    EXPECT_FALSE(
        engine::RectTransformUtility::RectangleContainsScreenPoint(b->rectTransform(), {1200 + 150, 540}, cam));
    glm::vec2 local;
    ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(b->rectTransform(),
                                                                                 {1200 + 72, 540 - 36}, cam, local));
    // Local points are in canvas units from the pivot at the button's centre: 72 / 1.44 = 50, and
    // 36 pixels down gives -25.
    EXPECT_NEAR(local.x, 50.0f, 1e-2f);
    EXPECT_NEAR(local.y, -25.0f, 1e-2f);
    Tap({1200 + 140, 540});
    Tap({1200 + 150, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UICanvasTest, OverrideSortingPutsAPanelCanvasOnTop) {
    int below = 0, panelClicks = 0;
    // The panel comes first in the hierarchy but draws in front through its own sorting order.
    auto* panel = AddRect("Panel", canvasObject, {0, 0}, {300, 300});
    auto* panelCanvas = panel->gameObject()->AddComponent<engine::Canvas>();
    panel->gameObject()->AddComponent<engine::GraphicRaycaster>();
    AddButton("PanelButton", panel->gameObject(), {0, 0}, {300, 300}, &panelClicks);
    AddButton("Later", canvasObject, {0, 0}, {300, 300}, &below);
    Tap({50, 50});
    EXPECT_EQ(below, 1) << "without override the later sibling is on top";
    // Both buttons cover (50, 50), so below staying at 1 shows that the second tap reached the
    // panel's button alone.
    panelCanvas->overrideSorting = true;
    panelCanvas->sortingOrder = 5;
    Tap({50, 50});
    EXPECT_EQ(panelClicks, 1);
    EXPECT_EQ(below, 1);
}

}  // namespace
