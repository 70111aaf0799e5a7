#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <string>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

using engine::Font;
using engine::HorizontalWrapMode;
using engine::TextAnchor;
using engine::TextGenerationSettings;
using engine::TextGenerator;
using engine::VerticalWrapMode;

// The fixed font advances 0.5 x size, rises 0.8 x size, falls 0.2 x size, lines are 1 x size.
TextGenerationSettings Fixed(int size, glm::vec2 extents = glm::vec2(0.0f)) {
    TextGenerationSettings s;
    s.font = Font::CreateFixed();
    s.fontSize = size;
    s.generationExtents = extents;
    s.pivot = {0, 1};
    return s;
}

struct MeasureCase {
    const char* text;
    float wrapWidth;
    float preferredWidth;
    float preferredHeight;
};

class UITextMeasureTest : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(UITextMeasureTest, PreferredSizesFromMetrics) {
    const MeasureCase& c = GetParam();
    TextGenerator gen;
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth(c.text, Fixed(20)), c.preferredWidth);
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight(c.text, Fixed(20, {c.wrapWidth, 0})), c.preferredHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, UITextMeasureTest,
                         ::testing::Values(MeasureCase{"abcd", 0, 40, 20}, MeasureCase{"ab\ncdef", 0, 40, 40},
                                           MeasureCase{"", 0, 0, 20},
                                           // 60 px holds "aa bb" (50); "cc" wraps at the last space.
                                           MeasureCase{"aa bb cc", 60, 80, 40},
                                           // A word wider than the line breaks inside itself.
                                           MeasureCase{"abcdefgh", 30, 80, 60},
                                           // Tags take no room; a size tag changes the measure of what it holds.
                                           MeasureCase{"<b>ab</b>", 0, 20, 20},
                                           MeasureCase{"a<size=40>b</size>", 0, 30, 40},
                                           // A surrogate pair is one glyph.
                                           MeasureCase{"\xF0\x9F\x98\x80x", 0, 20, 20}));

TEST(UITextGeneratorTest, FourVerticesPerCodeUnitInStringOrder) {
    TextGenerator gen;
    auto s = Fixed(20, {100, 40});
    ASSERT_TRUE(gen.Populate("ab<b>c</b>", s));
    EXPECT_EQ(gen.vertexCount(), 4 * (10 + 1));
    EXPECT_EQ(gen.characterCountVisible(), 10);
    const auto& v = gen.verts();
    // "a": top-left, top-right, bottom-right, bottom-left of a 10 x 20 box under the top edge.
    EXPECT_EQ(glm::vec2(v[0].position), glm::vec2(0, 0));
    EXPECT_EQ(glm::vec2(v[1].position), glm::vec2(10, 0));
    EXPECT_EQ(glm::vec2(v[2].position), glm::vec2(10, -20));
    EXPECT_EQ(glm::vec2(v[3].position), glm::vec2(0, -20));
    EXPECT_EQ(v[4].position.x, 10.0f);
    // "<b>" units are zero-size at the pen (x 20, baseline -16); "c" follows them.
    EXPECT_EQ(glm::vec2(v[8].position), glm::vec2(20, -16));
    EXPECT_EQ(glm::vec2(v[10].position), glm::vec2(20, -16));
    EXPECT_EQ(v[20].position.x, 20.0f);
    EXPECT_EQ(v[21].position.x, 30.0f);
}

TEST(UITextGeneratorTest, AlignmentPlacesTheBlockInTheExtents) {
    TextGenerator gen;
    auto s = Fixed(20, {100, 40});
    s.pivot = {0.5f, 0.5f};
    s.textAnchor = TextAnchor::MiddleCenter;
    gen.Populate("ab", s);
    // The rectangle spans x -50..50, y -20..20; the 20 x 20 line sits in its middle.
    EXPECT_EQ(glm::vec2(gen.verts()[0].position), glm::vec2(-10, 10));
    s.textAnchor = TextAnchor::LowerRight;
    gen.Populate("ab", s);
    EXPECT_EQ(glm::vec2(gen.verts()[0].position), glm::vec2(30, 0));
}

TEST(UITextGeneratorTest, TruncationAndBestFit) {
    TextGenerator gen;
    auto s = Fixed(20, {100, 30});
    gen.Populate("one\ntwo\nthree", s);
    EXPECT_EQ(gen.lineCount(), 1) << "only the first 20 px line fits in 30 px";
    EXPECT_EQ(gen.characterCountVisible(), 4) << "\"one\\n\"";
    EXPECT_EQ(gen.vertexCount(), 4 * (13 + 1)) << "cut characters still have their quads";
    s.verticalOverflow = VerticalWrapMode::Overflow;
    gen.Populate("one\ntwo\nthree", s);
    EXPECT_EQ(gen.lineCount(), 3);

    auto fit = Fixed(20, {100, 20});
    fit.resizeTextForBestFit = true;
    fit.resizeTextMinSize = 5;
    fit.resizeTextMaxSize = 40;
    fit.horizontalOverflow = HorizontalWrapMode::Overflow;
    gen.Populate("abcdefghij", fit);  // 10 x 0.5 x size <= 100 and size <= 20
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 20);
    fit.generationExtents = {1, 1};
    gen.Populate("abcdefghij", fit);
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 5) << "nothing fits: the minimum stays";
}

