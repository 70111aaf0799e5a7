// The recycling grid list: which records hold views for a window, content sizes, adding and
// removing records, the press and rest notices, the nearest child, aiming and its guards, the
// missing-reference message and what destruction gives back.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/ScrollRect.h"
#include "resources/PoolCtrl.h"
#include "resources/PoolModule.h"
#include "tests/engine/ui_test_fixture.h"
#include "widgets/UIWarpContent.h"

namespace qvtest {
namespace {

using Arrangement = qv::UIWarpContent::Arrangement;

// A 600x300 list at the canvas's bottom-left whose content hangs from the list's top-left
// corner; its template is a 100x100 child of the content kept inactive.
class WarpContentTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        listRect = AddRect("List", canvasObject, {0, 0}, {600, 300});
        scroll = listRect->gameObject()->AddComponent<engine::ScrollRect>();
        content = AddRect("Content", listRect->gameObject(), {0, 0}, {600, 300});
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        prefab = AddRect("Item", content->gameObject(), {0, 0}, {100, 100})->gameObject();
        prefab->SetActive(false);
        list = listRect->gameObject()->AddComponent<qv::UIWarpContent>();
        list->scrollRect = scroll;
        list->content = content;
        list->goItemPrefab = prefab;
        list->onInitializeItem = [this](engine::GameObject* view, int index) { fills.emplace_back(view, index); };
    }

    std::set<int> Bound() const {
        std::set<int> out;
        for (const qv::WarpItemData& item : list->Items())
            if (item.ItemPoolCtrl) out.insert(item.Index);
        return out;
    }
    static std::set<int> Range(int from, int to) {
        std::set<int> out;
        for (int i = from; i <= to; ++i) out.insert(i);
        return out;
    }

    engine::RectTransform* listRect = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    engine::GameObject* prefab = nullptr;
    qv::UIWarpContent* list = nullptr;
    std::vector<std::pair<engine::GameObject*, int>> fills;
};

TEST_F(WarpContentTest, TheWindowBindsWholeLinesFromTheFirstLine) {
    struct Case {
        Arrangement arrangement;
        int perLine, viewCount, count, firstLine;
        std::set<int> bound;
    };
    const Case cases[] = {
        {Arrangement::Vertical, 3, 5, 30, 2, Range(6, 20)},
        {Arrangement::Vertical, 3, 5, 30, 0, Range(0, 14)},
        {Arrangement::Horizontal, 2, 3, 10, 1, Range(2, 7)},
        {Arrangement::Vertical, 3, 5, 28, 8, Range(24, 27)},  // past the end: only what exists
        {Arrangement::Vertical, 3, 5, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        list->arrangement = c.arrangement;
        list->maxPerLine = c.perLine;
        list->viewCount = c.viewCount;
        list->Init(c.count);
        list->setUpdateRectItem(c.firstLine);
        EXPECT_EQ(Bound(), c.bound);
        EXPECT_EQ(list->GetCurrentScrollPerLineIndex(), c.firstLine);
        for (const qv::WarpItemData& item : list->Items()) {
            if (!item.ItemPoolCtrl) continue;
            engine::GameObject* view = item.ItemPoolCtrl->gameObject();
            EXPECT_EQ(view->name(), "Item" + std::to_string(item.Index));
            EXPECT_EQ(view->transform()->parent(), content);
            EXPECT_EQ(view->transform()->localPosition(), list->getLocalPositionByIndex(item.Index));
            // From the first line there are enough siblings for each view to stand at its index.
            if (c.firstLine == 0) {
                EXPECT_EQ(view->transform()->GetSiblingIndex(), item.Index);
            }
        }
    }
    // Back to the top: views of the other records went back to the pool under the bare name.
    list->Init(30);
    list->setUpdateRectItem(2);
    list->setUpdateRectItem(0);
    EXPECT_EQ(Bound(), Range(0, 14));
    int idle = 0;
    for (engine::Transform* child : content->children()) {
        if (child->gameObject() == prefab || child->gameObject()->activeSelf()) continue;
        EXPECT_EQ(child->gameObject()->name(), "Item");
        ++idle;
    }
    EXPECT_GT(idle, 0);
    list->setUpdateRectItem(-1);
    EXPECT_EQ(list->GetCurrentScrollPerLineIndex(), 0) << "a negative line changes nothing";
}

TEST_F(WarpContentTest, CellPositionsAndContentSizes) {
    list->maxPerLine = 3;
    list->cellWidth = 200;
    list->cellHeight = 100;
    list->cellWidthSpace = 10;
    list->cellHeightSpace = 20;
    list->arrangement = Arrangement::Vertical;
    EXPECT_EQ(list->getLocalPositionByIndex(5), glm::vec3(2 * 210, -1 * 120, 0));
    list->Init(7);
    // Three rows: one gap fewer than rows.
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 3 * 100 + 2 * 20);
    EXPECT_FLOAT_EQ(content->sizeDelta().x, 600);
    list->arrangement = Arrangement::Horizontal;
    EXPECT_EQ(list->getLocalPositionByIndex(5), glm::vec3(1 * 210, -2 * 120, 0));
    list->Init(8);
    // Three columns: a gap after each, the trailing one included.
    EXPECT_FLOAT_EQ(content->sizeDelta().x, 3 * 200 + 3 * 10);
    list->arrangement = Arrangement::Ignore;
    EXPECT_EQ(list->getLocalPositionByIndex(5), glm::vec3(0));
}

