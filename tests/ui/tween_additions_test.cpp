// The tween additions: scrollbar carry, Bezier points and UI paths, shakes that come back to
// their base, translate tweens that follow a moving target, and instant ends.
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/ui/Scrollbar.h"
#include "tests/ui/UiFixture.h"
#include "ui/TweenAdditions.h"
#include "ui/UIManager.h"

namespace {

using namespace qv;

// Runs the tween components mostly by hand: Begin attaches a tween, then SetValue, SetPath or
// Sample applies one position of it, so the expected numbers can be worked out without waiting for
// frames. Frames are ticked in two places, where a target moves while the tween runs and where the
// UI manager has to start before its width scale can be read. The path and jump checks in UI space
// depend on that scale and on the cameras, so the screen size and the camera objects are set up
// before the tweens that use them.
class TweenAdditionsTest : public qvtest::UiTest {};

TEST_F(TweenAdditionsTest, ScrollbarSizeCarriesAboveOne) {
    auto* go = engine::GameObject::Create("Bar");
    engine::RectTransform::Ensure(go);
    auto* bar = go->AddComponent<engine::Scrollbar>();
    auto* tween = TweenScrollbarSize::Begin(bar, 0, 1, 1, 0);
    // Above one the bar shows the fraction: 1.25 gives 0.25 and 2 gives 0 in either mode. The flag
    // decides the exact value 1, which is a full bar without carry and an empty one with it.
    struct Case {
        bool carry;
        float v, size;
    } cases[] = {{false, 1.0f, 1.0f}, {false, 1.25f, 0.25f}, {true, 1.0f, 0.0f},
                 {false, 2.0f, 0.0f}, {true, 2.0f, 0.0f},    {false, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        // One tween serves every row, so the flag has to be set before the value; otherwise the
        // row would run with the mode of the row before it.
        tween->NeedCarry = c.carry;
        tween->SetScrollbarValue(c.v);
        EXPECT_FLOAT_EQ(bar->size(), c.size) << c.carry << " " << c.v;
    }
    // Without a scrollbar: logged once.
    auto* plain = engine::GameObject::Create("Plain")->AddComponent<TweenScrollbarSize>();
    plain->SetScrollbarValue(0.5f);
    plain->SetScrollbarValue(0.5f);
    // Two calls and a count of exactly one: the second call stays quiet.
    EXPECT_EQ(log.Count("'TweenScrollbarSize' can't find 'Scrollbar'"), 1u);
}

TEST_F(TweenAdditionsTest, BezierPointsAndUIPaths) {
    const glm::vec3 p0(0, 0, 0), p1(10, 20, 0), p2(30, 0, 0), p3(40, 40, 8);
    auto* go = engine::GameObject::Create("Mover");
    auto* tween = TweenBezierPath::Begin(go, false, 1, 0);
    tween->SetPath(p0, p1, p2, p3);
    // At t = 0.5 the cubic weights are 1/8, 3/8, 3/8 and 1/8, so the point is (160, 100, 8) / 8 =
    // (20, 12.5, 1).
    const glm::vec3 cubic = (p0 + 3.0f * p1 + 3.0f * p2 + p3) / 8.0f;
    EXPECT_NEAR(glm::distance(tween->GetBezierPoint(0.5f), cubic), 0, 1e-4);
    // Three points make the path quadratic, with weights 1/4, 2/4 and 1/4 at the middle: (50, 40,
    // 0) / 4 = (12.5, 10, 0). The fourth point of the earlier path must no longer have any
    // influence.
    tween->SetPath(p0, p1, p2);
    EXPECT_NEAR(glm::distance(tween->GetBezierPoint(0.5f), (p0 + 2.0f * p1 + p2) / 4.0f), 0, 1e-4);
    tween->SetValue(1);
    EXPECT_EQ(go->transform()->localPosition(), p2);

    // UI mode at a width scale of 2: the points are divided and the element jumps to the first.
    engine::Screen::width = 2668;
    engine::Screen::height = 1500;
    UIManager::GetInst();
    Tick();
    ASSERT_FLOAT_EQ(UIManager::ScreenWidthScale(), 2);
    auto* element = engine::GameObject::Create("Element");
    auto* rect = engine::RectTransform::Ensure(element);
    auto* ui = TweenBezierPath::Begin(element, true, 1, 0);
    // At scale 2 the first point (100, 50) becomes (50, 25) and the second (200, 300) becomes
    // (100, 150). The element has moved before any frame runs.
    ui->SetPath({100, 50, 0}, {200, 300, 0}, {400, 0, 0});
    EXPECT_EQ(ui->path[1], glm::vec3(100, 150, 0));
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(50, 25));
    // Overshooting easings are clipped to the path's ends.
    ui->Sample(1, true);
    // The last point (400, 0) divided by 2.
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(200, 0));
}

