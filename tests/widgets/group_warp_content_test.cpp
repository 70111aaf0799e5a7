// The grouped recycling list: which headers and items hold views as the content scrolls, the
// pinned header pushed out by the end of its group, group lookups, adding and removing items
// (open heights kept current), two lists on the same templates with one destroyed, and the
// missing-reference message.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/ScrollRect.h"
#include "resources/PoolCtrl.h"
#include "resources/PoolModule.h"
#include "tests/engine/ui_test_fixture.h"
#include "widgets/UIGroupWarpContent.h"

namespace qvtest {
namespace {

using qv::GroupItemData;
using qv::UIGroupWarpContent;

// Lists of headers 50 high and items 100 high without gaps, in a 400 × 200 view.
class GroupWarpContentTest : public UITest {
protected:
    struct Built {
        UIGroupWarpContent* list;
        engine::RectTransform* content;
    };
    // Builds a list under the canvas with a scroll view and its content. Lists built in one test
    // share the two templates and the fills log, which is how a test puts two users on one pool.
    // Init is left to the caller, so a test can still take a reference away or swap the callback
    // first.
    Built MakeList(const char* name) {
        auto* listRect = AddRect(name, canvasObject, {0, 0}, {400, 200});
        auto* scroll = listRect->gameObject()->AddComponent<engine::ScrollRect>();
        auto* content = AddRect("Content", listRect->gameObject(), {0, 0}, {400, 200});
        // With anchors and pivot at the top left, the content's anchored y equals the distance
        // scrolled down, which ScrollTo relies on, and a change of height moves its bottom edge
        // alone.
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        scroll->content = content;
        // Unrestricted movement keeps the scroll view from pulling the content back. With 400 of
        // content in a 200 view a clamped one would stop at 200, and the offsets 320 and 360 used
        // below could not be held.
        scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
        if (!itemPrefab) {
            itemPrefab = AddRect("Item", canvasObject, {0, 0}, {400, 100})->gameObject();
            itemPrefab->SetActive(false);
            headerPrefab = AddRect("Header", canvasObject, {0, 0}, {400, 50})->gameObject();
            headerPrefab->SetActive(false);
        }
        auto* list = listRect->gameObject()->AddComponent<UIGroupWarpContent>();
        list->scrollRect = scroll;
        list->content = content;
        list->goItemPrefab = itemPrefab;
        list->goHeaderPrefab = headerPrefab;
        list->headerHeight = 50;
        list->cellHeight = 100;
        list->onInitializeItem = [this](engine::GameObject*, const std::string& n, int32_t index, bool open) {
            fills.push_back(n + std::to_string(index) + (open ? "+" : ""));
        };
        return {list, content};
    }
    // "H0", "I3" ... of the records holding views.
    static std::set<std::string> Bound(const UIGroupWarpContent* list) {
        // Item indices run over all groups, so a label names one record: with counts 3 and 2 the
        // second group's items are I3 and I4.
        std::set<std::string> out;
        for (const GroupItemData& h : list->Headers()) {
            if (h.ItemPoolCtrl) out.insert("H" + std::to_string(h.Index));
            if (h.ChildItemList)
                for (const GroupItemData& i : *h.ChildItemList)
                    if (i.ItemPoolCtrl) out.insert("I" + std::to_string(i.Index));
        }
        return out;
    }
    // Distance of a record's view below the content's top; local y grows upwards, hence the sign.
    // The record must hold a view, so the caller checks ItemPoolCtrl first.
    static float Offset(const GroupItemData& r) {
        return -UIGroupWarpContent::ViewOf(r)->transform()->localPosition().y;
    }
    void ScrollTo(engine::RectTransform* content, float y) {
        content->SetAnchoredPosition({0, y});
        Tick();
    }

