#include "widgets/RichTextMeasure.h"

#include "engine/ui/Text.h"

namespace qv {

float RichTextMeasure::PreferredWidth(const engine::Text& text, const std::string& shown) {
    auto settings = text.GetGenerationSettings(glm::vec2(0.0f));
    // The layout generator is the text's measuring cache; measuring does not change the text.
    auto& gen = const_cast<engine::Text&>(text).cachedTextGeneratorForLayout();
    return gen.GetPreferredWidth(shown, settings) / text.pixelsPerUnit();
}

float RichTextMeasure::PreferredHeight(const engine::Text& text, const std::string& shown) {
    auto settings = text.GetGenerationSettings(glm::vec2(text.GetPixelAdjustedRect().width, 0.0f));
    auto& gen = const_cast<engine::Text&>(text).cachedTextGeneratorForLayout();
    return gen.GetPreferredHeight(shown, settings) / text.pixelsPerUnit();
}

}  // namespace qv
