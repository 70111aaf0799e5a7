// The follow and forward helpers: the bar's scale against its parent's, and clicks forwarded
// to a target under the shared click throttle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "frame/DelayLuaFun.h"
#include "tests/ui/UiFixture.h"
#include "ui/EventForward.h"
#include "ui/HpBarFollow3DGameObject.h"

namespace {

class HelpersTest : public qvtest::UiTest {};

TEST_F(HelpersTest, BarScaleFollowsTheDistanceWhateverTheParentScale) {
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform()->SetPosition(glm::vec3(0, 0, -100));
    struct Case {
        float parentScale;
        float wantLocal;
    } cases[] = {
        {2.0f, 0.003f * std::pow(100.0f, 0.4f) / 2.0f},
        {1.234567f, 0.003f * std::pow(100.0f, 0.4f) / 1.23456f},  // the parent scale truncated to 5 decimals
        {0.000001f, 0.5f},                                        // too small: the bar keeps its scale
        // Beyond the 32-bit range of the truncated scale: held at its edge.
        {1e6f, 0.003f * std::pow(100.0f, 0.4f) / 21474.83647f},
        {std::numeric_limits<float>::quiet_NaN(), 0.5f},  // no number: counted as none
    };
    for (const Case& c : cases) {
        auto* parent = engine::GameObject::Create("Actor");
        parent->transform()->SetLocalScale(glm::vec3(c.parentScale));
        auto* bar = engine::GameObject::Create("HpBar");
        bar->transform()->SetParent(parent->transform(), false);
        bar->transform()->SetLocalScale(glm::vec3(0.5f));
        auto* follow = bar->AddComponent<qv::HpBarFollow3DGameObject>();
        follow->SetTransformOffset(0, 0, 0);
        Tick();
        EXPECT_NEAR(bar->transform()->localScale().x, c.wantLocal, c.wantLocal * 1e-5) << c.parentScale;
        EXPECT_EQ(bar->transform()->rotation(), cameraObject->transform()->rotation());
        engine::Object::DestroyImmediate(parent);
    }
    // The offset is kept from the parent's position.
    auto* parent = engine::GameObject::Create("Actor");
    parent->transform()->SetPosition(glm::vec3(1, 2, 3));
    auto* bar = engine::GameObject::Create("HpBar");
    bar->transform()->SetParent(parent->transform(), false);
    bar->AddComponent<qv::HpBarFollow3DGameObject>()->SetTransformOffset(0, 2, 0);
    Tick();
    EXPECT_NEAR(bar->transform()->position().y, 4, 1e-5);
}

TEST_F(HelpersTest, ForwardedClicksReachTheTargetUnlessTheThrottleRuns) {
    auto* catcher = engine::GameObject::Create("Catcher");
    auto* forward = catcher->AddComponent<qv::EventForward>();
    auto* targetObject = engine::GameObject::Create("Target");
    auto* button = targetObject->AddComponent<engine::Button>();
    int clicks = 0, successes = 0;
    button->onClick.AddListener([&] { ++clicks; });
    forward->SuccessAction = [&] { ++successes; };
    engine::PointerEventData click(engine::EventSystem::current());

    struct Step {
        bool armed;
        bool throttled;
        int clicks, successes;
    } steps[] = {
        {false, false, 0, 0},  // unarmed: nothing
        {true, false, 1, 1},
        {true, true, 1, 1},  // inside the shared throttle interval: dropped
        {true, false, 2, 2},
    };
    for (const Step& s : steps) {
        forward->Target = s.armed ? targetObject : nullptr;
        engine::Time::time = 10.0f;
        if (s.throttled) {
            qv::DelayLuaFun::SetNow();
            engine::Time::time = 10.1f;
        } else {
            qv::DelayLuaFun::ClearTime();
        }
        forward->OnPointerClick(click);
        EXPECT_EQ(clicks, s.clicks);
        EXPECT_EQ(successes, s.successes);
    }
    // A target without click handlers: no success.
    forward->Target = engine::GameObject::Create("Plain");
    qv::DelayLuaFun::ClearTime();
    forward->OnPointerClick(click);
    EXPECT_EQ(successes, 2);
}

}  // namespace
