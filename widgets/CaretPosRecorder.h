// CaretPosRecorder: sits beside an input field and remembers its caret, so a script can insert
// an emoji code where the caret was even after the field lost focus. While focused it moves the
// caret out of a "[..]" code it lands in; when the text grows while unfocused it advances the
// caret by the growth. Every change of the text passes through the scripts' cleaner
// "Str.DeleteInvalidChar". Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class InputField;
}

namespace qv {

class CaretPosRecorder : public engine::Component {
public:
    std::string TypeName() const override { return "CaretPosRecorder"; }

    int32_t caretPosition = 0;  // script-visible, in 16-bit units of the field's text

    // text with code inserted at the recorded caret; a caret beyond the text counts as its end
    // (the script writes the result back into the field, so an empty answer would wipe it).
    std::string GetEmojiString(const std::string& text, const std::string& code) const;

    // Where the caret c goes to leave a code it stands in: behind the "]" or before the "[",
    // whichever is nearer (behind on a tie), when a "]" is among the next three positions and a
    // "[" among the previous three, not both at the far end. 0 means no move.
    static int32_t SnapCaretOutOfCode(int32_t c, std::u16string_view text);

    void Start() override;
    void Update() override;

private:
    engine::InputField* Field();
    void CleanInput(const std::string& text);

    engine::InputField* inputField_ = nullptr;
    int32_t currentLength_ = 0;
    int32_t lastLength_ = 0;
    bool cleaning_ = false;
};

}  // namespace qv
