// The scroll view add-ons: the order of the drag callbacks, the arrows' visibility, the item
// maker's reuse, cloning and hiding, and the row of cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Scrollbar.h"
#include "tests/engine/ui_test_fixture.h"
#include "widgets/PrefabHelper.h"
#include "widgets/ReScrollRect.h"
#include "widgets/SmoothTranslateSortObj.h"
#include "widgets/UI_ScrollerCtrl.h"

namespace qvtest {
namespace {

// Builds small widget trees under the fixture's canvas and checks four add-ons by what they leave
// behind: recorded callback names, active flags, child counts and local positions. Components get
// their fields after AddComponent, and frames run where a result needs time. The drag goes through
// simulated touches, while the arrow, item and card tests raise events or call the component
// directly. The item and card tests keep one tree across their steps, so later expectations rest
// on the state that earlier steps left.
class ScrollAddonsTest : public UITest {};

// Records whether the scroll view was still dragging when each callback ran: its own handling
// comes first, so at the end of a drag it has already stopped.
TEST_F(ScrollAddonsTest, ReScrollRectRunsItsOwnHandlingThenThePlainThenTheEventCallback) {
    auto* view = AddImage("View", canvasObject, {100, 100}, {300, 300});
    auto* scroll = view->gameObject()->AddComponent<qv::ReScrollRect>();
    auto* content = AddRect("Content", view->gameObject(), {0, 0}, {300, 1000});
    scroll->content = content;
    std::vector<std::string> calls;
    // The sign records dragging() at the moment the callback runs. The callbacks append to one
    // shared vector, so their order relative to each other can be compared.
    scroll->OnPointerDown = [&] { calls.push_back(scroll->dragging() ? "down+" : "down-"); };
    scroll->OnPointerDownWithParam = [&](engine::PointerEventData&) { calls.push_back("downWith"); };
    scroll->OnPointerDrag = [&] { calls.push_back("drag"); };
    scroll->OnPointerUp = [&] { calls.push_back(scroll->dragging() ? "up+" : "up-"); };
    // The y coordinate goes into the entry, so comparing the text also checks which pointer
    // position the event carried.
    scroll->OnPointerUpWithParam = [&](engine::PointerEventData& e) {
        calls.push_back("upWith@" + std::to_string(static_cast<int>(e.position.y)));
    };
    scroll->OnExit = [&] { calls.push_back("exit"); };
    scroll->OnExitWithParam = [&](engine::PointerEventData&) { calls.push_back("exitWith"); };
    // The touch stays down after the drag to y 250, so the further move to 260 and the lift decide
    // the release position: the up event must report 260, not 250.
    Drag({200, 150}, {200, 250}, 2, /*release=*/false);
    engine::Input::MoveTouch(0, {200, 260});
    Tick();
    engine::Input::EndTouch(0, {200, 260});
    Tick();
    // The down pair, at least one drag and the up pair make five. Stopping here on fewer keeps
    // begin() + 2 inside the vector. The number of drag entries is not fixed, hence the searches
    // below.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
              (std::vector<std::string>{"down+", "downWith"}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "drag"), calls.end());
    // A view still dragging when the callback runs would have logged "up+", and this search would
    // come back empty.
    auto up = std::find(calls.begin(), calls.end(), "up-");
    ASSERT_NE(up, calls.end());
    EXPECT_EQ(*(up + 1), "upWith@260");
    // Moving away after the release leaves the view: only the exit pair runs.
    calls.clear();
    engine::Input::SetMousePosition({1000, 700});
    engine::PointerEventData e(eventSystem);
    // The handler is called directly and no frame runs after the clear, so the exact comparison
    // covers this one call.
    scroll->OnPointerExit(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"exit", "exitWith"}));
}

