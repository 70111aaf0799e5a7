// The on-screen joystick driven by real pans through the gesture kit: the knob, the ring by
// mode, the direction and power, the pointer and the release.
#include <gtest/gtest.h>

#include <vector>

#include "actors/input/UI_Joystick_Ctrl.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::UI_Joystick_Ctrl;

class JoystickTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::width = 800;
        engine::Screen::height = 600;
        // One world unit per pixel, the screen's bottom-left corner at the world origin.
        auto* camObject = engine::GameObject::Create("JoystickCamera");
        camObject->transform()->SetPosition({400, 300, -10});
        camera = camObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 300;

        auto* root = engine::GameObject::Create("Joystick");
        engine::RectTransform::Ensure(root)->SetSizeDelta({300, 200});
        bg = MakeImage("Bg", root);
        bg->transform()->SetPosition({200, 150, 0});
        fg = MakeImage("Fg", bg->gameObject());
        point = MakeImage("Point", bg->gameObject());
        stick = root->AddComponent<UI_Joystick_Ctrl>();
        stick->m_UICamera = camera;
        stick->SetImage(bg, fg, point);
        stick->OnJoystickMoveFunc = [this](glm::vec3 d, float p) { reports.push_back({d, p}); };
    }
    engine::Image* MakeImage(const std::string& name, engine::GameObject* parent) {
        auto* go = engine::GameObject::Create(name);
        engine::RectTransform::Ensure(go)->SetParent(parent->transform(), false);
        return go->AddComponent<engine::Image>();
    }
    // A pan from `from`: 10 pixels towards `to` (where the pan is recognised), then to `to`,
    // held there; released when asked.
    void Pan(glm::vec2 from, glm::vec2 to, bool release) {
        engine::Input::BeginTouch(0, from);
        Tick();
        engine::Input::MoveTouch(0, from + glm::normalize(to - from) * 10.0f);
        Tick();
        engine::Input::MoveTouch(0, to);
        Tick();
        Tick();
        if (release) {
            engine::Input::EndTouch(0, to);
            Tick();
        }
    }
    glm::vec3 RingPos() const { return bg->transform()->position(); }

    struct Report {
        glm::vec3 direction;
        float power;
    };
    engine::Camera* camera = nullptr;
    engine::Image *bg = nullptr, *fg = nullptr, *point = nullptr;
    UI_Joystick_Ctrl* stick = nullptr;
    std::vector<Report> reports;
};

TEST_F(JoystickTest, ModesMoveTheRingAndReportDirectionAndPower) {
    struct Row {
        const char* what;
        UI_Joystick_Ctrl::JoystickModeEnum mode;
        glm::vec2 from, to;
        glm::vec3 ring;  // ring position while held
        float power;
        glm::vec3 direction;
        bool pointerShown;
    };
    using J = UI_Joystick_Ctrl;
    const Row rows[] = {
        {"Fix, 40 right of the ring", J::JME_Fix, {200, 150}, {240, 150}, {200, 150, 0}, 50, {1, 0, 0}, false},
        {"Fix, 120 right: knob stops", J::JME_Fix, {200, 150}, {320, 150}, {200, 150, 0}, 100, {1, 0, 0}, false},
        // The ring jumps to where the pan is recognised, 10 pixels on.
        {"Free, 120 up from the jump: knob stops", J::JME_Free, {300, 290}, {300, 420}, {300, 300, 0}, 100,
         {0, 0, 1}, false},
        {"Follow, 120 up from the jump drags the ring 40", J::JME_Follow, {300, 290}, {300, 420}, {300, 340, 0},
         100, {0, 0, 1}, false},
        {"Follow, diagonal within the radius", J::JME_Follow, {294, 292}, {330, 340}, {300, 300, 0}, 62.5f,
         {0.6f, 0, 0.8f}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bg->transform()->SetPosition({200, 150, 0});
        stick->m_eMode = row.mode;
        reports.clear();
        Pan(row.from, row.to, false);
        ASSERT_FALSE(reports.empty());
        EXPECT_NEAR(reports.back().power, row.power, 1e-3);
        EXPECT_NEAR(glm::length(reports.back().direction - row.direction), 0, 1e-4);
        EXPECT_NEAR(glm::length(RingPos() - row.ring), 0, 1e-3);
        EXPECT_EQ(point->enabled(), row.pointerShown);
        EXPECT_TRUE(stick->IsTouching());

        const size_t before = reports.size();
        engine::Input::EndTouch(0, row.to);
        Tick();
        EXPECT_FALSE(stick->IsTouching());
        EXPECT_EQ(reports.size(), before) << "a release reports nothing";
        EXPECT_EQ(stick->Direction(), glm::vec3(0.0f));
        EXPECT_NEAR(stick->Power(), row.power, 1e-3) << "the power keeps its last value";
        EXPECT_EQ(fg->transform()->localPosition(), glm::vec3(0.0f));
        EXPECT_FALSE(point->enabled());
    }
}

TEST_F(JoystickTest, ARadiusOfZeroGivesNoPowerAndTheTouchAreaFollowsTheRing) {
    EXPECT_EQ(stick->TouchArea()->size, glm::vec3(300, 200, 0));
    stick->m_eMode = UI_Joystick_Ctrl::JME_Free;
    Pan({500, 400}, {520, 400}, true);
    EXPECT_NEAR(glm::length(stick->TouchArea()->center - glm::vec3(310, 250, 0)), 0, 1e-3) << "moved with the ring";
    stick->m_Radium = 0;
    reports.clear();
    Pan({300, 300}, {340, 300}, true);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().power, 0);
    EXPECT_EQ(reports.back().direction, glm::vec3(0.0f)) << "the knob stays at the centre";
}

}  // namespace
