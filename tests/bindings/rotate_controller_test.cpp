// The preview rotator with real touches, real cameras and real colliders; its fields set from
// a script.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "actors/previews/QuorvelRotateController.h"
#include "engine/core/Application.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/engine/ui_test_fixture.h"
#include "ui/UIManager.h"

namespace {

// Builds a model before the main camera and a small target before the interface camera, then turns
// touches into rotation of the model. A touch's starting point decides whether it may turn the
// model at all.
class RotateControllerTest : public qvtest::UITest {
protected:
    // On the line of sight the blocker at z = 5 is nearer than the model at z = 10, so it covers
    // the model once switched on; it starts inactive. The collider sits on Body, a child of the
    // model, so a hit on a child has to count as a hit on the model.
    void SetUp() override {
        UITest::SetUp();
        scripts.Open();

        auto* camObject = engine::GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->AddComponent<engine::Camera>();
        model = engine::GameObject::Create("Model");
        model->transform()->SetPosition({0, 0, 10});
        AddBox("Body", model, {0, 0, 10});
        blocker = AddBox("Blocker", engine::GameObject::Create("Other"), {0, 0, 5});
        blocker->SetActive(false);

        // The render-texture image, in front of the interface camera at the lower-left corner
        // (placed once the UI root has settled in its first frame).
        rtImage = engine::GameObject::Create("RTImage");
        engine::Camera* ui = qv::UIManager::GetInst()->UICamera();
        Tick();
        ASSERT_NE(ui, nullptr);
        // The third value is the distance from the interface camera. The box is then shrunk from
        // AddBox()'s 2 units to 0.5.
        AddBox("RTHit", rtImage, ui->ScreenToWorldPoint({kCorner.x, kCorner.y, 500}))->GetComponent<engine::BoxCollider>()->size =
            {0.5f, 0.5f, 0.5f};

        auto* host = engine::GameObject::Create("Preview");
        rotator = host->AddComponent<qv::QuorvelRotateController>();
        scripts.Push("rotator", rotator);
        scripts.Push("model", model);
        scripts.Push("rtImage", rtImage);
        ASSERT_TRUE(scripts.state->DoString("rotator.rotateGameObject = model; rotator.RTTextureObj = rtImage"));
    }
    // Undoes SetUp() in reverse order: the script state closes before the engine fixture it refers
    // to is torn down.
    void TearDown() override {
        scripts.Close();
        UITest::TearDown();
    }
    // The position is set after the parent, as a world position, so at doesn't depend on where the
    // parent stands.
    engine::GameObject* AddBox(const std::string& name, engine::GameObject* parent, glm::vec3 at) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
        return go;
    }
    glm::vec2 Centre() const {
        return {static_cast<float>(engine::Screen::width) / 2, static_cast<float>(engine::Screen::height) / 2};
    }
    // The model's turn about its up axis, in degrees within (-180, 180].
    float Yaw() const {
        // Euler angles may come back as 344 for a turn of -16; taking 360 off brings the value
        // into the range that the tests compare with.
        float y = model->transform()->localEulerAngles().y;
        while (y > 180) y -= 360;
        while (y <= -180) y += 360;
        return y;
    }
    // Touch down at `from`, then one frame per step.
    void Stroke(glm::vec2 from, std::initializer_list<glm::vec2> steps) {
        engine::Input::BeginTouch(0, from);
        Tick();
        for (glm::vec2 p : steps) {
            engine::Input::MoveTouch(0, p);
            Tick();
        }
    }
    void Release(glm::vec2 at) {
        engine::Input::EndTouch(0, at);
        Tick();
    }

    // Far from the screen centre, so a touch here meets the image's box and not the model.
    static constexpr glm::vec2 kCorner{60, 60};
    qvtest::BoundScripts scripts;
    engine::GameObject *model = nullptr, *blocker = nullptr, *rtImage = nullptr;
    qv::QuorvelRotateController* rotator = nullptr;
};

// The turn is -0.4 degrees per pixel: 40 pixels right give -16, 50 give -20, and going back to 40
// returns to -16. The 40-pixel first step passes the start distance at once, and all 40 pixels
// count, not just the part beyond it.
TEST_F(RotateControllerTest, APanThatBeganOnTheModelTurnsItByMinusPointFourDegreesPerPixel) {
    EXPECT_TRUE(scripts.state->DoString("assert(rotator.rotateGameObject == model and rotator.CanUICamera == false)"));
    const glm::vec2 c = Centre();
    // The pan starts after 0.5 cm (about 31 pixels at 160 dpi).
    Stroke(c, {c + glm::vec2(40, 0)});
    EXPECT_TRUE(rotator->IsTouchOnModel());
    EXPECT_NEAR(Yaw(), -16, 1e-3) << "the first report carries the whole movement";
    engine::Input::MoveTouch(0, c + glm::vec2(50, 0));
    Tick();
    EXPECT_NEAR(Yaw(), -20, 1e-3) << "10 pixels right: -4 degrees";
    engine::Input::MoveTouch(0, c + glm::vec2(40, 0));
    Tick();
    EXPECT_NEAR(Yaw(), -16, 1e-3) << "10 pixels left: +4 degrees";
    engine::Input::MoveTouch(0, c + glm::vec2(40, 60));
    Tick();
    EXPECT_NEAR(Yaw(), -16, 1e-3) << "vertical movement is ignored";
    Release(c + glm::vec2(40, 60));
    EXPECT_FALSE(rotator->IsTouchOnModel());
}

// A row that must not arm is set up so that only the named reason can stop it. The first two, for
// instance, have CanUICamera on, so the flag can't be the cause. Sliding onto the model later
// doesn't arm a touch that began elsewhere.
TEST_F(RotateControllerTest, TheArmingRules) {
    const glm::vec2 c = Centre();
    struct Row {
        const char* what;
        glm::vec2 from;
        bool blockerOn, canUICamera;
        bool armed;
    };
    const Row rows[] = {
        {"empty space, sliding over the model", {c.x - 300, c.y}, false, true, false},
        {"another collider first", c, true, true, false},
        {"the render-texture image without CanUICamera", kCorner, false, false, false},
        {"the render-texture image with CanUICamera", kCorner, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        blocker->SetActive(row.blockerOn);
        ASSERT_TRUE(scripts.state->DoString(std::string("rotator.CanUICamera = ") + (row.canUICamera ? "true" : "false")));
        // Confirms that the script's assignment reached the C++ field before the touch relies on
        // it.
        ASSERT_EQ(rotator->CanUICamera, row.canUICamera);
        // The model isn't turned back between rows, so each row compares with its own starting
        // angle.
        const float before = Yaw();
        // All rows end with the same move across the model at the screen centre. Only the last
        // row, which began on the image, may turn it.
        Stroke(row.from, {row.from + glm::vec2(100, 0), c, c + glm::vec2(20, 0)});
        EXPECT_EQ(rotator->IsTouchOnModel(), row.armed);
        EXPECT_EQ(Yaw() != before, row.armed);
        Release(c + glm::vec2(20, 0));
    }
}

}  // namespace
