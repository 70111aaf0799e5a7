// ReInputField's key handling as a table of (text, anchor, caret, key, modifiers) → (text,
// anchor, caret, clipboard), through the engine's keyboard queue and a focused field over the
// fixed-metrics font; then multi-line movement, ending the edit, the frame's events, the
// composition string and surrogate pairs.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"
#include "widgets/ReInputField.h"
#include "widgets/UICharLimit.h"

namespace {

using engine::Keyboard;
using engine::KeyCode;
using qv::ReInputField;

// Each test gets a new field with a label as its child, and two listeners that record what the
// field reports. Tests put key events in the static Keyboard queue, call Deliver, then read the
// field's state and the recorded strings.
class ReInputFieldTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = engine::GameObject::Create("input");
        engine::RectTransform::Ensure(go)->SetSizeDelta({200, 100});
        auto* labelObject = engine::GameObject::Create("label");
        auto* labelRect = engine::RectTransform::Ensure(labelObject);
        labelRect->SetParent(go->transform(), false);
        labelRect->SetSizeDelta({100, 100});  // ten characters of the size-20 font per line
        // With the pivot at the top left, label x runs from 0 at the left edge. At ten units per
        // character, the caret before character 4 is at x 40, which the multi-line test relies on.
        labelRect->SetPivot({0, 1});
        label = labelObject->AddComponent<engine::Text>();
        label->SetFont(engine::Font::CreateFixed());
        label->SetFontSize(20);
        field = go->AddComponent<ReInputField>();
        field->textComponent = label;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    }
    // A focused field with the text and positions.
    void Start(const std::string& text, int anchor, int caret) {
        // The text is set first because the positions index into it. The selection comes after
        // activation, so the edit starts from exactly the given positions.
        field->SetTextWithoutNotify(text);
        field->ActivateInputField();
        field->SetSelection(anchor, caret);
        // Only changes made after Start are recorded in this list. The ended list is not cleared,
        // so it grows over a whole test.
        changes.clear();
    }
    // Delivers the injected events the way the selected-update notice does.
    bool Deliver() {
        // The latch makes the events injected so far readable for this frame and drops what an
        // earlier frame left unread. Inject first, then call Deliver; an event injected afterwards
        // waits for the next call.
        Keyboard::Latch();
        engine::BaseEventData e;
        field->OnUpdateSelected(e);
        return e.used();
    }
    // Control comes before shift, so Key(k, 0, false, true) is Shift alone. A character of 0
    // stands for a key that types nothing, such as an arrow.
    static engine::KeyEvent Key(KeyCode key, char16_t ch = 0, bool control = false, bool shift = false) {
        engine::KeyEvent e;
        e.keyCode = key;
        e.character = ch;
        e.control = control;
        e.shift = shift;
        return e;
    }

    engine::Text* label = nullptr;
    ReInputField* field = nullptr;
    // Strings passed to the two listeners, oldest first, so back() is the latest report.
    std::vector<std::string> changes, ended;
};

