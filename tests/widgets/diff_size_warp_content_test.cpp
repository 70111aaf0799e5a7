// The variable-size recycling list: the window of a scrolled list, the cached sums against a
// plain walk, following the end on appends, history and new-item batches after a drag to an
// end (the pause, the kept reading position, the guard, deactivation during the pause), the
// click hit test, clearing and what destruction gives back.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Scrollbar.h"
#include "resources/PoolCtrl.h"
#include "resources/PoolModule.h"
#include "tests/engine/ui_test_fixture.h"
#include "widgets/ReScrollRect.h"
#include "widgets/UIDiffSizeWarpContent.h"

namespace qvtest {
namespace {

// Runs a variable-size list against a scroll view, a scrollbar and the item pool, and reads the
// results back from the list's public data. The fixture is built anew for each test, which then
// adds items, moves the content or sends a begin and end of drag, and ticks frames where a load
// has to wait. The third argument of AddItem picks the path: left out, the item is appended at
// once; 0 queues history and 2 queues new items until a drag ends at the matching end of the
// scrollbar. Overriding OnClick records the hits, since the index is otherwise not visible to a
// test.
class ClickList : public qv::UIDiffSizeWarpContent {
public:
    void OnClick(int32_t index) override { clicks.push_back(index); }
    std::vector<int> clicks;
};

// A 400x600 list at the canvas's bottom-left with a vertical scrollbar; its content hangs from
// the list's top-left corner.
class DiffSizeListTest : public UITest {
protected:
    // The order matters: the content and scrollbar are in place on the scroll view before the list
    // component is added and items reach it.
    void SetUp() override {
        UITest::SetUp();
        listRect = AddRect("List", canvasObject, {0, 0}, {400, 600});
        scroll = listRect->gameObject()->AddComponent<qv::ReScrollRect>();
        content = AddRect("Content", listRect->gameObject(), {0, 0}, {400, 0});
        // With anchor and pivot both at the top-left, a positive anchored y is the distance
        // scrolled down, and item positions run to negative y.
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        scroll->content = content;
        // Unrestricted movement keeps the scroll view from pulling the content back, so a test can
        // place it anywhere, even at y 5000 with 1200 of content.
        scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
        auto* barRect = AddRect("Bar", canvasObject, {500, 0}, {20, 600});
        bar = barRect->gameObject()->AddComponent<engine::Scrollbar>();
        // Bottom to top makes value 1 the start of the list and value 0 its end; the loading tests
        // depend on this.
        bar->direction = engine::Scrollbar::Direction::BottomToTop;
        scroll->SetVerticalScrollbar(bar);
        prefab = AddRect("Row", listRect->gameObject(), {0, 0}, {400, 100})->gameObject();
        // The template is switched off so that it does not show as a row itself.
        prefab->SetActive(false);
        list = listRect->gameObject()->AddComponent<ClickList>();
        list->itemPrefab = prefab;
        // Records each index the list asks to have filled, in call order.
        list->onInitializeItem = [this](engine::GameObject*, int index) { fills.push_back(index); };
    }

    // Indices of the items that hold a pooled view at the moment; data without a view is skipped.
    // Being a set, it hides order and would merge repeated indices.
    std::set<int> Bound() const {
        std::set<int> out;
        for (const qv::ListItemData& item : list->lstData)
            if (item.ItemPoolCtrl) out.insert(item.index);
        return out;
    }
    // Appends n items numbered from 0 through the immediate path, so calling it twice would repeat
    // indices.
    void Fill(int n, float height = 100) {
        for (int i = 0; i < n; ++i) list->AddItem(i, {400, height});
    }
    // A drag from `from` to `to` as the scroll view reports it (begin, then end).
    void DragEnds(glm::vec2 from, glm::vec2 to) {
        engine::PointerEventData e(eventSystem);
        e.position = from;
        scroll->OnBeginDrag(e);
        e.position = to;
        scroll->OnEndDrag(e);
    }
    // The scroll offset: 0 at the top, growing as the list is scrolled down.
    float Y() const { return content->anchoredPosition().y; }