TEST_F(WarpContentTest, AddAndDeleteKeepTheirBoundsAndRefillOnTheNextFrame) {
    list->arrangement = Arrangement::Vertical;
    list->cellHeight = 100;
    list->viewCount = 3;
    list->Init(2);
    Tick();
    fills.clear();
    list->AddItem(3);  // past the end: ignored
    EXPECT_EQ(list->ItemCount(), 2);
    // The data from index 0 on shifted: the bound views are marked, the new record is bound.
    list->AddItem(0);
    EXPECT_EQ(list->ItemCount(), 3);
    EXPECT_EQ(Bound(), Range(0, 2));
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 300);
    ASSERT_EQ(fills.size(), 1u) << "only the new record's view is filled at once";
    EXPECT_EQ(fills[0].second, 2);
    Tick();
    // Every bound view is filled again in the next press and refresh step.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[1].second, 0);
    EXPECT_EQ(fills[3].second, 2);
    fills.clear();
    list->DelItem(3);
    EXPECT_EQ(list->ItemCount(), 3);
    list->DelItem(0);
    EXPECT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(Bound(), Range(0, 1));
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 200);
    list->UpdateItem(1);
    Tick();
    EXPECT_EQ(fills.size(), 2u);
    list->ClearItems();
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_TRUE(Bound().empty());
}

TEST_F(WarpContentTest, EveryPressIsFollowedByOneRestNoticeEvenOutsideTheList) {
    int begins = 0, stops = 0;
    list->onBeginDrag = [&] { ++begins; };
    list->onStop = [&] { ++stops; };
    list->Init(3);
    Tick();
    EXPECT_EQ(stops, 0);
    engine::Input::BeginTouch(0, {1000, 700});
    TickFrames(3);
    EXPECT_EQ(begins, 1) << "only the press's first frame";
    EXPECT_EQ(stops, 0);
    engine::Input::EndTouch(0, {1000, 700});
    TickFrames(5);
    EXPECT_EQ(stops, 1);
    Tap({1000, 700});
    TickFrames(3);
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(stops, 2);
}

TEST_F(WarpContentTest, NearestChildPrefersTheEarlierSiblingOnATie) {
    Tick();  // the anchor is the content's start position
    const glm::vec3 anchor = content->position();
    prefab->transform()->SetPosition(anchor + glm::vec3(0, 500, 0));
    auto* a = AddRect("A", content->gameObject(), {0, 0}, {10, 10});
    auto* b = AddRect("B", content->gameObject(), {0, 0}, {10, 10});
    a->SetPosition(anchor + glm::vec3(-50, 0, 0));
    b->SetPosition(anchor + glm::vec3(50, 0, 0));
    Tick();
    EXPECT_EQ(list->GetCurrentLerpIndex(), 1);
    b->SetPosition(anchor + glm::vec3(49, 0, 0));
    Tick();
    EXPECT_EQ(list->GetCurrentLerpIndex(), 2);
}

