// TextPic over the fixed-metrics font (size 20): images for inline-image tags (reuse, creation,
// disabling, sizes, placement over the collapsed box), sprite requests, and link clicks, also
// one tapped on an overlay canvas and routed there by the event system.
#include <gtest/gtest.h>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui_test_fixture.h"
#include "tests/support/EngineTest.h"
#include "widgets/TextPic.h"

namespace {

using qv::TextPic;

class TextPicTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The handler belongs to the class, not to one TextPic, so it must be in place before a
        // test sets a text with image tags. It records each name in request order.
        TextPic::SetSpriteRequest([this](const std::string& name, TextPic::SpriteCallback done) {
            requests.push_back(name);
            // The name "late" parks its callback for the test to run later; other names are
            // answered before the request returns, so their sprite can be checked right after
            // SetText.
            if (name == "late") {
                pending.push_back(std::move(done));
                return;
            }
            done(std::make_shared<engine::Sprite>(name, nullptr, engine::Rect(0, 0, 8, 8), glm::vec2(4), 100.0f));
        });
    }
    void TearDown() override {
        // The handler captures this fixture, which gtest destroys after the test, so it must not
        // stay behind on the class.
        TextPic::SetSpriteRequest({});
        EngineTest::TearDown();
    }
    TextPic* Make(engine::GameObject** out = nullptr) {
        auto* go = engine::GameObject::Create("pic");
        auto* rt = engine::RectTransform::Ensure(go);
        // With the pivot at the top left, local x runs from 0 to 400 and y from 0 down to -100.
        // The expected positions in the tests rely on this.
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({400, 100});
        auto* t = go->AddComponent<TextPic>();
        t->SetFont(engine::Font::CreateFixed());
        t->SetFontSize(20);
        if (out) *out = go;
        return t;
    }
    static glm::vec2 Size(engine::Image* img) { return img->rectTransform()->sizeDelta(); }

    std::vector<std::string> requests;
    std::vector<TextPic::SpriteCallback> pending;
};

TEST_F(TextPicTest, ImagesAreReusedCreatedAndDisabled) {
    engine::GameObject* go = nullptr;
    TextPic* t = Make(&go);
    auto* childObject = engine::GameObject::Create("child");
    // The child has to hang under the text before SetText, because that call matches images to
    // tags.
    engine::RectTransform::Ensure(childObject)->SetParent(go->transform(), false);
    auto* child = childObject->AddComponent<engine::Image>();

    t->SetText("a<quad name=sword size=20 width=1 />b<quad name=gem size=50% width=2 />");
    ASSERT_EQ(t->quadImages().size(), 2u);
    EXPECT_EQ(t->quadImages()[0].get(), child) << "the existing child serves the first tag";
    engine::Image* second = t->quadImages()[1].get();
    EXPECT_EQ(second->transform()->parent(), go->transform());
    EXPECT_EQ(Size(child), glm::vec2(20, 20));
    EXPECT_EQ(Size(second), glm::vec2(20, 20)) << "a % side is the font size";
    EXPECT_EQ(requests, (std::vector<std::string>{"sword", "gem"}));
    EXPECT_EQ(child->sprite()->name(), "sword");

    // Only the image with the % size follows the font, from 20 to 30; the one with a fixed size of
    // 20 stays.
    t->SetFontSize(30);
    EXPECT_EQ(Size(second), glm::vec2(30, 30));
    EXPECT_EQ(Size(child), glm::vec2(20, 20)) << "width never changes the image";
    EXPECT_EQ(requests.size(), 2u) << "the same sprite names start no new load";

    t->SetText("a<quad name=sword size=12.5 width=1 />");
    EXPECT_EQ(Size(child), glm::vec2(12.5f, 12.5f));
    EXPECT_TRUE(child->enabled());
    EXPECT_FALSE(second->enabled()) << "surplus images are disabled";
    ASSERT_EQ(t->quadImages().size(), 2u) << "and kept";
    // With two tags again the disabled image is switched back on, and the same pointer shows that
    // no third one was made.
    t->SetText("<quad name=sword size=1 width=1 /><quad name=gem size=1 width=1 />");
    EXPECT_TRUE(second->enabled());
    EXPECT_EQ(t->quadImages()[1].get(), second);
}

