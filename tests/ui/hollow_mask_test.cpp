// The hollow mask: its frame mesh around the target, the full cover without one, and a tap
// that passes through the hole only when the mask lets hollow events through.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "tests/engine/ui_test_fixture.h"
#include "ui/HollowOutMask.h"

namespace {

class HollowMaskTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // A full-screen mask centred on the canvas, the target in the same parent.
        auto* maskObject = engine::GameObject::Create("Mask");
        auto* rect = engine::RectTransform::Ensure(maskObject);
        rect->SetParent(canvasObject->transform(), false);
        rect->SetAnchors(glm::vec2(0), glm::vec2(1));
        rect->SetSizeDelta(glm::vec2(0));
        mask = maskObject->AddComponent<qv::HollowOutMask>();
        targetObject = engine::GameObject::Create("Target");
        target = engine::RectTransform::Ensure(targetObject);
        target->SetParent(canvasObject->transform(), false);
        target->SetSizeDelta({100, 50});
        target->SetLocalPosition({200, 100, 0});
        // A button under the mask, at the target's place.
        button = AddButton("Under", canvasObject, {640 + 150, 360 + 75}, {100, 50}, &clicks);
        button->transform()->SetSiblingIndex(0);
    }
    qv::HollowOutMask* mask = nullptr;
    engine::GameObject* targetObject = nullptr;
    engine::RectTransform* target = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(HollowMaskTest, FrameMeshAroundTheTarget) {
    Tick();  // the canvas lays out its rectangle
    mask->Rebuild();
    EXPECT_EQ(mask->mesh().vertices.size(), 4u);  // no target: one quad
    mask->SetTarget(target);
    EXPECT_EQ(mask->HoleMin(), glm::vec2(150, 75));
    EXPECT_EQ(mask->HoleMax(), glm::vec2(250, 125));
    mask->Rebuild();
    ASSERT_EQ(mask->mesh().vertices.size(), 8u);
    EXPECT_EQ(mask->mesh().indices,
              (std::vector<int>{4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6, 6, 2, 3, 6, 3, 7, 7, 3, 0, 7, 0, 4}));
    EXPECT_EQ(glm::vec2(mask->mesh().vertices[0].position), glm::vec2(-640, 360));
    EXPECT_EQ(glm::vec2(mask->mesh().vertices[6].position), glm::vec2(250, 75));
    // A target scaled to nothing closes the hole.
    target->SetLocalScale(glm::vec3(0));
    Tick();
    EXPECT_EQ(mask->HoleMax(), glm::vec2(0));
    mask->SetTarget(nullptr);
    mask->Rebuild();
    EXPECT_EQ(mask->mesh().vertices.size(), 4u);
}

TEST_F(HollowMaskTest, TapsPassThroughTheHoleOnlyForHollowEvents) {
    mask->SetTarget(target);
    Tick();
    const glm::vec2 inside(640 + 200, 360 + 100);
    Tap(inside);
    EXPECT_EQ(clicks, 0);  // the mask takes it
    mask->IsHollowEvent = true;
    Tap(inside);
    EXPECT_EQ(clicks, 1);
    Tap({100, 100});  // outside the hole: still the mask's
    EXPECT_EQ(clicks, 1);
}

}  // namespace