TEST_F(WarpContentTest, SnapPullsTheNearestChildOntoTheAnchorAndThenRestoresInertia) {
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    Tick();
    const glm::vec3 anchor = content->position();
    list->CanLerp = true;
    prefab->transform()->SetPosition(anchor + glm::vec3(30, -20, 0));
    scroll->inertia = true;
    Tick();
    EXPECT_FALSE(scroll->inertia) << "still moving: inertia off";
    TickFrames(30);
    EXPECT_NEAR(prefab->transform()->position().x, anchor.x, 0.05f);
    EXPECT_NEAR(prefab->transform()->position().y, anchor.y, 0.05f);
    EXPECT_TRUE(scroll->inertia);
}

// Aiming in a vertical list with 100-unit rows and a 300-unit view of three rows.
TEST_F(WarpContentTest, AimsSetTheNormalizedPositionAndGuardTheirEdges) {
    list->arrangement = Arrangement::Vertical;
    list->cellHeight = 100;
    list->visibleCount = 3;
    list->viewCount = 4;
    scroll->horizontal = false;
    struct Case {
        int count;
        float contentHeight;
        const char* aim;
        int index;
        float expected;  // normalized vertical position
    };
    const Case cases[] = {
        {10, 1000, "AimAtFirstPos", 1, 1.0f},
        {10, 1000, "AimAtFirstPos", 4, 1 - 300.0f / 700.0f},
        {10, 1000, "AimAtEndPos", 6, 1 - 300.0f / 700.0f},
        {10, 1000, "AimAtCenterPos", 6, 1 - 400.0f / 700.0f},
        {10, 1000, "AimAtFirstPos", 10, 0.0f},  // clamped at the end
        {2, 1000, "AimAtEndPos", 2, 0.0f},      // fewer items than the view shows
        {3, 1000, "AimAtFirstPos", 2, 1.0f},    // no range to aim over: the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, index " << c.index);
        list->Init(c.count);
        content->SetSizeDelta({600, c.contentHeight});
        scroll->SetVerticalNormalizedPosition(0.5f);
        const std::string aim = c.aim;
        if (aim == "AimAtFirstPos") list->AimAtFirstPos(c.index);
        if (aim == "AimAtEndPos") list->AimAtEndPos(c.index);
        if (aim == "AimAtCenterPos") list->AimAtCenterPos(c.index);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.expected, 1e-4f);
        EXPECT_FALSE(std::isnan(scroll->verticalNormalizedPosition()));
    }
    list->Init(10);
    list->setUpdateRectItem(3);
    list->AimAtFirstPos(1);
    EXPECT_EQ(list->GetCurrentScrollPerLineIndex(), 0) << "the top rebinds from line 0";
    scroll->SetVerticalNormalizedPosition(0.5f);
    list->AimAtFirstPos(11);  // beyond the items: nothing
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(WarpContentTest, SetItemInViewPutsTheItemOnTheFarEdge) {
    list->arrangement = Arrangement::Vertical;
    list->cellHeight = 100;
    list->cellHeightSpace = 10;
    list->viewCount = 2;
    list->Init(10);
    list->SetItemInView(1);  // below viewCount: nothing
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    list->SetItemInView(5);
    // c = 110 * 3; moved by c + 2 * 100 + 10 - 300.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 330 + 210 - 300);
    EXPECT_EQ(list->GetCurrentScrollPerLineIndex(), 2);
}

TEST_F(WarpContentTest, AMissingReferenceIsNamedAndChangesNothing) {
    list->Init(4);
    const std::set<int> before = Bound();
    list->goItemPrefab = nullptr;
    list->Init(9);
    EXPECT_TRUE(
        log.Contains("异常:请检测<List>对象上UIWarpContent对应ScrollRect、Content、GoItemPrefab 是否存在值...."
                     "List (ScrollRect) _Content (RectTransform)_null"));
    EXPECT_EQ(list->ItemCount(), 4);
    EXPECT_EQ(Bound(), before);
}

TEST_F(WarpContentTest, DestructionGivesThePoolBack) {
    list->Init(4);
    const std::string name = list->PoolName();
    ASSERT_EQ(name, "Item" + std::to_string(list->GetInstanceID()));
    EXPECT_TRUE(qv::PoolModule::Get()->CheckPoolExist(name));
    engine::Object::Destroy(list);
    Tick();
    EXPECT_FALSE(qv::PoolModule::Get()->CheckPoolExist(name));
}

}  // namespace
}  // namespace qvtest