TEST_F(ScrollAddonsTest, ArrowsShowOnlyWhileTheViewCanMoveTheirWay) {
    auto* view = AddRect("View", canvasObject, {0, 0}, {300, 300});
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    // 900 wide in a view of 300 leaves 600 units of travel, more than the 200 that one click
    // moves.
    auto* content = AddRect("Content", view->gameObject(), {0, 0}, {900, 300});
    scroll->content = content;
    auto* barRect = AddRect("Bar", view->gameObject(), {0, 0}, {300, 20});
    auto* bar = barRect->gameObject()->AddComponent<engine::Scrollbar>();
    bar->SetSize(0.3f);
    scroll->SetHorizontalScrollbar(bar);
    auto* ctrl = view->gameObject()->AddComponent<qv::UI_ScrollerCtrl>();
    ctrl->obj_Content = content->gameObject();
    ctrl->button_L = AddButton("L", canvasObject, {400, 0}, {50, 50}, nullptr);
    ctrl->button_R = AddButton("R", canvasObject, {500, 0}, {50, 50}, nullptr);
    Tick();
    // The value is the place along the bar: at 1 the view stands at its right end and can go only
    // left, at 0 the reverse, and in between both arrows show.
    const struct {
        float value;
        bool left, right;
    } cases[] = {{1.0f, true, false}, {0.0f, false, true}, {0.5f, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Raising the event by hand gives the controller an exact value without scrolling the
        // content there first.
        bar->onValueChanged.Invoke(c.value);
        EXPECT_EQ(ctrl->button_L->gameObject()->activeSelf(), c.left);
        EXPECT_EQ(ctrl->button_R->gameObject()->activeSelf(), c.right);
    }
    // A click glides the content by the step in half a second.
    const glm::vec3 start = content->localPosition();
    ctrl->button_R->onClick.Invoke();
    TickFrames(40);
    // Showing what lies to the right moves the content left, so x falls by 200.
    EXPECT_NEAR(content->localPosition().x, start.x - 200, 1e-3f);
}

TEST_F(ScrollAddonsTest, PrefabHelperReusesClonesAndHidesItsItems) {
    auto* holder = AddRect("Holder", canvasObject, {0, 0}, {100, 50});
    auto* helper = holder->gameObject()->AddComponent<qv::PrefabHelper>();
    auto* prefab = AddRect("Prefab", canvasObject, {0, 0}, {100, 50})->gameObject();
    helper->prefabObj = prefab;
    for (int i = 0; i < 3; ++i) AddRect("Child" + std::to_string(i), holder->gameObject(), {0, 0}, {10, 10});
    struct Case {
        int count;
        int children;
        int shown;
    };
    // The three counts run on the same holder. 5 keeps the three existing children and adds two
    // clones; 2 destroys nothing and hides three; 7 shows all five again and adds two more.
    for (const Case& c : {Case{5, 5, 5}, Case{2, 5, 2}, Case{7, 7, 7}}) {
        SCOPED_TRACE(c.count);
        helper->CheckAndCreateObjs(c.count, 9);
        ASSERT_EQ(holder->childCount(), c.children);
        int shown = 0;
        for (int i = 0; i < holder->childCount(); ++i) shown += holder->GetChild(i)->gameObject()->activeSelf();
        EXPECT_EQ(shown, c.shown);
        for (int i = 0; i < holder->childCount(); ++i)
            EXPECT_EQ(holder->GetChild(i)->gameObject()->activeSelf(), i < c.count);
    }
    EXPECT_EQ(holder->GetChild(0)->gameObject()->name(), "Child0") << "the old children are reused first";
    // Seven children exist by now, so 6 is the last valid index and 7 is one past the end.
    EXPECT_FALSE(helper->UpdateItem(7));
    EXPECT_TRUE(helper->UpdateItem(6));

    auto* grid = holder->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 0};
    helper->hasGrid = true;
    helper->CheckAndCreateObjs(4, 0);
    // The width follows the count asked for, not the seven children present: 4 cells of 100 plus 3
    // gaps of 10 give 430.
    EXPECT_FLOAT_EQ(holder->sizeDelta().x, 430);
    EXPECT_FLOAT_EQ(holder->sizeDelta().y, 50);
    grid->spacing = {0, 5};
    helper->CheckAndCreateObjs(3, 0);
    // With only the vertical gap set the items count as a column: three steps of 50 + 5, less the
    // gap after the last, give 160.
    EXPECT_FLOAT_EQ(holder->sizeDelta().y, 3 * 55 - 5);
    grid->spacing = {5, 5};
    helper->CheckAndCreateObjs(2, 0);
    // 430 is still the width from the four-item row; two cells with a gap of 5 would have given
    // 205.
    EXPECT_FLOAT_EQ(holder->sizeDelta().x, 430) << "both gaps set: the size stays";
}

TEST_F(ScrollAddonsTest, CardsLineUpSkippingHiddenOnes) {
    auto* row = AddRect("Row", canvasObject, {0, 0}, {1280, 200});
    auto* sorter = row->gameObject()->AddComponent<qv::SmoothTranslateSortObj>();
    std::vector<engine::RectTransform*> cards;
    for (int i = 0; i < 4; ++i)
        cards.push_back(AddRect("Card" + std::to_string(i), row->gameObject(), {0, 0}, {10, 10}));
    cards[1]->gameObject()->SetActive(false);
    Tick();
    sorter->SmoothTranslateSort(true);
    EXPECT_FLOAT_EQ(cards[0]->localPosition().x, -640);
    // Places are 148 apart starting at -640, minus half the row's width of 1280. Card 1 is hidden,
    // so card 2 takes the second place: -640 + 148 = -492.
    EXPECT_FLOAT_EQ(cards[2]->localPosition().x, -492);
    EXPECT_FLOAT_EQ(cards[3]->localPosition().x, -344);
    cards[1]->gameObject()->SetActive(true);
    sorter->SmoothTranslateSort(false);
    // The 0 is where the card was created, so the earlier call did not move it while it was
    // hidden.
    EXPECT_FLOAT_EQ(cards[1]->localPosition().x, 0) << "the glide starts on a later frame";
    TickFrames(10);
    EXPECT_FLOAT_EQ(cards[1]->localPosition().x, -492);
    // Card 1 takes its place in the row again and pushes card 3 from the third place to the
    // fourth: -640 + 3 * 148 = -196.
    EXPECT_FLOAT_EQ(cards[3]->localPosition().x, -196);
}

}  // namespace
}  // namespace qvtest
