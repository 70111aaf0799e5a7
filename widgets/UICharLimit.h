// UICharLimit: trims an input field's text to CharLimit UTF-16 units when editing ends (never
// leaving half of a surrogate pair) and raises, never lowers, the field's own character limit
// to match. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class InputField;
}

namespace qv {

class UICharLimit : public engine::Component {
public:
    std::string TypeName() const override { return "UICharLimit"; }

    int32_t CharLimit = 0;  // below 1: no trimming
    engine::Ref<engine::InputField> _input;

    void SetCharLimit(int32_t n);
    // Adds the end-of-editing handler once; also callable by scripts.
    void OnEnable() override;
    void Awake() override;

    // The first `limit` units of s, one fewer when the cut would split a surrogate pair.
    static std::u16string Trim(std::u16string s, int32_t limit);

private:
    void OnEndEdit(const std::string& text);
    bool registered_ = false;
};

}  // namespace qv
