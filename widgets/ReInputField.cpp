/*
 * Edits a text field from the keyboard. While the field has focus, OnUpdateSelected takes the
 * queued events in turn, KeyPressed turns a key press into a move, a deletion, a clipboard action
 * or typed text, and the label is refreshed after the batch. Positions count 16-bit units of
 * text16_. The selection lies between anchor_ and caret_ in either order, so code that needs a
 * range takes their minimum and maximum. pendingHigh_ carries half a typed surrogate pair from one
 * event to the next, so typed units must arrive in order.
 */
#include "widgets/ReInputField.h"

#include <algorithm>

#include "engine/core/Utf.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

namespace qv {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsSeparator(char16_t c) { return c == u' ' || c == u'.' || c == u','; }

// A position that does not rest between the two units of a pair: moved back to the pair's start
// when going left, past its end when going right.
int OffPair(const std::u16string& t, int pos, bool right) {
    const int len = static_cast<int>(t.size());
    // The two ends cannot lie inside a pair, and leaving here keeps both reads below in range.
    if (pos <= 0 || pos >= len) return std::clamp(pos, 0, len);
    // With one plain unit followed by a pair (units 1 and 2), position 2 becomes 3 going right and
    // 1 going left.
    if (IsLow(t[pos]) && IsHigh(t[pos - 1])) return right ? pos + 1 : pos - 1;
    return pos;
}

}  // namespace

std::pair<int, int> ReInputField::BackspaceRange(const std::u16string& t, int c) {
    const int len = static_cast<int>(t.size());
    if (c <= 0 || c > len) return {c, c};
    // One character before the caret: a whole pair when the caret ends one.
    const int one = (c >= 2 && IsLow(t[c - 1]) && IsHigh(t[c - 2])) ? c - 2 : c - 1;
    // The caret stands just after a "]": the nearest "[" before it wins at any distance, so
    // "hi[e01]" with c = 7 gives {2, 7}. Without a "[" only the one character goes.
    if (t[c - 1] == u']') {
        for (int b = c - 2; b >= 0; --b)
            if (t[b] == u'[') return {b, c};
        return {one, c};
    }
    // The caret may sit inside a code: i is the distance from the caret forward to a "]", j the
    // distance from the unit before it back to a "[", and -1 means none within three units.
    int i = -1, j = -1;
    for (int k = 0; k < 3 && c + k < len; ++k)
        if (t[c + k] == u']') {
            i = k;
            break;
        }
    for (int k = 0; k < 3 && c - 1 - k >= 0; ++k)
        if (t[c - 1 - k] == u'[') {
            j = k;
            break;
        }
    // The range spans i + j + 2 units, so ruling out 2 and 2 caps it at five. In "[e01]" with c =
    // 2, i = 2 and j = 1 give {0, 5}.
    if (i >= 0 && j >= 0 && !(i == 2 && j == 2)) return {c - 1 - j, c + i + 1};
    return {one, c};
}

int ReInputField::PreviousWordStart(const std::u16string& t, int q) {
    if (q - 2 < 0) return 0;
    // Starting at q - 2 skips a separator directly before the caret, so a repeated jump does not
    // stick. In "ab cd", 5 goes to 3 and 3 goes to 0.
    for (int k = std::min(q - 2, static_cast<int>(t.size()) - 1); k >= 0; --k)
        if (IsSeparator(t[k])) return k + 1;
    return 0;
}

int ReInputField::NextWordStart(const std::u16string& t, int q) {
    const int len = static_cast<int>(t.size());
    if (q + 1 >= len) return len;
    // A separator at q itself is passed over. The result lies just after the next one: in "ab cd",
    // 0 goes to 3, then 3 goes to 5, the length.
    for (int k = q + 1; k < len; ++k)
        if (IsSeparator(t[k])) return k + 1;
    return len;
}

void ReInputField::OnUpdateSelected(engine::BaseEventData& e) {
    if (!isFocused()) return;
    bool consumed = false;
    while (engine::Keyboard::PopEvent(processingEvent_)) {
        const engine::KeyEvent& ev = processingEvent_;
        if (ev.type == engine::KeyEvent::Type::KeyDown) {
            consumed = true;
            // Finishing leaves the loop at once, so events still queued are not popped here.
            if (KeyPressed(ev) == EditState::Finish) {
                DeactivateInputField();
                break;
            }
        } else if (ev.commandName == "SelectAll") {
            SelectAll();
            consumed = true;
        }
    }
    if (consumed) UpdateLabel();
    // The event is marked used whenever the field has focus, even if no key was pressed.
    e.Use();
}

