// The scroll view layouts: the snap onto the anchor (its axes, its end with inertia back on and
// one refresh call), the jump to a child, the dock-like bend of a row and the grid division.
#include <gtest/gtest.h>

#include "engine/lua/LuaState.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui_test_fixture.h"
#include "widgets/ScrollViewLayout.h"

namespace qvtest {
namespace {

// Sets up a scroll view of 600 by 300 over a content twice as wide, with an anchor object outside
// the canvas, and checks the layouts by the world positions, scales and cell sizes they produce.
// The two snap tests add the layout to the content and place children around the anchor, then let
// frames pass or call the jump. The dock test shares just the anchor and builds its own view, and
// the grid test needs only the canvas.
class ScrollViewLayoutTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto* view = AddRect("View", canvasObject, {0, 0}, {600, 300});
        scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
        // Without limits on movement the scroll view does not pull the content back to its edges,
        // so the final position comes from the snap alone.
        scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
        content = AddRect("Content", view->gameObject(), {0, 0}, {1200, 300});
        scroll->content = content;
        anchor = engine::GameObject::Create("Anchor");  // a plain point in the world
    }
    engine::RectTransform* Child(float x, float y) {
        auto* child = AddRect("Child", content->gameObject(), {0, 0}, {10, 10});
        // The position is set in world space because the anchor is compared there; it replaces the
        // one given to AddRect. The order of the calls decides each child's index.
        child->SetPosition({x, y, 0});
        return child;
    }

    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    engine::GameObject* anchor = nullptr;
};

TEST_F(ScrollViewLayoutTest, ASnapBringsTheNearestChildOntoTheAnchorAlongItsAxesAndRefreshesOnce) {
    engine::lua::LuaState lua;
    ASSERT_TRUE(lua.DoString("refreshed = 0; function refresh() refreshed = refreshed + 1 end"));
    auto* layout = content->gameObject()->AddComponent<qv::ScrollViewLayout>();
    layout->scroll = scroll;
    layout->anchorObject = anchor;
    layout->lerpType = qv::ScrollViewLayout::LerpType::Vertical;
    layout->SetRefreshFunc(lua.GetTable("_G").GetFunction("refresh"));
    // The first child is (200, 50) away from the anchor and the second (20, 20), so index 1 is the
    // nearest both overall and by height.
    anchor->transform()->SetPosition({300, 150, 0});
    Child(100, 100);
    auto* near = Child(280, 130);
    Tick();
    // Read after a frame has run, so the comparison below covers only what the snap itself does.
    const float x = near->position().x;
    layout->CanLerp = true;
    TickFrames(60);
    EXPECT_EQ(layout->anchorIndex, 1);
    // The tolerance allows for a glide that closes in on its target without having to hit it
    // exactly.
    EXPECT_NEAR(near->position().y, 150, 0.5f);
    EXPECT_FLOAT_EQ(near->position().x, x) << "a vertical snap never moves along x";
    EXPECT_TRUE(scroll->inertia);
    // Sixty frames ran, so a count of 1 shows that the call belongs to the end of the snap and is
    // not made per frame.
    EXPECT_EQ(lua.GetTable("_G").Get("refreshed").AsInteger(), 1);

    // The jump moves along x as well, at once, and refuses a child that does not exist.
    EXPECT_TRUE(layout->LerpToIndex(0));
    // The vertical snap left this child at x 100. No frame runs between the jump and this check,
    // so the move to 300 happens inside the call.
    EXPECT_FLOAT_EQ(content->GetChild(0)->position().x, 300);
    EXPECT_FALSE(layout->LerpToIndex(2));
    // The jump carried the second child along by 200, to x 480, which leaves child 0 as the
    // nearest.
    EXPECT_EQ(layout->getClosestIndex(), 0);
}

TEST_F(ScrollViewLayoutTest, NoSnapWhileDraggingAndNoNearestChildInAnEmptyContent) {
    auto* layout = content->gameObject()->AddComponent<qv::ScrollViewLayout>();
    layout->scroll = scroll;
    layout->anchorObject = anchor;
    layout->CanLerp = true;
    EXPECT_EQ(layout->getClosestIndex(), -1);
    // A frame with a snap requested but no child to choose has to pass without trouble.
    Tick();
    auto* child = Child(200, 100);
    engine::PointerEventData e(eventSystem);
    layout->OnBeginDrag(e);
    TickFrames(10);
    // The snap is still requested, yet ten frames must not move the child at all until the drag
    // ends.
    EXPECT_FLOAT_EQ(child->position().x, 200);
    layout->OnEndDrag(e);
    TickFrames(60);
    // The lerp type was left at its default, so this also shows that the default snaps along x.
    EXPECT_NEAR(child->position().x, anchor->transform()->position().x, 0.5f);
}

TEST_F(ScrollViewLayoutTest, TheRowShrinksAndSinksWithDistanceFromTheAnchor) {
    // In world units, away from the canvas: plain children under a free-standing content.
    auto* view = engine::GameObject::Create("Dock");
    engine::RectTransform::Ensure(view);
    auto* dock = view->AddComponent<engine::ScrollRect>();
    auto* row = engine::GameObject::Create("Row");
    dock->content = engine::RectTransform::Ensure(row);
    auto* bend = view->AddComponent<qv::BottomScrollViewLayout>();
    bend->scrollRect = dock;
    bend->anchorObject = anchor;
    auto child = [row](glm::vec3 at) {
        auto* go = engine::GameObject::Create("Item");
        go->transform()->SetParent(row->transform(), false);
        // Set after parenting, so the given point is the child's world position whatever the row's
        // own transform is.
        go->transform()->SetPosition(at);
        return go->transform();
    };
    auto* one = child({1, 5, 0});
    auto* four = child({-4, 0, 0});
    auto* at = child({0, 0, 0});
    // One frame is enough: the bend is applied at once, not eased in.
    Tick();
    EXPECT_FLOAT_EQ(one->localScale().x, 0.75f);
    // The child started at y 5, so its height is replaced rather than offset, and its distance of
    // 1 is measured along x alone.
    EXPECT_FLOAT_EQ(one->position().y, -0.1f);
    // Scale does not fall in proportion to distance: one unit costs 0.25, but four units stop at
    // 0.5. The drop does, at 0.1 per unit, which gives -0.4 here.
    EXPECT_FLOAT_EQ(four->localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(four->position().y, -0.4f);
    EXPECT_FLOAT_EQ(at->localScale().x, 1.0f);
}

TEST_F(ScrollViewLayoutTest, TheGridCellIsTheRectangleDividedByColumnsAndRows) {
    struct Case {
        int col, row;
        glm::vec2 cell;
    };
    // 300 / 3 and 300 / 2 give the 100 by 150 cell. A zero in either count would mean dividing by
    // zero, so the cell must keep the 7 by 7 set beforehand on both axes.
    for (const Case& c : {Case{3, 2, {100, 150}}, Case{0, 2, {7, 7}}, Case{3, 0, {7, 7}}}) {
        auto* rect = AddRect("Grid", canvasObject, {0, 0}, {300, 300});
        auto* grid = rect->gameObject()->AddComponent<engine::GridLayoutGroup>();
        grid->cellSize = {7, 7};
        auto* view = rect->gameObject()->AddComponent<qv::AutoLayoutGridView>();
        view->col = c.col;
        view->row = c.row;
        Tick();
        EXPECT_EQ(grid->cellSize, c.cell) << c.col << "x" << c.row;
    }
}

}  // namespace
}  // namespace qvtest
