// The battle camera's offsets and eased placement, and the touch camera's orbit, zoom and
// obstacle handling, by touches and by the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "render/BattleCamera.h"
#include "render/RenderLinks.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::BattleCamera;
using qv::TouchCamera;

class BattleCameraTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        module = &StartGameManager();
        camera = MakeLoneCamera("Camera");
        ASSERT_EQ(module->GetCamera(), camera);
    }
    qv::CameraModule* module = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(BattleCameraTest, OffsetsComeFromTheEvolutionRecordTheCreatureOrTheDefault) {
    auto* battle = camera->gameObject()->AddComponent<BattleCamera>();
    battle->QuorvelDefaultOffset_ = {{0, 1, 9}, {0, 10, 0}, 0.3f, 2};
    battle->QuorvelEvolutionOffset_ = {{0, 3, 7}, {5, 0, 0}, 0.2f, 0};
    battle->PlayerTargetOffset = {0, 1.5f, 0};
    auto* creature = engine::GameObject::Create("Creature");
    auto* cfg = creature->AddComponent<qv::CamCfg>();
    cfg->offset_config = {0, 2, 5};
    cfg->vectorSmooth = 0.5f;
    cfg->rotationSmooth = 0;
    auto* plain = engine::GameObject::Create("Plain");
    struct Case {
        engine::GameObject* target;
        bool evolution;
        glm::vec3 position, rotation, look;
        float posSmooth, rotSmooth;
    };
    const Case cases[] = {
        {creature, false, {0, 2, 5}, {0, 0, 0}, {0, 0, 0}, 0.5f, 0.01f},
        {creature, true, {0, 3, 7}, {5, 0, 0}, {0, 1.5f, 0}, 0.2f, 0.01f},
        {plain, false, {0, 1, 9}, {0, 10, 0}, {0, 1.5f, 0}, 0.3f, 2},
    };
    for (const Case& c : cases) {
        battle->CameraLook(c.target->transform(), c.evolution, false);
        ExpectVec(battle->PositionOffset(), c.position, 0.0f);
        ExpectVec(battle->RotationOffset(), c.rotation, 0.0f);
        ExpectVec(battle->LookOffset(), c.look, 0.0f);
        EXPECT_FLOAT_EQ(battle->PositionSmoothing(), c.posSmooth);
        EXPECT_FLOAT_EQ(battle->RotationSmoothing(), c.rotSmooth);
    }
}

TEST_F(BattleCameraTest, EasedPlacementIsTheCriticallyDampedSpringAndSnapHolds) {
    auto* battle = camera->gameObject()->AddComponent<BattleCamera>();
    auto* creature = engine::GameObject::Create("Creature");
    auto* cfg = creature->AddComponent<qv::CamCfg>();
    cfg->offset_config = {0, 0, -10};  // the goal is 10 units ahead of the camera on z
    cfg->vectorSmooth = 0.5f;
    cfg->rotationSmooth = 1;
    battle->CameraLook(creature->transform(), false, false);
    Tick(0.1);
    EXPECT_NEAR(camera->transform()->position().z, 0.61562f, 1e-4f);
    EXPECT_NEAR(battle->Velocity().z, 10.725f, 1e-3f);
    Tick(0.1);
    EXPECT_NEAR(camera->transform()->position().z, 1.91224f, 1e-4f);

    // Snapping shows the goal in this very call, looking at the creature, and the eased pass
    // then keeps it there.
    creature->transform()->SetPosition({4, 0, 0});
    battle->CameraLook(creature->transform(), false, true);
    ExpectVec(camera->transform()->position(), {4, 0, 10});
    ExpectRot(camera->transform()->rotation(), engine::Mathf::LookRotation({0, 0, -1}));
    ExpectVec(battle->Velocity(), {0, 0, 0}, 0.0f);
    TickFrames(5, 0.1);
    ExpectVec(camera->transform()->position(), {4, 0, 10});
}

class TouchCameraTest : public BattleCameraTest {
protected:
    void SetUp() override {
        BattleCameraTest::SetUp();
        engine::LayerMask::SetLayerName(20, "SceneObstacle");
        auto* root = engine::GameObject::Create("BattleCamera");
        for (const char* force : {"Force1", "Force2"}) {
            auto* side = engine::GameObject::Create(force);
            side->transform()->SetParent(root->transform(), false);
            auto* node = engine::GameObject::Create("Node5_BattleTactics");
            node->transform()->SetParent(side->transform(), false);
        }
        root->transform()->Find("Force2/Node5_BattleTactics")->SetPosition({100, 0, 0});
        touch = camera->gameObject()->AddComponent<TouchCamera>();
    }
    TouchCamera* touch = nullptr;
};

