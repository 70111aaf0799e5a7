// The shake timer's swing and its rest at the end, the lerp-move glide and its pan report, the
// camera writers once the game manager is gone, and the small camera components.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/input/Gestures.h"
#include "engine/ui/RawImage.h"
#include "foundation/TimerMgr.h"
#include "render/BattleCamera.h"
#include "render/CameraComponents.h"
#include "render/CameraShakeTimer.h"
#include "render/LerpMoveCamera.h"
#include "render/SubCamera.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::CameraShakeTimer;
using qv::eShakeType;

using ShakeTest = CameraTest;

// Each axis gets a fresh timer manager but writes to the same camera module, so every run depends
// on the one before having left the offset at zero. The shake is driven by hand with fixed steps
// of 0.125 s, which land on the zeros and peaks of a swing of two cycles a second.
TEST_F(ShakeTest, SwingDampsToRestAlongTheChosenAxis) {
    qv::CameraModule& module = StartGameManager();
    engine::Camera* camera = MakeLoneCamera("Cam");
    camera->fieldOfView = 40;
    ASSERT_EQ(module.GetCamera(), camera);
    // Sampled at the start of each 0.125 s tick: A falls by 0.25/s from 0.5 and rests from 2 s.
    const float expected[] = {0, 0.4375f, 0, -0.375f, 0, 0.3125f, 0, -0.25f, 0, 0.1875f, 0, -0.125f, 0, 0.0625f, 0, 0};
    struct Axis {
        eShakeType type;
        glm::vec3 dir;
    };
    // The value 3 is made by a cast and is expected to swing vertically, like UpAndDown.
    for (const Axis axis : {Axis{eShakeType::LeftAndRight, {1, 0, 0}}, Axis{eShakeType::UpAndDown, {0, 1, 0}},
                            Axis{static_cast<eShakeType>(3), {0, 1, 0}}}) {
        SCOPED_TRACE(static_cast<int>(axis.type));
        qv::TimerMgr timers;
        // In order: no delay, 3 s long, the axis, an amplitude of 0.5, two cycles a second, and a
        // change of the amplitude by -0.25 a second.
        auto shake = std::make_shared<CameraShakeTimer>(0.0f, 3.0f, axis.type, 0.5f, 2.0f, -0.25f);
        timers.AddTimer(shake);
        // The sine is taken at the tick's start, but the amplitude has already been lowered for
        // that tick. On the second tick the sine at 0.125 s is 1 and the amplitude is 0.5 - 0.25 x
        // 0.25 = 0.4375; on the fourth the sine is -1 and the amplitude 0.375.
        for (float value : expected) {
            timers.OnUpdate(0.125f);
            ExpectVec(module.ParentPosOffset, axis.dir * value, 1e-5f);
        }
        // These ticks run from 2 s to 3.25 s. The amplitude reached zero at 2 s and must not go on
        // to negative values, which would start the swing again, and the 3 s length passes inside
        // the loop, so the timer has finished after it.
        for (int tick = 16; tick < 26; ++tick) {
            timers.OnUpdate(0.125f);
            ExpectVec(module.ParentPosOffset, {0, 0, 0}, 1e-6f);
        }
        EXPECT_TRUE(shake->IsFinish());
    }

    // The zoom form scales by the field of view the camera shows.
    qv::TimerMgr timers;
    timers.AddTimer(std::make_shared<CameraShakeTimer>(0.0f, 3.0f, eShakeType::ZoomInAndOut, 0.1f, 2.0f, 0.0f));
    timers.OnUpdate(0.125f);
    EXPECT_FLOAT_EQ(module.FovOffset, 0.0f);
    timers.OnUpdate(0.125f);
    // The second tick is at the peak of the sine and nothing damps it: 0.1 x 40 = 4 degrees. The
    // camera's position offset stays untouched by this form.
    EXPECT_NEAR(module.FovOffset, 4.0f, 1e-4f);
    ExpectVec(module.ParentPosOffset, {0, 0, 0});
}

