// The self-sizing texts and boxes over the fixed-metrics font (an advance of half the size, a
// line of the size): ShrinkText's fitting loop and its line count, ResetWidth's two rules, and
// PreferredAutoSize's sums, its first-child rule and its second update a frame later.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"
#include "widgets/PreferredAutoSize.h"
#include "widgets/ResetWidth.h"
#include "widgets/ShrinkText.h"
#include "widgets/WidgetsSetup.h"

namespace {

using qv::PreferredAutoSize;
using qv::ResetWidth;
using qv::ShrinkText;

engine::RectTransform* Box(const char* name, glm::vec2 size, engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name);
    auto* rt = engine::RectTransform::Ensure(go);
    if (parent) rt->SetParent(parent, false);
    rt->SetSizeDelta(size);
    return rt;
}

class ShrinkTextTest : public qvtest::EngineTest {
protected:
    ShrinkText* Make(glm::vec2 size, const std::string& s, int minSize, int maxSize) {
        auto* rt = Box("label", size);
        rt->SetPivot({0, 1});
        auto* t = rt->gameObject()->AddComponent<ShrinkText>();
        t->SetFont(engine::Font::CreateFixed());
        t->SetResizeTextForBestFit(true);
        t->SetResizeTextMinSize(minSize);
        t->SetResizeTextMaxSize(maxSize);
        t->SetText(s);
        return t;
    }
    // The x of a unit's left edge in the mesh.
    static float UnitLeft(const ShrinkText* t, size_t unit) { return t->mesh().vertices.at(unit * 4).position.x; }
};

TEST_F(ShrinkTextTest, FittingLoopStepsDownFromTheMaximum) {
    struct Case {
        const char* name;
        glm::vec2 box;
        const char* text;
        int minSize, maxSize;
        int layouts;  // sizes tried
        size_t unit;  // a unit whose left edge shows the size kept
        float left;
        int lines;
    };
    const Case cases[] = {
        // Ten characters are 5 × size wide: 20 is the largest size that keeps them on one line of 20.
        {"shrinks to the first fit", {100, 20}, "abcdefghij", 10, 40, 21, 1, 10, 1},
        {"fits at the maximum", {400, 100}, "abcdefghij", 10, 20, 1, 1, 10, 1},
        // At 10 four characters fill the width of 20 and only the first of three lines is kept.
        {"nothing fits: the minimum stays", {20, 12}, "abcdefghij", 10, 12, 3, 1, 5, 1},
        // Tags count as shown units, so a rich text that fits is laid out once, not shrunk
        // ("b" of "ab" is unit 4, after one glyph of 15).
        {"tags count as visible", {400, 100}, "<b>ab</b><color=#ff0000>cd</color>", 10, 30, 1, 4, 15, 1},
        {"two lines", {400, 100}, "ab\ncd", 10, 30, 1, 1, 15, 2},
    };
    for (const Case& c : cases) {
        ShrinkText* t = Make(c.box, c.text, c.minSize, c.maxSize);
        t->Rebuild();
        EXPECT_EQ(t->lastLayoutCount(), c.layouts) << c.name;
        EXPECT_FLOAT_EQ(UnitLeft(t, c.unit), c.left) << c.name;
        EXPECT_EQ(t->VisibleLines(), c.lines) << c.name;
        EXPECT_EQ(t->fontSize(), 14) << c.name << ": the component's own size is left alone";
    }
}

TEST_F(ShrinkTextTest, MaximumBelowMinimumKeepsThePreviousLayout) {
    ShrinkText* t = Make({400, 100}, "ab\ncd", 10, 30);
    t->Rebuild();
    ASSERT_EQ(t->VisibleLines(), 2);
    t->SetResizeTextMaxSize(5);
    t->SetText("one line");
    t->Rebuild();
    EXPECT_EQ(t->lastLayoutCount(), 0);
    EXPECT_EQ(t->VisibleLines(), 2) << "the generator's last layout is reused";
    EXPECT_EQ(t->mesh().vertices.size(), 5u * 4u) << "the five units of the earlier text";
}

TEST_F(ShrinkTextTest, WithoutBestFitOneLayoutAtTheOwnSize) {
    ShrinkText* t = Make({100, 20}, "abcdefghij", 10, 40);
    t->SetResizeTextForBestFit(false);
    t->SetFontSize(16);
    t->Rebuild();
    EXPECT_EQ(t->lastLayoutCount(), 1);
    EXPECT_FLOAT_EQ(UnitLeft(t, 1), 8);
    t->SetFont(nullptr);
    t->Rebuild();
    EXPECT_TRUE(t->mesh().vertices.empty()) << "no font, no mesh";
}

class ResetWidthTest : public qvtest::EngineTest {};

TEST_F(ResetWidthTest, SingleAndFirstTextRules) {
    struct Case {
        const char* name;
        bool isMutil, setHeight;
        glm::vec2 expected;
    };
    // The text's rectangle is 50 × 18; its string "abcd" at size 20 prefers a width of 40.
    const Case cases[] = {
        {"single text: size plus offset and height", false, false, {50 + 6, 18 + 30}},
        {"first text, its size", true, true, {50, 18}},
        {"first text, preferred width and the height", true, false, {40 + 6, 30}},
    };
    for (const Case& c : cases) {
        auto* bg = Box("bg", {1, 1});
        auto* label = Box("label", {50, 18}, bg);
        auto* text = label->gameObject()->AddComponent<engine::Text>();
        text->SetFont(engine::Font::CreateFixed());
        text->SetFontSize(20);
        text->SetText("abcd");
        auto* r = bg->gameObject()->AddComponent<ResetWidth>();
        r->m_Offset = 6;
        r->m_IsMutil = c.isMutil;
        r->m_SetHeight = c.setHeight;
        Tick();
        EXPECT_EQ(bg->sizeDelta(), c.expected) << c.name;
        label->SetSizeDelta({70, 10});
        text->SetText("abcdef");
        Tick();
        glm::vec2 again = c.isMutil ? (c.setHeight ? glm::vec2(70, 10) : glm::vec2(60 + 6, 30)) : glm::vec2(76, 40);
        EXPECT_EQ(bg->sizeDelta(), again) << c.name << ": followed every frame";
        engine::Object::DestroyImmediate(bg->gameObject());
    }
}