// FreeType's own advances for the text at a pixel size, read without the engine.
float FreeTypeWidth(const std::string& text, int px, float* lineHeight) {
    FT_Library lib;
    FT_Face face;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, QV_FONT_FILE, 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, px);
    float w = 0;
    for (char c : text) {
        FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT);
        w += face->glyph->advance.x / 64.0f;
    }
    *lineHeight = face->size->metrics.height / 64.0f;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return w;
}

class UITextTest : public qvtest::UITest {};

TEST_F(UITextTest, PreferredSizesComeFromTheFontFileMetrics) {
    auto* text = AddRect("Label", canvasObject, {0, 0}, {400, 100})->gameObject()->AddComponent<engine::Text>();
    ASSERT_TRUE(text->font()) << "the packaged font loads";
    text->SetFontSize(24);
    text->SetText("Hello, world");
    Tick();
    float lineHeight = 0;
    float width = FreeTypeWidth("Hello, world", 24, &lineHeight);
    EXPECT_GT(width, 100.0f);
    EXPECT_FLOAT_EQ(text->preferredWidth(), width);
    EXPECT_FLOAT_EQ(text->preferredHeight(), lineHeight);
    float narrow = FreeTypeWidth("iiii", 24, &lineHeight);
    text->SetText("iiii");
    float iiii = text->preferredWidth();
    text->SetText("WWWW");
    EXPECT_FLOAT_EQ(iiii, narrow);
    EXPECT_GT(text->preferredWidth(), 2 * iiii) << "proportional metrics, not a fixed advance";
    EXPECT_EQ(text->mesh().vertices.size(), 4u * 12) << "mesh of the last rebuild: 12 characters";

    // On a canvas scaled by 2 the text is measured at 48 px and reported in canvas units.
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->scaleFactor = 2;
    text->SetText("Hello, world");
    Tick();
    EXPECT_FLOAT_EQ(text->preferredWidth(), FreeTypeWidth("Hello, world", 48, &lineHeight) / 2);
}

// The packaged font lacks the Chinese texts' characters: they come from the fallback font, drawn
// on the packaged font's lines; Latin stays the packaged font's. Without the fallback file the
// packaged font serves alone (logged).
TEST_F(UITextTest, CharactersTheFontLacksComeFromTheFallback) {
    auto primary = engine::FreeTypeFontMetrics::Load(QV_FONT_FILE);
    ASSERT_NE(primary, nullptr);
    ASSERT_FALSE(primary->HasCharacter(U'\u66f4')) << "the packaged font has no Chinese";
    std::shared_ptr<Font> font = Font::GetDefault();
    ASSERT_NE(font, nullptr);
    for (char32_t c : {U'\u6b63', U'\u66f4', U'\u6587', U'\uac8c'}) {
        EXPECT_TRUE(font->HasCharacter(c)) << static_cast<uint32_t>(c);
        engine::GlyphBitmap glyph;
        ASSERT_TRUE(font->metrics()->RenderGlyph(c, 24, glyph)) << static_cast<uint32_t>(c);
        EXPECT_GT(glyph.width * glyph.height, 20) << "a drawn character, not an empty box";
    }
    EXPECT_FLOAT_EQ(font->metrics()->Advance('W', 24), primary->Advance('W', 24));
    EXPECT_FLOAT_EQ(font->metrics()->LineHeight(24), primary->LineHeight(24));

    auto alone = Font::CreateDynamicFontWithFallback(QV_FONT_FILE, tempDir + "/none.ttc");
    ASSERT_NE(alone, nullptr);
    EXPECT_FALSE(alone->HasCharacter(U'\u66f4'));
    EXPECT_TRUE(log.Contains("[Font] no fallback font"));
}

TEST_F(UITextTest, MissingFontFileFailsWithAMessage) {
    EXPECT_EQ(Font::CreateDynamicFontFromFile(tempDir + "/none.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("[Font]"));
    auto* text = AddRect("Label", canvasObject, {0, 0}, {100, 100})->gameObject()->AddComponent<engine::Text>();
    text->SetFont(nullptr);
    text->SetText("abc");
    Tick();
    EXPECT_TRUE(text->mesh().vertices.empty());
    EXPECT_EQ(text->preferredWidth(), 0.0f);
}

}  // namespace

namespace {

// A quad tag's first unit is its box: the side from size (a number, or a percentage of the font
// size) and the width as that side times the factor (a number or a percentage).
TEST(UITextQuadTest, BoxSizesFromNumbersAndPercentages) {
    struct Case {
        const char* tag;
        float width, height;
    };
    const Case cases[] = {
        {"<quad size=20 width=1 />", 20, 20},
        {"<quad size=50% width=2 />", 20, 10},
        {"<quad size=10 width=50% />", 5, 10},
        {"<quad size=150% width=100% />", 30, 30},
        {"<quad size=x% width=1 />", 20, 20},  // no number: the font size
    };
    for (const Case& c : cases) {
        TextGenerator gen;
        ASSERT_TRUE(gen.Populate(c.tag, Fixed(20))) << c.tag;
        const auto& v = gen.verts();
        EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, c.width) << c.tag;
        EXPECT_FLOAT_EQ(v[0].position.y - v[3].position.y, c.height) << c.tag;
        EXPECT_EQ(gen.vertexCount(), 4 * (static_cast<int>(std::string(c.tag).size()) + 1)) << c.tag;
    }
}

}  // namespace