TEST_F(ShakeTest, TheEndAndStopLeaveTheRigAtRest) {
    qv::CameraModule& module = StartGameManager();
    MakeLoneCamera("Cam");
    qv::TimerMgr timers;
    // With no damping and 1.25 cycles a second, 3 s make 3.75 cycles, so the swing would end at a
    // full peak. The rest afterwards can therefore only come from the timer clearing the offset
    // when it finishes.
    auto shake = std::make_shared<CameraShakeTimer>(0.0f, 3.0f, eShakeType::LeftAndRight, 1.0f, 1.25f, 0.0f);
    timers.AddTimer(shake);
    float largest = 0;
    // 200 steps of 1/60 s are about 3.3 s, a little more than the shake lasts. The limit ends the
    // loop even if the timer never reports that it is done.
    for (int tick = 0; tick < 200 && !shake->IsFinish(); ++tick) {
        timers.OnUpdate(1.0f / 60.0f);
        largest = std::max(largest, std::abs(module.ParentPosOffset.x));
    }
    EXPECT_TRUE(shake->IsFinish());
    EXPECT_GT(largest, 0.99f);
    // The tolerance is 0: the offset must be cleared exactly, as even a tiny remainder would leave
    // the camera displaced for good.
    ExpectVec(module.ParentPosOffset, {0, 0, 0}, 0.0f);

    // A negative amplitude swings the other way first and rests once it reaches zero.
    auto reverse = std::make_shared<CameraShakeTimer>(0.0f, 3.0f, eShakeType::LeftAndRight, -1.0f, 2.0f, 0.5f);
    timers.AddTimer(reverse);
    timers.OnUpdate(0.125f);
    timers.OnUpdate(0.125f);
    // After two ticks the amplitude is -1 + 0.5 x 0.25 = -0.875, and the sine is at its peak.
    EXPECT_NEAR(module.ParentPosOffset.x, -0.875f, 1e-5f);
    // Stopped at the widest point of the swing, so the offset has to be reset by Stop itself,
    // without another update.
    reverse->Stop();
    EXPECT_TRUE(reverse->IsFinish());
    ExpectVec(module.ParentPosOffset, {0, 0, 0}, 0.0f);
}

using LerpMoveTest = CameraTest;

// The distance left shrinks by one percent a frame, so after n frames it is 10 x 0.99^n. That
// alone would never arrive; once the camera is within 0.1 of the goal the glide gets faster and
// ends.
TEST_F(LerpMoveTest, GlidesAtOnePercentThenSpeedsUpAndReportsArrivalOnce) {
    qv::CameraModule& module = StartGameManager();
    engine::Camera* camera = MakeLoneCamera("Cam");
    camera->transform()->SetPosition({0, 0, 20});
    auto* mover = engine::GameObject::Create("Mover")->AddComponent<qv::LerpMoveCamera>();
    int finished = 0;
    int finishedAt = 0;
    int frame = 0;
    // The callback reads the loop's frame counter by reference, so it records the frame in which
    // the arrival was reported.
    mover->OnMoveFinished = [&] {
        ++finished;
        finishedAt = frame;
    };
    Tick();  // the module binds to the camera
    // glm::quat takes w first, so this is the identity rotation.
    mover->MoveTo({0, 0, 10}, glm::quat(1, 0, 0, 0));
    int enteredBox = 0;
    // The loop goes on for more than a hundred frames after the arrival, so that a second report
    // would be counted.
    for (frame = 1; frame <= 600; ++frame) {
        Tick();
        float z = camera->transform()->position().z;
        if (frame <= 459) {
            EXPECT_NEAR(z, 10.0f + 10.0f * std::pow(0.99f, static_cast<float>(frame)), 2e-3f);
        }
        if (!enteredBox && z - 10.0f <= 0.1f) enteredBox = frame;
    }
    // 10 x 0.99^458 is 0.1002 and 10 x 0.99^459 is 0.0992, so frame 459 is the first one inside
    // the 0.1 limit.
    EXPECT_EQ(enteredBox, 459);
    EXPECT_EQ(finished, 1);
    // The end follows 11 to 21 frames after the limit. At one percent a frame, going from 0.1 down
    // to 0.005 would take about 300 frames.
    EXPECT_GE(finishedAt, 470);
    EXPECT_LE(finishedAt, 480);
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_NEAR(module.Pos().z, 10.0f, 0.005f);
}