TEST_F(TweenAdditionsTest, ShakeComesBackToItsBaseAtTheEnd) {
    struct Case {
        TweenShake::eShake type;
        TweenShake::Space space;
    } cases[] = {{TweenShake::eShake::Position, TweenShake::Space::Self},
                 {TweenShake::eShake::Position, TweenShake::Space::World},
                 {TweenShake::eShake::Rotation, TweenShake::Space::Self},
                 {TweenShake::eShake::Scale, TweenShake::Space::Self}};
    for (const Case& c : cases) {
        // A fresh object with a base away from the defaults, so that coming back to the base
        // differs from being reset to zero position, unit scale or no rotation.
        auto* go = engine::GameObject::Create("Shaken");
        go->transform()->SetLocalPosition({1, 2, 3});
        go->transform()->SetLocalScale({2, 2, 2});
        go->transform()->SetLocalEulerAngles({0, 30, 0});
        auto* shake = TweenShake::Begin(go, {5, 5, 5}, 1, 0);
        // Type and space are set before the first Sample, so the offset goes to the property of
        // this row from the start.
        shake->shakeType = c.type;
        shake->space = c.space;
        shake->Sample(0.5f, false);
        const glm::vec3 offset = shake->value();
        // Half of the strength 5 is the limit at the middle of the shake, so a bound is checked
        // and not an exact offset.
        EXPECT_LE(std::fabs(offset.x), 2.5f);
        shake->Sample(1, true);
        EXPECT_EQ(shake->value(), glm::vec3(0));
        // Position, scale and angle are compared whichever was shaken, so a shake that reaches a
        // second property shows up too.
        EXPECT_NEAR(glm::distance(go->transform()->localPosition(), glm::vec3(1, 2, 3)), 0, 1e-4);
        EXPECT_NEAR(glm::distance(go->transform()->localScale(), glm::vec3(2)), 0, 1e-4);
        EXPECT_NEAR(go->transform()->localEulerAngles().y, 30, 1e-3);
    }
    // A UI element in self space shakes its anchored position.
    auto* element = engine::GameObject::Create("Element");
    auto* rect = engine::RectTransform::Ensure(element);
    rect->SetAnchoredPosition({10, 20});
    auto* shake = TweenShake::Begin(element, {0, 0, 0}, 1, 0);
    shake->SetValue({3, 4, 0});
    // The anchored position is compared with the local position, so both views of the element must
    // agree after the shake is applied.
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(rect->localPosition().x, rect->localPosition().y));
}

TEST_F(TweenAdditionsTest, TranslateFollowsAMovingTargetAndZeroDurationEndsAtOnce) {
    auto* from = engine::GameObject::Create("From");
    auto* to = engine::GameObject::Create("To");
    to->transform()->SetPosition({10, 0, 0});
    auto* mover = engine::GameObject::Create("Mover");
    auto* tween = TweenObjectTranslate::Begin(mover, from, to, 0.5f, 0);
    tween->ignoreTimeScale = false;
    TickFrames(10, 0.02);
    // 10 frames of 0.02 s are 0.2 s of the 0.5 s, so the target moves in mid-flight. Ending at 20
    // and not at 10 shows that the target is read while the tween runs, not once in Begin.
    to->transform()->SetPosition({20, 0, 0});
    TickFrames(40, 0.02);
    EXPECT_NEAR(mover->transform()->position().x, 20, 1e-4);

    auto* instant = engine::GameObject::Create("Instant");
    auto* jump = TweenObjectTranslate::Begin(instant, from, to, 0, 0);
    // With a duration of 0 the whole tween happens inside Begin: it is already disabled and the
    // object stands on the target without a tick.
    EXPECT_FALSE(jump->enabled());
    EXPECT_NEAR(instant->transform()->position().x, 20, 1e-4);

    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // The main camera has to be in place before Begin, which is passed no camera and, with a
    // duration of 0, maps the point at once.
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* screen = engine::GameObject::Create("Screen");
    TweenObjectTranslatePosToScreen::Begin(screen, from, to, 0, 0);
    // The screen point one unit above the target, mapped into the UI camera's space.
    glm::vec3 want = qv::PanelManager::UICamera()->ScreenToWorldPoint(
        camera->WorldToScreenPoint(to->transform()->position() + glm::vec3(0, 1, 0)));
    EXPECT_NEAR(glm::distance(screen->transform()->position(), want), 0, 1e-3);
}

}  // namespace