    engine::GameObject* itemPrefab = nullptr;
    engine::GameObject* headerPrefab = nullptr;
    std::vector<std::string> fills;
};

TEST_F(GroupWarpContentTest, PinnedHeaderIsPushedOutByTheEndOfItsGroup) {
    auto [list, content] = MakeList("List");
    list->Init({3, 2});
    EXPECT_EQ(Bound(list), (std::set<std::string>{"H0", "H1"})) << "groups start closed";
    EXPECT_EQ(content->sizeDelta().y, 100);
    list->ClickHeader(0);
    EXPECT_FLOAT_EQ(list->Headers()[0].BoundY(), 350);
    EXPECT_EQ(content->sizeDelta().y, 400);
    // Header 0 at 0, items 0..2 at 50, 150, 250, header 1 at 350 (below the 200 view).
    EXPECT_EQ(Bound(list), (std::set<std::string>{"H0", "I0", "I1"}));
    Tick();  // the scroll view's first frame only records where the content is

    struct Case {
        float scroll;
        bool headerBound;
        float headerOffset;
        std::set<std::string> bound;
    };
    // The header sits at the scroll offset until its bottom would pass its group's end at 350, so
    // its offset is the smaller of the scroll and 350 - 50 = 300. At 320 that gives 300, and the
    // view from 320 to 520 meets item 2 (250 to 350) and header 1 (350 to 400). At 360 the whole
    // group is above the view. The cases share one list and run in this order, so the last one
    // also shows released views coming back.
    const Case cases[] = {
        {120, true, 120, {"H0", "I0", "I1", "I2"}},  // pinned at the view's top
        {320, true, 300, {"H0", "I2", "H1"}},        // pushed up by the group's end
        {360, false, 0, {"H1"}},
        {0, true, 0, {"H0", "I0", "I1"}},
    };
    for (const Case& c : cases) {
        ScrollTo(content, c.scroll);
        EXPECT_EQ(Bound(list), c.bound) << c.scroll;
        const GroupItemData& h0 = list->Headers()[0];
        ASSERT_EQ(h0.ItemPoolCtrl != nullptr, c.headerBound) << c.scroll;
        if (c.headerBound) {
            EXPECT_FLOAT_EQ(Offset(h0), c.headerOffset) << c.scroll;
        }
    }
    // Closing gives the items' views back in the same pass.
    fills.clear();
    list->ClickHeader(0);
    EXPECT_EQ(Bound(list), (std::set<std::string>{"H0", "H1"}));
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.front(), "Header0") << "the header is filled again with its new state";
}

TEST_F(GroupWarpContentTest, LookupsChangesAndOpenHeights) {
    auto [list, content] = MakeList("List");
    EXPECT_EQ(list->GetItemGroupId(0), -1) << "no counts yet";
    list->Init({2, 3, 0});
    struct Lookup {
        int index, group, inGroup;
    };
    // Groups of 2, 3 and 0 items own the indices 0 to 1, 2 to 4 and none, so 4 is the third item
    // of group 1 and 5 is past the end. A negative index is answered with group 0, while its place
    // in the group is the index itself.
    const Lookup lookups[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {4, 1, 2}, {5, -1, -1}, {-1, 0, -1}};
    for (const Lookup& l : lookups) {
        EXPECT_EQ(list->GetItemGroupId(l.index), l.group) << l.index;
        EXPECT_EQ(list->GetItemIndexInGroup(l.index), l.index < 0 ? l.index : l.inGroup) << l.index;
    }
    EXPECT_EQ(list->GetGroupCount(1), 3);
    EXPECT_EQ(list->GetGroupCount(3), -1);

    list->ClickHeader(1);
    ASSERT_FLOAT_EQ(list->Headers()[1].BoundY(), 350);
    list->AddItem(1, 2);
    EXPECT_EQ(list->GetGroupCount(1), 5);
    EXPECT_FLOAT_EQ(list->Headers()[1].BoundY(), 550) << "an open group's height follows its items";
    EXPECT_EQ(list->Headers()[2].ChildItemList->size(), 0u);
    list->DelItem(1, 9);
    EXPECT_EQ(list->GetGroupCount(1), 5) << "more than the group holds: nothing";
    list->DelItem(1, 4);
    EXPECT_FLOAT_EQ(list->Headers()[1].BoundY(), 150);
    // Three groups (0 to 2) and three items (0 to 2) exist at this point. Had the call added an
    // item, index 3 would belong to a group.
    list->AddItem(3, 1);
    EXPECT_EQ(list->GetItemGroupId(3), -1) << "a group number equal to the count adds nothing";
    list->AddHeader(2);
    ASSERT_EQ(list->Headers().size(), 4u);
    EXPECT_TRUE(list->Headers()[3].IsOpen());
    EXPECT_FLOAT_EQ(list->Headers()[3].BoundY(), 250);
    // Items are renumbered over all groups: 2 + 1 + 0, then the new group's two.
    EXPECT_EQ((*list->Headers()[3].ChildItemList)[1].Index, 4);
    // BoundY keeps the closed height of 50 although the group now counts as open; ClickHeader, by
    // contrast, changes the height along with the state.
    list->SetGroupOpen(0, true);
    EXPECT_FLOAT_EQ(list->Headers()[0].BoundY(), 50) << "SetGroupOpen changes the state alone";

    // A second Init closes every group again.
    list->Init({1});
    EXPECT_EQ(list->Headers().size(), 1u);
    EXPECT_FALSE(list->Headers()[0].IsOpen());
    EXPECT_EQ(Bound(list), (std::set<std::string>{"H0"}));
}

TEST_F(GroupWarpContentTest, SharedPoolsOutliveOneOfTwoLists) {
    auto first = MakeList("First");
    auto second = MakeList("Second");
    first.list->Init({2});
    second.list->Init({2});
    first.list->ClickHeader(0);
    second.list->ClickHeader(0);
    // Pools are looked up by the template's name and count the lists that use them, so two lists
    // on the same templates give a count of 2.
    qv::PoolModule* pools = qv::PoolModule::Get();
    EXPECT_EQ(pools->UseCount("Item"), 2);
    EXPECT_EQ(pools->UseCount("Header"), 2);
    ASSERT_EQ(Bound(second.list), (std::set<std::string>{"H0", "I0", "I1"}));
    engine::GameObject* kept = UIGroupWarpContent::ViewOf((*second.list->Headers()[0].ChildItemList)[0]);

    engine::Object::DestroyImmediate(first.list->gameObject());
    EXPECT_TRUE(pools->CheckPoolExist("Item"));
    EXPECT_EQ(pools->UseCount("Item"), 1);
    // A Ref tests as false once its object is destroyed, so it can tell whether the first list
    // took this view with it; the raw pointer could not.
    engine::Ref<engine::GameObject> view(kept);
    ASSERT_TRUE(view) << "the other list's views stay";
    EXPECT_TRUE(view->activeSelf());
    // Makes the surviving list work through a scroll after the other is gone. The view from 10 to
    // 210 still meets the same header and items.
    ScrollTo(second.content, 10);
    EXPECT_EQ(Bound(second.list), (std::set<std::string>{"H0", "I0", "I1"}));

    engine::Object::DestroyImmediate(second.list->gameObject());
    EXPECT_FALSE(pools->CheckPoolExist("Item")) << "cleared with its last user";
    EXPECT_FALSE(pools->CheckPoolExist("Header"));
}

TEST_F(GroupWarpContentTest, MissingReferencesAreReportedAndEmptyCountsMakeNothing) {
    auto [list, content] = MakeList("List");
    list->Init({});
    EXPECT_FALSE(qv::PoolModule::Get()->CheckPoolExist("Item")) << "empty counts create no pools";
    list->goHeaderPrefab = nullptr;
    // The counts are valid this time, so the missing header template alone stops Init before it
    // makes records; the message prints null in its place.
    list->Init({1});
    EXPECT_TRUE(
        log.Contains("异常:请检测<List>对象上UIGroupWarpContent对应ScrollRect、Content、GoItemPrefab、"
                     "GoHeaderPrefab 是否存在值....List (ScrollRect) _Content (RectTransform)_Item "
                     "(GameObject)_null"))
        << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(list->Headers().empty());
}

TEST_F(GroupWarpContentTest, FillCallbacksCannotChangeTheGroups) {
    auto [list, content] = MakeList("List");
    // The init capture copies the pointer, since a structured binding cannot be captured by name
    // before C++20. Init fills the new header and so enters this callback while still at work; the
    // refused call leaves the one header.
    list->onInitializeItem = [l = list](engine::GameObject*, const std::string&, int32_t, bool) { l->AddHeader(1); };
    list->Init({1});
    EXPECT_EQ(list->Headers().size(), 1u);
    EXPECT_TRUE(log.Contains("[UIGroupWarpContent] AddHeader ignored inside a fill call on List"));
}

}  // namespace
}  // namespace qvtest
