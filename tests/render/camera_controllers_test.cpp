// The shake timer's swing and its rest at the end, the lerp-move glide and its pan report, and
// the small camera components.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/input/Gestures.h"
#include "engine/ui/RawImage.h"
#include "foundation/TimerMgr.h"
#include "render/CameraComponents.h"
#include "render/CameraShakeTimer.h"
#include "render/LerpMoveCamera.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::CameraShakeTimer;
using qv::eShakeType;

using ShakeTest = CameraTest;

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
    for (const Axis axis : {Axis{eShakeType::LeftAndRight, {1, 0, 0}}, Axis{eShakeType::UpAndDown, {0, 1, 0}},
                            Axis{static_cast<eShakeType>(3), {0, 1, 0}}}) {
        SCOPED_TRACE(static_cast<int>(axis.type));
        qv::TimerMgr timers;
        auto shake = std::make_shared<CameraShakeTimer>(0.0f, 3.0f, axis.type, 0.5f, 2.0f, -0.25f);
        timers.AddTimer(shake);
        for (float value : expected) {
            timers.OnUpdate(0.125f);
            ExpectVec(module.ParentPosOffset, axis.dir * value, 1e-5f);
        }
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
    EXPECT_NEAR(module.FovOffset, 4.0f, 1e-4f);
    ExpectVec(module.ParentPosOffset, {0, 0, 0});
}

TEST_F(ShakeTest, TheEndAndStopLeaveTheRigAtRest) {
    qv::CameraModule& module = StartGameManager();
    MakeLoneCamera("Cam");
    qv::TimerMgr timers;
    auto shake = std::make_shared<CameraShakeTimer>(0.0f, 3.0f, eShakeType::LeftAndRight, 1.0f, 1.25f, 0.0f);
    timers.AddTimer(shake);
    float largest = 0;
    for (int tick = 0; tick < 200 && !shake->IsFinish(); ++tick) {
        timers.OnUpdate(1.0f / 60.0f);
        largest = std::max(largest, std::abs(module.ParentPosOffset.x));
    }
    EXPECT_TRUE(shake->IsFinish());
    EXPECT_GT(largest, 0.99f);
    ExpectVec(module.ParentPosOffset, {0, 0, 0}, 0.0f);

    // A negative amplitude swings the other way first and rests once it reaches zero.
    auto reverse = std::make_shared<CameraShakeTimer>(0.0f, 3.0f, eShakeType::LeftAndRight, -1.0f, 2.0f, 0.5f);
    timers.AddTimer(reverse);
    timers.OnUpdate(0.125f);
    timers.OnUpdate(0.125f);
    EXPECT_NEAR(module.ParentPosOffset.x, -0.875f, 1e-5f);
    reverse->Stop();
    EXPECT_TRUE(reverse->IsFinish());
    ExpectVec(module.ParentPosOffset, {0, 0, 0}, 0.0f);
}

using LerpMoveTest = CameraTest;

TEST_F(LerpMoveTest, GlidesAtOnePercentThenSpeedsUpAndReportsArrivalOnce) {
    qv::CameraModule& module = StartGameManager();
    engine::Camera* camera = MakeLoneCamera("Cam");
    camera->transform()->SetPosition({0, 0, 20});
    auto* mover = engine::GameObject::Create("Mover")->AddComponent<qv::LerpMoveCamera>();
    int finished = 0;
    int finishedAt = 0;
    int frame = 0;
    mover->OnMoveFinished = [&] {
        ++finished;
        finishedAt = frame;
    };
    Tick();  // the module binds to the camera
    mover->MoveTo({0, 0, 10}, glm::quat(1, 0, 0, 0));
    int enteredBox = 0;
    for (frame = 1; frame <= 600; ++frame) {
        Tick();
        float z = camera->transform()->position().z;
        if (frame <= 459) {
            EXPECT_NEAR(z, 10.0f + 10.0f * std::pow(0.99f, static_cast<float>(frame)), 2e-3f);
        }
        if (!enteredBox && z - 10.0f <= 0.1f) enteredBox = frame;
    }
    EXPECT_EQ(enteredBox, 459);
    EXPECT_EQ(finished, 1);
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
    Tick();
    EXPECT_EQ(finished, 1);

    std::vector<glm::vec3> pans;
    mover->OnPanFinished = [&](const glm::vec3& d) { pans.push_back(d); };
    engine::PanRecognizer& pan = mover->PanRecognizer();
    EXPECT_TRUE(engine::GestureKit::Contains(&pan));
    pan.startPoint = {100, 100};
    pan.endPoint = {130, 88};
    pan.onComplete.Invoke(pan);
    ASSERT_EQ(pans.size(), 1u);
    ExpectVec(pans[0], {30, -12, 0});
    // Over the interface nothing is reported.
    engine::GameObject* button = engine::GameObject::Create("Button");
    engine::GestureKit::SetUIHitTest([button](glm::vec2) { return engine::UIHit{button, nullptr, button}; });
    pan.onComplete.Invoke(pan);
    EXPECT_EQ(pans.size(), 1u);
}

using SmallComponentsTest = CameraTest;

TEST_F(SmallComponentsTest, SplitCameraWidensOnceAndNearPlaneProjectsOnlyPointsBehindIt) {
    engine::Screen::width = 1024;
    engine::Screen::height = 768;
    engine::Camera* camera = MakeLoneCamera("Split");
    camera->fieldOfView = 40;
    auto* split = camera->gameObject()->AddComponent<qv::AdjustSplitCamera>();
    EXPECT_NEAR(camera->fieldOfView, 51.80f, 0.005f);
    EXPECT_TRUE(split->Done());
    split->Adjust();
    EXPECT_NEAR(camera->fieldOfView, 51.80f, 0.005f);

    camera->transform()->SetPosition({0, 0, 0});
    camera->nearClipPlane = 0.3f;
    qv::CameraNearPlane near(camera);
    glm::vec3 result{9.0f};
    EXPECT_TRUE(near.ProjectPoint({0, 0, -1}, result));
    ExpectVec(result, {0, 0, 0.3f});
    EXPECT_FALSE(near.ProjectPoint({0, 0, 5}, result));
    ExpectVec(result, {0, 0, 0});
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
    EXPECT_NEAR(glm::degrees(std::atan2(-p.x, -p.z)), 10.0f, 0.05f);
}

}  // namespace
}  // namespace qvtest