ReInputField::EditState ReInputField::KeyPressed(const engine::KeyEvent& e) {
    using engine::KeyCode;
    // The command modifier is Control on this player; "command only" excludes Shift and Alt.
    const bool commandOnly = e.control && !e.shift && !e.alt;
    const bool shift = e.shift;
    const bool password = contentType() == ContentType::Password;
    switch (e.keyCode) {
        case KeyCode::Backspace:
            BackspaceKey();
            return EditState::Continue;
        case KeyCode::Delete:
            ForwardDeleteKey();
            return EditState::Continue;
        case KeyCode::Home:
            MoveTo(0, shift);
            return EditState::Continue;
        case KeyCode::End:
            MoveTo(Length(), shift);
            return EditState::Continue;
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
            MoveLeftRight(e.keyCode == KeyCode::RightArrow, shift, e.control);
            return EditState::Continue;
        case KeyCode::UpArrow:
        case KeyCode::DownArrow:
            MoveUpDown(e.keyCode == KeyCode::DownArrow, shift);
            return EditState::Continue;
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            // In MultiLineNewline the key falls through to TypeCharacter, which receives the
            // event's character.
            if (lineType != LineType::MultiLineNewline) return EditState::Finish;
            break;
        case KeyCode::Escape:
            return EditState::Finish;  // the text stays as typed
        case KeyCode::A:
            if (commandOnly) {
                SelectAll();
                return EditState::Continue;
            }
            break;
        case KeyCode::C:
            if (commandOnly) {
                // A password field puts an empty string on the clipboard, so its text cannot be
                // copied out.
                engine::Keyboard::SetSystemCopyBuffer(password ? std::string() : SelectedText());
                return EditState::Continue;
            }
            break;
        case KeyCode::V:
            if (commandOnly) {
                Paste(engine::Keyboard::systemCopyBuffer());
                return EditState::Continue;
            }
            break;
        case KeyCode::X:
            if (commandOnly) {
                engine::Keyboard::SetSystemCopyBuffer(password ? std::string() : SelectedText());
                DeleteSelection();
                ValueChanged();
                return EditState::Continue;
            }
            break;
        default:
            break;
    }
    // Reached by keys without an editing role and by A, C, V and X when the modifiers are not
    // Control alone.
    TypeCharacter(e.character);
    return EditState::Continue;
}

void ReInputField::TypeCharacter(char16_t ch) {
    if (multiLine()) {
        if (ch == u'\r' || ch == 3) ch = u'\n';
    } else {
        if (ch == u'\t' || ch == u'\r' || ch == u'\n') return;
        if (ch == 3) ch = u'\n';
    }
    // An event without a character returns before pendingHigh_ is cleared, so one arriving between
    // the halves of a pair does not break it.
    if (ch == 0) {
        if (!engine::Keyboard::compositionString().empty()) UpdateLabel();
        return;
    }
    // A character beyond 16 bits arrives as two units: the first waits for the second, and the
    // pair is checked and inserted whole (a lone half is dropped, never inserted).
    const char16_t high = pendingHigh_;
    // Cleared before anything else is decided: a first half followed by a unit other than its
    // second half is forgotten.
    pendingHigh_ = 0;
    if (IsHigh(ch)) {
        pendingHigh_ = ch;
        return;
    }
    char32_t code = ch;
    if (IsLow(ch)) {
        if (!high) return;
        // Joins the halves into one code point for the font lookup: 0xD83D and 0xDE00 give 0x10000
        // + 0xF400 + 0x200 = 0x1F600.
        code = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(ch) - 0xDC00);
    }
    const engine::Text* label = textComponent.get();
    // Tab and line break need no glyph. Other characters need a label whose font has them, so
    // without a label or font they are refused.
    const bool accepted =
        ch == u'\t' || ch == u'\n' || (ch != 127 && label && label->font() && label->font()->HasCharacter(code));
    if (!accepted) return;
    if (code == ch) {
        if (Append(ch)) ValueChanged();
        return;
    }
    // Both units or neither: the limit must leave room for the pair.
    const int from = std::min(anchor_, caret_);
    // Length once the selection is replaced. With a limit of 10 and 9 units, a pair is refused,
    // but with one unit selected 8 + 2 fits.
    const int kept = Length() - (std::max(anchor_, caret_) - from);
    if (characterLimit() > 0 && kept + 2 > characterLimit()) return;
    if (!Append(high)) return;
    if (!Append(ch)) {
        // The second half was refused, so the first, now just before the caret, is taken out
        // again.
        text16_.erase(static_cast<size_t>(caret_ - 1), 1);
        SetSelection(caret_ - 1, caret_ - 1);
    }
    ValueChanged();
}

void ReInputField::Paste(const std::string& text) {
    bool changed = false;
    // Append stands left of the || so that it runs for every unit; the other way round, the first
    // success would stop the insertion.
    for (char16_t c : engine::Utf8ToUtf16(text)) changed = Append(c) || changed;
    if (changed) ValueChanged();
}

