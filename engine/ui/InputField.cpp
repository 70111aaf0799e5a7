/*
 * Edits a line or block of text held as UTF-16, with the selection lying between anchor_ and
 * caret_. Focus starts in ActivateInputField, which keeps a copy of the text, and ends in
 * DeactivateInputField, which puts that copy back after Escape and reports the end of the edit. In
 * between, OnUpdateSelected feeds the frame's keys to ProcessKeys, where each typed character goes
 * through Append and its validation. Text set by code is trimmed but not validated. The label is a
 * display copy refreshed by UpdateLabel; text16_ is the real value.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

namespace engine {
namespace {
// These helpers cover ASCII only, so the validations built on them refuse accented letters.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }
}  // namespace

std::string InputField::text() const { return Utf16ToUtf8(text16_); }

// Line breaks are removed and the limit applied before the comparison, so a value that differs
// only in what is trimmed off raises no callback. The limit counts UTF-16 units, which makes a
// surrogate pair count as two; 0 means no limit.
void InputField::SetText(const std::string& value, bool sendCallback) {
    std::u16string v = Utf8ToUtf16(value);
    if (!multiLine()) std::erase_if(v, [](char16_t c) { return c == u'\n' || c == u'\r'; });
    if (characterLimit_ > 0 && static_cast<int>(v.size()) > characterLimit_) v.resize(characterLimit_);
    if (v == text16_) return;
    text16_ = std::move(v);
    int len = static_cast<int>(text16_.size());
    // Both ends must stay inside the new text, since the editing methods use them as indexes.
    caret_ = std::min(caret_, len);
    anchor_ = std::min(anchor_, len);
    UpdateLabel();
    if (sendCallback) onValueChanged.Invoke(text());
}

// Negative limits become 0, no limit. Shortening the text this way notifies listeners just as
// typing does.
void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    if (characterLimit_ > 0 && static_cast<int>(text16_.size()) > characterLimit_) {
        text16_.resize(characterLimit_);
        SetSelection(std::min(anchor_, characterLimit_), std::min(caret_, characterLimit_));
        ValueChanged();
    }
}

// Sets the validation that goes with the type; Custom leaves the present one alone. Text already
// in the field is not checked again.
void InputField::SetContentType(ContentType type) {
    contentType_ = type;
    switch (type) {
        case ContentType::IntegerNumber:
        case ContentType::Pin:
            characterValidation = CharacterValidation::Integer;
            break;
        case ContentType::DecimalNumber:
            characterValidation = CharacterValidation::Decimal;
            break;
        case ContentType::Alphanumeric:
            characterValidation = CharacterValidation::Alphanumeric;
            break;
        case ContentType::Name:
            characterValidation = CharacterValidation::Name;
            break;
        case ContentType::EmailAddress:
            characterValidation = CharacterValidation::EmailAddress;
            break;
        case ContentType::Standard:
        case ContentType::Autocorrected:
        case ContentType::Password:
            characterValidation = CharacterValidation::None;
            break;
        case ContentType::Custom:
            break;
    }
    // Only these three types may keep a multi-line setting.
    if (type != ContentType::Custom && type != ContentType::Standard && type != ContentType::Autocorrected)
        lineType = LineType::SingleLine;
    UpdateLabel();
}

void InputField::SetCaretPosition(int pos) { SetSelection(pos, pos); }

// The anchor is the end that stays put and the caret the end that moves; equal values mean no
// selection. Clamping here lets callers pass caret_ - 1 at the start or caret_ + 1 at the end
// without a check.
void InputField::SetSelection(int anchor, int focus) {
    int len = static_cast<int>(text16_.size());
    anchor_ = std::clamp(anchor, 0, len);
    caret_ = std::clamp(focus, 0, len);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Ends the edit before the base class is disabled, so onEndEdit still fires for a field
    // switched off while focused.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::ActivateInputField() {
    // Returning when already focused matters: a second click would otherwise replace original_
    // with half-edited text and reset the selection.
    if (focused_ || !textComponent || !IsActive() || !IsInteractable()) return;
    focused_ = true;
    wasCanceled_ = false;
    original_ = text16_;
    // Single-line fields start with everything selected, as typing then replaces the text.
    if (multiLine())
        SetCaretPosition(static_cast<int>(text16_.size()));
    else
        SelectAll();
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the callbacks, so a listener that calls back into this method returns at
    // once.
    focused_ = false;
    // A cancelled edit reports the restored text through onValueChanged, even if nothing was
    // typed. onEndEdit follows in both cases; wasCanceled_ stays set until the next activation.
    if (wasCanceled_) {
        text16_ = original_;
        onValueChanged.Invoke(text());
    }
    caret_ = anchor_ = 0;
    UpdateLabel();
    onEndEdit.Invoke(text());
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    // While the field has focus a submit does nothing here; the Return key is handled in
    // ProcessKeys.
    if (!focused_) ActivateInputField();
}

// Decides on one character: t is the text without the selection and pos the insertion index. It
// returns the character to insert, possibly with its case changed, or 0 to refuse it.
char16_t InputField::Validate(const std::u16string& t, int pos, char16_t c) const {
    switch (characterValidation) {
        case CharacterValidation::None:
            return c;
        case CharacterValidation::Integer:
            if (IsDigit(c)) return c;
            // A minus goes only at the front and only once: it turns "5" into "-5" but is refused
            // in "-5".
            if (c == u'-' && pos == 0 && (t.empty() || t[0] != u'-')) return c;
            return 0;
        case CharacterValidation::Decimal:
            if (IsDigit(c)) return c;
            if (c == u'-' && pos == 0 && (t.empty() || t[0] != u'-')) return c;
            if (c == u'.' && t.find(u'.') == std::u16string::npos) return c;
            return 0;
        case CharacterValidation::Alphanumeric:
            return IsLetter(c) || IsDigit(c) ? c : 0;
        case CharacterValidation::Name: {
            // The start of the text counts as following a space, so "john SMITH" is entered as
            // "John Smith". A letter after an apostrophe is lowered: "o'neil" becomes "O'neil".
            char16_t prev = pos > 0 ? t[pos - 1] : u' ';
            if (IsLetter(c)) return prev == u' ' ? Upper(c) : Lower(c);
            // No space at the start, after another space or after an apostrophe.
            if (c == u' ' && pos > 0 && prev != u' ' && prev != u'\'') return c;
            if (c == u'\'' && pos > 0 && prev != u' ' && prev != u'\'' && t.find(u'\'') == std::u16string::npos)
                return c;
            return 0;
        }
        case CharacterValidation::EmailAddress: {
            if (IsLetter(c) || IsDigit(c)) return c;
            if (c == u'@') return t.find(u'@') == std::u16string::npos ? c : 0;
            static const std::u16string allowed = u"!#$%&'*+-/=?^_`{|}~";
            if (allowed.find(c) != std::u16string::npos) return c;
            if (c == u'.') {
                // Looks at both neighbours so that two dots cannot end up side by side, also when
                // typing in the middle. The values used at the text's ends are merely something
                // other than a dot.
                char16_t prev = pos > 0 ? t[pos - 1] : u' ';
                char16_t next = pos < static_cast<int>(t.size()) ? t[pos] : u'\n';
                return prev != u'.' && next != u'.' ? c : 0;
            }
            return 0;
        }
    }
    return 0;
}

// Anchor 5 and caret 2 erase indexes 2 to 4 and leave both at 2. The result tells Backspace and
// ForwardDelete that the key press has been spent on the selection.
bool InputField::DeleteSelection() {
    if (anchor_ == caret_) return false;
    int from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    text16_.erase(from, to - from);
    caret_ = anchor_ = from;
    return true;
}

// Works on a copy with the selection removed, so a refused character leaves both text and
// selection as they were.
bool InputField::Append(char16_t c) {
    if (readOnly) return false;
    if (c == u'\r' || c == u'\n') {
        // Line breaks are accepted only in this line type, and a carriage return is stored as a
        // line feed. Other control characters, tab included, are refused below.
        if (lineType != LineType::MultiLineNewline) return false;
        c = u'\n';
    } else if (c < 0x20 || c == 0x7F) {
        return false;
    }
    int from = std::min(anchor_, caret_);
    std::u16string rest = text16_;
    if (anchor_ != caret_) rest.erase(from, std::max(anchor_, caret_) - from);
    // A custom validator replaces the built-in rules entirely and may also return a different
    // character or 0.
    char16_t v = onValidateInput ? onValidateInput(rest, from, c) : Validate(rest, from, c);
    if (v == 0) return false;
    // Measured without the selection, so typing over text works in a full field: with limit 5 and
    // "ell" selected in "hello", rest is "ho" and an x gives "hxo" with the caret at 2.
    if (characterLimit_ > 0 && static_cast<int>(rest.size()) >= characterLimit_) return false;
    text16_ = std::move(rest);
    text16_.insert(text16_.begin() + from, v);
    caret_ = anchor_ = from + 1;
    return true;
}

void InputField::Backspace() {
    if (readOnly) return;
    if (DeleteSelection()) return;
    if (caret_ == 0) return;
    int n = 1;
    // A surrogate pair goes as one character.
    if (caret_ >= 2 && text16_[caret_ - 1] >= 0xDC00 && text16_[caret_ - 1] <= 0xDFFF &&
        text16_[caret_ - 2] >= 0xD800 && text16_[caret_ - 2] <= 0xDBFF)
        n = 2;
    text16_.erase(caret_ - n, n);
    caret_ = anchor_ = caret_ - n;
}

void InputField::ForwardDelete() {
    if (readOnly) return;
    if (DeleteSelection()) return;
    if (caret_ >= static_cast<int>(text16_.size())) return;
    int n = 1;
    // A high surrogate at the caret takes the unit after it along, so the pair is not split. The
    // caret itself does not move.
    if (text16_[caret_] >= 0xD800 && text16_[caret_] <= 0xDBFF && caret_ + 1 < static_cast<int>(text16_.size())) n = 2;
    text16_.erase(caret_, n);
}

void InputField::ValueChanged() {
    UpdateLabel();
    onValueChanged.Invoke(text());
}

// Applies one frame of input and returns true when the edit should end. The text is compared with
// its state at the start, so several keys in a frame raise one onValueChanged, and a character
// typed and erased again raises none.
bool InputField::ProcessKeys() {
    std::u16string before = text16_;
    int len = static_cast<int>(text16_.size());
    // Escape comes first and drops the frame's other input, as the text is about to be restored
    // anyway.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        wasCanceled_ = true;
        return true;
    }
    if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    if (Input::GetKeyDown(KeyCode::Delete)) ForwardDelete();
    // With a selection an arrow only collapses it: for anchor 2 and caret 6, left goes to 2 and
    // right to 6.
    if (Input::GetKeyDown(KeyCode::LeftArrow))
        SetCaretPosition(anchor_ != caret_ ? std::min(anchor_, caret_) : caret_ - 1);
    if (Input::GetKeyDown(KeyCode::RightArrow))
        SetCaretPosition(anchor_ != caret_ ? std::max(anchor_, caret_) : caret_ + 1);
    if (Input::GetKeyDown(KeyCode::Home)) SetCaretPosition(0);
    // len dates from before any deletion in this frame; SetSelection clamps it to the current
    // text.
    if (Input::GetKeyDown(KeyCode::End)) SetCaretPosition(len);
    for (char16_t c : Utf8ToUtf16(Input::inputString())) {
        if (c == u'\b')
            Backspace();
        else
            Append(c);
    }
    bool finish = false;
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (lineType == LineType::MultiLineNewline)
            Append(u'\n');
        else
            finish = true;
    }
    // Runs before the caller ends the edit, so listeners get the last change before onEndEdit.
    if (text16_ != before) ValueChanged();
    return finish;
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    if (ProcessKeys()) {
        DeactivateInputField();
    } else {
        UpdateLabel();
    }
    // The event is marked used in the frame that ends the edit too, because its keys were consumed
    // here.
    e.Use();
}

void InputField::UpdateLabel() {
    Text* label = textComponent.get();
    // Done before the label check, so the placeholder follows the text even without a label.
    if (placeholder) placeholder->SetEnabled(text16_.empty());
    if (!label) return;
    std::u16string shown = text16_;
    if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin)
        shown.assign(text16_.size(), asteriskChar);
    label->SetText(Utf16ToUtf8(shown));
}

void InputField::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["onValueChanged"] = PersistentCalls::Write(onValueChanged.persistentCalls(), w);
    out["onEndEdit"] = PersistentCalls::Write(onEndEdit.persistentCalls(), w);
    Selectable::Serialize(out, w);
    out["text"] = text();
    out["textComponent"] = w.WriteRef(textComponent.get());
    out["placeholder"] = w.WriteRef(placeholder.get());
    out["characterLimit"] = characterLimit_;
    out["contentType"] = static_cast<int>(contentType_);
    out["lineType"] = static_cast<int>(lineType);
    out["characterValidation"] = static_cast<int>(characterValidation);
    out["readOnly"] = readOnly;
}

void InputField::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    if (auto it = in.find("onValueChanged"); it != in.end())
        onValueChanged.SetPersistentCalls(PersistentCalls::Read(*it, r));
    if (auto it = in.find("onEndEdit"); it != in.end()) onEndEdit.SetPersistentCalls(PersistentCalls::Read(*it, r));
    Selectable::Deserialize(in, r);
    if (in.contains("textComponent")) textComponent = r.ReadRef<Text>(in, "textComponent");
    if (in.contains("placeholder")) placeholder = r.ReadRef<Graphic>(in, "placeholder");
    lineType = static_cast<LineType>(r.Read(in, "lineType", static_cast<int>(lineType)));
    characterValidation =
        static_cast<CharacterValidation>(r.Read(in, "characterValidation", static_cast<int>(characterValidation)));
    // Assigned directly: SetContentType would overwrite the validation and line type just read.
    contentType_ = static_cast<ContentType>(r.Read(in, "contentType", static_cast<int>(contentType_)));
    characterLimit_ = std::max(0, r.Read(in, "characterLimit", characterLimit_));
    readOnly = r.Read(in, "readOnly", readOnly);
    // The text comes last because the line type and the character limit decide what it may hold.
    SetTextWithoutNotify(r.Read(in, "text", text()));
}

}  // namespace engine
