// The pointer handlers, the timed displays and the drop-down helper driven from a script: card
// callbacks receive the card's parameters and dragged node, a drag object's position callback a
// Vector3, a callback field reads back as the script's function, shows and hides reach script
// functions, and drop-down changes reach the script with the index only.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"
#include "widgets/BubbleInfo.h"
#include "widgets/DropDownHelper.h"
#include "widgets/HandCards.h"
#include "widgets/PointerHandlers.h"
#include "widgets/UIDisplayOneByOne.h"
#include "widgets/UIReplaceDisplayItem.h"

namespace qvtest {
namespace {

// Each test pushes components into the script state as globals, lets a script set callbacks on
// them, then drives the components from C++ and reads the results back as text through Global().
class PointerTimedWrapTest : public BoundScriptsTest {
protected:
    // Ensure() gives the object a RectTransform before the tests add their widgets to it.
    static engine::GameObject* Rect(const char* name) {
        auto* go = engine::GameObject::Create(name);
        engine::RectTransform::Ensure(go);
        return go;
    }
};

// Callbacks append to one script string, so the final comparison checks arguments, order and
// number of calls together. DragEndFun is read back as non-nil, while OnDragStay, which the script
// leaves unset, reads as nil.
TEST_F(PointerTimedWrapTest, CardAndDragCallbacksSetByAScript) {
    auto* card = Rect("Card")->AddComponent<qv::DragHandCard>();
    auto* layer = Rect("Layer");
    auto* knob = Rect("Knob")->AddComponent<qv::MyDragObject>();
    scripts.Push("card", card);
    scripts.Push("layer", layer);
    scripts.Push("knob", knob);
    ASSERT_TRUE(state->DoString(R"(
        log = ""
        card.DragParam = 11
        card.DropParam = 12
        card.isDragY = false
        card.DragBeginFun = function(a, b, node) log = log .. "begin " .. a .. "," .. b .. " " .. node.name .. ";" end
        card.DragEndFun = function(a, b) log = log .. "end " .. a .. "," .. b .. ";" end
        card:SetParent(layer)
        knob.DragUpFunc = function(p) log = log .. string.format("up %.0f;", p.y) end
        same = card.DragEndFun ~= nil
        plain = card.OnDragStay
    )"));
    EXPECT_FALSE(card->isDragY);
    EXPECT_EQ(Global("same"), "true");
    EXPECT_EQ(Global("plain"), "nil");
    // The handlers are called directly with a hand-made event, so no event system is passed in.
    // The same event serves both objects, which means the knob's drag begins at the card's last
    // position, (20, 10).
    engine::PointerEventData e(nullptr);
    e.position = {10, 10};
    card->OnBeginDrag(e);
    e.position = {20, 10};
    card->OnDrag(e);
    card->OnEndDrag(e);
    knob->OnBeginDrag(e);
    knob->OnDrag(e);
    knob->OnDrag(e);  // the second move starts from the kept height
    knob->OnEndDrag(e);
    // The node given to the begin callback is the copy, "Card(Clone)", not the card itself. "up"
    // appears once although OnDrag ran twice, so the position is reported at the end of the drag.
    EXPECT_EQ(Global("log"), "begin 11,12 Card(Clone);end 11,12;up 60;");
}

// The script passes shown to ForceHide() right after AddOne(), so OnShowNext has to run inside
// AddOne(). The drop-down callback takes a variable argument list and logs its length, so "changed
// 1:1" reads as one argument with the value 1.
TEST_F(PointerTimedWrapTest, TimedDisplaysAndTheDropDownTalkToScripts) {
    auto* item = Rect("Item");
    // The item serves as the prefab, and the object shown is its copy, hence "Item(Clone)" in the
    // log.
    item->SetActive(false);
    auto* host = Rect("Host");
    auto* replace = host->AddComponent<qv::UIReplaceDisplayItem>();
    auto* dropObject = Rect("Drop");
    dropObject->AddComponent<engine::Dropdown>();
    auto* helper = dropObject->AddComponent<qv::DropDownHelper>();
    scripts.Push("replace", replace);
    scripts.Push("item", item);
    scripts.Push("helper", helper);
    ASSERT_TRUE(state->DoString(R"(
        log = ""
        replace.MaxCount = 1
        replace.RemainSeconds = 5
        replace.Prefab = item
        replace.OnShowNext = function(go) log = log .. "show " .. go.name .. ";" shown = go end
        replace.OnHide = function(go) log = log .. "hide;" end
        replace:AddOne()
        replace:ForceHide(shown)
        helper.OnOptionsChanged = function(...) log = log .. "changed " .. select("#", ...) .. ":" .. (...) .. ";" end
        helper:AddOption("a", true, false)
        helper:AddOption("b", false, true)
    )"));
    Tick();  // the helper starts listening
    // Indexes start at 0, so 1 selects "b", the second option added. The log holds a single
    // change, so adding the two options reported none.
    ASSERT_TRUE(state->DoString("helper:SetValue(1) value = helper:GetDropDownValue()"));
    EXPECT_EQ(Global("log"), "show Item(Clone);hide;changed 1:1;");
    EXPECT_EQ(Global("value"), "1");
    // The one item asked for was shown at once, within MaxCount = 1, so nothing is left waiting.
    EXPECT_EQ(replace->pendingCount(), 0);
}

// Covers instance fields, methods and the static members reached through the BubbleInfo table. The
// script reads the root's name before it hides the root, and a failing script prints the log
// lines.
TEST_F(PointerTimedWrapTest, ABubbleIsSetUpFromAScript) {
    auto* npc = engine::GameObject::Create("Npc");
    auto* bubble = npc->AddComponent<qv::BubbleInfo>();
    auto* mark = engine::GameObject::Create("Mark");
    scripts.Push("bubble", bubble);
    scripts.Push("mark", mark);
    ASSERT_TRUE(state->DoString(R"(
        bubble.EBubbleType = BubbbleTypeEnum.BUBBLE_WORD
        bubble.UIOffset = Vector3(0, 2, 0)
        bubble.CheckCameraCanViewLength = 30
        bubble:SetText("Hi", "there")
        bubble:SetCustomTrans(mark.transform)
        bubble:SetTitleGray(true)
        title = bubble.m_Title
        root = BubbleInfo.UICanvas_3D_Obj.name
        BubbleInfo.SetUICanvas3DObjShow(false)
        panel = bubble.UIRootObj
    )")) << testing::PrintToString(log.Lines());
    EXPECT_EQ(bubble->EBubbleType, qv::BubbbleTypeEnum::BUBBLE_WORD);
    EXPECT_EQ(bubble->UIOffset, glm::vec3(0, 2, 0));
    EXPECT_FLOAT_EQ(bubble->CheckCameraCanViewLength, 30.0f);
    EXPECT_EQ(bubble->m_Message, "there");
    // SetCustomTrans() makes the bubble follow the mark instead of the object that carries it.
    EXPECT_EQ(bubble->FollowedNode(), mark->transform());
    EXPECT_EQ(Global("title"), "Hi");
    EXPECT_EQ(Global("root"), "3DGUIRoot");
    EXPECT_EQ(Global("panel"), "nil");  // no template loaded here
    // The root's visibility is static: the script switched it off through the class table, and it
    // is read here without an instance.
    EXPECT_FALSE(qv::BubbleInfo::UICanvas3DShow());
}

}  // namespace
}  // namespace qvtest