std::string ReInputField::SelectedText() const {
    const int from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    return engine::Utf16ToUtf8(text16_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

void ReInputField::MoveTo(int q, bool shift) {
    q = std::clamp(q, 0, Length());
    // Keeping the anchor extends the selection; moving it along with the caret collapses it.
    SetSelection(shift ? anchor_ : q, q);
}

void ReInputField::MoveLeftRight(bool right, bool shift, bool word) {
    // Without Shift, an arrow key only collapses the selection to its edge on that side, with no
    // further step.
    if (anchor_ != caret_ && !shift) {
        const int to = right ? std::max(anchor_, caret_) : std::min(anchor_, caret_);
        SetSelection(to, to);
        return;
    }
    int q;
    // Word jumps need no OffPair: they end just after a separator or at an end of the text, not
    // between two halves.
    if (word)
        q = right ? NextWordStart(text16_, caret_) : PreviousWordStart(text16_, caret_);
    else
        q = OffPair(text16_, right ? caret_ + 1 : caret_ - 1, right);
    MoveTo(q, shift);
}

void ReInputField::MoveUpDown(bool down, bool shift) {
    // Unlike MoveLeftRight, this goes on after collapsing, so the line move starts from the
    // selection's edge.
    if (anchor_ != caret_ && !shift) {
        const int to = down ? std::max(anchor_, caret_) : std::min(anchor_, caret_);
        SetSelection(to, to);
    }
    engine::Text* label = textComponent.get();
    if (!multiLine() || !label) {
        MoveTo(down ? Length() : 0, shift);
        return;
    }
    // The label's own layout: cursor positions by unit (the label shows one unit per unit of
    // the text, asterisks included).
    engine::TextGenerator gen;
    engine::Rect r = label->rectTransform() ? label->rectTransform()->rect() : engine::Rect();
    // Using the label's own size and settings makes the line breaks match those on screen.
    gen.Populate(label->text(), label->GetGenerationSettings(r.size()));
    const auto& lines = gen.lines();
    const auto& chars = gen.characters();
    const int q = caret_;
    // No visible character is laid out at the caret, so there is no x to aim for and the move goes
    // to an end of the text.
    if (lines.empty() || q >= gen.characterCountVisible() || q >= static_cast<int>(chars.size())) {
        MoveTo(down ? Length() : 0, shift);
        return;
    }
    int line = 0;
    while (line + 1 < static_cast<int>(lines.size()) && lines[line + 1].startCharIdx <= q) ++line;
    // The position before the line's last unit, so the caret stays on that line instead of landing
    // at the start of the next.
    auto lineEnd = [&](int l) {
        return l + 1 < static_cast<int>(lines.size()) ? lines[l + 1].startCharIdx - 1 : Length();
    };
    const int target = down ? line + 1 : line - 1;
    if (target < 0) {
        MoveTo(0, shift);
        return;
    }
    if (target >= static_cast<int>(lines.size())) {
        MoveTo(Length(), shift);
        return;
    }
    const float x = chars[q].cursorPos.x;
    const int end = lineEnd(target);
    // Takes the first position on the target line at or right of the caret's x. If the line is too
    // short, its end is used.
    for (int k = lines[target].startCharIdx; k < end && k < static_cast<int>(chars.size()); ++k) {
        if (chars[k].cursorPos.x >= x) {
            MoveTo(OffPair(text16_, k, down), shift);
            return;
        }
    }
    MoveTo(end, shift);
}

void ReInputField::RemoveRange(int from, int to) {
    from = std::clamp(from, 0, Length());
    // Clamping to against the already clamped from keeps the erased length from going negative.
    to = std::clamp(to, from, Length());
    text16_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    SetSelection(from, from);
    ValueChanged();
}

void ReInputField::BackspaceKey() {
    if (readOnly) return;
    if (anchor_ != caret_) {
        RemoveRange(std::min(anchor_, caret_), std::max(anchor_, caret_));
        return;
    }
    if (caret_ == 0) return;
    auto [from, to] = BackspaceRange(text16_, caret_);
    if (from < to) RemoveRange(from, to);
}

void ReInputField::ForwardDeleteKey() {
    if (readOnly) return;
    if (anchor_ != caret_) {
        RemoveRange(std::min(anchor_, caret_), std::max(anchor_, caret_));
        return;
    }
    if (caret_ >= Length()) return;
    // Takes a whole pair but, unlike Backspace, no bracketed code: before "[e01]" only the "["
    // goes.
    const int n = (IsHigh(text16_[caret_]) && caret_ + 1 < Length() && IsLow(text16_[caret_ + 1])) ? 2 : 1;
    RemoveRange(caret_, caret_ + n);
}

}  // namespace qv
