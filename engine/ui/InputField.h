// InputField: an editable single- or multi-line text shown through a Text (asterisks for
// passwords and pins) with a placeholder while empty. A click or selection focuses it; while
// focused and selected it reads the frame's typed characters and editing keys from Input
// (Backspace, Delete, arrows, Home, End; Return ends single-line editing, Escape cancels and
// restores the text). Characters pass onValidateInput when set, else the content type's
// validation, and stop at characterLimit (UTF-16 units, 0 = none). Caret and selection are
// UTF-16 indices. onValueChanged(text) follows every change; onEndEdit(text) comes when editing
// ends. Subclasses may take over the selected-update step and use the editing helpers below.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Text;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler {
public:
    enum class ContentType {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9
    };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
    using OnChangeEvent = UIEvent<std::string>;
    using SubmitEvent = UIEvent<std::string>;
    // Returns the character to insert, or 0 to refuse it.
    using OnValidateInput = std::function<char16_t(const std::u16string& text, int charIndex, char16_t addedChar)>;

    std::string TypeName() const override { return "InputField"; }

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    LineType lineType = LineType::SingleLine;
    CharacterValidation characterValidation = CharacterValidation::None;
    bool readOnly = false;
    char16_t asteriskChar = u'*';
    OnChangeEvent onValueChanged;
    SubmitEvent onEndEdit;
    OnValidateInput onValidateInput;

    std::string text() const;
    void SetText(const std::string& value) { SetText(value, true); }
    void SetTextWithoutNotify(const std::string& value) { SetText(value, false); }
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType type);
    bool multiLine() const { return lineType != LineType::SingleLine; }

    int caretPosition() const { return caret_; }
    void SetCaretPosition(int pos);
    int selectionAnchorPosition() const { return anchor_; }
    int selectionFocusPosition() const { return caret_; }
    void SetSelection(int anchor, int focus);
    void SelectAll() { SetSelection(0, static_cast<int>(text16_.size())); }

    bool isFocused() const { return focused_; }
    bool wasCanceled() const { return wasCanceled_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

protected:
    // For fields that handle their own keys: the text in UTF-16 units, typed-character insertion
    // at the caret (validation and limit apply), label refresh and the value-changed notice.
    void SetText(const std::string& value, bool sendCallback);
    // Inserts one typed character at the caret (replacing the selection); false when refused.
    bool Append(char16_t c);
    char16_t Validate(const std::u16string& text, int pos, char16_t c) const;
    bool DeleteSelection();
    void Backspace();
    void ForwardDelete();
    void ValueChanged();
    void UpdateLabel();
    // Returns true when editing should end.
    bool ProcessKeys();

    std::u16string text16_;
    std::u16string original_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    int caret_ = 0;
    int anchor_ = 0;
    bool focused_ = false;
    bool wasCanceled_ = false;
};

}  // namespace engine