TEST_F(LerpMoveTest, ArcMoveStopAndPanReport) {
    qv::CameraModule& module = StartGameManager();
    engine::Camera* camera = MakeLoneCamera("Cam");
    camera->transform()->SetPosition({10, 0, 0});
    auto* mover = engine::GameObject::Create("Mover")->AddComponent<qv::LerpMoveCamera>();
    Tick();
    mover->m_fSpeed = 0.5f;
    mover->MoveTo({0, 0, 10}, glm::quat(1, 0, 0, 0));
    Tick();
    // Half-way along the great arc, the length unchanged.
    ExpectVec(module.Pos(), {7.0711f, 0, 7.0711f});
    mover->StopMove();
    Tick();
    ExpectVec(camera->transform()->position(), {7.0711f, 0, 7.0711f});

    // Moving to where the camera already is ends on the first frame.
    int finished = 0;
    mover->OnMoveFinished = [&] { ++finished; };
    mover->MoveTo(module.Pos(), module.Rot());
    Tick();
    // The second frame would show a repeated report if the finished move were still running.
    Tick();
    EXPECT_EQ(finished, 1);

    std::vector<glm::vec3> pans;
    mover->OnPanFinished = [&](const glm::vec3& d) { pans.push_back(d); };
    engine::PanRecognizer& pan = mover->PanRecognizer();
    EXPECT_TRUE(engine::GestureKit::Contains(&pan));
    pan.startPoint = {100, 100};
    pan.endPoint = {130, 88};
    // The event is raised directly, with the two points set by hand, so no touches have to be
    // played through the recognizer. The report is the end minus the start: 130 - 100 = 30 and 88
    // - 100 = -12, with z at 0.
    pan.onComplete.Invoke(pan);
    ASSERT_EQ(pans.size(), 1u);
    ExpectVec(pans[0], {30, -12, 0});
    // Over the interface nothing is reported.
    engine::GameObject* button = engine::GameObject::Create("Button");
    // This hit test answers with the button for every point, so the same pan that was reported
    // above now counts as made over the interface.
    engine::GestureKit::SetUIHitTest([button](glm::vec2) { return engine::UIHit{button, nullptr, button}; });
    pan.onComplete.Invoke(pan);
    EXPECT_EQ(pans.size(), 1u);
}