    engine::RectTransform* listRect = nullptr;
    qv::ReScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    engine::Scrollbar* bar = nullptr;
    engine::GameObject* prefab = nullptr;
    ClickList* list = nullptr;
    std::vector<int> fills;
};

// Separates the counted window from the bound one: with first index 2 and a window length of 7,
// Refresh binds 2 through 2 + 7 = 9, eight views in all.
TEST_F(DiffSizeListTest, AScrolledListBindsFromItsFirstIndexThroughTheEdgeItem) {
    list->needMoveTop = false;
    Fill(12);
    EXPECT_EQ(content->sizeDelta(), glm::vec2(400, 1200));
    content->SetAnchoredPosition({0, 250});
    // Items 0 and 1 are passed (200 <= 250 < 300); six reach the edge, the seventh crosses it.
    EXPECT_EQ(list->FirstIndex(), 2);
    EXPECT_EQ(list->VisibleCount(), 7);
    EXPECT_EQ(list->WindowLength(), 7);
    list->Refresh();
    EXPECT_EQ(Bound(), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    for (const qv::ListItemData& item : list->lstData) {
        // Items outside the window have no view, so their null control must be skipped before its
        // transform is read.
        if (!item.ItemPoolCtrl) continue;
        auto* rect = dynamic_cast<engine::RectTransform*>(item.ItemPoolCtrl->transform());
        EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0, -100.0f * item.index));
        EXPECT_EQ(rect->gameObject()->name(), "Row" + std::to_string(item.index));
    }
    // Scrolled past every item: the last item, not the top.
    content->SetAnchoredPosition({0, 5000});
    EXPECT_EQ(list->FirstIndex(), 11);
    // Index 12 is one past the last of 12 items: the size comes back as zero and the index is
    // logged.
    EXPECT_EQ(list->GetItemSize(12), glm::vec2(0));
    EXPECT_TRUE(log.Contains("Current index is out of range:12"));
}

// Exact equality is intended. Float sums depend on the order of additions, so the expected values
// add height plus spacing as one step, item by item; another grouping could differ in the last
// bit.
TEST_F(DiffSizeListTest, CachedSumsEqualAPlainWalkBitForBit) {
    list->needMoveTop = false;
    list->spacing = {0, 2.1f};
    const float heights[] = {33.3f, 17.7f, 0.1f, 91.37f, 12.05f, 64.9f, 3.33f, 48.8f, 27.01f, 70.7f};
    for (int i = 0; i < 10; ++i) list->AddItem(i, {400, heights[i]});
    float walk = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(list->GetPosition(i).y, -walk) << i;
        walk += heights[i] + 2.1f;
    }
    // The content height includes the spacing after the last item.
    EXPECT_EQ(list->ContentSize().y, walk);
    for (float y : {0.0f, 35.4f, 35.5f, 100.0f, 171.0f, 380.0f}) {
        // The passing sum starts with one spacing, unlike the position walk. For y = 100 it runs
        // 37.5, 57.3, 59.5, 152.97, so three items are passed and the first index is 3.
        float sum = 2.1f;
        int passed = 0;
        for (int k = 0; k < 10; ++k) {
            sum += heights[k] + 2.1f;
            if (sum > y) break;
            ++passed;
        }
        content->SetAnchoredPosition({0, y});
        EXPECT_EQ(list->FirstIndex(), passed) << y;
    }
    // A new spacing is a new walk.
    list->spacing = {0, 0};
    // Sums cached under the old spacing would still give -35.4 here.
    EXPECT_EQ(list->GetPosition(1).y, -33.3f);
}

// The offset is content height less view height: 700 - 600 = 100, then 800 - 600 = 200. With
// needMoveTop off, the ninth item grows the content but the offset stays.
TEST_F(DiffSizeListTest, AppendsFollowTheEndOnceTheContentIsTallerThanTheView) {
    Fill(6);
    EXPECT_FLOAT_EQ(Y(), 0) << "600 of content in a 600 view: no move";
    list->AddItem(6, {400, 100});
    EXPECT_FLOAT_EQ(Y(), 100);
    list->AddItem(7, {400, 100});
    EXPECT_FLOAT_EQ(Y(), 200);
    EXPECT_EQ(list->FirstIndex(), 2);
    list->needMoveTop = false;
    list->AddItem(8, {400, 100});
    EXPECT_FLOAT_EQ(Y(), 200);
}

