// The camera commands on a rig camera through the camera module: the clip command's mirror,
// start poses, slide and hand-over, the ramps of Focus, NearFar and Rotate, and the field of
// view and shake timers, driven through their own per-frame updates at 0.25 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "cinematics/VantaCmtCameraAnim.h"
#include "cinematics/VantaCmtCameraMotion.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "render/BattleCamera.h"
#include "tests/cinematics/BattleFixture.h"

namespace qvtest {
namespace {

using qv::VantaCmtCameraAnim;

// Commands are built on a timeline, prepared by Begin or Init, started with Play and then advanced
// by hand with Step, so expected values fall on exact multiples of the step.
class CameraCommandsTest : public BattleTest {
protected:
    // The base fixture comes first, then the game manager that supplies the module, then the rig.
    // Camera and module both start at a field of view of 40, the resting value the Scale tests
    // return to.
    void SetUp() override {
        BattleTest::SetUp();
        module = &StartGameManager();
        camera = MakeRig("Rig");
        battleCam = camera->gameObject()->AddComponent<qv::BattleCamera>();
        camera->fieldOfView = 40;
        module->Fov = 40;
        // The clip has a length and a frame rate but no curves, so the poses the tests see come
        // from the commands and not from the clip.
        clip = engine::AnimationClip::FromJson("Fly", nlohmann::json::parse(R"({"length": 2, "frameRate": 30})"));
    }
    Driven<VantaCmtCameraAnim>* Anim(qv::VantaCmtTimeLineCtrl* timeline, float start, float end,
                                     VantaCmtCameraAnim::CameraStartPos pos) {
        auto* cmd = Command<VantaCmtCameraAnim>(timeline, start, end);
        cmd->m_kAnimClip = clip;
        cmd->StartPos = pos;
        return cmd;
    }
    // ToEuler can give an angle above 180; 270 becomes -90 here, so the tests can compare signed
    // yaws.
    static float YawOf(const glm::quat& q) {
        float y = engine::Transform::ToEuler(q).y;
        return y > 180 ? y - 360 : y;
    }

