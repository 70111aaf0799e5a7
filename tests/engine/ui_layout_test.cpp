#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

using engine::Rect;
using engine::RectTransform;

// The child's rectangle in its parent's space, as (left, top) offsets from the parent's
// top-left corner and the size.
struct Placed {
    float left, top, width, height;
};

Placed PlacedIn(RectTransform* child) {
    auto* parent = static_cast<RectTransform*>(child->parent());
    Rect pr = parent->rect();
    Rect r = engine::RectInCanvasSpace(child, parent);
    return {r.xMin() - pr.xMin(), pr.yMax() - r.yMax(), r.width, r.height};
}

void ExpectPlaced(RectTransform* child, Placed want) {
    Placed got = PlacedIn(child);
    EXPECT_NEAR(got.left, want.left, 1e-3f) << child->objectName();
    EXPECT_NEAR(got.top, want.top, 1e-3f) << child->objectName();
    EXPECT_NEAR(got.width, want.width, 1e-3f) << child->objectName();
    EXPECT_NEAR(got.height, want.height, 1e-3f) << child->objectName();
}

class UILayoutTest : public qvtest::UITest {
protected:
    RectTransform* Child(RectTransform* parent, const char* name, float prefW, float prefH, float flexW = -1) {
        auto* rt = AddRect(name, parent->gameObject(), {0, 0}, {10, 10});
        auto* le = rt->gameObject()->AddComponent<engine::LayoutElement>();
        le->preferredWidthValue = prefW;
        le->preferredHeightValue = prefH;
        le->flexibleWidthValue = flexW;
        return rt;
    }
};

TEST_F(UILayoutTest, VerticalGroupStacksWithPaddingAndSpacing) {
    auto* panel = AddRect("Panel", canvasObject, {100, 100}, {200, 400});
    auto* g = panel->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    g->padding = {10, 10, 20, 20};
    g->spacing = 5;
    g->childForceExpandHeight = false;
    auto* a = Child(panel, "A", 50, 50);
    auto* b = Child(panel, "B", 50, 70);
    auto* hidden = Child(panel, "Hidden", 50, 500);
    hidden->gameObject()->SetActive(false);
    auto* ignored = Child(panel, "Ignored", 50, 500);
    ignored->gameObject()->GetComponent<engine::LayoutElement>()->ignoreLayoutFlag = true;
    auto* c = Child(panel, "C", 50, 30);
    Tick();
    ExpectPlaced(a, {10, 20, 180, 50});
    ExpectPlaced(b, {10, 75, 180, 70});
    ExpectPlaced(c, {10, 150, 180, 30});
    EXPECT_FLOAT_EQ(g->preferredHeight(), 20 + 50 + 5 + 70 + 5 + 30 + 20);

    g->childAlignment = engine::TextAnchor::LowerLeft;
    g->reverseArrangement = true;
    Tick();
    // 400 - 200 preferred leaves 200 above the stack (after the top padding), now C, B, A.
    ExpectPlaced(c, {10, 220, 180, 30});
    ExpectPlaced(a, {10, 330, 180, 50});
}

TEST_F(UILayoutTest, HorizontalGroupSharesSurplusByFlexibleSize) {
    auto* panel = AddRect("Row", canvasObject, {0, 0}, {300, 40});
    auto* g = panel->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    g->childForceExpandWidth = false;
    g->childForceExpandHeight = false;
    g->childControlHeight = false;
    auto* a = Child(panel, "A", 50, 10, 1);
    auto* b = Child(panel, "B", 50, 10, 2);
    Tick();
    ExpectPlaced(a, {0, 0, 50 + 200.0f / 3, 10});
    ExpectPlaced(b, {50 + 200.0f / 3, 0, 50 + 400.0f / 3, 10});
}

struct GridCase {
    engine::GridLayoutGroup::Corner corner;
    engine::GridLayoutGroup::Axis axis;
    engine::GridLayoutGroup::Constraint constraint;
    int count;
    std::vector<std::pair<float, float>> cells;  // left, top of each child
};

class UIGridTest : public UILayoutTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(UIGridTest, PlacesCellsFromTheStartCorner) {
    const GridCase& gc = GetParam();
    auto* panel = AddRect("Grid", canvasObject, {0, 0}, {330, 200});
    auto* g = panel->gameObject()->AddComponent<engine::GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 10};
    g->startCorner = gc.corner;
    g->startAxis = gc.axis;
    g->constraint = gc.constraint;
    g->constraintCount = 2;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(AddRect("c" + std::to_string(i), panel->gameObject(), {0, 0}, {1, 1}));
    Tick();
    for (int i = 0; i < 5; ++i) ExpectPlaced(kids[i], {gc.cells[i].first, gc.cells[i].second, 100, 50});
}

using Corner = engine::GridLayoutGroup::Corner;
using GAxis = engine::GridLayoutGroup::Axis;
using Constraint = engine::GridLayoutGroup::Constraint;
INSTANTIATE_TEST_SUITE_P(Cases, UIGridTest,
                         ::testing::Values(
                             // 330 wide fits 3 columns of 100 with 10 between.
                             GridCase{Corner::UpperLeft,
                                      GAxis::Horizontal,
                                      Constraint::Flexible,
                                      5,
                                      {{0, 0}, {110, 0}, {220, 0}, {0, 60}, {110, 60}}},
                             GridCase{Corner::UpperRight,
                                      GAxis::Horizontal,
                                      Constraint::Flexible,
                                      5,
                                      {{220, 0}, {110, 0}, {0, 0}, {220, 60}, {110, 60}}},
                             GridCase{Corner::UpperLeft,
                                      GAxis::Horizontal,
                                      Constraint::FixedColumnCount,
                                      5,
                                      {{0, 0}, {110, 0}, {0, 60}, {110, 60}, {0, 120}}},
                             // 200 high fits 3 rows of 50; columns fill top to bottom.
                             GridCase{Corner::UpperLeft,
                                      GAxis::Vertical,
                                      Constraint::Flexible,
                                      5,
                                      {{0, 0}, {0, 60}, {0, 120}, {110, 0}, {110, 60}}},
                             GridCase{Corner::LowerLeft,
                                      GAxis::Horizontal,
                                      Constraint::FixedRowCount,
                                      5,
                                      {{0, 60}, {110, 60}, {220, 60}, {0, 0}, {110, 0}}}));

TEST_F(UILayoutTest, ContentSizeFitterGrowsWithItsLayoutGroup) {
    auto* content = AddRect("Content", canvasObject, {0, 0}, {200, 10});
    auto* g = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    g->spacing = 10;
    auto* fit = content->gameObject()->AddComponent<engine::ContentSizeFitter>();
    fit->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    Child(content, "A", 10, 40);
    Child(content, "B", 10, 60);
    Tick();
    EXPECT_FLOAT_EQ(content->rect().height, 110.0f);
    Child(content, "C", 10, 20);
    Tick();
    EXPECT_FLOAT_EQ(content->rect().height, 140.0f);
}

TEST_F(UILayoutTest, TextPreferredWidthSizesItsCell) {
    auto* row = AddRect("Row", canvasObject, {0, 0}, {600, 40});
    auto* g = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    g->childForceExpandWidth = false;
    auto* label = AddRect("Label", row->gameObject(), {0, 0}, {10, 10})->gameObject()->AddComponent<engine::Text>();
    label->SetFont(engine::Font::CreateFixed());
    label->SetFontSize(20);
    label->SetText("abcd");
    Tick();
    EXPECT_FLOAT_EQ(label->rectTransform()->rect().width, 40.0f) << "4 characters of 0.5 x 20 px";
}

}  // namespace
