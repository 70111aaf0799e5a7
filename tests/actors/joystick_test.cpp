// The on-screen joystick driven by real pans through the gesture kit: the knob, the ring by
// mode, the direction and power, the pointer and the release; the joystick read from a
// template.
#include <gtest/gtest.h>

#include <vector>

#include "actors/ActorsSetup.h"
#include "actors/input/UI_Joystick_Ctrl.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Serialization.h"
#include "engine/input/Input.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::UI_Joystick_Ctrl;

// Builds a joystick by hand from three images and a camera. Tests send touches through Pan and
// read the result from the reports, the images and the joystick's own getters.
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
        // An orthographic size is half the visible height, so 300 makes the 600 pixel high screen
        // 600 units high. With the camera at (400, 300), pixel (0, 0) then falls on the world
        // origin and touch coordinates can be compared with world positions directly.
        camera->orthographicSize = 300;

        auto* root = engine::GameObject::Create("Joystick");
        engine::RectTransform::Ensure(root)->SetSizeDelta({300, 200});
        bg = MakeImage("Bg", root);
        // Pixel coordinates again: this is the place the ring keeps in Fix mode and the point the
        // touch area's shift is measured from.
        bg->transform()->SetPosition({200, 150, 0});
        fg = MakeImage("Fg", bg->gameObject());
        point = MakeImage("Point", bg->gameObject());
        stick = root->AddComponent<UI_Joystick_Ctrl>();
        stick->m_UICamera = camera;
        stick->SetImage(bg, fg, point);
        // Reports pile up over a whole test, so a test that looks at one pan clears the list
        // before it.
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
        // The two points must differ, since the step direction is their normalised difference and
        // a zero vector has none.
        engine::Input::BeginTouch(0, from);
        Tick();
        engine::Input::MoveTouch(0, from + glm::normalize(to - from) * 10.0f);
        Tick();
        engine::Input::MoveTouch(0, to);
        Tick();
        // A second frame without movement, so the checks see a stick that is held still and not
        // one in the middle of a move.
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
        // Shown by SCOPED_TRACE when a check in this row fails.
        const char* what;
        UI_Joystick_Ctrl::JoystickModeEnum mode;
        glm::vec2 from, to;
        glm::vec3 ring;  // ring position while held
        float power;
        // Up on the screen is +z in the reported direction and right is +x; y stays 0, which fits
        // walking on level ground.
        glm::vec3 direction;
        bool pointerShown;
    };
    using J = UI_Joystick_Ctrl;
    // The radius is the default 80 and power is the distance in percent of it, held at 100: 40
    // right gives 50. In the Follow row 120 up is 40 past the radius, so the ring goes from 300 to
    // 340. The diagonal covers (36, 48), length 60, so the first 10 pixels add (6, 8) and put the
    // ring at (300, 300); the remaining (30, 40) has length 50, which gives 62.5 and the direction
    // (0.6, 0, 0.8).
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
        // Free and Follow rows move the ring, so it is put back before the next row; the Fix rows
        // expect it here.
        bg->transform()->SetPosition({200, 150, 0});
        stick->m_eMode = row.mode;
        reports.clear();
        Pan(row.from, row.to, false);
        ASSERT_FALSE(reports.empty());
        EXPECT_NEAR(reports.back().power, row.power, 1e-3);
        // The length of the difference checks all three components against one tolerance.
        EXPECT_NEAR(glm::length(reports.back().direction - row.direction), 0, 1e-4);
        EXPECT_NEAR(glm::length(RingPos() - row.ring), 0, 1e-3);
        EXPECT_EQ(point->enabled(), row.pointerShown);
        EXPECT_TRUE(stick->IsTouching());

        // Counted just before the release, so a report sent by the release itself would show up as
        // a larger size.
        const size_t before = reports.size();
        engine::Input::EndTouch(0, row.to);
        Tick();
        EXPECT_FALSE(stick->IsTouching());
        EXPECT_EQ(reports.size(), before) << "a release reports nothing";
        EXPECT_EQ(stick->Direction(), glm::vec3(0.0f));
        // Since the power outlives the release, a caller that polls has to ask IsTouching or
        // Direction whether the stick is in use; a power above 0 does not tell.
        EXPECT_NEAR(stick->Power(), row.power, 1e-3) << "the power keeps its last value";
        EXPECT_EQ(fg->transform()->localPosition(), glm::vec3(0.0f));
        EXPECT_FALSE(point->enabled());
    }
}

TEST_F(JoystickTest, ARadiusOfZeroGivesNoPowerAndTheTouchAreaFollowsTheRing) {
    EXPECT_EQ(stick->TouchArea()->size, glm::vec3(300, 200, 0));
    stick->m_eMode = UI_Joystick_Ctrl::JME_Free;
    Pan({500, 400}, {520, 400}, true);
    // The ring jumps to (510, 400), 10 pixels into the pan. Measured from its first place (200,
    // 150) that is a shift of (310, 250), and the area's centre carries the same shift.
    EXPECT_NEAR(glm::length(stick->TouchArea()->center - glm::vec3(310, 250, 0)), 0, 1e-3) << "moved with the ring";
    // Power is a share of the radius, so a radius of 0 would mean a division by zero. The exact
    // comparisons with 0 below also fail on a NaN.
    stick->m_Radium = 0;
    reports.clear();
    Pan({300, 300}, {340, 300}, true);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().power, 0);
    EXPECT_EQ(reports.back().direction, glm::vec3(0.0f)) << "the knob stays at the centre";
}

