/*
 * Listens for the end of editing and writes back a shortened text when it is longer than
 * CharLimit.
 */
#include "widgets/UICharLimit.h"

#include "engine/core/Utf.h"
#include "engine/ui/InputField.h"

namespace qv {

void UICharLimit::Awake() {
    if (!_input) _input = engine::Ref<engine::InputField>(GetComponent<engine::InputField>());
}

void UICharLimit::OnEnable() {
    // Without an input registered_ stays false, so a later call can still add the listener.
    if (registered_ || !_input) return;
    registered_ = true;
    _input->onEndEdit.AddListener([this](const std::string& text) { OnEndEdit(text); });
}

void UICharLimit::SetCharLimit(int32_t n) {
    CharLimit = n;
    if (_input && _input->characterLimit() < n) _input->SetCharacterLimit(n);
}

std::u16string UICharLimit::Trim(std::u16string s, int32_t limit) {
    if (limit < 1 || s.size() <= static_cast<size_t>(limit)) return s;
    size_t cut = static_cast<size_t>(limit);
    // With limit 3 and "ab" plus a surrogate pair, units 2 and 3 form the pair, so the cut moves
    // from 3 to 2.
    if (s[cut - 1] >= 0xD800 && s[cut - 1] <= 0xDBFF && s[cut] >= 0xDC00 && s[cut] <= 0xDFFF) --cut;
    s.resize(cut);
    return s;
}

void UICharLimit::OnEndEdit(const std::string& text) {
    if (CharLimit < 1 || !_input) return;
    std::u16string s = engine::Utf8ToUtf16(text);
    if (s.size() <= static_cast<size_t>(CharLimit)) return;
    _input->SetText(engine::Utf16ToUtf8(Trim(std::move(s), CharLimit)));
}

}  // namespace qv