TEST_F(TouchCameraTest, ActivationReadsTheOrbitFromTheCamera) {
    struct Case {
        glm::vec3 at;
        glm::vec3 euler;
        float distance, yaw, pitch;
    };
    const Case cases[] = {
        {{0, 0, -30}, {20, 10, 0}, 20, 10, 20},
        {{0, 0, -5}, {0, 0, 0}, 8, 0, 15},
        {{0, 0, -12}, {300, 0, 0}, 12, 0, 65},  // looking up reads as 300: clamped to the top
    };
    for (const Case& c : cases) {
        touch->Active(false);
        module->SetPos(c.at);
        module->SetRot(engine::Transform::FromEuler(c.euler));
        touch->Active(true);
        EXPECT_TRUE(touch->IsActive());
        EXPECT_NEAR(touch->Distance(), c.distance, 1e-4f);
        EXPECT_NEAR(touch->Yaw(), c.yaw, 1e-3f);
        EXPECT_NEAR(touch->Pitch(), c.pitch, 1e-3f);
    }
}

TEST_F(TouchCameraTest, OneFingerTurnsTwoFingersZoom) {
    module->SetPos({0, 0, -15});
    module->SetRot(engine::Transform::FromEuler({20, 0, 0}));
    touch->Active(true);
    touch->ProcessTouches({{100, 100}});  // a new touch: nothing turns yet
    EXPECT_EQ(touch->State(), qv::TouchCameraState::Rotate);
    EXPECT_NEAR(touch->Yaw(), 0.0f, 1e-4f);
    touch->ProcessTouches({{110, 80}});
    EXPECT_NEAR(touch->Yaw(), 1.0f, 1e-4f);
    EXPECT_NEAR(touch->Pitch(), 22.0f, 1e-4f);
    // The orbit place around the pivot at the origin.
    glm::vec3 expected = engine::Transform::FromEuler({22, 1, 0}) * glm::vec3(0, 0, -15);
    ExpectVec(module->Pos(), expected);

    touch->ProcessTouches({{0, 0}, {100, 0}});  // a pinch begins: no zoom
    EXPECT_NEAR(touch->Distance(), 15.0f, 1e-4f);
    touch->ProcessTouches({{0, 0}, {110, 0}});
    EXPECT_NEAR(touch->Distance(), 8.0f, 1e-4f);  // 15 − 10 held at the minimum 8
    touch->ProcessTouches({{0, 0}, {105, 0}});
    EXPECT_NEAR(touch->Distance(), 13.0f, 1e-4f);
    touch->ProcessTouches({{50, 50}});  // the end of a pinch restarts the rotation
    EXPECT_NEAR(touch->Yaw(), 1.0f, 1e-4f);
    touch->ProcessTouches({});
    EXPECT_EQ(touch->State(), qv::TouchCameraState::None);
}

TEST_F(TouchCameraTest, AWallStopsTheCameraAndTheRadiusResyncsOnlyAfterAZoom) {
    auto* wall = engine::GameObject::Create("Wall");
    wall->SetLayer(20);
    wall->transform()->SetPosition({0, 0, -10});
    wall->AddComponent<engine::BoxCollider>()->size = {50, 50, 1};
    module->SetPos({0, 0, -9});  // in front of the wall
    module->SetRot(engine::Transform::FromEuler({15, 0, 0}));
    touch->Active(true);
    EXPECT_NEAR(touch->Distance(), 9.0f, 1e-4f);
    touch->Zoom(-6);  // out to 15: the wall holds the camera
    float wallZ = module->Pos().z;
    EXPECT_GT(wallZ, -9.6f);
    EXPECT_NEAR(touch->Distance(), 15.0f, 1e-4f);
    touch->RotateBy(0, 0);  // the next orbit step that meets the wall takes the real distance
    EXPECT_NEAR(touch->Distance(), glm::length(module->Pos()), 1e-3f);
    float resynced = touch->Distance();
    touch->RotateBy(0, 0);
    EXPECT_NEAR(touch->Distance(), resynced, 1e-4f);
}

