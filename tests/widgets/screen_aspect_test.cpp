// The screen-aspect adapters on a 1280x720 screen: the pop-up anchor plan against a canvas
// scaler's units (right with a vertical shift, left near the right edge, above or below from a
// corner), the screen rectangle taken once, the scaler's match value, the fixed aspect and the
// resizing of listed child rectangles.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui_test_fixture.h"
#include "widgets/ScreenAspectFitters.h"
#include "widgets/UIScreenAdapter.h"

namespace {

using qv::UIScreenAdapter;

class ScreenAspectTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {1280, 720};
    }
    // A rectangle centred on its anchor at the canvas centre: its anchored position is its centre
    // in the canvas's local space.
    engine::RectTransform* AddCentred(const std::string& name, engine::GameObject* parent, glm::vec2 centre,
                                      glm::vec2 size) {
        auto* rt = AddRect(name, parent, {0, 0}, size);
        rt->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
        rt->SetPivot(glm::vec2(0.5f));
        rt->SetAnchoredPosition(centre);
        return rt;
    }
    engine::CanvasScaler* scaler = nullptr;
};

TEST_F(ScreenAspectTest, ThePopUpFollowsTheAnchorPlan) {
    const struct Case {
        const char* what;
        glm::vec2 targetCentre, targetSize, popupSize, placed;
    } cases[] = {
        // Right of the target, top-aligned, pushed down 10 to stay under the top edge.
        {"right with a vertical shift", {0, 350}, {100, 40}, {200, 100}, {150, 310}},
        // No room on the right: the left side, top-aligned.
        {"near the right edge", {560, 0}, {100, 40}, {200, 100}, {410, -30}},
        // Wider than the screen: no side fits; above leaves the top, so below with the
        // horizontal shift applied.
        {"a corner", {600, 340}, {80, 40}, {1300, 100}, {-10, 270}},
        // The same pop-up from a centred target goes above, pushed right onto the screen.
        {"above", {0, 0}, {100, 40}, {1300, 100}, {10, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* target = AddCentred("target", canvasObject, c.targetCentre, c.targetSize);
        auto* popup = AddCentred("popup", canvasObject, {1, 2}, c.popupSize);
        auto* adapter = popup->gameObject()->AddComponent<UIScreenAdapter>();
        adapter->AdaptScreen(target);
        EXPECT_NEAR(popup->anchoredPosition().x, c.placed.x, 1e-3);
        EXPECT_NEAR(popup->anchoredPosition().y, c.placed.y, 1e-3);
        engine::Object::DestroyImmediate(target->gameObject());
        engine::Object::DestroyImmediate(popup->gameObject());
    }
}

TEST_F(ScreenAspectTest, TheScreenRectangleIsInScalerUnitsAndTakenOnce) {
    scaler->referenceResolution = {1920, 1080};
    auto* popup = AddCentred("popup", canvasObject, {0, 0}, {10, 10});
    auto* byWidth = popup->gameObject()->AddComponent<UIScreenAdapter>();
    const engine::Rect r = byWidth->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, -960);
    EXPECT_FLOAT_EQ(r.y, -540);
    EXPECT_FLOAT_EQ(r.width, 1920);
    EXPECT_FLOAT_EQ(r.height, 1080);
    EXPECT_EQ(byWidth->root(), canvasObject->transform());
    // A later screen change is not seen by this adapter, but a new one with match 1 takes the
    // height ratio of the new screen (odd sizes halve by integer division).
    engine::Screen::width = 641;
    engine::Screen::height = 361;
    scaler->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(byWidth->ScreenRect().width, 1920);
    auto* other = AddCentred("other", canvasObject, {0, 0}, {10, 10})->gameObject()->AddComponent<UIScreenAdapter>();
    const float k = 1080.0f / 361.0f;
    EXPECT_FLOAT_EQ(other->ScreenRect().x, -320 * k);
    EXPECT_FLOAT_EQ(other->ScreenRect().width, 641 * k);
}

TEST_F(ScreenAspectTest, WithoutAScalerThePopUpStays) {
    auto* loose = engine::GameObject::Create("loose");
    auto* rt = engine::RectTransform::Ensure(loose);
    rt->SetAnchoredPosition({5, 6});
    auto* target = AddCentred("target", canvasObject, {0, 0}, {10, 10});
    loose->AddComponent<UIScreenAdapter>()->AdaptScreen(target);
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(5, 6));
    EXPECT_TRUE(log.Contains("root is null"));
}

