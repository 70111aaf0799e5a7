// The markup scanners, the display text with its link records, link boxes and hit tests, over
// tables of texts, plus hostile texts that must neither crash nor produce matches out of bounds.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/Utf.h"
#include "widgets/RichTextMarkup.h"

namespace {

using qv::LinkRecord;
using qv::RichTextMarkup;

// Runs the UTF-16 markup scanners over tables of texts and compares what they find with expected
// UTF-8 strings. A scanner returns offsets into the text, which Part cuts out and converts. Later
// tests follow a link onward: the display text drops its tags and records a vertex range, the
// range becomes boxes over a mesh, and points are tested against the boxes. The last test checks
// the bounds and form of matches in random fragments.
std::u16string U(const char* s) { return engine::Utf8ToUtf16(s); }
std::string S(std::u16string_view s) { return engine::Utf16ToUtf8(s); }
std::string Part(std::u16string_view s, qv::MarkupMatch m) { return S(s.substr(m.start, m.length)); }

// A code is one or more ASCII letters or digits between brackets. An underscore, space, hyphen or
// 中 rules the pair out, and [[e01]] yields the inner [e01] because a second opening bracket starts
// the match afresh.
TEST(RichTextMarkup, EmojiCodes) {
    struct Case {
        const char* text;
        std::vector<std::string> codes;
    } cases[] = {
        {"hi [e01] there [E2]", {"[e01]", "[E2]"}},
        {"[ab_1] stays text", {}},
        {"[[e01]]", {"[e01]"}},
        {"[] [e01 e01] [e-1]", {}},
        {"[e01][e02]", {"[e01]", "[e02]"}},
        {"[中] [a]", {"[a]"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::u16string s = U(c.text);
        std::vector<std::string> got;
        for (auto m : RichTextMarkup::FindEmojiCodes(s)) got.push_back(Part(s, m));
        EXPECT_EQ(got, c.codes) << c.text;
    }
}

// The href needs at least one character and holds no white space; quotes stay part of it. The text
// runs to the first closing tag, so nested openings give one link, x, whose text still contains
// the inner tag. The literal with the ideographic space is split because a directly following b
// would be read as one more hex digit of the escape.
TEST(RichTextMarkup, Links) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> links;  // href, link text
    } cases[] = {
        {"see <a href=item_12>the sword</a> now", {{"item_12", "the sword"}}},
        {"<a href=a b>x</a>", {}},
        {"<a href=\"q\">x</a>", {{"\"q\"", "x"}}},
        {"<a href=x>two\nlines</a>", {{"x", "two\nlines"}}},
        {"<a href=x>a</a> and <a href=y>b</a>", {{"x", "a"}, {"y", "b"}}},
        {"<a href=x><a href=y>t</a></a>", {{"x", "<a href=y>t"}}},
        {"<a href=x>never closed", {}},
        {"<a href=>x</a>", {}},
        {"<a href=a\xe3\x80\x80"
         "b>x</a>",
         {}},  // an ideographic space is white space too
        {"<a href=a>b</a", {}},
    };
    for (const Case& c : cases) {
        std::u16string s = U(c.text);
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& m : RichTextMarkup::FindLinks(s)) got.emplace_back(Part(s, m.href), Part(s, m.text));
        EXPECT_EQ(got, c.links) << c.text;
    }
}

// Size and width take a number with an optional fraction and percent sign: .5 and 50% pass, 1.
// does not. The name is whatever precedes a valid size, so in the third row size=x, not being a
// number, becomes part of the name. The space before the closing slash is required.
TEST(RichTextMarkup, InlineImages) {
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> quads;  // name, size, width
    } cases[] = {
        {"a<quad name=sword size=20 width=1 />b", {{"sword", "20", "1"}}},
        {"<quad name=gem size=50% width=.5 />", {{"gem", "50%", ".5"}}},
        {"<quad name=a size=x size=2.25 width=3% />", {{"a size=x", "2.25", "3%"}}},
        {"<quad name=a size=1. width=1 />", {}},
        {"<quad name= size=1 width=1 />", {}},
        {"<quad name=x size=1 width=1/>", {}},
        {"<quad name=a size=1 width=1 /><quad name=b size=2 width=2 />", {{"a", "1", "1"}, {"b", "2", "2"}}},
        {"<quad name=line\nbreak size=1 width=1 />", {{"line\nbreak", "1", "1"}}},
    };
    for (const Case& c : cases) {
        std::u16string s = U(c.text);
        std::vector<std::vector<std::string>> got;
        for (const auto& m : RichTextMarkup::FindQuads(s))
            got.push_back({Part(s, m.name), Part(s, m.size), Part(s, m.width)});
        EXPECT_EQ(got, c.quads) << c.text;
    }
}

