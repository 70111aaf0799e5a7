// The pager: which page a release picks (the first page owning 0, the ends clamped), the glide
// and its end, the arrows, and setting up again with fewer pages.
#include <gtest/gtest.h>

#include "engine/ui/Scrollbar.h"
#include "tests/engine/ui_test_fixture.h"
#include "widgets/PageScrollTool.h"
#include "widgets/ReScrollRect.h"

namespace qvtest {
namespace {

// Drives the pager through its scroll view and scrollbar. A test calls InitPages, then ends a drag
// at a chosen bar value or clicks an arrow, and reads the target straight away or ticks frames
// until the glide is over. Pages sit at evenly spaced bar values from 0 to 1, so five pages are
// 0.25 apart.
class PageScrollTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto* view = AddRect("Pages", canvasObject, {0, 0}, {300, 300});
        scroll = view->gameObject()->AddComponent<qv::ReScrollRect>();
        scroll->content = AddRect("Content", view->gameObject(), {0, 0}, {1500, 300});
        bar = AddRect("Bar", canvasObject, {0, 400}, {300, 20})->gameObject()->AddComponent<engine::Scrollbar>();
        scroll->SetHorizontalScrollbar(bar);
        pager = view->gameObject()->AddComponent<qv::PageScrollTool>();
        indicators = AddRect("Dots", canvasObject, {0, 500}, {300, 20});
        pager->bottomParent = indicators;
        // The prefab hangs under the canvas, not under the indicators' parent, so childCount there
        // counts just what the pager adds.
        pager->bottomPrefab = AddRect("Dot", canvasObject, {0, 0}, {10, 10})->gameObject();
    }
    // Setting the value without notifying leaves the bar's listeners out; ending the drag on the
    // scroll view is what makes the pager choose a page from that value.
    void Release(float value) {
        bar->SetValueWithoutNotify(value);
        engine::PointerEventData e(eventSystem);
        scroll->OnEndDrag(e);
    }

    qv::ReScrollRect* scroll = nullptr;
    engine::Scrollbar* bar = nullptr;
    qv::PageScrollTool* pager = nullptr;
    engine::RectTransform* indicators = nullptr;
};

TEST_F(PageScrollTest, AReleasePicksThePageWhoseRangeHoldsTheValue) {
    pager->InitPages(5);
    EXPECT_EQ(pager->PageValues(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(pager->DrivenScrollbar(), bar);
    // The boundary between two pages is their midpoint and belongs to the lower one: 0.125 goes to
    // 0, 0.875 to 0.75, and 0.8751 to 1.
    const struct {
        float released, target;
    } cases[] = {{0.37f, 0.25f}, {0.38f, 0.5f}, {0.125f, 0}, {0, 0}, {1, 1}, {0.875f, 0.75f}, {0.8751f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.released);
        Release(0.5f);  // a different target first, so a kept old one shows
        Release(c.released);
        EXPECT_FLOAT_EQ(pager->Target(), c.target);
        EXPECT_TRUE(pager->Moving());
    }
}

TEST_F(PageScrollTest, TheGlideEndsExactlyOnTheTargetAndADragStopsIt) {
    pager->InitPages(5);
    Release(0.6f);
    TickFrames(120);
    EXPECT_FALSE(pager->Moving());
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    EXPECT_EQ(pager->CurrentPage(), 2);
    pager->OnLeftClick();
    EXPECT_FLOAT_EQ(pager->Target(), 0.75f);
    engine::PointerEventData e(eventSystem);
    scroll->OnBeginDrag(e);
    EXPECT_FALSE(pager->Moving()) << "the user's drag is not fought";
    TickFrames(120);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    // The interrupted click did not advance the current page, so the step is counted from page 2
    // again and ends at 0.75, not 1.
    pager->OnLeftClick();
    TickFrames(120);
    EXPECT_FLOAT_EQ(bar->value(), 0.75f);
    pager->OnRightClick();
    EXPECT_FLOAT_EQ(pager->Target(), 0.5f);
    // This changes the current page but leaves the target at 0.5, as the check after the click
    // shows.
    pager->SetSelectPage(4);
    pager->OnLeftClick();  // the last page: nothing
    EXPECT_FLOAT_EQ(pager->Target(), 0.5f);
    EXPECT_FALSE(pager->OnBottomClick(5));
    EXPECT_TRUE(pager->OnBottomClick(1));
    EXPECT_FLOAT_EQ(pager->Target(), 0.25f);
}

TEST_F(PageScrollTest, SettingUpAgainLeavesOnlyTheNewPagesAndIndicators) {
    pager->InitPages(5);
    Tick();
    EXPECT_EQ(indicators->childCount(), 5);
    pager->InitPages(3);
    Tick();
    EXPECT_EQ(pager->PageValues(), (std::vector<float>{0, 0.5f, 1}));
    EXPECT_EQ(indicators->childCount(), 3);
    // A single page has no spacing to work out: its value is 0, and even a release at 0.7 goes
    // there.
    pager->InitPages(1);
    EXPECT_EQ(pager->PageValues(), (std::vector<float>{0}));
    Release(0.7f);
    EXPECT_FLOAT_EQ(pager->Target(), 0);
    pager->InitPages(0);
    Tick();
    EXPECT_TRUE(pager->PageValues().empty());
    EXPECT_EQ(indicators->childCount(), 0);
}

}  // namespace
}  // namespace qvtest