TEST_F(ResetWidthTest, NoTextChangesNothingAndInactiveTextsAreSkipped) {
    auto* bg = Box("bg", {12, 34});
    auto* hidden = Box("hidden", {50, 18}, bg);
    hidden->gameObject()->AddComponent<engine::Text>();
    hidden->gameObject()->SetActive(false);
    bg->gameObject()->AddComponent<ResetWidth>();
    TickFrames(2);
    EXPECT_EQ(bg->sizeDelta(), glm::vec2(12, 34));
}

class PreferredAutoSizeTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::RegisterWidgetComponents();  // the copies are made by type name
    }
    // A box made from a template (so its settings are there when it is created) with two images
    // (30 × 10, 20 × 5), a text "abc" at size 10 (15 wide, one line of 10 within its own width)
    // and an image on the box itself, which never counts.
    PreferredAutoSize* MakeBox(bool images, bool texts, bool applyW, bool applyH) {
        auto* box = Box("box", {1, 1});
        box->gameObject()->AddComponent<engine::Image>();
        Box("a", {30, 10}, box)->gameObject()->AddComponent<engine::Image>();
        Box("b", {20, 5}, box)->gameObject()->AddComponent<engine::Image>();
        auto* label = Box("label", {100, 40}, box)->gameObject()->AddComponent<engine::Text>();
        label->SetFont(engine::Font::CreateFixed());
        label->SetFontSize(10);
        label->SetText("abc");
        auto* p = box->gameObject()->AddComponent<PreferredAutoSize>();
        p->FindImage = images;
        p->FindText = texts;
        p->ApplyWidth = applyW;
        p->ApplyHeight = applyH;
        p->DefaultSize = {3, 7};
        p->Offset = {1, 2};
        engine::GameObject* copy = engine::Object::Instantiate(box->gameObject());
        EXPECT_NE(copy->GetComponent<PreferredAutoSize>(), nullptr);
        engine::Object::DestroyImmediate(box->gameObject());
        rect = dynamic_cast<engine::RectTransform*>(copy->transform());
        // The fixed-metrics font is made in code, not an asset a copy can name.
        rect->GetChild(2)->gameObject()->GetComponent<engine::Text>()->SetFont(engine::Font::CreateFixed());
        return copy->GetComponent<PreferredAutoSize>();
    }
    engine::RectTransform* Child(int i) const { return dynamic_cast<engine::RectTransform*>(rect->GetChild(i)); }

    engine::RectTransform* rect = nullptr;
};

TEST_F(PreferredAutoSizeTest, SumsOfGatheredChildren) {
    struct Case {
        const char* name;
        bool images, texts, applyW, applyH;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {"images", true, false, true, true, {50 + 1, 15 + 2}},
        {"texts", false, true, true, true, {15 + 1, 10 + 2}},
        {"both", true, true, true, true, {65 + 1, 25 + 2}},
        {"width only", true, true, true, false, {65 + 1, 7 + 2}},
        {"neither axis", true, true, false, false, {3 + 1, 7 + 2}},
        {"first child", false, false, true, true, {30 + 1, 10 + 2}},
    };
    for (const Case& c : cases) {
        MakeBox(c.images, c.texts, c.applyW, c.applyH);
        Tick();  // the second update, on the delayed-call pass after the box came up
        EXPECT_EQ(rect->sizeDelta(), c.expected) << c.name;
        engine::Object::DestroyImmediate(rect->gameObject());
    }
}

TEST_F(PreferredAutoSizeTest, SecondUpdateRunsOnALaterFrameAndForceUpdateRegathers) {
    PreferredAutoSize* p = MakeBox(true, false, true, true);
    // Switched on with its root before the objects below count as active: the first update
    // finds them off, the 0 s call on the next frame measures them (sizes plus Offset 1, 2).
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(0 + 1, 0 + 2));
    Tick();
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(50 + 1, 15 + 2)) << "the 0 s call ran on the next frame";
    Child(1)->SetSizeDelta({10, 5});
    TickFrames(3);
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(50 + 1, 15 + 2)) << "without NeedUpdate nothing follows";

    // An image added later counts only after ForceUpdate gathers again; a switched-off one never.
    Box("c", {5, 5}, rect)->gameObject()->AddComponent<engine::Image>();
    p->UpdateSize();
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(40 + 1, 15 + 2));
    Child(0)->gameObject()->SetActive(false);
    p->ForceUpdate();
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(15 + 1, 10 + 2));
    EXPECT_TRUE(p->IsInvoking("UpdateSize"));

    p->NeedUpdate = true;
    Child(1)->SetSizeDelta({1, 1});
    Tick();
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(6 + 1, 6 + 2)) << "NeedUpdate follows every frame";
}

}  // namespace