TEST_F(DiffSizeListTest, HistoryArrivesAfterThePauseAndKeepsTheReadingPositionLessTheDrag) {
    list->needMoveTop = false;
    Fill(10);
    // One frame brings the scrollbar up to date with the filled content; the drag below counts as
    // a pull at the start because its value is 1.
    Tick();
    ASSERT_FLOAT_EQ(bar->value(), 1) << "at the start of the list";
    list->AddItem(0, {400, 50}, 0);
    list->AddItem(1, {400, 50}, 0);
    EXPECT_EQ(list->ItemCount(), 10u) << "queued history waits";
    DragEnds({0, 100}, {0, 130});
    EXPECT_TRUE(list->lstTopData.empty()) << "the queue went into a batch";
    // The pause is bracketed, not measured: nothing has arrived after 0.12 s, and everything has
    // after 0.24 s.
    TickFrames(6, 0.02);  // 0.12 s
    EXPECT_EQ(list->ItemCount(), 10u);
    TickFrames(6, 0.02);
    ASSERT_EQ(list->ItemCount(), 12u);
    EXPECT_EQ(list->lstData[0].index, 0);
    EXPECT_EQ(list->lstData[2].index, 2) << "the old first item is renumbered behind the batch";
    EXPECT_EQ(list->lstData[2].itemSize.y, 100);
    // 100 units were inserted above, 30 dragged: the content moves by 70.
    EXPECT_FLOAT_EQ(Y(), 70);
    EXPECT_EQ(content->sizeDelta().y, 1100);
}

// Timing is counted in frames of 0.02 s, so 15 frames give 0.3 s, enough for a load to finish but
// not for the one-second guard to end.
TEST_F(DiffSizeListTest, OneLoadPerEndPerSecondAndNewItemsAppendBehindTheDrag) {
    list->needMoveTop = false;
    Fill(10);
    Tick();
    list->AddItem(0, {400, 40}, 0);
    DragEnds({0, 0}, {0, 10});
    TickFrames(15, 0.02);
    ASSERT_EQ(list->ItemCount(), 11u);
    content->SetAnchoredPosition({0, 0});
    list->AddItem(0, {400, 40}, 0);
    DragEnds({0, 0}, {0, 10});  // within the second: no load
    TickFrames(15, 0.02);
    EXPECT_EQ(list->ItemCount(), 11u);
    EXPECT_EQ(list->lstTopData.size(), 1u);
    // Adds 0.8 s to the 0.6 s already ticked, which puts the next drag 1.4 s after the first.
    TickFrames(40, 0.02);
    content->SetAnchoredPosition({0, 0});
    Tick();
    DragEnds({0, 0}, {0, 10});
    TickFrames(15, 0.02);
    EXPECT_EQ(list->ItemCount(), 12u);

    // At the end of the list (value 0) new items are appended and numbered behind the shown ones.
    bar->SetValueWithoutNotify(0);
    list->AddItem(0, {400, 60}, 2);
    const float before = Y();
    DragEnds({0, 50}, {0, 20});
    TickFrames(15, 0.02);
    ASSERT_EQ(list->ItemCount(), 13u);
    EXPECT_EQ(list->lstData.back().index, 12);
    // Same rule as for history, added height less drag: 60 - (20 - 50) = 90. The downward drag is
    // negative and so adds to the offset.
    EXPECT_FLOAT_EQ(Y(), before + 30 + 60);
}

// Deactivation falls 0.06 s into the pause, before the batch is inserted. Both items must return
// to the queue in their order, or history would be lost.
TEST_F(DiffSizeListTest, ABatchCutOffByDeactivationGoesBackToItsQueueAndLoadingIsAllowedAgain) {
    list->needMoveTop = false;
    Fill(10);
    Tick();
    list->AddItem(0, {400, 40}, 0);
    list->AddItem(1, {400, 40}, 0);
    DragEnds({0, 0}, {0, 10});
    TickFrames(3, 0.02);
    listRect->gameObject()->SetActive(false);
    TickFrames(20, 0.02);
    listRect->gameObject()->SetActive(true);
    EXPECT_EQ(list->ItemCount(), 10u);
    ASSERT_EQ(list->lstTopData.size(), 2u);
    EXPECT_EQ(list->lstTopData[1].index, 1);
    Tick();
    // Just 0.46 s and one tick have passed since the first drag, so this load also shows that the
    // one-second guard was lifted.
    DragEnds({0, 0}, {0, 10});
    TickFrames(15, 0.02);
    EXPECT_EQ(list->ItemCount(), 12u);
}

