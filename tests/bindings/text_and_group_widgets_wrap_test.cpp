// Widgets driven from a script: image digits by number and by text with the glyph template read
// back, ShrinkText's line count, the grouped list's fill with and without the self table and its
// lookups, the cycling carousel's steps, and the arrow buttons' fields set from a script.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"
#include "widgets/EnhancedScrollView.h"
#include "widgets/EnhancedScrollView2D.h"
#include "widgets/ShrinkText.h"
#include "widgets/UIGroupWarpContent.h"
#include "widgets/UIImageText.h"
#include "widgets/UI_ScrollerCtrl.h"

namespace qvtest {
namespace {

class TextAndGroupWidgetsWrapTest : public BoundScriptsTest {
protected:
    // Sets the size before parenting, 100 by 100 unless the test gives another. A null parent
    // leaves the object at the root.
    static engine::GameObject* Rect(const char* name, engine::GameObject* parent, glm::vec2 size = {100, 100}) {
        auto* go = engine::GameObject::Create(name);
        auto* rt = engine::RectTransform::Ensure(go);
        rt->SetSizeDelta(size);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
};

TEST_F(TextAndGroupWidgetsWrapTest, ImageDigitsAndShrinkTextLines) {
    auto* digits = Rect("Digits", nullptr)->AddComponent<qv::UIImageText>();
    // Creates the glyph object that the script later reads back as RawImg, under the name "Num".
    digits->CreateGlyphTemplate();
    auto* label = Rect("Label", nullptr, {400, 100})->AddComponent<qv::ShrinkText>();
    label->SetFont(engine::Font::CreateFixed());
    label->SetText("one\ntwo\nthree");
    // Rebuilt by hand, because this test runs no frames before the script reads VisibleLines; the
    // two line breaks in the text make three lines.
    label->Rebuild();
    scripts.Push("digits", digits);
    scripts.Push("label", label);
    // The number 123 needs three glyphs and the text "45" only two. The spare image is switched
    // off and kept, which is why the list still has three entries below with the last one
    // inactive.
    ASSERT_TRUE(state->DoString(R"(
        digits:SetValue(123)
        digits:SetValue("45")
        template = digits.RawImg
        digits:SetSprite(7)
        lines = label.VisibleLines
    )")) << ::testing::PrintToString(log.Lines());
    // Fatal, because the next checks index up to the third image.
    ASSERT_EQ(digits->glyphImages().size(), 3u);
    EXPECT_TRUE(digits->glyphImages()[1]->gameObject()->activeSelf());
    EXPECT_FALSE(digits->glyphImages()[2]->gameObject()->activeSelf()) << "the text form showed two glyphs";
    EXPECT_EQ(Global("template.gameObject.name"), "Num");
    EXPECT_EQ(Global("lines"), "3");
    EXPECT_FALSE(state->DoString("digits:SetValue(true)")) << "neither a number nor a text";
}

TEST_F(TextAndGroupWidgetsWrapTest, GroupedListFillsThroughTheSelfTableAndAnswersLookups) {
    auto* listObject = Rect("Groups", nullptr, {400, 200});
    auto* scroll = listObject->AddComponent<engine::ScrollRect>();
    auto* content = Rect("Content", listObject, {400, 200});
    scroll->content = dynamic_cast<engine::RectTransform*>(content->transform());
    auto* item = Rect("Row", nullptr);
    item->SetActive(false);
    auto* header = Rect("Title", nullptr);
    header->SetActive(false);
    auto* list = listObject->AddComponent<qv::UIGroupWarpContent>();
    list->scrollRect = scroll;
    list->content = scroll->content;
    list->goItemPrefab = item;
    list->goHeaderPrefab = header;
    scripts.Push("list", list);
    // Init({2, 1}) makes two groups, and the rows are numbered across both: 0 and 1 belong to
    // group 0, 2 to group 1. The handler is replaced right after AddInitFunction because from then
    // on the self table comes first and shifts every other argument by one place.
    ASSERT_TRUE(state->DoString(R"(
        log = ""
        list.headerHeight = 40
        list.cellHeight = 60
        list.onInitializeItemLua = function(view, name, index, open)
            log = log .. name .. index .. tostring(open) .. ";"
        end
        list:Init({2, 1})
        list:AddInitFunction({ tag = "p" })
        list.onInitializeItemLua = function(self, view, name, index, open)
            log = log .. self.tag .. ":" .. name .. index .. ";"
        end
        list:ClickHeader(1)
        group = list:GetItemGroupId(2)
        inGroup = list:GetItemIndexInGroup(1)
        count = list:GetGroupCount(0)
        height = list.headerHeight
    )")) << ::testing::PrintToString(log.Lines());
    // Both groups start closed, so Init fills the two headers and no rows. ClickHeader(1) fills
    // that header again and its only row, which carries the running number 2 and not its place 0
    // within the group.
    EXPECT_EQ(Global("log"), "Title0false;Title1false;p:Title1;p:Row2;");
    EXPECT_EQ(Global("group"), "1");
    // Row 1 is the second row of group 0, so its place within the group is also 1.
    EXPECT_EQ(Global("inGroup"), "1");
    EXPECT_EQ(Global("count"), "2");
    EXPECT_EQ(Global("height"), "40");
}

TEST_F(TextAndGroupWidgetsWrapTest, CarouselStepsAndArrowFieldsFromAScript) {
    auto* root = Rect("Carousel", nullptr);
    // The five slots are made before the component is added to their parent, and their names
    // identify them in the script's log.
    for (const char* name : {"a", "b", "c", "d", "e"}) Rect(name, root);
    auto* carousel = root->AddComponent<qv::EnhancedScrollView2D>();
    auto* arrows = Rect("Scroller", nullptr)->AddComponent<qv::UI_ScrollerCtrl>();
    auto* left = Rect("Left", nullptr)->AddComponent<engine::Button>();
    scripts.Push("carousel", carousel);
    scripts.Push("arrows", arrows);
    scripts.Push("left", left);
    // GetMoveFlag is read directly after the click, with no frame in between, so it shows a step
    // that has begun and not yet finished. The last two assignments write native fields from Lua,
    // one an object reference and one a number.
    ASSERT_TRUE(state->DoString(R"(
        log = ""
        carousel.onInitializeItemLua = function(slot, index) log = log .. slot.name .. index .. ";" end
        carousel:InitItems(8)
        carousel:OnButtonClicked(ViewMoveType.Positive)
        moving = carousel:GetMoveFlag()
        arrows.button_L = left
        arrows.move_offset = 120
    )")) << ::testing::PrintToString(log.Lines());
    // Each entry is a slot's name followed by the item index it was given; slot "e" gets no fill
    // in this sequence.
    EXPECT_EQ(Global("log"), "b2;c1;d0;a3;");
    EXPECT_EQ(Global("moving"), "true");
    // Compares pointers, so the field must refer to the very button pushed as "left".
    EXPECT_EQ(arrows->button_L.get(), left);
    EXPECT_FLOAT_EQ(arrows->move_offset, 120);
}

TEST_F(TextAndGroupWidgetsWrapTest, ItemCarouselRaisesForUnknownNamesAndReportsTheCentre) {
    auto* cameraObject = engine::GameObject::Create("Main");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    auto* root = engine::GameObject::Create("Ring");
    for (const char* name : {"p0", "p1", "p2"}) {
        auto* item = engine::GameObject::Create(name);
        item->transform()->SetParent(root->transform(), false);
    }
    // Children are addressed by the order they were parented, so child 1 is p1. It gets the
    // smallest depth, 1, against 5 for p0 and 9 for p2.
    root->transform()->GetChild(1)->SetPosition({0, 0, 1});
    root->transform()->GetChild(0)->SetPosition({0, 0, 5});
    root->transform()->GetChild(2)->SetPosition({0, 0, 9});
    scripts.Push("ring", root->AddComponent<qv::EnhancedScrollView>());
    // The unknown names are tried inside pcall, so each error is kept for the checks below and the
    // chunk goes on. CenterFunc is set only after the failed InitScroll, so the log covers just
    // the valid setup and the slide.
    ASSERT_TRUE(state->DoString(R"(
        ok, err = pcall(function() ring:InitScroll({"p0", "missing"}, 0) end)
        log = ""
        ring.CenterFunc = function(go, finished, index) log = log .. go.name .. tostring(finished) .. index .. ";" end
        ring:InitScroll({"p0", "p1", "p2"}, 1)
        ring:StartSliding(SlideType.Right)
        grey, greyErr = pcall(function() ring:SetPageGrayState("nobody", 1) end)
    )")) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(Global("ok"), "false");
    EXPECT_NE(Global("err").find("no object named missing"), std::string::npos);
    EXPECT_EQ(Global("grey"), "false");
    // No frame has run yet, so the only report is p1, the starting item with index 1, with its
    // finished flag false.
    EXPECT_EQ(Global("log"), "p1false1;");
    // Thirty frames let the slide to the right run to its end. It adds exactly one more report, p0
    // with index 0 and the finished flag true.
    TickFrames(30);
    EXPECT_EQ(Global("log"), "p1false1;p0true0;");
}

}  // namespace
}  // namespace qvtest