TEST_F(ReInputFieldTest, KeyTable) {
    // The password flag is last and has a default, so only the rows that need a password field
    // name it.
    struct Case {
        const char* name;
        const char* text;
        int anchor, caret;
        engine::KeyEvent key;
        const char* clipboardBefore;
        const char* textAfter;
        int anchorAfter, caretAfter;
        const char* clipboardAfter;
        bool password = false;
    };
    // Positions count UTF-16 units while the texts are UTF-8: the letter and pair in the Backspace
    // row are five bytes, but the caret after them is 3. Backspace right after a closing bracket
    // removes the whole code, even with four characters inside: "a[long]" at 7 leaves "a". With
    // the caret inside, two characters still make a code, so "a[12]b" at 3 becomes "ab" with caret
    // 1, but four do not, so "[abcd]" at 3 loses just the b. Copying or cutting a password empties
    // the clipboard instead of leaving "old" there.
    const Case cases[] = {
        {"code at the end goes whole", "hi[12]", 6, 6, Key(KeyCode::Backspace), "", "hi", 2, 2, ""},
        {"caret inside a short code", "a[12]b", 3, 3, Key(KeyCode::Backspace), "", "ab", 1, 1, ""},
        {"four inside is no code", "[abcd]", 3, 3, Key(KeyCode::Backspace), "", "[acd]", 2, 2, ""},
        {"bracket without an opening", "x]y", 2, 2, Key(KeyCode::Backspace), "", "xy", 1, 1, ""},
        {"long code before the caret", "a[long]", 7, 7, Key(KeyCode::Backspace), "", "a", 1, 1, ""},
        {"Backspace at 0", "abc", 0, 0, Key(KeyCode::Backspace), "", "abc", 0, 0, ""},
        {"Backspace on a selection", "abc", 1, 3, Key(KeyCode::Backspace), "", "a", 1, 1, ""},
        {"Control-X on a selection", "abc", 3, 1, Key(KeyCode::X, u'x', true), "old", "a", 1, 1, "bc"},
        {"Delete after a", "abc", 1, 1, Key(KeyCode::Delete), "", "ac", 1, 1, ""},
        {"Delete at the end", "abc", 3, 3, Key(KeyCode::Delete), "", "abc", 3, 3, ""},
        {"Delete on a selection", "abcd", 1, 3, Key(KeyCode::Delete), "", "ad", 1, 1, ""},
        {"Control-C", "abcd", 1, 3, Key(KeyCode::C, u'c', true), "", "abcd", 1, 3, "bc"},
        {"Control-C of a password", "abcd", 1, 3, Key(KeyCode::C, u'c', true), "old", "abcd", 1, 3, "", true},
        {"Control-X of a password", "abcd", 1, 3, Key(KeyCode::X, u'x', true), "old", "ad", 1, 1, "", true},
        {"Control-V replaces the selection", "abcd", 1, 3, Key(KeyCode::V, u'v', true), "XY", "aXYd", 3, 3, "XY"},
        {"Control-A", "abcd", 2, 2, Key(KeyCode::A, u'a', true), "", "abcd", 0, 4, ""},
        {"Control-Shift-A types", "abcd", 4, 4, Key(KeyCode::A, u'A', true, true), "", "abcdA", 5, 5, ""},
        {"a letter", "ab", 1, 1, Key(KeyCode::Z, u'z'), "", "azb", 2, 2, ""},
        {"Home", "abcd", 2, 2, Key(KeyCode::Home), "", "abcd", 0, 0, ""},
        {"Shift-End", "abcd", 1, 1, Key(KeyCode::End, 0, false, true), "", "abcd", 1, 4, ""},
        {"Left collapses a selection", "abcd", 3, 1, Key(KeyCode::LeftArrow), "", "abcd", 1, 1, ""},
        {"Right collapses a selection", "abcd", 3, 1, Key(KeyCode::RightArrow), "", "abcd", 3, 3, ""},
        {"Shift-Left extends", "abcd", 3, 3, Key(KeyCode::LeftArrow, 0, false, true), "", "abcd", 3, 2, ""},
        // Word jumps: only space, full stop and comma separate; hyphens and slashes do not.
        {"Control-Left", "one two", 7, 7, Key(KeyCode::LeftArrow, 0, true), "", "one two", 4, 4, ""},
        {"Control-Left over a hyphen", "ab-cd ef", 5, 5, Key(KeyCode::LeftArrow, 0, true), "", "ab-cd ef", 0, 0, ""},
        {"Control-Left after a comma", "ab,cd", 5, 5, Key(KeyCode::LeftArrow, 0, true), "", "ab,cd", 3, 3, ""},
        {"Control-Left near the start", "ab cd", 1, 1, Key(KeyCode::LeftArrow, 0, true), "", "ab cd", 0, 0, ""},
        {"Control-Right", "ab.cd/ef gh", 0, 0, Key(KeyCode::RightArrow, 0, true), "", "ab.cd/ef gh", 3, 3, ""},
        {"Control-Right over a slash", "ab.cd/ef gh", 3, 3, Key(KeyCode::RightArrow, 0, true), "", "ab.cd/ef gh", 9, 9,
         ""},
        {"Control-Right at the end", "ab cd", 4, 4, Key(KeyCode::RightArrow, 0, true), "", "ab cd", 5, 5, ""},
        {"Up in one line", "abcd", 2, 2, Key(KeyCode::UpArrow), "", "abcd", 0, 0, ""},
        {"Down in one line", "abcd", 2, 2, Key(KeyCode::DownArrow), "", "abcd", 4, 4, ""},
        // Surrogate pairs: a whole pair goes, and the caret steps over it.
        {"Backspace of a pair", "a\xF0\x9F\x98\x80", 3, 3, Key(KeyCode::Backspace), "", "a", 1, 1, ""},
        {"Delete of a pair", "\xF0\x9F\x98\x80z", 0, 0, Key(KeyCode::Delete), "", "z", 0, 0, ""},
        {"Left over a pair", "a\xF0\x9F\x98\x80", 3, 3, Key(KeyCode::LeftArrow), "", "a\xF0\x9F\x98\x80", 1, 1, ""},
        {"Right over a pair", "\xF0\x9F\x98\x80", 0, 0, Key(KeyCode::RightArrow), "", "\xF0\x9F\x98\x80", 2, 2, ""},
    };
    for (const Case& c : cases) {
        // One field serves all the rows, and the previous row leaves it focused. Ending that edit
        // lets the content type change between edits and makes Start begin a new one.
        field->DeactivateInputField();
        field->SetContentType(c.password ? ReInputField::ContentType::Password : ReInputField::ContentType::Standard);
        Start(c.text, c.anchor, c.caret);
        // The clipboard is static and would carry over from the row before, so each row sets it,
        // even to empty.
        Keyboard::SetSystemCopyBuffer(c.clipboardBefore);
        Keyboard::InjectEvent(c.key);
        // The notice counts as used even when the key changes nothing, as with Backspace at 0 or
        // Delete at the end.
        EXPECT_TRUE(Deliver()) << c.name;
        EXPECT_EQ(field->text(), c.textAfter) << c.name;
        EXPECT_EQ(field->selectionAnchorPosition(), c.anchorAfter) << c.name;
        EXPECT_EQ(field->caretPosition(), c.caretAfter) << c.name;
        EXPECT_EQ(Keyboard::systemCopyBuffer(), c.clipboardAfter) << c.name;
        EXPECT_TRUE(field->isFocused()) << c.name;
        // The conversion to std::string makes this compare the characters; two const char pointers
        // would compare addresses.
        const bool textChanged = std::string(c.text) != c.textAfter;
        if (textChanged) {
            // An assertion that stops the test is needed here, because back() on an empty vector
            // is undefined. Just the last report is checked, so a key may report more than once.
            ASSERT_FALSE(changes.empty()) << c.name;
            EXPECT_EQ(changes.back(), c.textAfter) << c.name << ": value-changed carries the new text";
        }
    }
}