    qv::CameraModule* module = nullptr;
    engine::Camera* camera = nullptr;
    qv::BattleCamera* battleCam = nullptr;
    std::shared_ptr<engine::AnimationClip> clip;
};

TEST_F(CameraCommandsTest, MirrorAndScaleOfTheRigBySide) {
    struct Case {
        const char* name;
        int force;
        qv::PlayTimeLineMode mode;
        bool mirror;
        float scaleX, yaw;
    };
    // Mirroring needs force 2, the default mode and MirrorCamera together: each row after the
    // first drops one of them and gets the plain rig. The mirror negates the scale's x, from the
    // owner's 2 to -2, and turns the yaw from -90 to 90.
    const Case cases[] = {
        {"force 2 mirrors", 2, qv::PlayTimeLineMode::DEFAULT_MODE, true, -2, 90},
        {"force 1 does not", 1, qv::PlayTimeLineMode::DEFAULT_MODE, true, 2, -90},
        {"dungeon mode does not", 2, qv::PlayTimeLineMode::DUNGEON_MODE, true, 2, -90},
        {"mirror switched off", 2, qv::PlayTimeLineMode::DEFAULT_MODE, false, 2, -90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeActor* owner = Actor("Owner", glm::vec3(3, 0, 0), c.force);
        owner->transform()->SetLocalScale(glm::vec3(2));
        auto* timeline = Timeline();
        auto* cmd = Anim(timeline, 1, 2, VantaCmtCameraAnim::CameraStartPos::SELF_NO_ROTATE);
        cmd->MirrorCamera = c.mirror;
        Begin(timeline, owner, owner, qv::CameraAnimMode::PLAY, c.mode);
        cmd->Play();
        ASSERT_TRUE(cmd->IsPlaying());
        ExpectVec(module->ParentScale(), {c.scaleX, 2, 2});
        EXPECT_NEAR(YawOf(module->ParentRot()), c.yaw, 1e-3f);
        ExpectVec(module->ParentPos(), {3, 0, 0});
        // While the clip plays, the command holds the camera: module and battle camera are both
        // off, and Stop has to turn both on again.
        EXPECT_FALSE(module->Enable);
        EXPECT_FALSE(battleCam->enabled());
        EXPECT_TRUE(camera->gameObject()->GetComponent<engine::Animation>()->IsPlaying("CameraAnim"));
        cmd->Stop(false);
        ExpectVec(module->ParentScale(), {1, 1, 1});
        ExpectVec(module->ParentPos(), {0, 0, 0});
        EXPECT_TRUE(module->Enable);
        EXPECT_TRUE(battleCam->enabled());
        EXPECT_EQ(camera->gameObject()->GetComponent<engine::Animation>()->GetState("CameraAnim"), nullptr);
        timeline->Stop(true);
    }
}

TEST_F(CameraCommandsTest, SelfSlidesTowardTheTargetAndHiddenOwnersRaiseTheRig) {
    qv::VantaBattleFormation::SetFormationSize(2, 3, 4);
    FakeActor* owner = Actor("Owner", glm::vec3(0), 1);
    FakeActor* target = Actor("Target", glm::vec3(10, 0, 0), 2);
    auto* timeline = Timeline();
    auto* cmd = Anim(timeline, 0, 2, VantaCmtCameraAnim::CameraStartPos::SELF);
    cmd->FirstTime = 0.5f;
    cmd->ThirdTime = 0.5f;
    Begin(timeline, owner, target);
    cmd->Play();
    // Steps fall at 0, 0.25 up to 1.5 s of the 2 s command. The rig waits out the 0.5 s of
    // FirstTime, then gains 1.5 a step. At 1.5 s, where ThirdTime begins, it stays at 4.5.
    const float x[] = {0, 0, 0, 1.5f, 3, 4.5f, 4.5f};
    for (float v : x) {
        cmd->Step(0.25f);
        EXPECT_NEAR(module->ParentPos().x, v, 1e-4f);
    }
    cmd->Stop(false);

    // Three apart, nearer than the default distance: no slide. A hidden owner: 1000 up.
    target->transform()->SetPosition({3, 0, 0});
    owner->shown = false;
    cmd->Init(timeline);
    cmd->Play();
    ExpectVec(module->ParentPos(), {0, 1000, 0});
    // Six steps reach 1.25 s, inside the span where the first run was sliding, so an unwanted
    // slide would show.
    for (int i = 0; i < 6; ++i) cmd->Step(0.25f);
    ExpectVec(module->ParentPos(), {0, 1000, 0});
    cmd->Stop(false);
}

TEST_F(CameraCommandsTest, OverlappingCommandsHandOverAndEndAtThePoseBeforeTheFirst) {
    module->SetParentPos({0, 0, -5});
    module->SetPos({0, 2, -9});
    module->OnLateUpdate();
    const glm::vec3 rig = module->ParentPos();
    const glm::vec3 cam = module->Pos();
    FakeActor* owner = Actor("Owner", glm::vec3(1, 0, 0), 1);
    FakeActor* target = Actor("Target", glm::vec3(7, 0, 0), 2);
    auto* timeline = Timeline();
    auto* first = Anim(timeline, 0, 2, VantaCmtCameraAnim::CameraStartPos::SELF);
    // Without an opening wait the first command slides as early as it can, so the later steps on
    // it would move the rig if it still had a say.
    first->FirstTime = 0;
    auto* second = Anim(timeline, 0.5f, 3, VantaCmtCameraAnim::CameraStartPos::TARGET);
    Begin(timeline, owner, target);
    first->Play();
    first->Step(0.25f);
    EXPECT_TRUE(first->OwnsCamera());
    second->Play();
    EXPECT_FALSE(first->OwnsCamera());
    EXPECT_TRUE(second->OwnsCamera());
    ExpectVec(module->ParentPos(), {7, 0, 0});
    // The superseded one no longer slides the rig nor hands the camera around on pause.
    first->Step(0.25f);
    first->Step(0.25f);
    ExpectVec(module->ParentPos(), {7, 0, 0});
    first->OnPause(true);
    EXPECT_FALSE(module->Enable);
    first->OnPause(false);
    EXPECT_FALSE(module->Enable);
    // Pause of the owner freezes its clip where it is.
    second->OnPause(true);
    auto* player = camera->gameObject()->GetComponent<engine::Animation>();
    EXPECT_EQ(player->GetState("CameraAnim")->speed(), 0.0f);
    second->OnPause(false);
    EXPECT_EQ(player->GetState("CameraAnim")->speed(), 1.0f);

    // Stopping a command that has lost the camera restores nothing; otherwise the rig would be
    // pulled from under the second one.
    first->Stop(false);
    ExpectVec(module->ParentPos(), {7, 0, 0});
    second->Stop(false);
    // The pose put back is the one from before the first command, not the first command's pose
    // near the owner, so the saved pose has to pass along with the camera.
    ExpectVec(module->ParentPos(), rig);
    ExpectVec(module->Pos(), cam);
    EXPECT_TRUE(module->Enable);
    EXPECT_EQ(module->AnimId(), 0);
}

TEST_F(CameraCommandsTest, SkipModeAndACameraWithoutRigLeaveTheCommandInert) {
    FakeActor* owner = Actor("Owner", glm::vec3(0), 1);
    auto* timeline = Timeline();
    auto* cmd = Anim(timeline, 0, 1, VantaCmtCameraAnim::CameraStartPos::SELF);
    Begin(timeline, owner, owner, qv::CameraAnimMode::SKIP);
    cmd->Play();
    EXPECT_FALSE(cmd->IsPlaying());
    EXPECT_TRUE(module->Enable);

    // Destroying the rig's parent node takes the camera below it along, so the camera member is
    // not to be used from here on.
    engine::Object::DestroyImmediate(camera->transform()->parent()->gameObject());
    MakeLoneCamera("Lone");
    Begin(timeline, owner, owner);
    // The log is cleared so the count covers just the two Play calls below. Both find no parent,
    // yet the message is written once.
    log.Clear();
    cmd->Play();
    cmd->Play();
    EXPECT_FALSE(cmd->IsPlaying());
    EXPECT_EQ(log.Count("[VantaCmtCameraAnim]no camera parent node"), 1u);
    EXPECT_TRUE(module->Enable);
    EXPECT_EQ(module->AnimId(), 0);
}

TEST_F(CameraCommandsTest, FocusRampsTheRigToTheOwnerAndBack) {
    FakeActor* owner = Actor("Owner", glm::vec3(8, 0, 0), 1);
    auto* timeline = Timeline();
    auto* focus = Command<qv::VantaCmtCameraFocus>(timeline, 0, 2);
    focus->FirstTime = 0.5f;
    focus->ThirdTime = 0.5f;
    Begin(timeline, owner, nullptr);
    focus->Play();
    EXPECT_FALSE(battleCam->enabled());
    // The goal is the owner's x of 8. Opening and closing take 0.5 s each, so one step into a ramp
    // x is 8 * 0.25 / 0.5 = 4, and the way back starts at 2 - 0.5 = 1.5 s.
    const float x[] = {0, 4, 8, 8, 8, 8, 8, 4, 0};  // at 0, 0.25 .. 2 s
    for (size_t i = 0; i < std::size(x); ++i) {
        focus->Step(0.25f);
        EXPECT_NEAR(module->ParentPos().x, x[i], 1e-4f) << i;
        if (i == 3) {
            // The battle camera works while paused; the ramp waits.
            focus->OnPause(true);
            EXPECT_TRUE(battleCam->enabled());
            // This step must not advance the command's clock. If it did, the way back would begin
            // one step early and x would already be 4 at i = 6.
            focus->Step(0.25f);
            EXPECT_NEAR(module->ParentPos().x, 8, 1e-4f);
            focus->OnPause(false);
            EXPECT_FALSE(battleCam->enabled());
        }
    }
    // The ramp has ended at 0 by itself, so the rig is moved away first; the 0 after Stop then has
    // to come from the saved pose.
    module->SetParentPos({3, 0, 0});
    focus->Stop(false);
    ExpectVec(module->ParentPos(), {0, 0, 0});
    EXPECT_TRUE(battleCam->enabled());

    // FirstTime 0: nothing on the first frame, the goal from the second. Stopped without a
    // Play in its run: nothing is put back.
    focus->FirstTime = 0;
    focus->Init(timeline);
    focus->Play();
    focus->Step(0.25f);
    ExpectVec(module->ParentPos(), {0, 0, 0});
    focus->Step(0.25f);
    ExpectVec(module->ParentPos(), {8, 0, 0});
    focus->Stop(false);
    focus->Init(timeline);
    module->SetParentPos({5, 0, 0});
    focus->Stop(false);
    ExpectVec(module->ParentPos(), {5, 0, 0});
}

TEST_F(CameraCommandsTest, NearFarCentresTheCreaturesAndShiftsInTheCameraFrame) {
    camera->transform()->parent()->SetPosition({0, 0, 0});
    FakeActor* owner = Actor("Owner", glm::vec3(-2, 0, 10), 1);
    FakeActor* target = Actor("Target", glm::vec3(6, 0, 10), 2);
    auto* timeline = Timeline();
    auto* near = Command<qv::VantaCmtCameraNearFar>(timeline, 0, 1);
    near->OffsetY = 1;
    near->Distance = 3;
    Begin(timeline, owner, target);
    near->Play();
    near->Step(0.25f);  // FirstTime 0: the first frame writes nothing
    near->Step(0.25f);
    // x is the middle of -2 and 6, y is OffsetY above the creatures' height of 0, and z is the
    // Distance of 3, not the creatures' z of 10.
    ExpectVec(module->Pos(), {2, 1, 3});
    near->Stop(false);
    ExpectVec(module->Pos(), {0, 0, 0});
}

TEST_F(CameraCommandsTest, RotateByTurnsAboutTheVerticalAndOrbitsANode) {
    FakeActor* owner = Actor("Owner", glm::vec3(0, 0, 10), 1);
    auto* pivot = engine::GameObject::Create("Node0");
    pivot->transform()->SetParent(owner->transform(), false);
    auto* timeline = Timeline();
    auto* rotate = Command<qv::VantaCmtCameraRotate>(timeline, 0, 2);
    rotate->RotateType = qv::VantaCmtCameraRotate::CameraRotateType::ROTATE_BY;
    rotate->SetRotate({0, 30, 0});
    Begin(timeline, owner, nullptr);
    rotate->Play();
    rotate->Step(0.25f);
    EXPECT_NEAR(YawOf(module->Rot()), 30, 1e-3f);
    EXPECT_NEAR(engine::Transform::ToEuler(module->Rot()).x, 0, 1e-3f);
    // ThirdTime 0: back to the saved rotation once L is reached, never a NaN.
    for (int i = 0; i < 8; ++i) rotate->Step(0.25f);
    // Eight more steps bring the clock to 2 s, the full length. A ramp ratio over a closing time
    // of 0 would divide by zero there, and a NaN in w would reveal it.
    EXPECT_FALSE(std::isnan(module->Rot().w));
    EXPECT_NEAR(YawOf(module->Rot()), 0, 1e-3f);
    rotate->Stop(false);

    // Orbit: onto the sphere at the saved rotation's backward direction, looking at the node.
    rotate->SetRotationAxis(qv::VantaCmtCameraRotate::RotationAxisType::Self);
    rotate->RotateType = qv::VantaCmtCameraRotate::CameraRotateType::ROTATE_TO;
    rotate->SetRotate({0, 90, 0});
    rotate->Init(timeline);
    rotate->Play();
    rotate->Step(0.25f);
    // The camera starts at the origin, 10 away from the node at (0, 0, 10), so the orbit's radius
    // is 10. At a yaw of 90 it faces +x, and 10 back from the node is (-10, 0, 10).
    ExpectVec(module->Pos(), {-10, 0, 10});
    ExpectRot(module->Rot(), engine::Transform::FromEuler({0, 90, 0}));
    rotate->Stop(false);
    ExpectVec(module->Pos(), {0, 0, 0});

    // A camera without a battle camera: pause handlers and Play go on.
    engine::Object::DestroyImmediate(battleCam);
    rotate->Init(timeline);
    rotate->Play();
    rotate->OnPause(true);
    rotate->OnPause(false);
    rotate->Stop(false);
}

TEST_F(CameraCommandsTest, ScaleRampsTheFieldOfViewWithTwoTimers) {
    auto* timeline = Timeline();
    auto* scale = Command<qv::VantaCmtCameraScale>(timeline, 0, 2);
    scale->Fov = 20;
    Begin(timeline, nullptr, nullptr);
    scale->Play();
    // The opening second drops 40 to 20 by 5 a step. The closing second counts from 25, not 20:
    // (40 - 25) / 4 = 3.75 a step gives 28.75, 32.5, 36.25 and 40.
    const float fov[] = {40, 35, 30, 25, 20, 28.75f, 32.5f, 36.25f, 40, 40};
    for (float f : fov) {
        scale->Step(0.25f);
        EXPECT_NEAR(module->Fov, f, 1e-4f);
    }

    // Opening 0, closing 0.5: jump, hold, ramp back over the last 0.5 s.
    scale->FirstMotionDuration = 0;
    scale->LastMotionDuration = 0.5f;
    scale->Init(timeline);
    scale->Play();
    // The hold covers the seven steps from 0 to 1.5 s. The closing 0.5 s then takes two steps of
    // 10 and reaches 40 at 2 s.
    const float held[] = {20, 20, 20, 20, 20, 20, 20, 30, 40};
    for (float f : held) {
        scale->Step(0.25f);
        EXPECT_NEAR(module->Fov, f, 1e-4f);
    }
}

TEST_F(CameraCommandsTest, PendingTimersEndWhenTheTimelineIsPutAwayOrStoppedAtOnce) {
    auto* timeline = Timeline();
    auto* scale = Command<qv::VantaCmtCameraScale>(timeline, 0, 2);
    scale->Fov = 20;
    auto* shake = Command<qv::VantaCmtCameraShake>(timeline, 0, 2);
    shake->Amplitude = 1;
    Begin(timeline, nullptr, nullptr);
    scale->Play();
    shake->Play();
    scale->Step(0.25f);
    scale->Step(0.25f);
    shake->Step(0.3f);  // the first tick of a shake is at rest
    shake->Step(0.3f);
    EXPECT_NEAR(module->Fov, 35, 1e-4f);
    EXPECT_GT(glm::length(module->ParentPosOffset), 0.0f);
    // The pause freezes them; stopping the command does not end them early.
    scale->OnPause(true);
    scale->Step(0.25f);
    EXPECT_NEAR(module->Fov, 35, 1e-4f);
    scale->OnPause(false);
    scale->Stop(false);
    // Stop(false) lets the timer run on: this step goes from 35 to 30, continuing where the pause
    // held it.
    scale->Step(0.25f);
    EXPECT_NEAR(module->Fov, 30, 1e-4f);

    // Deactivating the timeline's object ends the timers: field of view and rig offset return to
    // rest and both lists are emptied, so a pooled timeline takes no running timer into its next
    // use.
    timeline->gameObject()->SetActive(false);  // back in the pool
    EXPECT_NEAR(module->Fov, 40, 1e-4f);
    ExpectVec(module->ParentPosOffset, {0, 0, 0});
    EXPECT_TRUE(scale->Timers().TimerList.empty());
    EXPECT_TRUE(shake->Timers().TimerList.empty());
    timeline->gameObject()->SetActive(true);
    Begin(timeline, nullptr, nullptr);
    // No Play has been called since the new Begin, so a timer that outlived the deactivation would
    // give itself away by moving the field of view off 40.
    scale->Step(0.25f);
    EXPECT_NEAR(module->Fov, 40, 1e-4f);

    shake->Play();
    shake->Step(0.3f);
    shake->Step(0.3f);
    EXPECT_GT(glm::length(module->ParentPosOffset), 0.0f);
    // Stop(true) ends the shake at once, in contrast to the Stop(false) above, and takes back the
    // offset it had added.
    shake->Stop(true);
    ExpectVec(module->ParentPosOffset, {0, 0, 0});
    EXPECT_TRUE(shake->Timers().TimerList.empty());
}

}  // namespace
}  // namespace qvtest