// Every writer of the camera module finds it again on each use: once "GameManager" is gone
// (and its modules with it) they write nothing, and the sub camera moves the main camera itself.
TEST_F(LerpMoveTest, WritersFindNoModuleOnceTheGameManagerIsGone) {
    // The test runs in two halves: first each writer is shown to work with the module, then the
    // game manager is destroyed and the same objects are used again. Without the first half, a
    // writer that never wrote anything would pass too.
    qv::CameraModule& module = StartGameManager();
    engine::Camera* camera = MakeLoneCamera("Cam");
    auto* mover = engine::GameObject::Create("Mover")->AddComponent<qv::LerpMoveCamera>();
    auto* battleRoot = engine::GameObject::Create("BattleCamera");
    // The touch camera needs this node as its pivot. Without it Active would not switch on, and
    // the calls after the destruction would test nothing.
    auto* force = engine::GameObject::Create("Force1");
    force->transform()->SetParent(battleRoot->transform(), false);
    auto* tactics = engine::GameObject::Create("Node5_BattleTactics");
    tactics->transform()->SetParent(force->transform(), false);
    auto* battle = battleRoot->AddComponent<qv::BattleCamera>();
    auto* touch = battleRoot->AddComponent<qv::TouchCamera>();
    auto* target = engine::GameObject::Create("Target")->transform();
    target->SetPosition({0, 0, 5});
    Tick();
    qv::SubCamera* sub = qv::SubCamera::CreateSubCamera("PlayerCamera", {});
    ASSERT_NE(sub, nullptr);

    // Each writer uses the module while it lives.
    mover->SetEnableCameraModule(false);
    EXPECT_FALSE(module.Enable);
    mover->SetEnableCameraModule(true);
    EXPECT_TRUE(mover->EnableCameraModule());
    sub->SetMainCameraPos({1, 2, 3});
    ExpectVec(module.Pos(), {1, 2, 3});
    battle->CameraLook(target, false, true);
    touch->Active(true);
    ASSERT_TRUE(touch->IsActive());
    // Leaves a move under way, so that the lerp camera still has something to place in its late
    // pass once the module is gone.
    mover->MoveTo({0, 0, 10}, glm::quat(1, 0, 0, 0));

    // Destroyed at once, not at the end of the frame, so the very next lookup already finds
    // nothing. The reference module dies here as well; from this point on only the camera itself
    // may be read.
    engine::Object::DestroyImmediate(engine::GameObject::Find("GameManager"));
    ASSERT_EQ(qv::CameraModule::FromGameManager(), nullptr);

    mover->SetEnableCameraModule(false);
    // With no module to ask, the getter answers false. The value is read from the module and not
    // remembered by the mover.
    EXPECT_FALSE(mover->EnableCameraModule());
    mover->SetTarget(target);
    EXPECT_TRUE(mover->IsMoving());  // nothing placed, so the move is not dropped
    sub->SetMainCameraPos({4, 5, 6});
    ExpectVec(camera->transform()->position(), {4, 5, 6});
    sub->SetMainCameraRot({0, 90, 0});
    ExpectRot(camera->transform()->rotation(), engine::Transform::FromEuler({0, 90, 0}));
    battle->SnapToTarget();
    touch->RotateBy(10, 5);
    touch->Zoom(1);
    TickFrames(3);  // the lerp and battle cameras' late passes
    // The mover and the battle camera both still have goals elsewhere, so an unchanged position
    // shows that none of the late passes wrote to the camera.
    ExpectVec(camera->transform()->position(), {4, 5, 6});
}

using SmallComponentsTest = CameraTest;

TEST_F(SmallComponentsTest, SplitCameraWidensOnceAndNearPlaneProjectsOnlyPointsBehindIt) {
    // The screen has to be set before the component is added, because the field of view is already
    // adjusted when AddComponent returns.
    engine::Screen::width = 1024;
    engine::Screen::height = 768;
    engine::Camera* camera = MakeLoneCamera("Split");
    camera->fieldOfView = 40;
    auto* split = camera->gameObject()->AddComponent<qv::AdjustSplitCamera>();
    // The 1334:750 design is 1.334 times as wide as this 4:3 screen. The half angle's tangent
    // grows by that factor: tan 20° x 1.334 = 0.4855, which is 25.9°, so 51.8° in full.
    EXPECT_NEAR(camera->fieldOfView, 51.80f, 0.005f);
    EXPECT_TRUE(split->Done());
    // A second call must change nothing; widening the already widened angle would make it grow
    // with each call.
    split->Adjust();
    EXPECT_NEAR(camera->fieldOfView, 51.80f, 0.005f);

    camera->transform()->SetPosition({0, 0, 0});
    camera->nearClipPlane = 0.3f;
    qv::CameraNearPlane near(camera);
    // Starts with a value no call should produce, so that it shows whether a call wrote its
    // result.
    glm::vec3 result{9.0f};
    EXPECT_TRUE(near.ProjectPoint({0, 0, -1}, result));
    ExpectVec(result, {0, 0, 0.3f});
    // For a point in front of the plane the result is set to zero, not left at the earlier
    // projection, so use it only when the call returns true.
    EXPECT_FALSE(near.ProjectPoint({0, 0, 5}, result));
    ExpectVec(result, {0, 0, 0});
    // A point exactly on the plane counts as not behind it.
    EXPECT_FALSE(near.ProjectPoint({0, 0, 0.3f}, result));
}

