// Image digits: one glyph per character of the value, a minus sign for negatives, shorter
// values switching glyphs off without destroying them, and one glyph for a sprite.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"
#include "widgets/UIImageText.h"

namespace qvtest {
namespace {

class ImageDigitsTest : public EngineTest {
protected:
    static size_t Active(const qv::UIImageText* text) {
        size_t n = 0;
        for (const auto& glyph : text->glyphImages()) n += glyph && glyph->gameObject()->activeSelf();
        return n;
    }
};

TEST_F(ImageDigitsTest, GlyphsFollowTheValueAndAreReused) {
    auto* object = engine::GameObject::Create("Digits");
    engine::RectTransform::Ensure(object);
    auto* text = object->AddComponent<qv::UIImageText>();
    text->SetValue(-125);
    EXPECT_EQ(Active(text), 4u);
    const size_t made = text->glyphImages().size();
    text->SetValue(7);
    EXPECT_EQ(Active(text), 1u);
    EXPECT_EQ(text->glyphImages().size(), made);
    for (const auto& glyph : text->glyphImages()) EXPECT_TRUE(glyph);
    text->SetValue(2147483647);
    EXPECT_EQ(Active(text), 10u);
    text->SetSprite(42);
    EXPECT_EQ(Active(text), 1u);
}

}  // namespace
}  // namespace qvtest
