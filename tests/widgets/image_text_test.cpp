// UIImageText over the sample package's digit sprites (UI table rows 200 "num_minus" and
// 203..212 "num_0".."num_9"; "num_1" is 4 units wide, the other digits 6, the minus 5), loaded
// through the UI tools: glyph reuse and switching off, the ids of signs, the row width, the
// latest request winning, and the first glyph's own sprite.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/UiFixture.h"
#include "ui/UITools.h"
#include "widgets/UIImageText.h"

namespace {

using qv::UIImageText;

class UIImageTextTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StartResources();
        auto* go = engine::GameObject::Create("digits");
        rect = engine::RectTransform::Ensure(go);
        rect->SetSizeDelta({100, 20});
        text = go->AddComponent<UIImageText>();
        text->CreateGlyphTemplate();
        text->_zeroSpriteId = 203;
        text->_spacing = 2;
    }
    // Lets every requested sprite arrive (a request for a missing row never does).
    void Settle(bool all = true) {
        bool done = TickUntil([] { return qv::UITools::PendingImageCount() == 0; });
        if (all) {
            ASSERT_TRUE(done);
        }
        TickFrames(2);
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (const auto& g : text->glyphImages()) {
            if (!g->gameObject()->activeSelf())
                out.push_back("off");
            else
                out.push_back(g->sprite() ? g->sprite()->name() : "<none>");
        }
        return out;
    }
    std::vector<float> Lefts() {
        std::vector<float> out;
        for (const auto& g : text->glyphImages())
            if (g->gameObject()->activeSelf()) out.push_back(g->rectTransform()->anchoredPosition().x);
        return out;
    }
    float Width() const { return rect->sizeDelta().x; }

    engine::RectTransform* rect = nullptr;
    UIImageText* text = nullptr;
};

TEST_F(UIImageTextTest, TemplateGlyphIsALeftPivotedImageWithoutHits) {
    ASSERT_TRUE(text->RawImg);
    EXPECT_EQ(text->RawImg->gameObject()->name(), "Num");
    EXPECT_EQ(text->RawImg->transform()->parent(), text->transform());
    EXPECT_EQ(text->RawImg->rectTransform()->pivot(), glm::vec2(0, 0.5f));
    EXPECT_TRUE(text->RawImg->preserveAspect);
    EXPECT_FALSE(text->RawImg->raycastTarget);
}

TEST_F(UIImageTextTest, ShorterValueReusesGlyphsAndSwitchesTheRestOff) {
    text->SetValue(1234);
    Settle();
    ASSERT_EQ(text->glyphImages().size(), 4u);
    EXPECT_EQ(text->glyphImages()[0].get(), text->RawImg.get()) << "the template is the first glyph";
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(text->glyphImages()[i]->transform()->parent(), text->transform());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"num_1", "num_2", "num_3", "num_4"}));

    // Placed with the widths the glyphs show when asked: the sprites of 1234 by now.
    std::vector<const engine::Image*> before;
    for (const auto& g : text->glyphImages()) before.push_back(g.get());
    text->SetValue(1234);
    EXPECT_EQ(Lefts(), (std::vector<float>{0, 6, 14, 22}));
    EXPECT_FLOAT_EQ(Width(), 4 + 2 + 6 + 2 + 6 + 2 + 6);

    // Sprites of a loaded bundle answer at once: each glyph is placed with its new sprite.
    text->SetValue(56);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"num_5", "num_6", "off", "off"}));
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(text->glyphImages()[i].get(), before[i]) << "no glyph is made or lost";
    EXPECT_FLOAT_EQ(Width(), 6 + 2 + 6) << "two glyphs and one spacing";
    EXPECT_EQ(Lefts(), (std::vector<float>{0, 8}));

    text->SetValue(std::string("123"));
    Settle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"num_1", "num_2", "num_3", "off"})) << "an off glyph comes back";
    EXPECT_EQ(text->glyphImages().size(), 4u);
}

TEST_F(UIImageTextTest, SignsTakeTheIdsAtTheirDistanceFromZero) {
    text->SetValue(-7);
    Settle();
    // '-' is 3 below '0' (id 200), '7' is 210.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"num_minus", "num_7"}));

    // '+' is 5 below '0': row 198 does not exist, so that glyph keeps what it showed.
    text->SetValue(std::string("+7"));
    Settle(false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"num_minus", "num_7"}));
    EXPECT_TRUE(log.Contains("198")) << ::testing::PrintToString(log.Lines());
}

TEST_F(UIImageTextTest, EmptyTextSwitchesEveryGlyphOffAndZeroesTheWidth) {
    text->SetValue(88);
    Settle();
    text->SetValue(std::string());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"off", "off"}));
    EXPECT_EQ(Width(), 0);
}

TEST_F(UIImageTextTest, LaterOfTwoQuickValuesWins) {
    text->SetValue(12);
    text->SetValue(90);
    Settle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"num_9", "num_0"}));
}

TEST_F(UIImageTextTest, SetSpriteChangesOnlyTheFirstGlyph) {
    text->SetValue(23);
    Settle();
    text->SetValue(23);
    const float row = Width();
    text->SetSprite(204);  // num_1, answered at once
    Settle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"num_1", "num_3"}));
    EXPECT_EQ(Width(), row) << "the row width stays";
    EXPECT_EQ(text->RawImg->rectTransform()->sizeDelta(), glm::vec2(4, 8)) << "the first glyph takes its sprite's size";
    EXPECT_EQ(text->glyphImages()[1]->rectTransform()->sizeDelta().x, 6);
}

TEST_F(UIImageTextTest, WithoutATemplateNothingIsMade) {
    auto* go = engine::GameObject::Create("bare");
    auto* bare = go->AddComponent<UIImageText>();
    auto* bareRect = engine::RectTransform::Ensure(go);
    bareRect->SetSizeDelta({50, 10});
    bare->SetValue(42);
    EXPECT_TRUE(bare->glyphImages().empty());
    EXPECT_EQ(bareRect->sizeDelta().x, 0) << "an empty row is 0 wide, not minus one spacing";
    bare->SetSprite(1);
    EXPECT_TRUE(log.Contains("ChangeImageSprite error: image is null"));
}

}  // namespace