TEST_F(DiffSizeListTest, AClickHitsTheItemUnderTheTestPoint) {
    engine::PointerEventData e(eventSystem);
    // World corner 1 is the top-left one, so a negative y goes down into the list.
    e.position = glm::vec2(listRect->GetWorldCorners()[1]) + glm::vec2(100, -500);
    list->OnPointerClick(e);
    EXPECT_TRUE(list->clicks.empty()) << "not started";
    list->needMoveTop = false;
    Fill(10);
    // The content is 400x1000 at the view's top-left corner: a point p from that corner hits
    // item v when |p.x - 200| <= 200 and |p.y + 500 + 100 v| <= 50.
    const glm::vec2 corner = listRect->GetWorldCorners()[1];
    struct Case {
        glm::vec2 p;
        std::vector<int> clicks;
    };
    // Traced: y -580 gives |-580 + 500 + 100| = 20 for item 1 but 80 for item 0; y -300 is 200
    // away from item 0 and further from the rest; x 450 is 250 from the centre line, past the 200
    // limit.
    const Case cases[] = {{{100, -500}, {0}}, {{100, -580}, {1}}, {{100, -300}, {}}, {{450, -500}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.y);
        list->clicks.clear();
        e.position = corner + c.p;
        list->OnPointerClick(e);
        EXPECT_EQ(list->clicks, c.clicks);
    }
}

TEST_F(DiffSizeListTest, ClearingReturnsEveryViewAndAnEarlyIndexStandsAtTheTop) {
    Fill(4);
    list->AddItem(0, {400, 10}, 0);
    EXPECT_EQ(Bound().size(), 4u);
    list->ClearItems();
    EXPECT_EQ(list->ItemCount(), 0u);
    // Clearing drops the shown items but leaves queued history waiting.
    EXPECT_EQ(list->lstTopData.size(), 1u);
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 0);
    // Returned views stay under the content, switched off, ready for reuse.
    for (engine::Transform* child : content->children()) EXPECT_FALSE(child->gameObject()->activeSelf());
    // The index is kept as given, yet the place follows from the items before it: with none, index
    // 3 stands at y 0 instead of -300.
    list->AddItem(3, {400, 100});
    ASSERT_EQ(list->ItemCount(), 1u);
    EXPECT_EQ(list->lstData[0].index, 3);
    auto* view = dynamic_cast<engine::RectTransform*>(list->lstData[0].ItemPoolCtrl->transform());
    EXPECT_EQ(view->anchoredPosition(), glm::vec2(0, 0));
    EXPECT_EQ(fills.back(), 3);
    list->AddItem(4, {400, 100}, 7);  // an unknown mode adds nothing
    EXPECT_EQ(list->ItemCount(), 1u);
}

TEST_F(DiffSizeListTest, MissingReferencesAreNamedAndDestructionGivesThePoolBack) {
    list->itemPrefab = nullptr;
    list->AddItem(0, {400, 100});
    EXPECT_TRUE(log.Contains("异常:请检测<List>"));
    EXPECT_EQ(list->ItemCount(), 0u);
    list->itemPrefab = prefab;
    Fill(2);
    // The pool name joins the prefab's name and the list's instance id, so two lists sharing a
    // prefab get separate pools.
    const std::string name = "Row" + std::to_string(list->GetInstanceID());
    EXPECT_TRUE(qv::PoolModule::Get()->CheckPoolExist(name));
    engine::Object::Destroy(list);
    // Destroy takes effect during the frame, so the pool is checked after a tick.
    Tick();
    EXPECT_FALSE(qv::PoolModule::Get()->CheckPoolExist(name));
}

}  // namespace
}  // namespace qvtest