// The prefix matches in either case and six to eight hex digits follow, taken greedily: ten digits
// are cut to eight, seven are kept, five give no match.
TEST(RichTextMarkup, ColourValues) {
    struct Case {
        const char* text;
        std::vector<std::string> values;
    } cases[] = {
        {"<color=#ff8800>x</color>", {"color=#ff8800"}},
        {"<COLOR=#FF880080>x", {"COLOR=#FF880080"}},
        {"color=#ff88001234", {"color=#ff880012"}},
        {"color=#ff880", {}},
        {"color=#ff8800 Color=#1234567", {"color=#ff8800", "Color=#1234567"}},
        {"color=#ggg000 color=#abcdefx", {"color=#abcdef"}},
    };
    for (const Case& c : cases) {
        std::u16string s = U(c.text);
        std::vector<std::string> got;
        for (auto m : RichTextMarkup::FindColorValues(s)) got.push_back(Part(s, m));
        EXPECT_EQ(got, c.values) << c.text;
    }
}

// Indices count vertices, four per shown character: the first character c of a link gives 4c and
// its last gives 4c + 3. After "see " the link covers characters 4 to 12, hence 16 and 51. Removed
// tags take up no indices.
TEST(RichTextMarkup, DisplayTextAndLinkRanges) {
    std::vector<LinkRecord> links;
    std::u16string shown = RichTextMarkup::BuildDisplayText(U("see <a href=item_12>the sword</a> now"), links);
    EXPECT_EQ(S(shown), "see the sword now");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].name, "item_12");
    EXPECT_EQ(links[0].startIndex, 16);
    EXPECT_EQ(links[0].endIndex, 51);

    // The same vector is passed again: a text without a valid link must empty it of the earlier
    // record, and the malformed tag is shown as it stands.
    shown = RichTextMarkup::BuildDisplayText(U("<a href=a b>x</a>"), links);
    EXPECT_EQ(S(shown), "<a href=a b>x</a>");
    EXPECT_TRUE(links.empty());

    shown = RichTextMarkup::BuildDisplayText(U("<a href=1>ab</a>-<a href=2>c</a>"), links);
    EXPECT_EQ(S(shown), "ab-c");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].name, "1");
    EXPECT_EQ(links[1].name, "2");
    EXPECT_EQ(links[1].startIndex, 12);
    EXPECT_EQ(links[1].endIndex, 15);
}

// Ten 10×10 characters in two lines of five; vertices top-left, top-right, bottom-right,
// bottom-left as the layout emits them.
std::vector<engine::UIVertex> TwoLineMesh() {
    std::vector<engine::UIVertex> v;
    for (int c = 0; c < 10; ++c) {
        // Character 7, for example, is in column 2 of the second line: x runs from 20 to 30 and y
        // from -20 down to -30.
        float x = static_cast<float>((c % 5) * 10), y = c < 5 ? 0.0f : -20.0f;
        for (glm::vec2 p : {glm::vec2(x, y), glm::vec2(x + 10, y), glm::vec2(x + 10, y - 10), glm::vec2(x, y - 10)}) {
            engine::UIVertex u;
            u.position = glm::vec3(p, 0);
            v.push_back(u);
        }
    }
    return v;
}