TEST_F(ReInputFieldTest, UpAndDownFollowTheLinesOfAMultiLineField) {
    // Set before Start, so the edit begins with line breaks allowed.
    field->lineType = ReInputField::LineType::MultiLineNewline;
    // Lines "abcdef", "gh", "ijklm" (units 0..6, 7..9, 10..14).
    Start("abcdef\ngh\nijklm", 4, 4);
    struct Step {
        KeyCode key;
        int caret;
    };
    // From 4 (x 40): down to the end of "gh" (9, before its break); down again to the first
    // unit of "ijklm" at or right of x 20 (12); down from the last line to the end; from the end
    // (past the visible units) Up goes to 0; then down and up between line starts.
    const Step steps[] = {{KeyCode::DownArrow, 9}, {KeyCode::DownArrow, 12}, {KeyCode::DownArrow, 15},
                          {KeyCode::UpArrow, 0},   {KeyCode::DownArrow, 7},  {KeyCode::DownArrow, 10},
                          {KeyCode::UpArrow, 7},   {KeyCode::End, 15},       {KeyCode::DownArrow, 15}};
    // Each step starts where the one before left the caret, so their order matters. The column is
    // taken afresh from the current caret: after 4 (x 40) moves to 9 (x 20), the next Down gives
    // 12, not 14.
    for (const Step& s : steps) {
        Keyboard::InjectEvent(Key(s.key));
        Deliver();
        EXPECT_EQ(field->caretPosition(), s.caret);
        // Without Shift the anchor moves along with the caret, so no selection is left.
        EXPECT_EQ(field->selectionAnchorPosition(), s.caret);
    }
    field->SetSelection(3, 3);
    Keyboard::InjectEvent(Key(KeyCode::UpArrow));
    Deliver();
    EXPECT_EQ(field->caretPosition(), 0) << "up from the first line";
    // Shift keeps the anchor; a selection without Shift first collapses to its end.
    field->SetSelection(2, 2);
    // Unit 2 is at x 20, which on the line "gh" is its end, unit 9.
    Keyboard::InjectEvent(Key(KeyCode::DownArrow, 0, false, true));
    Deliver();
    EXPECT_EQ(field->selectionAnchorPosition(), 2);
    EXPECT_EQ(field->caretPosition(), 9);
    // The end that counts is 8, at x 10 in the second line, which leads to 11 in the third.
    // Collapsing to 1 instead would move down from the first line and give 8.
    field->SetSelection(1, 8);
    Keyboard::InjectEvent(Key(KeyCode::DownArrow));
    Deliver();
    EXPECT_EQ(field->caretPosition(), 11) << "from 8 (x 10) to the line below";
}

