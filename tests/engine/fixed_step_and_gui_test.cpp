// The fixed physics step and rigid bodies (forces, impulses, masses, kinematic bodies), the
// immediate-mode GUI's passes, buttons, boxes, labels, injected clicks and their pixels over the
// canvases, debug lines and their
// lifetimes, the cube primitive and random unit vectors.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/DebugLines.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedUpdate.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Primitive.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIPainter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using engine::ForceMode;
using engine::GUI;
using engine::Rigidbody;

class FixedStepTest : public EngineTest {};

TEST_F(FixedStepTest, StepsFollowScaledTimeAndRunTheHooks) {
    int steps = 0;
    engine::FixedUpdate::Add([&] { ++steps; });
    struct Case {
        double dt;
        float scale;
        // A step is 0.02 s of scaled time and the remainder is carried over: 0.01 gives none, the
        // next 0.01 completes one, and 0.05 gives two with 0.01 left. A scale of 0 adds nothing,
        // and 0.02 at double speed with the 0.01 left makes 0.05, again two steps.
        int stepsInFrame;
    } cases[] = {
        {0.02, 1.0f, 1}, {0.01, 1.0f, 0}, {0.01, 1.0f, 1}, {0.05, 1.0f, 2}, {0.1, 0.0f, 0}, {0.02, 2.0f, 2},
    };
    int total = 0;
    for (const Case& c : cases) {
        engine::Time::timeScale = c.scale;
        Tick(c.dt);
        total += c.stepsInFrame;
        EXPECT_EQ(engine::Time::fixedStepsThisFrame, c.stepsInFrame) << c.dt << " x" << c.scale;
        // Compares with the running total, so the hook must run exactly once for each step,
        // including several times in one frame.
        EXPECT_EQ(steps, total);
    }
}

TEST_F(FixedStepTest, ForcesAndImpulsesMoveTheBodyOnTheStep) {
    auto* go = engine::GameObject::Create("Ball");
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(2.0f);
    Tick(0);
    // A continuous force of 4 on mass 2 over one 0.02 s step: Δv = 0.04; the step moves by v·dt.
    rb->AddForce({4, 0, 0});
    // Adding a force only stores it; the velocity changes in the next step, which also clears the
    // stored value.
    EXPECT_EQ(rb->pendingForce(), glm::vec3(4, 0, 0));
    Tick(0.02);
    EXPECT_NEAR(rb->velocity.x, 0.04f, 1e-6f);
    // The position moves by the new velocity in the same step: 0.04 times 0.02 is 0.0008.
    EXPECT_NEAR(go->transform()->position().x, 0.04f * 0.02f, 1e-7f);
    EXPECT_EQ(rb->pendingForce(), glm::vec3(0.0f));
    // Forces do not carry over: the next step keeps the speed.
    Tick(0.02);
    EXPECT_NEAR(rb->velocity.x, 0.04f, 1e-6f);

    // An impulse of 2 on mass 2 changes the speed by 1 at once on the next step.
    rb->AddForce({0, 2, 0}, ForceMode::Impulse);
    Tick(0.01);  // no step reached: nothing applied yet
    // The comparison is exact, which also shows that no gravity acts on a body that was only given
    // a mass.
    EXPECT_EQ(rb->velocity.y, 0.0f);
    Tick(0.01);
    EXPECT_NEAR(rb->velocity.y, 1.0f, 1e-6f);
    // These two modes leave the mass out, and both land in one step: 3 is added as it is, and 50
    // over 0.02 s adds 1, for a speed of 4 although the mass is 2.
    rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    rb->AddForce({0, 0, 50}, ForceMode::Acceleration);
    Tick(0.02);
    EXPECT_NEAR(rb->velocity.z, 3.0f + 50.0f * 0.02f, 1e-5f);
}

