#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

using engine::ScrollRect;

// A 300x300 viewport at (100,100) scrolling a 300x1000 content vertically; the content's top
// edge sits on the viewport's top edge at anchored y 0 and scrolling down means y grows.
class UIScrollTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto* view = AddImage("View", canvasObject, {100, 100}, {300, 300});
        view->gameObject()->AddComponent<engine::RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        auto* contentImage = AddImage("Content", view->gameObject(), {0, 0}, {300, 1000});
        content = contentImage->rectTransform();
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->horizontal = false;
        // The content's bottom-left is 1000 below its top: the item fills screen y 300..400.
        button = AddButton("Item", content->gameObject(), {0, 900}, {300, 100}, &clicks);
    }

    float y() const { return content->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(UIScrollTest, DragPastThresholdMovesContentAndDoesNotClick) {
    Drag({200, 350}, {200, 380}, 3, /*release=*/false);
    // The drag begins where the threshold was crossed (360) and follows from there.
    EXPECT_FLOAT_EQ(y(), 20.0f);
    engine::Input::EndTouch(0, {200, 380});
    Tick();
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIScrollTest, SmallMoveBelowThresholdStillClicks) {
    eventSystem->pixelDragThreshold = 10;
    Drag({200, 350}, {200, 359}, 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(y(), 0.0f) << "no drag began, so nothing moved";
    Drag({200, 350}, {200, 361}, 3);
    EXPECT_EQ(clicks, 1) << "11 px is past the 10 px threshold";
}

TEST_F(UIScrollTest, ContentFollowsTheFingerExactlyInsideTheRange) {
    eventSystem->pixelDragThreshold = 5;
    engine::Input::BeginTouch(0, {200, 150});
    Tick();
    engine::Input::MoveTouch(0, {200, 160});  // begins the drag here, 10 px from the press
    Tick();
    EXPECT_FLOAT_EQ(y(), 0.0f);
    engine::Input::MoveTouch(0, {200, 290});
    Tick();
    EXPECT_FLOAT_EQ(y(), 130.0f);
    engine::Input::MoveTouch(0, {200, 270});
    Tick();
    EXPECT_FLOAT_EQ(y(), 110.0f);
}

TEST_F(UIScrollTest, InertiaDecaysFrameByFrameAndStops) {
    const double dt = 1.0 / 60.0;
    engine::Input::BeginTouch(0, {200, 150});
    Tick(dt);
    for (int i = 1; i <= 5; ++i) {
        engine::Input::MoveTouch(0, {200, 150.0f + 10.0f * i});
        Tick(dt);
    }
    engine::Input::EndTouch(0, {200, 200});
    Tick(dt);
    float v = scroll->velocity().y;
    ASSERT_GT(v, 100.0f) << "the drag leaves a velocity";
    ASSERT_LT(y() + v, 700.0f) << "the glide stays inside the range";
    // Each later frame: v *= rate^dt, then y += v * dt, until |v| < 1 stops it.
    int frames = 0;
    float expectedY = y();
    while (v != 0 && frames < 2000) {
        v *= std::pow(scroll->decelerationRate, static_cast<float>(dt));
        if (std::fabs(v) < 1) v = 0;
        expectedY += v * static_cast<float>(dt);
        Tick(dt);
        ++frames;
        ASSERT_NEAR(y(), expectedY, 1e-3f) << "frame " << frames;
        ASSERT_NEAR(scroll->velocity().y, v, 1e-3f);
    }
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 2000) << "the content comes to rest";
    float rest = y();
    TickFrames(10, dt);
    EXPECT_FLOAT_EQ(y(), rest);
}

TEST_F(UIScrollTest, ElasticPullBackSettlesOnTheEdgeWithoutOvershoot) {
    scroll->inertia = false;
    Drag({200, 300}, {200, 150}, 5, /*release=*/false);  // pull down past the top edge
    float pulled = y();
    ASSERT_LT(pulled, -1.0f);
    EXPECT_GT(pulled, -150.0f) << "rubber band: the content follows less than the finger";
    engine::Input::EndTouch(0, {200, 150});
    Tick();
    float previous = y();
    int frames = 0;
    // The spring stops within the 0.001 tolerance of the edge test.
    while (y() < -0.001f && frames < 600) {
        Tick();
        ++frames;
        EXPECT_GE(y(), previous) << "moves back monotonically";
        EXPECT_LE(y(), 0.0f) << "never passes the edge";
        previous = y();
    }
    EXPECT_LT(frames, 120);
    EXPECT_NEAR(y(), 0.0f, 0.001f);
    TickFrames(5);
    EXPECT_NEAR(y(), 0.0f, 0.001f);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
}

TEST_F(UIScrollTest, NormalizedPositionAndValueChangedFollowMovement) {
    int changes = 0;
    glm::vec2 last(-1.0f);
    scroll->onValueChanged.AddListener([&](glm::vec2 p) {
        ++changes;
        last = p;
    });
    Tick();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "top";
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(y(), 700.0f) << "bottom: 1000 - 300";
    Tick();
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(last.y, 0.0f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(y(), 350.0f);
    Tick();
    Tick();
    EXPECT_EQ(changes, 2) << "reported once per frame in which it moved";
}

TEST_F(UIScrollTest, MaskedOutItemsAreNotHitAndTheWheelScrolls) {
    engine::Input::SetMousePosition({200, 350});
    engine::Input::AddMouseScroll({0, -30});  // wheel toward the user: the content moves up
    Tick();
    EXPECT_FLOAT_EQ(y(), 30.0f);
    scroll->SetVerticalNormalizedPosition(0.5f);  // the item is now far above the viewport
    Tick();
    EXPECT_TRUE(button->targetGraphic.As<engine::MaskableGraphic>()->culled());
    Tap({200, 350});
    EXPECT_EQ(clicks, 0);
    scroll->SetVerticalNormalizedPosition(1.0f);
    Tick();
    EXPECT_FALSE(button->targetGraphic.As<engine::MaskableGraphic>()->culled());
    Tap({200, 350});
    EXPECT_EQ(clicks, 1);
    // Above the viewport the item is outside the mask even when it is on the screen.
    content->SetAnchoredPosition({0, 50});
    Tick();
    Tap({200, 420});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIScrollTest, ScrollbarDrivesAndFollowsTheContent) {
    auto* trackImg = AddImage("Track", canvasObject, {420, 100}, {20, 300});
    auto* handle = AddImage("Handle", trackImg->gameObject(), {0, 0}, {0, 0})->rectTransform();
    handle->SetSizeDelta({0, 0});
    auto* bar = trackImg->gameObject()->AddComponent<engine::Scrollbar>();
    bar->direction = engine::Scrollbar::Direction::BottomToTop;
    bar->SetHandleRect(handle);
    scroll->SetVerticalScrollbar(bar);
    Tick();
    EXPECT_NEAR(bar->size(), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    bar->SetValue(0.0f);
    EXPECT_FLOAT_EQ(y(), 700.0f);
    Tick();
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
}

}  // namespace
