// The bending column laid out and bent from a script: the step counts, the layout, the curve
// by closeness to the centre line, inactive children and disabling.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actors/AnimationCurveHelper.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::AnimationCurveHelper;

// Checks the column helper first as a plain table of row counts, then on a live list of four items
// of which the last is inactive. In the fixture tests SetAnimationCurveData lays the active items
// out around the centre object, and later ticks bend them sideways by their distance from its
// height. The inactive item sits at a marker position that must survive every step.
TEST(CurveColumnRows, StepsAboveTheCentreByCountAndScreen) {
    struct Row {
        int count;
        bool narrow;
        int k;
    };
    // From three items on, these rows follow count / 2 + 1 in whole numbers: 4 and 5 both give 3.
    // The result is capped at 4, as 9 would give 5, and at 3 on a narrow screen, where 6 gives 3
    // instead of 4.
    const Row rows[] = {{0, false, 0}, {1, false, 0}, {2, false, 1}, {3, false, 2}, {4, false, 3},
                        {5, false, 3}, {6, false, 4}, {9, false, 4}, {6, true, 3},  {5, true, 3}};
    for (const Row& row : rows) {
        EXPECT_EQ(AnimationCurveHelper::RowsAbove(row.count, row.narrow), row.k) << row.count << " " << row.narrow;
    }
}

class CurveColumnTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // 1334 by 750 must count as a wide screen; a narrow one could change the row count and
        // with it the expected heights.
        engine::Screen::width = 1334;
        engine::Screen::height = 750;
        scripts.Open();
        auto* list = engine::GameObject::Create("List");
        helper = list->AddComponent<AnimationCurveHelper>();
        for (int i = 0; i < 4; ++i) {
            auto* item = engine::GameObject::Create("Item" + std::to_string(i));
            auto* rect = engine::RectTransform::Ensure(item);
            // False keeps the local values instead of preserving the world position while the
            // parent changes.
            rect->SetParent(list->transform(), false);
            rect->SetSizeDelta({100, 100});
            items.push_back(item);
        }
        // Inactive before any layout, so the helper must work with three items although the list
        // has four children.
        items[3]->SetActive(false);
        items[3]->transform()->SetPosition({7, 7, 7});
        centre = engine::GameObject::Create("Centre");
        centre->transform()->SetPosition({0, 10, 0});
        scripts.Push("helper", helper);
        scripts.Push("centre", centre);
    }
    void TearDown() override {
        scripts.Close();
        EngineTest::TearDown();
    }
    glm::vec3 Pos(int i) const { return items[i]->transform()->position(); }
    qvtest::BoundScripts scripts;
    AnimationCurveHelper* helper = nullptr;
    engine::GameObject* centre = nullptr;
    std::vector<engine::GameObject*> items;
};

TEST_F(CurveColumnTest, TheColumnIsLaidOutAroundTheCentreAndBentByTheCurve) {
    // The curve is set before SetAnimationCurveData starts the layout, and its length is read back
    // to show that both keys arrived.
    ASSERT_TRUE(scripts.state->DoString(R"(
        local curve = AnimationCurve.New()
        curve:AddKey(0, 0)
        curve:AddKey(0.5, 1)
        helper.positionCurve = curve
        assert(helper.positionCurve.length == 2)
        helper:OpenDebugMode(true)
        helper:SetAnimationCurveData(centre)
    )"));
    EXPECT_TRUE(helper->IsActive());
    EXPECT_FALSE(helper->IsNarrowScreen());
    // Three active items: k = 2, gap 0.2, each step one item height (100 units / 100).
    const float expectedY[] = {10 + 1.95f, 10 + 0.75f, 10 - 0.45f};
    // One step is 1 + 0.2 = 1.2, and the whole column sits 0.45 lower: 2 * 1.2 - 0.45 = 1.95, then
    // 0.75, then -0.45 around the centre height of 10.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Pos(i).y, expectedY[i], 1e-4) << i;
    EXPECT_EQ(Pos(3), glm::vec3(7, 7, 7)) << "an inactive child is neither placed nor bent";

    // The scripts scroll: item 0 onto the centre line, item 2 five units below it.
    items[0]->transform()->SetPosition({0, 10, 0});
    // Distance is measured in height here: 10 - 5 = 5 units from the centre line.
    items[2]->transform()->SetPosition({0, 5, 0});
    Tick();
    // The curve's value of 1 at time 0.5, shifted by -1.7, gives x = -0.7. At time 0 the value is
    // 0, so the far item ends at -1.7.
    EXPECT_NEAR(Pos(0).x, 1 - 1.7f, 1e-4) << "on the line: the curve at 0.5";
    EXPECT_NEAR(Pos(2).x, 0 - 1.7f, 1e-4) << "five units away: the curve at 0";
    EXPECT_NEAR(Pos(0).y, 10, 1e-5) << "the height is the scripts'";
    EXPECT_EQ(Pos(3), glm::vec3(7, 7, 7));

    helper->SetEnabled(false);
    // Enabling again must not resume the bending by itself.
    helper->SetEnabled(true);
    // On the centre line an active helper would pull x to -0.7, so an x that stays at 3 shows that
    // it no longer writes.
    items[0]->transform()->SetPosition({3, 10, 0});
    Tick();
    EXPECT_EQ(Pos(0).x, 3) << "disabling stopped the bending";
}

TEST_F(CurveColumnTest, WithoutAnActiveChildNothingHappens) {
    // With no active item there is nothing to lay out, and the call must leave the helper inactive
    // rather than fail.
    for (auto* item : items) item->SetActive(false);
    helper->SetAnimationCurveData(centre);
    EXPECT_FALSE(helper->IsActive());
    Tick();
    EXPECT_EQ(Pos(3), glm::vec3(7, 7, 7));
}

}  // namespace