TEST_F(FixedStepTest, KinematicFrozenAndDisabledBodiesStayAndBadInputIsRefused) {
    auto* a = engine::GameObject::Create("Kinematic");
    auto* ka = a->AddComponent<Rigidbody>();
    ka->isKinematic = true;
    auto* b = engine::GameObject::Create("FrozenX");
    auto* fb = b->AddComponent<Rigidbody>();
    // Only the x axis is held, so the same push must still move this body along y.
    fb->constraints = engine::RigidbodyConstraints::FreezePositionX;
    auto* c = engine::GameObject::Create("Off");
    auto* oc = c->AddComponent<Rigidbody>();
    oc->SetEnabled(false);
    for (Rigidbody* rb : {ka, fb, oc}) rb->AddForce({1, 1, 0}, ForceMode::VelocityChange);
    Tick(0.02);
    EXPECT_EQ(a->transform()->position(), glm::vec3(0.0f));
    EXPECT_EQ(b->transform()->position().x, 0.0f);
    EXPECT_GT(b->transform()->position().y, 0.0f);
    EXPECT_EQ(c->transform()->position(), glm::vec3(0.0f));

    // Each refused mass leaves the old value standing, here the default of 1. NaN needs its own
    // case because a plain comparison with zero does not catch it.
    fb->SetMass(0.0f);
    fb->SetMass(-1.0f);
    fb->SetMass(NAN);
    EXPECT_EQ(fb->mass(), 1.0f);
    // A NaN or infinite value taken in here would spread to the velocity and position in the next
    // step, so it must never reach the pending sums.
    fb->AddForce({NAN, 0, 0});
    fb->AddForce({INFINITY, 0, 0}, ForceMode::Impulse);
    EXPECT_EQ(fb->pendingForce(), glm::vec3(0.0f));
    EXPECT_EQ(fb->pendingImpulse(), glm::vec3(0.0f));
    // One message for each refused call: three masses and two forces. The pushes on the kinematic
    // and disabled bodies are not reported.
    EXPECT_EQ(log.Count("[Rigidbody]"), 5u);
}

