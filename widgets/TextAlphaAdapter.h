// TextAlphaAdapter: keeps the alpha byte of every colour value in a rich text equal to the text
// component's own alpha, so a fade of the text also fades its coloured words. It rewrites on the
// text's vertices-dirty notice, and once more each time it is switched on again after its start.
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace qv {

class TextAlphaAdapter : public engine::Component {
public:
    std::string TypeName() const override { return "TextAlphaAdapter"; }

    // The text with each colour value's alpha set to alpha (0..1, truncated ×255, two lowercase
    // hex digits; a seven- or eight-digit value loses its last two digits first). Each value is
    // rewritten at its own place in one pass. Empty when the text holds no colour value.
    static std::optional<std::u16string> WithAlpha(std::u16string_view text, float alpha);

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Rewrite();

    engine::Text* cachedText_ = nullptr;
    bool active_ = false;  // a rich text was found at start
    bool started_ = false;
    int callback_ = -1;
};

}  // namespace qv