// Ten characters give vertices 0 to 39, so the third link, starting at 40, gets no box. In the
// first link, characters 3 and 4 end the upper line while 5 and 6 begin the lower one, hence two
// separate boxes.
TEST(RichTextMarkup, LinkBoxesOnePerLineAndHitOrder) {
    std::vector<engine::UIVertex> mesh = TwoLineMesh();
    std::vector<LinkRecord> links(3);
    links[0].startIndex = 12, links[0].endIndex = 27;    // characters 3..6, wrapping
    links[1].startIndex = 4, links[1].endIndex = 19;     // characters 1..4, overlapping the first
    links[2].startIndex = 40, links[2].endIndex = 47;    // past the emitted vertices
    links[2].boxes.push_back(engine::Rect(0, 0, 1, 1));  // stale boxes are dropped
    RichTextMarkup::FillLinkBoxes(links, mesh);

    ASSERT_EQ(links[0].boxes.size(), 2u);
    EXPECT_EQ(links[0].boxes[0], engine::Rect::MinMaxRect(30, -10, 50, 0));
    EXPECT_EQ(links[0].boxes[1], engine::Rect::MinMaxRect(0, -30, 20, -20));
    ASSERT_EQ(links[1].boxes.size(), 1u);
    EXPECT_TRUE(links[2].boxes.empty());

    EXPECT_EQ(RichTextMarkup::HitTest(links, {35, -5}), &links[0]);  // both contain it: the first wins
    EXPECT_EQ(RichTextMarkup::HitTest(links, {15, -5}), &links[1]);
    EXPECT_EQ(RichTextMarkup::HitTest(links, {5, -25}), &links[0]);
    EXPECT_EQ(RichTextMarkup::HitTest(links, {50, -5}), nullptr);  // maximum edge excluded
    EXPECT_EQ(RichTextMarkup::HitTest(links, {45, -25}), nullptr);
}

// Random texts built from markup fragments, broken pieces and lone surrogates: every match lies
// inside the text and has the form its scanner promises.
TEST(RichTextMarkup, HostileTextsStayInBounds) {
    const std::u16string pieces[] = {
        u"<a href=", u"</a>", u">", u" ", u"\n", u"<quad name=", u" size=", u"12",     u"%",      u".",
        u" width=",  u" />",  u"[", u"]", u"e0", u"color=#",     u"ff",     u"\xD800", u"\xDC00", u"x"};
    // The fixed seed makes the same texts on each run, so a failure can be repeated. A text has 0
    // to 199 pieces, so it may be empty.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::u16string s;
        int n = static_cast<int>(rng() % 200);
        for (int k = 0; k < n; ++k) s += pieces[rng() % std::size(pieces)];
        for (auto m : RichTextMarkup::FindEmojiCodes(s)) {
            // The bound is asserted before the text is indexed with it: ASSERT leaves the test at
            // once, where EXPECT would go on to read outside the string.
            ASSERT_LE(m.end(), s.size());
            EXPECT_EQ(s[m.start], u'[');
            EXPECT_EQ(s[m.end() - 1], u']');
        }
        for (const auto& m : RichTextMarkup::FindLinks(s)) {
            ASSERT_LE(m.end(), s.size());
            EXPECT_GE(m.href.length, 1u);
            EXPECT_EQ(s.substr(m.end() - 4, 4), u"</a>");
            EXPECT_EQ(s.substr(m.text.start, m.text.length).find(u"</a>"), std::u16string::npos);
        }
        for (const auto& m : RichTextMarkup::FindQuads(s)) {
            ASSERT_LE(m.end(), s.size());
            EXPECT_GE(m.name.length, 1u);
            EXPECT_EQ(s.substr(m.end() - 3, 3), u" />");
        }
        for (auto m : RichTextMarkup::FindColorValues(s)) {
            ASSERT_LE(m.end(), s.size());
            // The prefix color=# is 7 characters long, so six to eight digits make 13 to 15.
            EXPECT_GE(m.length, 13u);
            EXPECT_LE(m.length, 15u);
        }
        std::vector<LinkRecord> links;
        std::u16string shown = RichTextMarkup::BuildDisplayText(s, links);
        // endIndex is inclusive, so one past it may equal but not exceed four vertices for each
        // shown UTF-16 unit.
        for (const auto& l : links) EXPECT_LE(static_cast<size_t>(l.endIndex + 1), shown.size() * 4);
    }
    // Many openings with no closing: each scanner still finishes in one pass.
    std::u16string many;
    // With no closing anchor tag and no width, neither kind can complete. Searching to the end
    // from each of the 20000 openings would take time growing with the square of the length.
    for (int k = 0; k < 20000; ++k) many += u"<a href=x><quad name=y size=1";
    EXPECT_TRUE(RichTextMarkup::FindLinks(many).empty());
    EXPECT_TRUE(RichTextMarkup::FindQuads(many).empty());
}

}  // namespace
