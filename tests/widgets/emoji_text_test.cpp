// EmojiText over the fixed-metrics font (size 20: every character a 10 × 20 box, lines 20 high):
// picture quads, the closing up of lines around codes, the fallback paths, links after codes, and
// the pictures' pixels drawn from the emoji atlas that the text's material carries.
#include <gtest/gtest.h>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"
#include "widgets/EmojiConfigUtils.h"
#include "widgets/EmojiText.h"

namespace {

using qv::EmojiConfigUtils;
using qv::EmojiText;

class EmojiTextTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EmojiConfigUtils::SetBytesReader([](const std::string&) -> std::optional<std::vector<uint8_t>> {
            std::string s =
                R"([{"Key":"[e01]","X":"0","Y":"0.5","Size":0.0625},{"Key":"[e2]","X":0.5,"Y":0,"Size":0.5}])";
            return std::vector<uint8_t>(s.begin(), s.end());
        });
        EmojiConfigUtils::Clear();
    }
    void TearDown() override {
        engine::Graphic::SetPixelAdjustOverride(nullptr);
        EmojiConfigUtils::SetBytesReader({});
        EmojiConfigUtils::Clear();
        EngineTest::TearDown();
    }

    // A text whose rectangle's top-left corner is the local origin.
    EmojiText* Make(const std::string& s, glm::vec2 size = {200, 100}) {
        auto* go = engine::GameObject::Create("emoji");
        auto* rt = engine::RectTransform::Ensure(go);
        rt->SetPivot({0, 1});
        rt->SetSizeDelta(size);
        auto* t = go->AddComponent<EmojiText>();
        t->SetFont(engine::Font::CreateFixed());
        t->SetFontSize(20);
        t->SetText(s);
        return t;
    }
    static std::vector<engine::UIVertex> Mesh(EmojiText* t) {
        t->Rebuild();
        return t->mesh().vertices;
    }
    // Left edge of each quad of the mesh.
    static std::vector<float> Lefts(const std::vector<engine::UIVertex>& v) {
        std::vector<float> out;
        for (size_t q = 0; q + 3 < v.size(); q += 4)
            out.push_back(std::min({v[q].position.x, v[q + 1].position.x, v[q + 2].position.x, v[q + 3].position.x}));
        return out;
    }
};

TEST_F(EmojiTextTest, CodeBecomesASquarePictureAndTheLineClosesUp) {
    auto v = Mesh(Make("ab[e01]cd"));
    ASSERT_EQ(v.size(), 4u * 5);  // a, b, the picture, c, d
    // Bottom-left, bottom-right, top-right, top-left of a 20 × 20 square where "[" began.
    EXPECT_EQ(glm::vec2(v[8].position), glm::vec2(20, -20));
    EXPECT_EQ(glm::vec2(v[9].position), glm::vec2(40, -20));
    EXPECT_EQ(glm::vec2(v[10].position), glm::vec2(40, 0));
    EXPECT_EQ(glm::vec2(v[11].position), glm::vec2(20, 0));
    const float d = 0.0625f / 64;
    EXPECT_EQ(glm::vec2(v[8].uv1), glm::vec2(d, 0.5f + d));
    EXPECT_EQ(glm::vec2(v[9].uv1), glm::vec2(0.0625f - d, 0.5f + d));
    EXPECT_EQ(glm::vec2(v[10].uv1), glm::vec2(0.0625f - d, 0.5625f - d));
    EXPECT_EQ(glm::vec2(v[11].uv1), glm::vec2(d, 0.5625f - d));
    EXPECT_EQ(Lefts(v), (std::vector<float>{0, 10, 20, 40, 50}));
    EXPECT_EQ(glm::vec2(v[0].uv1), glm::vec2(0)) << "glyph quads keep the layout's second coordinate";
}