TEST_F(FixedStepTest, TheCubePrimitiveHasAUnitBoxAndTheUnitSphereVectorsHaveLengthOne) {
    auto* cube = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    EXPECT_EQ(cube->name(), "Cube");
    ASSERT_NE(cube->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(cube->GetComponent<engine::BoxCollider>()->size, glm::vec3(1.0f));
    EXPECT_NE(cube->GetComponent<engine::MeshRenderer>(), nullptr);
    cube->transform()->SetPosition({0, 0, 5});
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The cube's centre is at z 5 and its half size is 0.5, so the near face is hit at 4.5. No
    // frame runs between the move and the ray, so the query has to see the new position at once.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);

    // A fixed seed makes the sequence, and so the average below, the same on every run.
    engine::Random::InitState(7);
    glm::vec3 sum(0.0f);
    for (int i = 0; i < 2000; ++i) {
        glm::vec3 v = engine::Random::onUnitSphere();
        ASSERT_NEAR(glm::length(v), 1.0f, 1e-5f);
        sum += v;
    }
    // Uniform directions average out near the centre.
    EXPECT_LT(glm::length(sum / 2000.0f), 0.1f);
}

class GuiTest : public EngineTest {};

TEST_F(GuiTest, PassesRunOncePerFrameAndRecordWhatTheyDraw) {
    int runs = 0;
    engine::GUIStyle style;
    style.fontSize = 30;
    style.normal.textColor = {0, 1, 1, 1};
    // The pass captures locals of the test by reference; its id is what RemovePass needs to take
    // it out again.
    int id = GUI::AddPass([&] {
        ++runs;
        GUI::Label({10, 10, 300, 50}, "clock", style);
        GUI::Button({100, 60, 200, 80}, "Reload");
    });
    Tick();
    Tick();
    EXPECT_EQ(runs, 2);
    // Two frames have drawn two items each, yet only two records remain: the list describes the
    // last frame, in drawing order.
    ASSERT_EQ(GUI::Drawn().size(), 2u);
    EXPECT_EQ(GUI::Drawn()[0].kind, engine::GUIRecord::Kind::Label);
    EXPECT_EQ(GUI::Drawn()[0].style.fontSize, 30);
    EXPECT_EQ(GUI::Drawn()[0].style.normal.textColor, engine::Color(0, 1, 1, 1));
    EXPECT_EQ(GUI::Drawn()[1].kind, engine::GUIRecord::Kind::Button);
    EXPECT_FALSE(GUI::Drawn()[1].pressed);
    GUI::RemovePass(id);
    Tick();
    EXPECT_EQ(runs, 2);
    // The list is emptied by the next frame even when no pass is left to fill it.
    EXPECT_TRUE(GUI::Drawn().empty());
}

TEST_F(GuiTest, WhatAPassDrawsGoesOverTheCanvasesInItsOrder) {
    engine::Screen::SetResolution(200, 100, false);
    // A red overlay canvas over the whole screen.
    auto* canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* imageObject = engine::GameObject::Create("Red");
    auto* rt = engine::RectTransform::Ensure(imageObject);
    rt->SetParent(canvasObject->transform(), false);
    // Anchors at opposite corners with no extra size stretch the image over the whole canvas,
    // whatever the resolution.
    rt->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    rt->SetSizeDelta(glm::vec2(0.0f));
    imageObject->AddComponent<engine::Image>()->SetColor(engine::Colors::red);
    engine::GUIStyle green;
    green.fontSize = 30;
    green.normal.textColor = engine::Colors::green;
    GUI::AddPass([&] {
        GUI::Box({10, 10, 60, 40}, "");
        GUI::Button({40, 20, 60, 40}, "");  // over the box's right part
        GUI::Label({120, 10, 80, 60}, "HH", green);
    });
    Tick();
    // Rows of the screen count from the bottom; the GUI's rectangles from the top.
    auto px = [](int x, int yFromTop) {
        const engine::PixelBuffer& screen = engine::FrameBuffer::Screen();
        // Turns a row counted from the top into a buffer row: 30 becomes 100 - 1 - 30 = 69. Each
        // pixel takes four bytes, and the alpha is left out.
        const uint8_t* p = screen.Row(screen.height() - 1 - yFromTop) + x * 4;
        return glm::ivec3(p[0], p[1], p[2]);
    };
    // Allows one level of difference per channel, since blending and conversion to bytes may round
    // differently.
    auto near = [](glm::ivec3 got, glm::vec3 want) {
        const glm::ivec3 w(glm::round(want * 255.0f));
        return std::abs(got.r - w.r) <= 1 && std::abs(got.g - w.g) <= 1 && std::abs(got.b - w.b) <= 1;
    };
    const glm::vec3 red(1, 0, 0);
    const auto& box = engine::GUIPainter::kBoxFill;
    // The point (20, 30) is in the box but left of the button, which starts at x 40. There the
    // box's fill is mixed with the red canvas by its alpha.
    EXPECT_TRUE(near(px(20, 30), glm::mix(red, glm::vec3(box), box.a))) << "the box, blended over the canvas";
    EXPECT_TRUE(near(px(10, 30), glm::vec3(engine::GUIPainter::kFrame))) << "its frame";
    // The point (60, 40) lies in both rectangles, so the later draw, the button, has to win.
    EXPECT_TRUE(near(px(60, 40), glm::vec3(engine::GUIPainter::kButtonFill))) << "the button, over the box";
    EXPECT_TRUE(near(px(5, 5), red)) << "the canvas outside them";
    // The label draws its glyphs only, in its colour, inside its rectangle.
    int lit = 0, other = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x) {
            const bool inside = x >= 120 && y >= 10 && y < 70;
            const glm::ivec3 c = px(x, y);
            // Full green counts as lit inside the label and as stray outside it. Outside, any
            // other colour but red is stray too; inside, mixed colours at the edges of the glyphs
            // are left uncounted.
            if (c == glm::ivec3(0, 255, 0))
                (inside ? lit : other) += 1;
            else if (c != glm::ivec3(255, 0, 0) && !inside)
                ++other;
        }
    EXPECT_GT(lit, 40);
    EXPECT_EQ(other, 0);
    // This point is within the label's rectangle but beyond its two letters, so the canvas must
    // show through unchanged.
    EXPECT_TRUE(near(px(195, 65), red)) << "no box behind a label";
}

