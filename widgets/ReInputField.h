// ReInputField: an input field that takes the keyboard events of the frame one by one while it
// is selected and edits like a standard single- or multi-line field (movement and word jumps
// with Control, selection with Shift, Control-A/C/V/X through the clipboard, Return and Escape
// ending the edit), except that Backspace next to an emoji code (letters and digits in square
// brackets) removes the whole code at once. Surrogate pairs are never split: deletions take a
// whole pair and the caret steps over pairs. Main thread only.
#pragma once

#include <string>

#include "engine/input/Keyboard.h"
#include "engine/ui/InputField.h"

namespace qv {

class ReInputField : public engine::InputField {
public:
    std::string TypeName() const override { return "ReInputField"; }

    void OnUpdateSelected(engine::BaseEventData& e) override;

    // The range [from, to) Backspace removes before caret c: a bracketed code the caret ends or
    // sits inside, else the one character (a whole surrogate pair) before it. Empty when c is 0
    // or beyond the text.
    static std::pair<int, int> BackspaceRange(const std::u16string& text, int c);
    // Word jumps on space, full stop and comma.
    static int PreviousWordStart(const std::u16string& text, int q);
    static int NextWordStart(const std::u16string& text, int q);

private:
    enum class EditState { Continue, Finish };
    EditState KeyPressed(const engine::KeyEvent& e);
    void MoveTo(int q, bool shift);
    void MoveLeftRight(bool right, bool shift, bool word);
    void MoveUpDown(bool down, bool shift);
    void RemoveRange(int from, int to);
    void BackspaceKey();
    void ForwardDeleteKey();
    std::string SelectedText() const;
    void Paste(const std::string& text);
    void TypeCharacter(char16_t ch);
    int Length() const { return static_cast<int>(text16_.size()); }

    engine::KeyEvent processingEvent_;
    char16_t pendingHigh_ = 0;  // first half of a typed pair
};

}  // namespace qv