TEST_F(EmojiTextTest, LinesAndFallbacks) {
    struct Case {
        const char* text;
        std::vector<float> lefts;
    } cases[] = {
        {"[e01]x[e2]y", {0, 20, 30, 50}},     // two codes: the shifts add up
        {"x[e9]y", {0, 10, 20, 30, 40, 50}},  // not in the table: text
        {"[ab_1]", {0, 10, 20, 30, 40, 50}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lefts(Mesh(Make(c.text))), c.lefts) << c.text;

    auto* plain = Make("a[e01]b");
    plain->SetSupportRichText(false);
    EXPECT_EQ(Lefts(Mesh(plain)), (std::vector<float>{0, 10, 20, 30, 40, 50, 60})) << "rich text off";

    engine::Graphic::SetPixelAdjustOverride([](const engine::Graphic&, glm::vec2 p) { return p + glm::vec2(0.5f, 0); });
    EXPECT_EQ(Lefts(Mesh(Make("a[e01]b"))), (std::vector<float>{0.5f, 10.5f, 20.5f, 30.5f, 40.5f, 50.5f, 60.5f}))
        << "a rounding offset shows codes as characters";
}

TEST_F(EmojiTextTest, CodeStartingALineAndAWrappedCode) {
    // Ten characters per line; lines 30 apart (a 10-unit gap under each 20-unit line).
    auto gapped = [&](const char* s) {
        auto* t = Make(s, {100, 100});
        t->SetFont(engine::Font::CreateFixed("Gapped", 0.5f, 0.8f, 0.2f, 1.5f));
        return Mesh(t);
    };
    // "[e01]" moves to the second line as a word: the picture's line is the one to close up.
    auto v = gapped("abcdefgh [e01] z");
    std::vector<float> lefts = Lefts(v);
    ASSERT_EQ(lefts.size(), 9u + 1 + 2);
    EXPECT_EQ(lefts[9], 0);
    EXPECT_EQ(v[9 * 4 + 3].position.y, -30) << "the picture's top is the second line's";
    EXPECT_EQ(lefts[10], 20);
    EXPECT_EQ(lefts[11], 30);

    // A long word breaks inside the code: "[e" ends the first line, "01]" starts the second.
    v = gapped("abcdefgh[e01]z");
    lefts = Lefts(v);
    ASSERT_EQ(lefts.size(), 8u + 1 + 1);
    EXPECT_EQ(lefts[8], 80) << "the picture stays at the end of the first line";
    EXPECT_EQ(v[8 * 4 + 3].position.y, 0);
    EXPECT_EQ(lefts[9], 0) << "z moves left by the wrapped part's width";
    EXPECT_EQ(v[9 * 4].position.y, -30);
}

TEST_F(EmojiTextTest, LinkAfterAPictureCoversItsOwnCharacters) {
    engine::lua::LuaState lua;
    ASSERT_TRUE(lua.DoString(
        "clicked = nil; function onHref(name) clicked = name end; function getClicked() return clicked end"));
    auto* t = Make("[e01] <a href=shop>here</a>");
    t->SetIsHandleHref(true);
    t->HrefClickAction = lua.GetFunction("onHref");
    EXPECT_EQ(t->displayText(), u"[e01] here");
    Mesh(t);
    ASSERT_EQ(t->links().size(), 1u);
    ASSERT_EQ(t->links()[0].boxes.size(), 1u);
    EXPECT_EQ(t->links()[0].boxes[0], engine::Rect::MinMaxRect(30, -20, 70, 0));
    EXPECT_EQ(t->LinkAt({25, -10}), nullptr) << "the space before the link";

    engine::PointerEventData e;
    e.position = {35, -10};
    t->OnPointerClick(e);
    auto got = lua.CallPath("getClicked", std::span<const engine::lua::LuaValue>());
    ASSERT_TRUE(got && !got->empty());
    EXPECT_EQ((*got)[0].ToString(), "shop");

    t->SetIsHandleHref(false);
    EXPECT_EQ(t->displayText(), u"[e01] <a href=shop>here</a>");
    EXPECT_FALSE(t->Raycast({35, -10}, nullptr)) << "no pointer hits without links";
}

TEST_F(EmojiTextTest, PicturesDrawFromTheAtlasOfTheMaterial) {
    engine::Screen::SetResolution(64, 48, false);
    auto* canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    // A 16 x 16 atlas: blue but for the texel of [e01]'s cell, (0, 0.5) with a side of 1/16.
    auto atlas = std::make_shared<engine::Texture2D>(16, 16, engine::TextureFormat::RGBA32, false, "emoji");
    atlas->filterMode = engine::FilterMode::Point;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) atlas->SetPixel(x, y, engine::Color(0, 0, 1, 1));
    atlas->SetPixel(0, 8, engine::Colors::green);
    atlas->Apply();
    auto material = std::make_shared<engine::Material>("EmojiText");
    material->SetTexture("_SecondTex", atlas);

    EmojiText* t = Make("a[e01]", {64, 30});
    auto* rt = t->rectTransform();
    rt->SetParent(canvasObject->transform(), false);
    rt->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rt->SetAnchoredPosition({0, 40});  // the top-left corner; the picture spans x 10-30, y 20-40
    t->SetColor(engine::Colors::white);
    t->material = material;
    Tick();
    auto px = [](int x, int y) {
        const uint8_t* p = engine::FrameBuffer::Screen().Row(y) + x * 4;
        return glm::ivec4(p[0], p[1], p[2], p[3]);
    };
    for (glm::ivec2 at : {glm::ivec2(20, 30), glm::ivec2(10, 20), glm::ivec2(29, 39)}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        EXPECT_EQ(px(at.x, at.y), glm::ivec4(0, 255, 0, 255)) << "the picture is its atlas cell";
    }
    EXPECT_EQ(px(5, 28), glm::ivec4(255, 255, 255, 255)) << "the glyph of a, from the font, in the text's colour";
    EXPECT_EQ(px(35, 30), glm::ivec4(0, 0, 0, 255)) << "nothing right of the picture";
}

}  // namespace
