// The rich-text and countdown widgets driven from a script: a one-argument StartTimer finishing
// with 0 through a self table, the caret recorder's insertion, and click functions set by scripts.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Font.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"
#include "widgets/CaretPosRecorder.h"
#include "widgets/CountDownTimer.h"
#include "widgets/EmojiText.h"
#include "widgets/TextPic.h"
#include "widgets/UICharLimit.h"

namespace qvtest {
namespace {

// Lets scripts set fields and callbacks on text widgets, then ticks, rebuilds or clicks them from
// C++ and compares what the scripts recorded.
class RichTextWidgetsWrapTest : public BoundScriptsTest {
protected:
    void SetGlobal(const char* name, engine::Object* o) { scripts.Push(name, o); }
    // With the pivot at the top-left corner, local points run right and down from (0, 0), so (15,
    // -10) lies in the first line of text. The fixed font makes widths predictable: at size 20 a
    // character takes 10 units, as the preferred width of 40 for "open" shows.
    template <class T>
    T* MakeText(const char* name) {
        auto* go = engine::GameObject::Create(name);
        auto* rt = engine::RectTransform::Ensure(go);
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({400, 100});
        auto* t = go->AddComponent<T>();
        t->SetFont(engine::Font::CreateFixed());
        t->SetFontSize(20);
        return t;
    }
};

// SetSelf() supplies the table that both callbacks get as their first argument. A timer that
// starts at zero finishes on the next frame and reports the finish before progress 1.
TEST_F(RichTextWidgetsWrapTest, CountdownFromAScript) {
    auto* go = engine::GameObject::Create("timer");
    auto* text = go->AddComponent<engine::Text>();
    SetGlobal("timer", go->AddComponent<qv::CountDownTimer>());
    ASSERT_TRUE(state->DoString(R"(
        owner = { name = "panel" }
        got = ""
        timer:SetSelf(owner)
        timer.OnTimerFinished = function(self, v) got = got .. self.name .. " finished " .. v .. ";" end
        timer.OnTimerProgressUpdated = function(self, p) got = got .. " progress " .. p .. ";" end
        timer:StartTimer(0)
    )")) << ::testing::PrintToString(log.Lines());
    Tick();
    EXPECT_EQ(Global("got"), "panel finished 0; progress 1;");
    EXPECT_EQ(text->text(), "0:00:00");
    // A negative duration finishes on the next frame as well. The second argument is the value
    // handed to OnTimerFinished, which is 0 when left out.
    ASSERT_TRUE(state->DoString("got = '' timer:StartTimer(-1, 9)"));
    Tick();
    EXPECT_EQ(Global("got"), "panel finished 9; progress 1;");
    // The saved time can be read at once, without a frame in between.
    ASSERT_TRUE(state->DoString("timer:SetTime(61) saved = timer:GetSavedTime()"));
    EXPECT_EQ(Global("saved"), "61");
}

// Position 3 splits "hello" into "hel" and "lo", and the emoji code goes between them. The text is
// passed in by the script, so the object needs no input field.
TEST_F(RichTextWidgetsWrapTest, CaretRecorderInsertsAtItsCaret) {
    auto* go = engine::GameObject::Create("input");
    SetGlobal("rec", go->AddComponent<qv::CaretPosRecorder>());
    ASSERT_TRUE(state->DoString("rec.caretPosition = 3 s = rec:GetEmojiString('hello', '[e01]')"));
    EXPECT_EQ(Global("s"), "hel[e01]lo");
}

// The script calls OnEnable() itself after setting the limit, and the field then carries the limit
// of 5.
TEST_F(RichTextWidgetsWrapTest, CharLimitFromAScript) {
    auto* go = engine::GameObject::Create("input");
    auto* field = go->AddComponent<engine::InputField>();
    SetGlobal("lim", go->AddComponent<qv::UICharLimit>());
    ASSERT_TRUE(state->DoString("lim:SetCharLimit(5) lim:OnEnable() n = lim.CharLimit"));
    EXPECT_EQ(Global("n"), "5");
    EXPECT_EQ(field->characterLimit(), 5);
    field->SetText("abc");
    // Takes the field's own limit away so that the eight characters stay in. The cut to "abcde"
    // can then come only from the widget's reaction to the end of editing.
    field->SetCharacterLimit(0);
    field->SetText("abcdefgh");
    field->onEndEdit.Invoke(field->text());
    EXPECT_EQ(field->text(), "abcde");
}

// Both widgets have the same rectangle and font, so one event hits both links: x = 15 lies within
// the 40 units of either four-letter word.
TEST_F(RichTextWidgetsWrapTest, ClickFunctionsSetByScripts) {
    auto* emoji = MakeText<qv::EmojiText>("emoji");
    auto* pic = MakeText<qv::TextPic>("pic");
    SetGlobal("emoji", emoji);
    SetGlobal("pic", pic);
    ASSERT_TRUE(state->DoString(R"(
        clicks = ""
        emoji.IsHandleHref = true
        emoji.HrefClickAction = function(href) clicks = clicks .. "emoji " .. href .. ";" end
        pic.luaFunction = function(href, box, world, centre)
            clicks = clicks .. string.format("pic %s %g %g %g %g;", href, box.x, box.y, world.x, centre.x)
        end
    )"));
    emoji->SetText("<a href=shop>here</a>");
    pic->SetText("<a href=bag>open</a>");
    // Both texts are rebuilt by hand before the clicks, since no frame runs in between to do it.
    emoji->Rebuild();
    pic->Rebuild();
    engine::PointerEventData e;
    e.position = {15, -10};
    emoji->OnPointerClick(e);
    pic->OnPointerClick(e);
    // For "open", 40 wide on a 20-high line, the box reports its middle, (20, -10). 15 is the x of
    // the click, and 200 is the middle of the 400-wide rectangle.
    EXPECT_EQ(Global("clicks"), "emoji shop;pic bag 20 -10 15 200;");
    ASSERT_TRUE(state->DoString("w = pic.preferredWidth"));
    // Four visible characters of 10 units each; the link tag adds no width.
    EXPECT_EQ(Global("w"), "40");
}

}  // namespace
}  // namespace qvtest