TEST_F(SmallComponentsTest, DepthSwitchesPreviewAndTurners) {
    engine::Camera* camera = MakeLoneCamera("Cam");
    camera->depthTextureMode = engine::DepthTextureMode::MotionVectors;
    auto* keep = camera->gameObject()->AddComponent<qv::EnableDepthBuffer>();
    keep->enable = false;
    Tick();
    EXPECT_EQ(camera->depthTextureMode, engine::DepthTextureMode::MotionVectors);
    auto* other = MakeLoneCamera("Other");
    other->depthTextureMode = engine::DepthTextureMode::MotionVectors;
    other->gameObject()->AddComponent<qv::EnableDepthBuffer>();
    auto* mode = other->gameObject()->AddComponent<qv::CameraDepthMode>();
    Tick();
    EXPECT_EQ(other->depthTextureMode, engine::DepthTextureMode::Depth);
    // Switching the component off sets the mode to None; the motion vectors the camera had before
    // are not brought back.
    mode->SetEnabled(false);
    EXPECT_EQ(other->depthTextureMode, engine::DepthTextureMode::None);

    auto* panel = engine::GameObject::Create("Preview");
    auto* image = panel->AddComponent<engine::RawImage>();
    auto* preview = panel->AddComponent<qv::CameraPreview>();
    preview->SetCamera(camera);  // before Start: bound when it starts
    Tick();
    ASSERT_NE(preview->PreviewTexture(), nullptr);
    EXPECT_EQ(preview->PreviewTexture()->width, 1920);
    EXPECT_EQ(preview->PreviewTexture()->height, 1080);
    EXPECT_EQ(camera->targetTexture, preview->PreviewTexture());
    EXPECT_EQ(image->texture(), preview->PreviewTexture());
    // A null camera is ignored, and the preview stays with the one it has.
    preview->SetCamera(nullptr);
    EXPECT_EQ(preview->ObjectCamera.get(), camera);

    auto* spinner = engine::GameObject::Create("Spinner")->AddComponent<qv::Rotate>();
    TickFrames(2, 0.1);  // starts in the first, turns in both
    EXPECT_NEAR(spinner->transform()->eulerAngles().y, 20.0f, 1e-3f);

    auto* pivot = engine::GameObject::Create("Pivot");
    auto* orbiter = engine::GameObject::Create("Orbiter");
    orbiter->transform()->SetPosition({0, 0, -10});
    orbiter->AddComponent<qv::CameraRotate>()->target = pivot->transform();
    TickFrames(50, 0.1);  // 5 s at 2°/s
    glm::vec3 p = orbiter->transform()->position();
    EXPECT_NEAR(glm::length(p), 10.0f, 1e-3f);
    // Negating both parts measures the angle from the start at (0, 0, -10), which reads as 0°.
    EXPECT_NEAR(glm::degrees(std::atan2(-p.x, -p.z)), 10.0f, 0.05f);
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// The small components' named fields are scene settings: read from a tree, and written with it
// so a copy keeps them (and its references point into the copy).
TEST_F(SmallComponentsTest, SceneSettingsAreReadAndWrittenWithTheTemplate) {
    // Must come before Build, which creates the components from the type names in the tree.
    qv::RegisterRenderWithFrame();  // the components by type name
    engine::Screen::width = 1000;
    engine::Screen::height = 1000;
    const nlohmann::json tree = nlohmann::json::parse(R"({"name": "Rig", "children": [
        {"name": "Pivot", "id": 2},
        {"name": "Cam", "transform": {"position": [0, 0, -10]}, "components": [
            {"type": "Camera", "id": 4, "data": {"fieldOfView": 40}},
            {"type": "EnableDepthBuffer", "data": {"enable": false}},
            {"type": "AdjustSplitCamera", "data": {"DefaultWidth": 1000, "DefaultHeight": 500}},
            {"type": "CameraRotate", "data": {"target": {"ref": 2}, "speedMod": 1.0}}]},
        {"name": "Preview", "components": [{"type": "RawImage"},
            {"type": "CameraPreview", "data": {"ObjectCamera": {"ref": 4}}}]},
        {"name": "Spinner", "components": [{"type": "Rotate"}]}]})");
    // Runs on the built tree and on its copy. Objects are looked up below the given root, so a
    // reference in the copy that still pointed into the first tree would fail here. An ASSERT
    // inside the lambda ends only the lambda, and the test goes on after it.
    auto check = [&](engine::GameObject* root, const char* which) {
        SCOPED_TRACE(which);
        ASSERT_NE(root, nullptr);
        engine::GameObject* cam = root->transform()->Find("Cam")->gameObject();
        auto* camera = cam->GetComponent<engine::Camera>();
        auto* depth = cam->GetComponent<qv::EnableDepthBuffer>();
        auto* split = cam->GetComponent<qv::AdjustSplitCamera>();
        auto* turn = cam->GetComponent<qv::CameraRotate>();
        auto* preview = root->transform()->Find("Preview")->gameObject()->GetComponent<qv::CameraPreview>();
        ASSERT_TRUE(camera && depth && split && turn && preview);
        ASSERT_NE(root->transform()->Find("Spinner")->gameObject()->GetComponent<qv::Rotate>(), nullptr);
        EXPECT_FALSE(depth->enable);
        EXPECT_FLOAT_EQ(split->DefaultWidth, 1000.0f);
        EXPECT_FLOAT_EQ(split->DefaultHeight, 500.0f);
        EXPECT_TRUE(split->Done());
        EXPECT_EQ(turn->target.get(), root->transform()->Find("Pivot"));
        EXPECT_FLOAT_EQ(turn->speedMod, 1.0f);
        EXPECT_EQ(preview->ObjectCamera.get(), camera);
    };
    engine::GameObject* root = engine::ObjectTree::Build(tree);
    check(root, "read");
    engine::Camera* camera = root->transform()->Find("Cam")->gameObject()->GetComponent<engine::Camera>();
    // A 2:1 design on a square screen widens by 2, not by the default 1334:750.
    EXPECT_NEAR(camera->fieldOfView, qv::AspectFovAdjuster::WidenedFov(40, 2.0f), 1e-3f);
    TickFrames(10, 0.1);  // 1 s at 20°/s
    EXPECT_EQ(camera->depthTextureMode, engine::DepthTextureMode::None);
    glm::vec3 p = camera->transform()->position();
    EXPECT_NEAR(glm::degrees(std::atan2(-p.x, -p.z)), 20.0f, 0.5f);
    auto* preview = root->transform()->Find("Preview")->gameObject()->GetComponent<qv::CameraPreview>();
    ASSERT_NE(preview->PreviewTexture(), nullptr);
    EXPECT_EQ(camera->targetTexture, preview->PreviewTexture());

    // Written after ten frames of running, when the rig has turned and the angle is widened, so
    // the check compares settings and references and leaves position and field of view alone.
    engine::GameObject* copy = engine::ObjectTree::Build(engine::ObjectTree::Write(root));
    check(copy, "copied");

    // A design size that would divide by zero or turn the ratio over is refused.
    engine::SerializeReader reader;
    auto* split = engine::GameObject::Create("Split")->AddComponent<qv::AdjustSplitCamera>();
    // The two fields are refused one by one: each keeps its default and logs its own line, hence
    // the count of 2.
    split->Deserialize(nlohmann::json::parse(R"({"DefaultWidth": -4, "DefaultHeight": 0})"), reader);
    EXPECT_FLOAT_EQ(split->DefaultWidth, 1334.0f);
    EXPECT_FLOAT_EQ(split->DefaultHeight, 750.0f);
    EXPECT_EQ(log.Count("[AdjustSplitCamera]"), 2u);
}

