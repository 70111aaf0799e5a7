// The colour-value rewrite: alpha bytes for a table of alphas and value forms, each value at its
// own place; and the adapter on a text, following the vertices-dirty notice.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Utf.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"
#include "widgets/TextAlphaAdapter.h"

namespace {

using qv::TextAlphaAdapter;

// WithAlpha works on UTF-16 and gives back an empty result when there is no colour value to
// rewrite. That case becomes a marker text, so a table row can tell it from a rewrite that happens
// to equal its input.
std::string Rewritten(const char* text, float alpha) {
    auto s = TextAlphaAdapter::WithAlpha(engine::Utf8ToUtf16(text), alpha);
    return s ? engine::Utf16ToUtf8(*s) : std::string("(unchanged)");
}

TEST(TextAlphaAdapter, AlphaBytes) {
    // The byte is alpha times 255 cut down, not rounded: 0.5 gives 127.5 and so 7f, 0.05 gives
    // 12.75 and so 0c. A six-digit value gets the byte appended; the longer ones lose their last
    // two digits first, so 1234567 becomes 12345 followed by 7f.
    struct Case {
        const char* text;
        float alpha;
        const char* expected;
    } cases[] = {
        {"<color=#ff8800>a</color>", 0.5f, "<color=#ff88007f>a</color>"},
        {"<color=#ff8800>a</color>", 0.05f, "<color=#ff88000c>a</color>"},
        {"<color=#ff8800>a</color>", 0.0f, "<color=#ff880000>a</color>"},
        {"<color=#ff8800>a</color>", 1.0f, "<color=#ff8800ff>a</color>"},
        {"<color=#ff880080>a</color>", 1.0f, "<color=#ff8800ff>a</color>"},
        {"<color=#FF0000>a</color>", 0.5f, "<color=#FF00007f>a</color>"},
        {"<color=#1234567>a</color>", 0.5f, "<color=#123457f>a</color>"},
        {"<color=#aaaaaa>a</color><color=#aaaaaa>b</color>", 0.5f,
         "<color=#aaaaaa7f>a</color><color=#aaaaaa7f>b</color>"},
        // A value that is the prefix of a longer one: each is rewritten where it stands.
        {"<color=#ff8800>a</color><color=#ff880080>b</color>", 0.5f,
         "<color=#ff88007f>a</color><color=#ff88007f>b</color>"},
        {"no colours here", 0.5f, "(unchanged)"},
        // Alphas outside [0, 1] are held to the nearer end; NaN counts as 0.
        {"<color=#ff8800>a</color>", 1e10f, "<color=#ff8800ff>a</color>"},
        {"<color=#ff8800>a</color>", std::numeric_limits<float>::infinity(), "<color=#ff8800ff>a</color>"},
        {"<color=#ff8800>a</color>", 1.5f, "<color=#ff8800ff>a</color>"},
        {"<color=#ff8800>a</color>", -1e10f, "<color=#ff880000>a</color>"},
        {"<color=#ff8800>a</color>", -std::numeric_limits<float>::infinity(), "<color=#ff880000>a</color>"},
        {"<color=#ff8800>a</color>", std::numeric_limits<float>::quiet_NaN(), "<color=#ff880000>a</color>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Rewritten(c.text, c.alpha), c.expected) << c.text << " @" << c.alpha;
}

// gtest does not allow TEST and TEST_F under one suite name, so the tests that need an engine have
// a suite of their own.
class TextAlphaAdapterOnText : public qvtest::EngineTest {};

TEST_F(TextAlphaAdapterOnText, FollowsTheTextColour) {
    auto* go = engine::GameObject::Create("label");
    auto* text = go->AddComponent<engine::Text>();
    text->SetText("<color=#ff8800>x</color>");
    go->AddComponent<TextAlphaAdapter>();
    Tick();
    text->SetColor(engine::Color(1, 1, 1, 0.5f));
    // No frame runs between the colour change and this check, so the rewrite has to happen within
    // SetColor.
    EXPECT_EQ(text->text(), "<color=#ff88007f>x</color>");
    text->SetColor(engine::Color(1, 1, 1, 1));
    // The value has eight digits by now, so ff must replace 7f; appending it would make the value
    // grow with each colour change.
    EXPECT_EQ(text->text(), "<color=#ff8800ff>x</color>");
}

TEST_F(TextAlphaAdapterOnText, IdleWithoutRichText) {
    auto* go = engine::GameObject::Create("label");
    auto* text = go->AddComponent<engine::Text>();
    // The text and colour match the test above, so the missing 7f comes from this flag. It is set
    // before the adapter is added.
    text->SetSupportRichText(false);
    text->SetText("<color=#ff8800>x</color>");
    go->AddComponent<TextAlphaAdapter>();
    Tick();
    text->SetColor(engine::Color(1, 1, 1, 0.5f));
    EXPECT_EQ(text->text(), "<color=#ff8800>x</color>");
}

}  // namespace