// A panel template names the three images by reference and sets the mode, radius and fade
// time; the joystick caches its parts from them when it wakes, so the touch area takes the
// ring's parent's size and the pointer starts hidden.
TEST_F(JoystickTest, ATemplateGivesTheImagesModeRadiusAndFadeTime) {
    // The joystick's data stands before the children that hold images 11, 21 and 31, so the
    // references point forward and can be resolved only after the whole tree has been built.
    const nlohmann::json tree = nlohmann::json::parse(R"({
        "name": "Panel_Joystick", "id": 1,
        "transform": {"type": "RectTransform", "sizeDelta": [240, 160]},
        "components": [{"type": "UI_Joystick_Ctrl", "data": {
            "m_eMode": 0, "m_Radium": 40, "m_HideTime": 0.25,
            "Image_Bg": {"ref": 11}, "Image_Fg": {"ref": 21}, "Image_Point": {"ref": 31}}}],
        "children": [{
            "name": "Bg", "transform": {"type": "RectTransform", "position": [200, 150, 0]},
            "components": [{"type": "Image", "id": 11}],
            "children": [
                {"name": "Fg", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "id": 21}]},
                {"name": "Point", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "id": 31}]}
            ]}]
    })");
    qv::RegisterActorsWithFrame();  // the component names templates use
    engine::GameObject* panel = engine::ObjectTree::Build(tree);
    ASSERT_NE(panel, nullptr);
    auto* made = panel->GetComponent<UI_Joystick_Ctrl>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_eMode, UI_Joystick_Ctrl::JME_Fix);
    EXPECT_FLOAT_EQ(made->m_Radium, 40);
    EXPECT_FLOAT_EQ(made->m_HideTime, 0.25f);
    engine::GameObject* ring = panel->transform()->Find("Bg")->gameObject();
    EXPECT_EQ(made->Image_Bg.get(), ring->GetComponent<engine::Image>());
    EXPECT_EQ(made->Image_Fg.get(), ring->transform()->Find("Fg")->gameObject()->GetComponent<engine::Image>());
    auto* pointer = ring->transform()->Find("Point")->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(made->Image_Point.get(), pointer);
    ASSERT_NE(made->TouchArea(), nullptr);
    EXPECT_EQ(made->TouchArea()->size, glm::vec3(240, 160, 0));
    EXPECT_FALSE(pointer->enabled());

    // Driven like the hand-built one: 60 to the right of the fixed ring of radius 40 is full
    // power, and the ring stays.
    stick->gameObject()->SetActive(false);
    // The template has no entry for the camera, so it is given by hand before the first touch.
    made->m_UICamera = camera;
    std::vector<Report> heard;
    made->OnJoystickMoveFunc = [&](glm::vec3 d, float p) { heard.push_back({d, p}); };
    Pan({200, 150}, {260, 150}, true);
    ASSERT_FALSE(heard.empty());
    // 60 pixels over a radius of 40 would be 150 percent; the power stops at 100.
    EXPECT_NEAR(heard.back().power, 100, 1e-3);
    EXPECT_NEAR(glm::length(heard.back().direction - glm::vec3(1, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::length(ring->transform()->position() - glm::vec3(200, 150, 0)), 0, 1e-3);
}

TEST_F(JoystickTest, ATemplateValueThatIsNoneOfItsKindKeepsTheDefault) {
    struct Case {
        const char* data;
        // True where the value itself is of the wrong kind or out of range. Image references that
        // lead nowhere leave the image null without a message.
        bool logged;
    };
    // Mode 0 is a valid value in the template test, while 3, -1, a name and a fraction are refused
    // here; 1.5 is not cut down to 1. The two huge numbers are valid doubles, so parsing takes
    // them, and they have to be caught before they are narrowed to float.
    const Case cases[] = {
        {R"({})", false},
        {R"({"m_eMode": 3})", true},
        {R"({"m_eMode": -1})", true},
        {R"({"m_eMode": "JME_Fix"})", true},
        {R"({"m_eMode": 1.5})", true},
        {R"({"m_Radium": "far"})", true},
        {R"({"m_HideTime": [1]})", true},
        {R"({"m_HideTime": -1e308, "m_Radium": 1e39})", true},  // beyond a float: no infinity
        {R"({"Image_Bg": {"ref": 99}, "Image_Fg": 12, "Image_Point": "Point"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // The log check searches everything gathered so far, so a message from the case before
        // would count for this one.
        log.Clear();
        auto* go = engine::GameObject::Create("Read");
        // Inactive before the component is added, so the joystick is not at work while its data is
        // read.
        go->SetActive(false);
        auto* read = go->AddComponent<UI_Joystick_Ctrl>();
        engine::SerializeReader reader;
        read->Deserialize(nlohmann::json::parse(c.data), reader);
        // All settings are checked in each case, so one bad value may not disturb the others
        // either.
        EXPECT_EQ(read->m_eMode, UI_Joystick_Ctrl::JME_Follow);
        EXPECT_FLOAT_EQ(read->m_Radium, 80);
        EXPECT_FLOAT_EQ(read->m_HideTime, 0.5f);
        EXPECT_EQ(read->Image_Bg.get(), nullptr);
        EXPECT_EQ(read->Image_Fg.get(), nullptr);
        EXPECT_EQ(read->Image_Point.get(), nullptr);
        EXPECT_EQ(log.Contains("[UI_Joystick_Ctrl]"), c.logged);
        engine::Object::DestroyImmediate(go);
    }
}

}  // namespace