// The mouse form, stepped frame by frame on injected mouse input: the left button drags like
// one finger, letting go forgets the last position, the wheel zooms by ZoomSpeed, and the
// per-frame update leaves the mouse alone.
TEST_F(TouchCameraTest, TheMouseDragsWithTheLeftButtonAndTheWheelZooms) {
    module->SetPos({0, 0, -15});
    module->SetRot(engine::Transform::FromEuler({20, 0, 0}));
    touch->Active(true);
    ASSERT_TRUE(touch->IsActive());

    engine::Input::SetMousePosition({100, 100});
    engine::Input::SetMouseButton(0, true);
    Tick();
    touch->ProcessMouse();  // the press only remembers where the mouse is
    EXPECT_NEAR(touch->Yaw(), 0.0f, 1e-4f);
    EXPECT_NEAR(touch->Pitch(), 20.0f, 1e-4f);

    engine::Input::SetMousePosition({110, 80});
    Tick();
    EXPECT_NEAR(touch->Yaw(), 0.0f, 1e-4f);  // the frame's own update does not read the mouse
    touch->ProcessMouse();
    EXPECT_NEAR(touch->Yaw(), 1.0f, 1e-4f);
    EXPECT_NEAR(touch->Pitch(), 22.0f, 1e-4f);
    ExpectVec(module->Pos(), engine::Transform::FromEuler({22, 1, 0}) * glm::vec3(0, 0, -15));

    // Held still: no movement, no turn.
    Tick();
    touch->ProcessMouse();
    EXPECT_NEAR(touch->Yaw(), 1.0f, 1e-4f);

    // Let go, move away and press again: the new press starts afresh instead of jumping by the
    // distance travelled with the button up.
    engine::Input::SetMouseButton(0, false);
    Tick();
    touch->ProcessMouse();
    engine::Input::SetMousePosition({300, 300});
    engine::Input::SetMouseButton(0, true);
    Tick();
    touch->ProcessMouse();
    EXPECT_NEAR(touch->Yaw(), 1.0f, 1e-4f);
    EXPECT_NEAR(touch->Pitch(), 22.0f, 1e-4f);
    engine::Input::SetMousePosition({290, 300});
    Tick();
    touch->ProcessMouse();
    EXPECT_NEAR(touch->Yaw(), 0.0f, 1e-4f);
    engine::Input::SetMouseButton(0, false);

    struct Wheel {
        float delta;
        float distance;  // after the step
    };
    const Wheel wheels[] = {
        {1, 10},        // 15 − 1 × 5
        {0, 10},        // no wheel this frame: nothing
        {-4, 20},       // 10 + 20, held at the maximum
        {0.5f, 17.5f},  // 20 − 2.5
        {10, 8},        // held at the minimum
    };
    for (const Wheel& w : wheels) {
        SCOPED_TRACE(w.delta);
        if (w.delta != 0) engine::Input::AddMouseScroll({0, w.delta});
        Tick();
        touch->ProcessMouse();
        EXPECT_NEAR(touch->Distance(), w.distance, 1e-4f);
        EXPECT_NEAR(glm::length(module->Pos()), w.distance, 1e-3f);
    }
}

// std::clamp needs its bounds in order: a scene pair written the wrong way round is read in order.
TEST_F(TouchCameraTest, ReversedScenePairsAreReadInOrder) {
    engine::SerializeReader reader;
    touch->Deserialize(nlohmann::json::parse(R"({"RotateYMin": 65, "RotateYMax": 15, "DistanceMin": 20,
                                                 "DistanceMax": 8, "RotateSpeed": 0.2})"),
                       reader);
    EXPECT_FLOAT_EQ(touch->RotateYMin, 15.0f);
    EXPECT_FLOAT_EQ(touch->RotateYMax, 65.0f);
    EXPECT_FLOAT_EQ(touch->DistanceMin, 8.0f);
    EXPECT_FLOAT_EQ(touch->DistanceMax, 20.0f);
    EXPECT_FLOAT_EQ(touch->RotateSpeed, 0.2f);
    EXPECT_EQ(log.Count("[TouchCamera]RotateYMin"), 1u);
    EXPECT_EQ(log.Count("[TouchCamera]DistanceMin"), 1u);
    module->SetPos({0, 0, -30});
    module->SetRot(engine::Transform::FromEuler({80, 0, 0}));
    touch->Active(true);
    EXPECT_NEAR(touch->Distance(), 20.0f, 1e-4f);
    EXPECT_NEAR(touch->Pitch(), 65.0f, 1e-3f);
    // Pairs in order, or equal, are taken as they are, without a warning.
    touch->Deserialize(nlohmann::json::parse(R"({"DistanceMin": 10, "DistanceMax": 10})"), reader);
    EXPECT_FLOAT_EQ(touch->DistanceMin, 10.0f);
    EXPECT_FLOAT_EQ(touch->DistanceMax, 10.0f);
    EXPECT_EQ(log.Count("[TouchCamera]DistanceMin"), 1u);
}

TEST_F(TouchCameraTest, PivotOfThePlayersSideAndNoActivationWithoutOne) {
    qv::RenderLinks::Get().playerForce = [] { return 2; };
    module->SetPos({100, 0, -12});
    touch->Active(true);
    EXPECT_NEAR(touch->Distance(), 12.0f, 1e-4f);

    engine::Object::DestroyImmediate(engine::GameObject::Find("BattleCamera"));
    auto* lonely = engine::GameObject::Create("Lonely")->AddComponent<TouchCamera>();
    lonely->Active(true);
    EXPECT_TRUE(log.Contains("[TouchCamera]no this node:BattleCamera\\Node5_BattleTactics"));
    EXPECT_FALSE(lonely->IsActive());
}

}  // namespace
}  // namespace qvtest
