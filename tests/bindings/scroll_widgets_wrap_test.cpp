// The scroll widgets driven from a script: the grid list's fill through a self table and without
// one, its press call that never gets the self table, the item maker's four-argument calls and
// its error for a missing child, the drag callbacks set by a script.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"
#include "widgets/PageScrollTool.h"
#include "widgets/PrefabHelper.h"
#include "widgets/ReScrollRect.h"
#include "widgets/UIDiffSizeWarpContent.h"
#include "widgets/UIRingWrapContent.h"
#include "widgets/UIWarpContent.h"

namespace qvtest {
namespace {

// The base class supplies the Lua state. Objects pushed under a name become script globals, and
// Global evaluates a Lua expression, not just a name, and gives its value as text, which is why
// numbers and booleans are compared as strings below.
class ScrollWidgetsWrapTest : public BoundScriptsTest {
protected:
    // Ensure has to run before transform() is used, since the tests cast that transform to
    // RectTransform. With a null parent the object stays at the root.
    static engine::GameObject* Rect(const char* name, engine::GameObject* parent) {
        auto* go = engine::GameObject::Create(name);
        engine::RectTransform::Ensure(go);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
};

TEST_F(ScrollWidgetsWrapTest, GridListCallsWithAndWithoutTheSelfTable) {
    auto* listObject = Rect("List", nullptr);
    auto* scroll = listObject->AddComponent<engine::ScrollRect>();
    auto* content = Rect("Content", listObject);
    scroll->content = dynamic_cast<engine::RectTransform*>(content->transform());
    auto* prefab = Rect("Cell", content);
    prefab->SetActive(false);
    auto* list = listObject->AddComponent<qv::UIWarpContent>();
    list->scrollRect = scroll;
    list->content = scroll->content;
    list->goItemPrefab = prefab;
    list->arrangement = qv::UIWarpContent::Arrangement::Vertical;
    list->viewCount = 2;
    // Only the list is handed over; its scroll rect, content, prefab and view count are set
    // natively beforehand, so the script can go straight to Init.
    scripts.Push("list", list);
    // One callback serves both call forms. Without a self table it gets view and index, so c is
    // nil; after AddInitFunction it gets the table, the view and the index. The press and stop
    // handlers record select("#", ...), which counts nil arguments too, so "press0" means that
    // nothing at all was passed.
    ASSERT_TRUE(state->DoString(R"(
        log = ""
        list.maxPerLine = 2
        list.onInitializeItemLua = function(a, b, c)
            if c == nil then log = log .. "plain:" .. a.name .. "=" .. b .. ";"
            else log = log .. a.tag .. ":" .. b.name .. "=" .. c .. ";" end
        end
        list.onBeginDragLua = function(...) log = log .. "press" .. select("#", ...) .. ";" end
        list.onStopLua = function(...) log = log .. "stop" .. select("#", ...) .. ";" end
        list:Init(3)
        first = list.GetCurrentScrollPerLineIndex
        list:AddInitFunction({ tag = "self" })
        list:Refresh()
    )"));
    // Three plain fills from Init(3), then a single round with the self table: AddInitFunction and
    // Refresh together fill each item once, not twice.
    EXPECT_EQ(Global("log"), "plain:Cell0=0;plain:Cell1=1;plain:Cell2=2;self:Cell0=0;self:Cell1=1;self:Cell2=2;");
    EXPECT_EQ(Global("first"), "0");
    // Starts a fresh log, so the next expectation holds only what the touch and the frames cause.
    ASSERT_TRUE(state->DoString("log = ''"));
    // The touch is held across one Tick, so press and release fall into different frames. Although
    // a self table is bound by now, the press handler still gets no argument, while the stop
    // handler gets one.
    engine::Input::BeginTouch(0, {5, 5});
    Tick();
    engine::Input::EndTouch(0, {5, 5});
    TickFrames(3);
    // The first frame also refills every bound view, as a new list always does once.
    EXPECT_EQ(Global("log"), "press0;self:Cell0=0;self:Cell1=1;self:Cell2=2;stop1;");
}

TEST_F(ScrollWidgetsWrapTest, PrefabHelperPassesSelfItemIndexAndTagAndRaisesForAMissingChild) {
    auto* holder = Rect("Holder", nullptr);
    auto* helper = holder->AddComponent<qv::PrefabHelper>();
    // The clones made from this object are named "Item(Clone)", which is the name the log shows
    // for both of them.
    helper->prefabObj = Rect("Item", nullptr);
    scripts.Push("helper", helper);
    // CheckAndCreateObjs(2, 7) makes the items 0 and 1 with tag 7. UpdateItem(1) is given no tag,
    // yet its call reports 7 again, so the helper keeps the tag from the creating call. Index 5
    // lies past the two items; pcall catches the error, which lets the chunk itself succeed.
    ASSERT_TRUE(state->DoString(R"(
        calls = ""
        helper.onInitializeItemLua = function(self, item, index, tag)
            calls = calls .. self.name .. "/" .. item.name .. "/" .. index .. "/" .. tag .. ";"
        end
        helper:SetSelf({ name = "panel" })
        helper:CheckAndCreateObjs(2, 7)
        helper:UpdateItem(1)
        ok, err = pcall(function() helper:UpdateItem(5) end)
    )"));
    EXPECT_EQ(Global("calls"), "panel/Item(Clone)/0/7;panel/Item(Clone)/1/7;panel/Item(Clone)/1/7;");
    EXPECT_EQ(Global("ok"), "false");
    // Compared as a substring, which leaves room for the script position Lua may put in front of
    // the message.
    EXPECT_NE(Global("err").find("no child at index 5"), std::string::npos);
}

TEST_F(ScrollWidgetsWrapTest, DragCallbacksSetByAScriptRun) {
    auto* view = Rect("View", nullptr);
    auto* scroll = view->AddComponent<qv::ReScrollRect>();
    scripts.Push("scroll", scroll);
    ASSERT_TRUE(state->DoString(R"(
        seen = ""
        scroll.OnPointerUp = function() seen = seen .. "up;" end
        scroll.OnPointerUpWithParam = function(e) seen = seen .. "upWith:" .. e.position.y .. ";" end
    )"));
    // The event is built by hand and given straight to OnEndDrag, so no input or frame is
    // involved. Both handlers run for the one call, the one without a parameter first.
    engine::PointerEventData e(nullptr);
    e.position = {3, 42};
    scroll->OnEndDrag(e);
    EXPECT_EQ(Global("seen"), "up;upWith:42;");
    // Read back after it ran, the field gives nil, so a script cannot count on fetching its
    // handler from there.
    EXPECT_EQ(Global("scroll.OnPointerUp"), "nil");
}

// The scripts answer a history request by queuing items; the batch arrives after the pause with
// the self table first in every call.
TEST_F(ScrollWidgetsWrapTest, VariableSizeListAsksTheScriptsForHistoryThroughTheSelfTable) {
    auto* listObject = Rect("Notes", nullptr);
    // The view is 300 high while the four records add up to 4 x 100 = 400, so the content is
    // taller than what is shown.
    dynamic_cast<engine::RectTransform*>(listObject->transform())->SetSizeDelta({400, 300});
    auto* scroll = listObject->AddComponent<qv::ReScrollRect>();
    auto* content = Rect("Content", listObject);
    scroll->content = dynamic_cast<engine::RectTransform*>(content->transform());
    auto* bar = Rect("Bar", nullptr)->AddComponent<engine::Scrollbar>();
    scroll->SetVerticalScrollbar(bar);
    auto* prefab = Rect("Note", listObject);
    prefab->SetActive(false);
    auto* list = listObject->AddComponent<qv::UIDiffSizeWarpContent>();
    list->itemPrefab = prefab;
    scripts.Push("list", list);
    // AddItem is used in two ways: the loop passes an index and a size and the records are filled
    // right away, whereas the history handler adds a third argument and its record is held back
    // for the batch.
    ASSERT_TRUE(state->DoString(R"(
        log = ""
        panel = { name = "chat" }
        list:SetSelf(panel)
        list.needMoveTop = false
        list.onInitializeItemLua = function(self, view, index) log = log .. self.name .. ":fill" .. index .. ";" end
        list.onLoadHistoryItemLua = function(self)
            log = log .. self.name .. ":ask;"
            list:AddItem(0, Vector2(400, 30), 0)
        end
        list.onHistoryAddLua = function(self) log = log .. self.name .. ":added" .. #list.lstData .. ";" end
        for i = 0, 3 do list:AddItem(i, Vector2(400, 100)) end
    )"));
    // Moves the bar to its end without raising its change callback, so the history request can
    // only come from the OnEndDrag below.
    bar->SetValueWithoutNotify(1);
    engine::PointerEventData e(nullptr);
    scroll->OnEndDrag(e);
    // Fifteen frames of 0.02 make 0.3 seconds, long enough for the pause before the batch to run
    // out.
    TickFrames(15, 0.02);
    // The four fills come from the loop and the ask from the end of the drag. The list then
    // reports 4 + 1 = 5 records, and only the new one is filled, as index 0; the older views are
    // not filled again.
    EXPECT_EQ(Global("log"), "chat:fill0;chat:fill1;chat:fill2;chat:fill3;chat:ask;chat:added5;chat:fill0;");
    // The script's second record is the old first one, renumbered behind the batch.
    EXPECT_EQ(Global("list.lstData[2].index"), "1");
}

// During a glide the indicators are redrawn on every frame, the target's page alone selected;
// a click on a page that does not exist raises in the script.
TEST_F(ScrollWidgetsWrapTest, PagerRedrawsItsIndicatorsEveryGlideFrame) {
    auto* view = Rect("Pages", nullptr);
    auto* scroll = view->AddComponent<qv::ReScrollRect>();
    auto* bar = Rect("Bar", nullptr)->AddComponent<engine::Scrollbar>();
    scroll->SetHorizontalScrollbar(bar);
    auto* pager = view->AddComponent<qv::PageScrollTool>();
    pager->bottomParent = Rect("Dots", nullptr)->transform();
    pager->bottomPrefab = Rect("Dot", nullptr);
    scripts.Push("pager", pager);
    // "calls or 0" covers redraws during InitPages, before the counter exists; it is then set to 0
    // so only the clicks count. Pages are numbered from 0, so 2 is the last of three and 3 raises.
    // The count stays at 3 afterwards, which shows that the refused click redraws nothing.
    ASSERT_TRUE(state->DoString(R"(
        shown = {}
        made = ""
        pager.onInitBottomItemLua = function(dot, page) made = made .. page end
        pager.OnShowBottomItemLua = function(dot, page, selected)
            if selected then shown[#shown + 1] = page end
            calls = (calls or 0) + 1
        end
        pager:InitPages(3)
        calls = 0
        pager:OnBottomClick(2)
        ok, err = pcall(function() pager:OnBottomClick(3) end)
    )"));
    EXPECT_EQ(Global("made"), "012");
    EXPECT_EQ(Global("calls"), "3") << "the click redraws the three indicators once";
    EXPECT_EQ(Global("ok"), "false");
    EXPECT_NE(Global("err").find("no page 3"), std::string::npos);
    ASSERT_TRUE(state->DoString("calls = 0"));
    // The glide has to last at least these four frames; if it ended sooner, fewer than 4 x 3 = 12
    // redraws would be counted.
    TickFrames(4);
    EXPECT_EQ(Global("calls"), "12") << "three indicators on each of four frames";
    EXPECT_EQ(Global("shown[#shown]"), "2");
}

// The ring list passes its self field first even when it is unset.
TEST_F(ScrollWidgetsWrapTest, RingListPassesItsSelfFieldEvenWhenNil) {
    auto* go = Rect("Ring", nullptr);
    auto* ring = go->AddComponent<qv::UIRingWrapContent>();
    ring->m_Content = dynamic_cast<engine::RectTransform*>(Rect("Content", go)->transform());
    auto* prefab = Rect("Slot", nullptr);
    prefab->SetActive(false);
    ring->m_ItemPrefab = prefab;
    scripts.Push("ring", ring);
    // "self and self.name" lets the handler run with a nil self and log it as "nil".
    // UpdateItemData counts from 1 while the handler's index counts from 0, so UpdateItemData(2)
    // reports Slot1=1.
    ASSERT_TRUE(state->DoString(R"(
        seen = ""
        ring.OneItemAngle = 30
        ring.ViewItemNum = 2
        ring.onInitializeItemLua = function(self, view, index)
            seen = seen .. tostring(self and self.name) .. ":" .. view.name .. "=" .. index .. ";"
        end
        ring:InitItem(2)
        ring.onInitializeItemLuaSelf = { name = "wheel" }
        ring:UpdateItemData(2)
        ring:UpdateItemData(1, function(self, view, index) seen = seen .. "action:" .. self.name .. index .. ";" end)
        ring:UpdateItemData(3)
    )"));
    // InitItem gives the two nil entries, and the self table set afterwards shows up in the next
    // call. A function passed to UpdateItemData runs in place of the stored handler, and item 3,
    // past the two that exist, leaves no entry and raises nothing.
    EXPECT_EQ(Global("seen"), "nil:Slot0=0;nil:Slot1=1;wheel:Slot1=1;action:wheel0;");
}

}  // namespace
}  // namespace qvtest