// The camera controllers' and configurations' settings go with a template: what a tree sets is
// what the component writes back, and a copy writes the same.
TEST_F(SmallComponentsTest, CameraSettingsAreWrittenAsTheyWereRead) {
    qv::RegisterRenderWithFrame();
    // The fractions here, such as 0.25, 0.5 and 1.5, are exact in binary, so they survive being
    // held in a float and compare equal afterwards. A value like 0.1 would come back slightly
    // changed and fail the exact comparison below.
    const nlohmann::json cases = nlohmann::json::parse(R"([
        {"type": "LerpMoveCamera", "data": {"m_fSpeed": 0.25, "m_fFinishEpsilon": 0.5, "m_fSpeedUpEpsilon": 2}},
        {"type": "CamCfg", "data": {"offset_config": [1, 2, 3], "vectorSmooth": 0.5, "rotationSmooth": 4}},
        {"type": "BattleCamera", "data": {
            "QuorvelDefaultOffset_": {"vectorOffset": [0, 2, 8], "rotationOffset": [10, 0, 0], "vectorSmooth": 0.5,
                                      "rotationSmooth": 8},
            "QuorvelEvolutionOffset_": {"vectorOffset": [0, 3, 9], "rotationOffset": [0, 5, 0], "vectorSmooth": 1,
                                        "rotationSmooth": 2},
            "PlayerTargetOffset": [0, 1, 0], "m_Debug": true, "cam_path_array": ["Node1", "Node2"]}},
        {"type": "TouchCamera", "data": {"RotateSpeed": 0.5, "ZoomSpeed": 2, "MobileZoomSeepd": 3, "RotateYMin": 10,
                                         "RotateYMax": 50, "DistanceMin": 4, "DistanceMax": 16, "MaxOffset": 6}},
        {"type": "GravityCameraCfg", "data": {"XSpeed": 1, "YSpeed": 2, "SmoothRotateSpeed": 3}},
        {"type": "AdjustCamFovCfg", "data": {"DefaultWidth": 1000, "DefaultHeight": 500}},
        {"type": "HeadLookCamera", "data": {"m_DistancePect_Init": 40, "m_ZoomScale": 0.5, "IsUseCameraBlock": true}},
        {"type": "HeadLookCameraConfigObj", "data": {"m_IsSetConfigToTarget": false, "m_Config": {
            "m_HeadLookCameraType": 2, "m_Level": 3, "m_CameraFOV": 50, "m_Distance": 12, "m_YawAngle": 30,
            "m_PitchAngle": 20, "m_CameraSpeed": 6, "m_ChangeSpeed": 2, "m_DistancePectMin": 10,
            "m_CameraLookOffset": [0, 1.5, 0], "m_ActionTimeDelay": 0.5, "m_AudioID": 7, "m_MaxDis": 30,
            "m_DistancePect": 80, "m_HasCurve": false, "CurvePoints": [[1, 2, 3], [4, 5, 6]]}}}
    ])");
    // The written data of the tree's one component.
    auto written = [](engine::GameObject* root) {
        // Returns the data of the first component other than Transform, so it fits only trees with
        // a single component under test. The result is a copy and outlives the local tree.
        const nlohmann::json tree = engine::ObjectTree::Write(root);
        for (const auto& c : tree["components"]) {
            if (c["type"] != "Transform" && c.contains("data")) return c["data"];
        }
        return nlohmann::json();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c["type"].get<std::string>());
        engine::GameObject* root = engine::ObjectTree::Build({{"name", "Holder"}, {"components", {c}}});
        ASSERT_NE(root, nullptr);
        const nlohmann::json out = written(root);
        for (const auto& [key, value] : c["data"].items()) {
            // Nested objects are compared field by field, one level down, and only for the keys
            // the case sets. A component may therefore write further fields without failing;
            // deeper values are compared whole.
            if (value.is_object()) {
                for (const auto& [inner, v] : value.items()) EXPECT_EQ(out[key][inner], v) << key << "." << inner;
            } else {
                EXPECT_EQ(out[key], value) << key;
            }
        }
        // The second round trip compares everything written, including fields the case never set,
        // so a setting that is written but not read back shows up here.
        EXPECT_EQ(written(engine::ObjectTree::Build(engine::ObjectTree::Write(root))), out);
    }
}

}  // namespace
}  // namespace qvtest