TEST_F(GuiTest, AnInjectedClickPressesTheButtonUnderItOnce) {
    std::vector<std::string> pressed;
    GUI::AddPass([&] {
        // Button both draws and answers: it returns true in the pass where a click hits it, so the
        // caller acts at once without a callback.
        if (GUI::Button({100, 60, 200, 80}, "Reload")) pressed.push_back("Reload");
        if (GUI::Button({100, 160, 200, 80}, "Pre")) pressed.push_back("Pre");
        if (GUI::Button({300, 160, 200, 80}, "Next")) pressed.push_back("Next");
    });
    Tick();
    EXPECT_TRUE(pressed.empty());
    // GUI positions count from the top left. "Pre" covers x 100 to 300 and y 160 to 240.
    GUI::InjectClick(glm::vec2(150, 200));  // inside "Pre"
    Tick();
    EXPECT_EQ(pressed, std::vector<std::string>{"Pre"});
    ASSERT_EQ(GUI::FindDrawn("Pre").size(), 1u);
    EXPECT_TRUE(GUI::FindDrawn("Pre")[0].pressed);
    Tick();  // once only
    EXPECT_EQ(pressed.size(), 1u);
    // The minimum edge belongs to the button, the maximum edge does not; a miss is dropped.
    GUI::InjectClick(glm::vec2(300, 160));
    // Here x 300 is the right edge of "Reload", and no button starts there, so the click hits
    // nothing.
    GUI::InjectClick(glm::vec2(300, 60));
    GUI::InjectClick(glm::vec2(5, 5));
    Tick();
    EXPECT_EQ(pressed, (std::vector<std::string>{"Pre", "Next"}));
    Tick();
    // The clicks that missed are not kept for a later frame.
    EXPECT_EQ(pressed.size(), 2u);
    // A click can also be given as a rectangle, here the one the "Reload" button is drawn with.
    GUI::InjectClick(engine::Rect(100, 60, 200, 80));
    Tick();
    EXPECT_EQ(pressed.back(), "Reload");
}

TEST_F(GuiTest, DebugLinesLastTheirFrameOrTheirDuration) {
    Tick(0.1);
    engine::DebugLines::DrawLine({0, 0, 0}, {1, 0, 0}, {0, 1, 1, 1});
    // With frames of 0.1 s, 0.15 s of the 0.25 s are left after the first and 0.05 s after the
    // second, and the third removes the line.
    engine::DebugLines::DrawLine({0, 0, 0}, {0, 1, 0}, engine::Colors::red, 0.25f);
    EXPECT_EQ(engine::DebugLines::Lines().size(), 2u);
    EXPECT_EQ(engine::DebugLines::DrawnThisFrame().size(), 2u);
    Tick(0.1);
    ASSERT_EQ(engine::DebugLines::Lines().size(), 1u);
    EXPECT_EQ(engine::DebugLines::Lines()[0].color, engine::Colors::red);
    // The red line still lives, but it was added in an earlier frame, so it no longer counts as
    // drawn in this one.
    EXPECT_TRUE(engine::DebugLines::DrawnThisFrame().empty());
    Tick(0.1);
    EXPECT_EQ(engine::DebugLines::Lines().size(), 1u);
    Tick(0.1);
    EXPECT_TRUE(engine::DebugLines::Lines().empty());
}

}  // namespace
}  // namespace qvtest