TEST_F(ReInputFieldTest, ReturnAndEscapeEndTheEditAndLaterEventsWait) {
    Start("ab", 2, 2);
    Keyboard::InjectEvent(Key(KeyCode::Return, u'\n'));
    Keyboard::InjectEvent(Key(KeyCode::Z, u'z'));
    Deliver();
    EXPECT_FALSE(field->isFocused());
    // Comparing the whole list also proves that the edit ended exactly once.
    EXPECT_EQ(ended, std::vector<std::string>{"ab"});
    EXPECT_EQ(field->text(), "ab") << "nothing after the ending key is taken";
    // The z is still queued because the field stopped reading at Return. The next Deliver latches
    // first and drops it, which is why the second edit gives "abc" with no z.
    EXPECT_EQ(Keyboard::PendingEventCount(), 1u);

    Start("ab", 2, 2);
    Keyboard::InjectEvent(Key(KeyCode::C, u'c'));
    // Events are taken in order, so the c typed in the same frame is in the text before Escape
    // ends the edit.
    Keyboard::InjectEvent(Key(KeyCode::Escape));
    Deliver();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "abc") << "Escape keeps the text as typed";
    EXPECT_EQ(ended.back(), "abc");

    // In a field with new lines Return is a line feed; the keypad's Enter too.
    field->lineType = ReInputField::LineType::MultiLineNewline;
    Start("ab", 2, 2);
    // The characters sent are a carriage return and the code 3, yet both keys must put a line feed
    // in the text.
    Keyboard::InjectEvent(Key(KeyCode::Return, u'\r'));
    Keyboard::InjectEvent(Key(KeyCode::KeypadEnter, 3));
    Deliver();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "ab\n\n");
}