TEST_F(TextPicTest, TagBoxCollapsesUnderItsImage) {
    TextPic* t = Make();
    t->SetText("ab<quad name=sword size=20 width=2 />c");
    t->Rebuild();
    const auto& v = t->mesh().vertices;
    // The tag starts at unit 2: its box (40 × 20 at x 20) is vertices 8..11.
    ASSERT_GT(v.size(), 12u);
    // All four corners sit on the box's top-left point, so the tag's own glyph covers no area and
    // only the image shows.
    for (int k = 8; k < 12; ++k) EXPECT_EQ(glm::vec2(v[k].position), glm::vec2(20, 0)) << k;
    engine::Image* img = t->quadImages()[0].get();
    // The image is 20 wide, so x is 20 + 12.5 = 32.5. The box's bottom is at -20, and half the
    // image's height above it gives y = -10.
    EXPECT_EQ(img->rectTransform()->anchoredPosition(), glm::vec2(20 + 20 * 0.625f, -20 + 10));

    // A rebuild without a new marking leaves the image and the layout's box alone.
    img->rectTransform()->SetAnchoredPosition({1, 1});
    t->Rebuild();
    EXPECT_EQ(img->rectTransform()->anchoredPosition(), glm::vec2(1, 1));
}

TEST_F(TextPicTest, LateSpriteOnlyReachesAnImageThatExists) {
    engine::GameObject* go = nullptr;
    TextPic* t = Make(&go);
    t->SetText("<quad name=late size=20 width=1 /><quad name=late size=20 width=1 />");
    // Two tags with the same name still make two requests, one for each image.
    ASSERT_EQ(pending.size(), 2u);
    engine::Image* kept = t->quadImages()[0].get();
    engine::Object::DestroyImmediate(t->quadImages()[1]->gameObject());
    // The callbacks run in reverse, the one for the destroyed image first: it must do nothing, and
    // must not keep the other from reaching its image.
    pending[1](std::make_shared<engine::Sprite>("late", nullptr, engine::Rect(0, 0, 8, 8), glm::vec2(4), 100.0f));
    pending[0](std::make_shared<engine::Sprite>("late", nullptr, engine::Rect(0, 0, 8, 8), glm::vec2(4), 100.0f));
    ASSERT_NE(kept->sprite(), nullptr);
    EXPECT_EQ(kept->sprite()->name(), "late");
}

TEST_F(TextPicTest, ClickRunsTheListenerThenTheScriptFunction) {
    TextPic* t = Make();
    t->SetText("go <a href=shop>here</a> now");
    EXPECT_EQ(t->displayText(), u"go here now");
    // No frame runs in this test, so the mesh is built by hand before the click.
    t->Rebuild();
    std::vector<std::string> order;
    t->onHrefClick.AddListener([&](const std::string& href) { order.push_back("listener " + href); });
    glm::vec2 boxCentre(0), rectCentre(0);
    // Starts away from the expected value, whose z is 0, so a point that was not passed on shows
    // up.
    glm::vec3 world(1);
    t->luaFunction = [&](std::string href, glm::vec2 box, glm::vec3 w, glm::vec2 rect) {
        order.push_back("script " + href);
        boxCentre = box, world = w, rectCentre = rect;
    };
    engine::PointerEventData e;
    e.position = {45, -10};
    t->OnPointerClick(e);
    EXPECT_EQ(order, (std::vector<std::string>{"listener shop", "script shop"}));
    // The box spans x 30 to 70 and y 0 to -20, hence the centre (50, -10). The world point below
    // is the click itself, as the text stands at the origin without a canvas.
    EXPECT_EQ(boxCentre, glm::vec2(50, -10));  // "here" spans x 30..70 ("e" stops before its last vertex)
    EXPECT_EQ(world, glm::vec3(45, -10, 0));
    // This is the centre of the whole 400 × 100 rect, measured from its top-left pivot, and does
    // not depend on the link.
    EXPECT_EQ(rectCentre, glm::vec2(200, -50));

    e.position = {5, -10};
    t->OnPointerClick(e);
    EXPECT_EQ(order.size(), 2u) << "a click outside every box raises nothing";
}

class TextPicOnCanvasTest : public qvtest::UITest {};

TEST_F(TextPicOnCanvasTest, ATappedLinkReachesTheListenerThroughTheEventSystem) {
    // The text's top-left corner at screen (100, 400), so "here" (local x 30..70 on the first
    // line) lies around screen (150, 390).
    engine::RectTransform* rt = AddRect("pic", canvasObject, {100, 400}, {400, 100});
    rt->SetPivot({0, 1});
    auto* t = rt->gameObject()->AddComponent<TextPic>();
    t->SetFont(engine::Font::CreateFixed());
    t->SetFontSize(20);
    t->SetText("go <a href=shop>here</a> now");
    std::vector<std::string> clicked;
    t->onHrefClick.AddListener([&](const std::string& href) { clicked.push_back(href); });
    Tick();
    Tap({150, 390});
    EXPECT_EQ(clicked, std::vector<std::string>{"shop"});
    // Screen x 105 is local x 5, inside "go": the text is hit, but no link box is.
    Tap({105, 390});
    EXPECT_EQ(clicked.size(), 1u) << "a tap on plain text raises nothing";
    // The rect reaches from y 400 down to 300, so a tap at 200 misses it altogether.
    Tap({150, 200});
    EXPECT_EQ(clicked.size(), 1u) << "a tap beside the text does not reach it";
}

}  // namespace
