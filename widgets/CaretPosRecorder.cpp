/*
 * Once a frame, Update copies the field's length and caret into this object, and GetEmojiString
 * later inserts a code at that copy. CleanInput runs separately, on the field's change event that
 * Start subscribes to. Positions and lengths count 16-bit units, so text is converted from UTF-8
 * before any indexing.
 */
#include "widgets/CaretPosRecorder.h"

#include <algorithm>

#include "engine/core/Utf.h"
#include "engine/ui/InputField.h"
#include "foundation/Util.h"

namespace qv {

std::string CaretPosRecorder::GetEmojiString(const std::string& text, const std::string& code) const {
    std::u16string s = engine::Utf8ToUtf16(text);
    // A negative caret inserts at the start. With five units of text, a caret of 9 inserts at 5.
    size_t at = static_cast<size_t>(std::clamp<int64_t>(caretPosition, 0, static_cast<int64_t>(s.size())));
    s.insert(at, engine::Utf8ToUtf16(code));
    return engine::Utf16ToUtf8(s);
}

// In "a[01]" a caret at 2 finds "[" nearer and goes to 1, while a caret at 3 is equally near both
// brackets and goes to 5.
int32_t CaretPosRecorder::SnapCaretOutOfCode(int32_t c, std::u16string_view text) {
    const int64_t n = static_cast<int64_t>(text.size());
    int i = -1;
    for (int k = 0; k < 3; ++k) {
        int64_t p = static_cast<int64_t>(c) + k;
        if (p >= 0 && p < n && text[p] == u']') {
            i = k;
            break;
        }
    }
    if (i < 0) return 0;
    int j = -1;
    for (int k = 0; k < 3; ++k) {
        int64_t p = static_cast<int64_t>(c) - 1 - k;
        if (p < 0) break;
        if (p < n && text[p] == u'[') {
            j = k;
            break;
        }
    }
    if (j < 0) return 0;
    if (i == 2 && j == 2) return 0;
    return i <= j ? c + i + 1 : c - 1 - j;
}

engine::InputField* CaretPosRecorder::Field() {
    if (!inputField_) inputField_ = GetComponent<engine::InputField>();
    return inputField_;
}

void CaretPosRecorder::Start() {
    if (engine::InputField* f = Field())
        f->onValueChanged.AddListener([this](const std::string& text) { CleanInput(text); });
}

void CaretPosRecorder::CleanInput(const std::string& text) {
    // The write below raises the change again; cleaning that change too would let a cleaner
    // that never settles recurse without end.
    if (cleaning_) return;
    engine::InputField* f = Field();
    if (!f) return;
    engine::lua::LuaValue arg(text);
    std::optional<engine::lua::LuaValues> r = Util::CallMethod("Str", "DeleteInvalidChar", std::span(&arg, 1));
    // No result, or nil, leaves the text as it was entered.
    if (!r || r->empty() || (*r)[0].IsNil()) return;
    cleaning_ = true;
    f->SetText((*r)[0].ToString());
    cleaning_ = false;
}

void CaretPosRecorder::Update() {
    engine::InputField* f = Field();
    if (!f) return;
    std::u16string text = engine::Utf8ToUtf16(f->text());
    currentLength_ = static_cast<int32_t>(text.size());
    if (currentLength_ < 1) {
        lastLength_ = 0;
        caretPosition = 0;
    }
    if (f->isFocused()) {
        // Taking over the length while focused keeps the growth step below from moving a caret
        // that was just read.
        lastLength_ = currentLength_;
        caretPosition = f->caretPosition();
        int32_t s = SnapCaretOutOfCode(caretPosition, text);
        if (s != 0) f->SetCaretPosition(s);
        caretPosition = f->caretPosition();
    }
    // If unfocused text grows from 5 to 9 units, a caret at 2 moves to 6.
    if (lastLength_ < currentLength_) {
        caretPosition += currentLength_ - lastLength_;
        f->SetCaretPosition(caretPosition);
        lastLength_ = currentLength_;
    }
}

}  // namespace qv