TEST_F(ReInputFieldTest, CharacterFilteringCommandsAndTheFrameOfEvents) {
    Start("", 0, 0);
    // Single line: tab, CR and LF are dropped; DEL is refused.
    for (char16_t ch : {u'\t', u'\r', u'\n', char16_t(127), u'q'}) Keyboard::InjectEvent(Key(KeyCode::None, ch));
    Deliver();
    EXPECT_EQ(field->text(), "q");

    engine::KeyEvent selectAll;
    // Select-all arrives here as a named command, not as a key, and must select from 0 to the end
    // of "q", which is 1.
    selectAll.type = engine::KeyEvent::Type::ValidateCommand;
    selectAll.commandName = "SelectAll";
    Keyboard::InjectEvent(selectAll);
    EXPECT_TRUE(Deliver());
    EXPECT_EQ(field->selectionAnchorPosition(), 0);
    EXPECT_EQ(field->caretPosition(), 1);
    engine::KeyEvent other = selectAll;
    other.commandName = "Copy";
    // Removes the selection left by SelectAll, so that an effect of the other command on the caret
    // would show.
    field->SetSelection(1, 1);
    Keyboard::InjectEvent(other);
    EXPECT_TRUE(Deliver()) << "the notice is used whenever the field has focus";
    EXPECT_EQ(field->caretPosition(), 1);

    // Events nobody took in their frame are gone at the next latch.
    Keyboard::InjectEvent(Key(KeyCode::X, u'x'));
    // The first latch makes the x readable and the second discards it unread. The notice is then
    // sent by hand, since Deliver would latch once more.
    Keyboard::Latch();
    Keyboard::Latch();
    field->SetSelection(1, 1);
    engine::BaseEventData e;
    field->OnUpdateSelected(e);
    EXPECT_EQ(field->text(), "q");

    // Without focus nothing is taken and the notice is not used.
    field->DeactivateInputField();
    Keyboard::InjectEvent(Key(KeyCode::X, u'x'));
    EXPECT_FALSE(Deliver());
    // An unfocused field leaves the event in the queue. The latch in the next Deliver drops it, so
    // no x gets into the text below.
    EXPECT_EQ(Keyboard::PendingEventCount(), 1u);

    // A pair typed as two units goes in whole; a lone half is dropped.
    Start("", 0, 0);
    // The first two units form one pair. The next is a low half with no high half before it, and
    // the last high half is followed by k, so both are dropped. The caret ends at 3: two units for
    // the pair and one for k.
    Keyboard::InjectEvent(Key(KeyCode::None, 0xD83D));
    Keyboard::InjectEvent(Key(KeyCode::None, 0xDE00));
    Keyboard::InjectEvent(Key(KeyCode::None, 0xDE00));
    Keyboard::InjectEvent(Key(KeyCode::None, 0xD83D));
    Keyboard::InjectEvent(Key(KeyCode::None, u'k'));
    Deliver();
    EXPECT_EQ(field->text(), "\xF0\x9F\x98\x80k");
    EXPECT_EQ(field->caretPosition(), 3);
}

TEST_F(ReInputFieldTest, CharLimitTrimsAtTheEndOfTheEdit) {
    auto* limit = field->gameObject()->AddComponent<qv::UICharLimit>();
    // The larger limit is set first, so the call with 20 would have to lower it to have any
    // effect.
    field->SetCharacterLimit(50);
    limit->SetCharLimit(20);
    EXPECT_EQ(field->characterLimit(), 50) << "the field's limit is only ever raised";
    Start("", 0, 0);
    // Sixty letters in one frame, cycling through the alphabet, are ten more than the field
    // accepts. They are ASCII, so size() in bytes equals the character count.
    for (int i = 0; i < 60; ++i) Keyboard::InjectEvent(Key(KeyCode::None, static_cast<char16_t>(u'a' + i % 26)));
    Deliver();
    EXPECT_EQ(field->text().size(), 50u) << "typing stops at the field's limit";
    // Return ends the edit, and then the limit of 20 applies: the 50 letters are cut to the first
    // 20, a to t.
    Keyboard::InjectEvent(Key(KeyCode::Return));
    Deliver();
    EXPECT_EQ(field->text(), "abcdefghijklmnopqrst");
}

}  // namespace