TEST_F(ScreenAspectTest, MatchFollowsTheConstrainingDimension) {
    const struct Case {
        int w, h;
        glm::vec2 reference;
        float before, after;
        const char* logged;
    } cases[] = {
        {1280, 720, {800, 600}, 0, 1, nullptr},   // wider: match height
        {720, 1280, {800, 600}, 1, 0, nullptr},   // taller: match width
        {800, 600, {800, 600}, 0, 1, nullptr},    // equal ratios match height
        {0, 1200, {800, 600}, 1, 0, "m_ScreenWidthScale = 0!!"},
        {800, 0, {800, 600}, 0, 1, "m_ScreenHeightScale = 0!!"},
        {1280, 720, {0, 600}, 0.5f, 0.5f, nullptr},  // no reference: left alone
    };
    auto* holder = engine::GameObject::Create("holder");
    auto* fitter = holder->AddComponent<qv::UpdateMatchWidthOrHeight>();
    scaler->transform()->SetParent(holder->transform(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Screen::width = c.w;
        engine::Screen::height = c.h;
        scaler->referenceResolution = c.reference;
        scaler->matchWidthOrHeight = c.before;
        fitter->Update();
        EXPECT_EQ(scaler->matchWidthOrHeight, c.after);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

TEST_F(ScreenAspectTest, RectFixedScaleKeepsTheAspectOnEnable) {
    const struct Case {
        bool baseOnWidth;
        glm::vec2 size, expected;
    } cases[] = {
        {true, {320, 50}, {320, 180}},
        {false, {50, 90}, {160, 90}},
    };
    for (const Case& c : cases) {
        auto* rt = AddRect("fixed", canvasObject, {0, 0}, c.size);
        rt->gameObject()->SetActive(false);
        auto* fixed = rt->gameObject()->AddComponent<qv::RectFixedScale>();
        fixed->StandSize = {16, 9};
        fixed->BaseOnWidth = c.baseOnWidth;
        rt->gameObject()->SetActive(true);
        EXPECT_EQ(rt->rect().size(), c.expected);
    }
}

TEST_F(ScreenAspectTest, AdjustRotateResizesTheListedItems) {
    auto* own = AddRect("own", canvasObject, {0, 0}, {200, 100});
    auto* hor = AddRect("hor", own->gameObject(), {0, 0}, {50, 20});
    auto* ver = AddRect("ver", own->gameObject(), {0, 0}, {40, 10});
    own->gameObject()->SetActive(false);
    auto* adjust = own->gameObject()->AddComponent<qv::AdjustRotateUIObj>();
    adjust->verObjs = std::vector<qv::AdjustRotateUIObj::UIRotateObj>{{ver, {}}};
    own->gameObject()->SetActive(true);

    // Only vertical items: widths scale by the height ratio, heights go back to the first ones.
    ver->SetSizeDelta({40, 33});
    own->SetSizeDelta({200, 150});
    Tick();
    EXPECT_EQ(ver->rect().size(), glm::vec2(60, 10));
    EXPECT_EQ(hor->rect().size(), glm::vec2(50, 20));
    Tick();  // no change: nothing moves
    EXPECT_EQ(ver->rect().size(), glm::vec2(60, 10));

    // With horizontal items too, a change of both in one frame resizes only the horizontal ones.
    adjust->horObjs = std::vector<qv::AdjustRotateUIObj::UIRotateObj>{{hor, {50, 20}}};
    own->SetSizeDelta({400, 300});
    Tick();
    EXPECT_EQ(hor->rect().size(), glm::vec2(50, 40));
    EXPECT_EQ(ver->rect().size(), glm::vec2(60, 10));
}

}  // namespace
