// The head-look follow camera (blending, curve and orbit places, zoom limits, block test,
// hand-back) and the map camera that steers it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/input/Gestures.h"
#include "engine/physics/BoxCollider.h"
#include "render/BezierCurve.h"
#include "render/HeadLookCamera.h"
#include "render/HeadLookCameraConfig.h"
#include "render/MapCameraCtrl.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::HeadLookCamera;
using qv::HeadLookCameraConfig;

// Shared set-up for the follow camera and map camera tests. The follow component writes its result
// into the camera module, so most checks read either the component's own state or the module's
// Pos, Rot and Fov. Time passes only where a test hands a step to UpdateCamera or ticks the frame.
class FollowCameraTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        module = &StartGameManager();
        camera = MakeLoneCamera("Cam");
        auto* town = engine::GameObject::Create("Town");
        // The config holder is added before the follow camera because the follow camera picks the
        // holder up when it is created, which the first test checks.
        holder = town->AddComponent<qv::HeadLookCameraConfigObj>();
        follow = town->AddComponent<HeadLookCamera>();
        // Driven by hand in these tests, not by the frame's Update.
        follow->SetEnabled(false);
        player = engine::GameObject::Create("Player");
        // The whole fixture relies on the module driving this camera. A fatal failure in SetUp
        // makes gtest skip the test body, so no test goes on with the wrong camera.
        ASSERT_EQ(module->GetCamera(), camera);
    }
    // Fields not passed keep the struct's defaults. The follow camera keeps this same object as
    // its target, so a test can edit the config after SetTarget and the next update sees the
    // change.
    std::shared_ptr<HeadLookCameraConfig> Config(float pitch, float yaw, float distance) {
        auto config = std::make_shared<HeadLookCameraConfig>();
        config->m_PitchAngle = pitch;
        config->m_YawAngle = yaw;
        config->m_Distance = distance;
        return config;
    }

    qv::CameraModule* module = nullptr;
    engine::Camera* camera = nullptr;
    qv::HeadLookCameraConfigObj* holder = nullptr;
    HeadLookCamera* follow = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(FollowCameraTest, CreationTakesTheHolderAndTheInitialZoom) {
    EXPECT_EQ(follow->m_ConfigObj.get(), holder);
    ASSERT_NE(holder->Curve(), nullptr);
    EXPECT_EQ(holder->Curve()->pointCount(), 3);
    // The zoom percentage is a static member, one value for all follow cameras. Tests that depend
    // on a particular zoom assign it first.
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect, 50.0f);
}

TEST_F(FollowCameraTest, TargetKindsAndTheTwoPercentBlend) {
    struct Case {
        bool withConfig, isArea;
        qv::HeadLookCameraType kind;
    };
    // The area flag counts only when a config is given. Without one the kind is Player whatever
    // the flag says, and the holder's own config becomes the target, as the last two cases show.
    for (const Case& c : {Case{true, false, qv::HeadLookCameraType::Point}, Case{true, true, qv::HeadLookCameraType::Area},
                          Case{false, true, qv::HeadLookCameraType::Player},
                          Case{false, false, qv::HeadLookCameraType::Player}}) {
        auto config = c.withConfig ? Config(30, -15, 20) : nullptr;
        follow->SetTarget(player, config, c.isArea);
        EXPECT_EQ(follow->CameraType(), c.kind);
        EXPECT_EQ(follow->TargetConfig(), c.withConfig ? config : holder->m_Config);
    }

    // The loop ended on a case without a config, so the values copied here are the holder's: field
    // of view 45 and yaw -15. The blend below starts from them.
    follow->UpdateCamera(0.02f, false);  // the first update copies
    EXPECT_FLOAT_EQ(module->Fov, 45.0f);
    auto area = Config(30, -15, 20);
    area->m_CameraFOV = 65;
    area->m_YawAngle = 35;
    follow->SetTarget(player, area, true);
    follow->UpdateCamera(0.0f, false);  // no time passes: nothing changes
    EXPECT_FLOAT_EQ(follow->NowConfig()->m_CameraFOV, 45.0f);
    follow->UpdateCamera(0.02f, false);
    // The blend factor k is change speed times elapsed time, here 0.02. The field of view moves 2%
    // of the way from 45 to 65, giving 45.4, and the yaw 2% of the way from -15 to 35, giving -14.
    EXPECT_NEAR(follow->NowConfig()->m_CameraFOV, 45.4f, 1e-4f);
    EXPECT_NEAR(follow->NowConfig()->m_YawAngle, -14.0f, 1e-4f);
    EXPECT_NEAR(module->Fov, 45.4f, 1e-4f);
    // 60 * 0.02 = 1.2, and the result is exactly 65. Without a limit of 1 on k the blend would
    // overshoot to 69.
    area->m_ChangeSpeed = 60;  // k ≥ 1 arrives in one update
    follow->UpdateCamera(0.02f, false);
    EXPECT_FLOAT_EQ(follow->NowConfig()->m_CameraFOV, 65.0f);
}

TEST_F(FollowCameraTest, OrbitPlaceAndTheSnapBackToTheCurve) {
    auto point = Config(30, -15, 20);
    point->m_CameraFOV = 70;
    follow->SetTarget(player, point, false);
    follow->UpdateCamera(0.02f, false);
    // Orbit worked out from pitch 30, yaw -15 and distance 20 around a player at the origin:
    // height 20 * sin 30 = 10, horizontal reach 20 * cos 30 = 17.32, then x = 17.32 * sin 15 =
    // 4.4829 and z = -17.32 * cos 15 = -16.7303.
    ExpectVec(follow->PathPos(), {4.4829f, 10, -16.7303f});
    // The jump from the last place (the origin) to the orbit is kept as the return offset.
    ExpectVec(follow->ReturnOffset(), {4.4829f, 10, -16.7303f});

    // Dropping the point config returns to the holder's config. A blend would have left the field
    // of view near 69.5 after one update, so reading exactly 45 proves the copy.
    follow->SetTarget(player, nullptr, false);
    follow->UpdateCamera(0.02f, false);
    EXPECT_FLOAT_EQ(follow->NowConfig()->m_CameraFOV, 45.0f);  // copied, not blended from 70
    // The return offset decays by k each update.
    ExpectVec(follow->ReturnOffset(), glm::vec3(4.4829f, 10, -16.7303f) * 0.98f, 1e-3f);
}

TEST_F(FollowCameraTest, CurvePlaceIsRaisedToTheLookHeightAndImmediateChangePlacesTheCamera) {
    // The negative pitch would put the camera below the look point. The look offset of 2 gives the
    // height that the place is lifted to, so PathPos().y must come out as exactly 2.
    auto low = Config(-40, 0, 20);
    low->m_CameraLookOffset = {0, 2, 0};
    follow->SetTarget(player, low, true);
    HeadLookCamera::Patch_DistancePect = 100;
    // A one-shot request: the next update puts the module straight on the wanted place and clears
    // the flag, which is why it is read back as false below.
    follow->ChangeCameraImmediately = true;
    follow->UpdateCamera(0.02f, false);
    ExpectVec(follow->LookPos(), {0, 2, 0});
    EXPECT_FLOAT_EQ(follow->PathPos().y, 2.0f);
    EXPECT_LT(follow->PathPos().z, -20.0f);
    EXPECT_FALSE(follow->ChangeCameraImmediately);
    ExpectVec(module->Pos(), follow->PathPos());
    ExpectRot(module->Rot(), engine::Mathf::LookRotation(follow->LookPos() - follow->PathPos()));
    EXPECT_FLOAT_EQ(follow->CurDistancePect(), 100.0f);

    // Below the zoom floor the shared percentage rises toward it by k.
    HeadLookCamera::Patch_DistancePect = 0;
    follow->UpdateCamera(0.02f, false);
    // The zoom floor is 20, so one step from 0 adds (20 - 0) * 0.02 = 0.4. The percentage climbs
    // to the floor over many updates and does not jump there.
    EXPECT_NEAR(HeadLookCamera::Patch_DistancePect, 0.4f, 1e-5f);
}

TEST_F(FollowCameraTest, ZoomByOffsetIsHeldBetweenTheFloorAndOneHundred) {
    struct Case {
        float from, offset, expected;
    };
    follow->SetTarget(player, nullptr, false);
    // The offset is scaled by 0.02 before it is added. 95 + 10 = 105 is cut to 100, 25 - 20 = 5 is
    // lifted to 20, and 50 + 5 = 55 lies inside the range and stays.
    for (const Case& c : {Case{95, 500, 100}, Case{25, -1000, 20}, Case{50, 250, 55}}) {
        HeadLookCamera::Patch_DistancePect = c.from;
        follow->ChangeCameraDistanceByOffset(c.offset);
        EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect, c.expected);
    }
}

TEST_F(FollowCameraTest, TheNearerBlockStopsTheCameraAndOtherTagsDoNot) {
    auto makeBox = [](float z, const char* tag) {
        auto* box = engine::GameObject::Create("Box");
        box->transform()->SetPosition({0, 0, z});
        box->AddComponent<engine::BoxCollider>();
        if (tag) box->SetTag(tag);
        return box;
    };
    // The three boxes lie on the line from the player at the origin to the wanted place at z =
    // -20. The untagged one is nearest, so it would win if tags were ignored. The far tagged box
    // is made before the near one, so picking by creation order would give the wrong place.
    makeBox(-3, nullptr);
    makeBox(-10, "Block_01");
    auto* nearer = makeBox(-5, "Block_01");
    follow->IsUseCameraBlock = true;
    follow->tempCameraChangeSpeed = 50;  // k 1: the module lands on the wanted place
    auto point = Config(0, 0, 20);
    point->m_ChangeSpeed = 50;
    follow->SetTarget(player, point, false);
    glm::quat before = module->Rot();
    follow->UpdateCamera(0.02f, false);
    EXPECT_TRUE(follow->IsBlocked());
    // The camera stops at the face turned toward the player: the box centre at -5 plus half its
    // unit depth gives -4.5. The same sum for the box at -10 gives the -9.5 expected further down.
    ExpectVec(module->Pos(), {0, 0, -4.5f});
    ExpectRot(module->Rot(), before);

    // Immediate destruction is needed because no frame runs between the manual updates. With a
    // deferred one the box would still block the next update.
    engine::Object::DestroyImmediate(nearer);
    follow->UpdateCamera(0.02f, false);
    ExpectVec(module->Pos(), {0, 0, -9.5f});
    // Only tagged boxes are removed. The untagged one at z = -3 still stands in the line, so the
    // result below also shows that it does not block.
    for (auto* go : engine::GameObject::FindGameObjectsWithTag("Block_01")) engine::Object::DestroyImmediate(go);
    follow->UpdateCamera(0.02f, false);
    EXPECT_FALSE(follow->IsBlocked());
}

TEST_F(FollowCameraTest, HandBackGlidesWhileTheSpeedRampsFromOneToTen) {
    // This test needs the component's own Update, so it undoes the disabling in SetUp and lets the
    // frame ticks drive the camera.
    follow->SetEnabled(true);
    follow->SetTarget(player, nullptr, false);
    follow->CameraAniState(true, false);
    EXPECT_FALSE(module->Enable);
    // While the module is off, the camera is moved directly, as an animation would do. Handing
    // back must take the module's position from the camera, or the view would jump to the module's
    // old place.
    camera->transform()->SetPosition({3, 4, 5});
    follow->CameraAniState(false, false);
    EXPECT_TRUE(module->Enable);
    ExpectVec(module->Pos(), {3, 4, 5});
    Tick();  // the hand-back is finished: speed 1 and the ramp starts
    EXPECT_TRUE(follow->IsSpeedTweening());
    TickFrames(30);
    // Halfway through a 60-frame ramp the speed is 1 + 9 * 0.5 = 5.5. The tolerance allows for
    // about one frame of shift in the start.
    EXPECT_NEAR(follow->tempCameraChangeSpeed, 5.5f, 0.2f);
    TickFrames(30);
    EXPECT_NEAR(follow->tempCameraChangeSpeed, 10.0f, 1e-3f);
    TickFrames(2);
    EXPECT_FALSE(follow->IsSpeedTweening());
    // The 10 at the end of the ramp is not kept: once the tween is over, the speed comes from the
    // holder's config again.
    EXPECT_FLOAT_EQ(follow->tempCameraChangeSpeed, holder->m_Config->m_CameraSpeed);

    // Handing back while the module is enabled only sets Enable.
    follow->CameraAniState(false, false);
    EXPECT_TRUE(module->Enable);
    EXPECT_FALSE(follow->IsSpeedTweening());
}

TEST(HeadLookBezierHelpers, ChainPointsClampTheirSegment) {
    std::vector<glm::vec3> seven;
    for (int i = 0; i < 7; ++i) seven.push_back({static_cast<float>(i), static_cast<float>(i * i), 0});
    // Neighbouring segments share an end point, so segment s uses points 3s to 3s + 3, and seven
    // points make two segments.
    auto segment = [&](int s, float u) {
        return HeadLookCamera::CubicBezier(u, seven[3 * s], seven[3 * s + 1], seven[3 * s + 2], seven[3 * s + 3]);
    };
    struct Case {
        float t;
        int s;
        float u;
    };
    // The whole-chain t is clamped to 0..1 and multiplied by the two segments. 0.75 becomes 1.5,
    // which is segment 1 at u = 0.5. t = 1 must stay at the end of segment 1, since there is no
    // segment 2 to start.
    for (const Case& c : {Case{0.75f, 1, 0.5f}, Case{1, 1, 1}, Case{3, 1, 1}, Case{-0.2f, 0, 0}, Case{0.25f, 0, 0.5f}}) {
        SCOPED_TRACE(c.t);
        ExpectVec(HeadLookCamera::getPoint(seven, c.t), segment(c.s, c.u));
    }
    // Two points cannot form a cubic segment, and the answer is then the zero vector.
    ExpectVec(HeadLookCamera::getPoint({{1, 1, 1}, {2, 2, 2}}, 0.5f), {0, 0, 0}, 0.0f);
    // The window start is clamped to the last four points; the floor raises y.
    ExpectVec(HeadLookCamera::GetBezierPointAbove(0.0f, seven, 2.0f),
              HeadLookCamera::CubicBezier(2.0f, seven[3], seven[4], seven[5], seven[6]));
    EXPECT_FLOAT_EQ(HeadLookCamera::GetBezierPointAbove(1000.0f, seven, 0.5f).y, 1000.0f);
    ExpectVec(HeadLookCamera::GetBezierPointAbove(50.0f, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 0.5f),
              {1.5f, 50, 0});
}

using MapCameraTest = FollowCameraTest;

TEST_F(MapCameraTest, RectangleFromCornerPairs) {
    qv::MapCameraCtrl map;
    // The numbers are x, z pairs of corners in no fixed order. The smallest and largest of each
    // axis are taken, so (10, 20) and (-5, -8) give a minimum of (-5, -8) and a maximum of (10,
    // 20).
    map.InitSceneBound({10, 20, -5, -8});
    ExpectVec(map.MinCorner(), {-5, 0, -8}, 0.0f);
    ExpectVec(map.MaxCorner(), {10, 0, 20}, 0.0f);
    // The offset shifts both corners: x runs from -5 + 2 = -3 to 10 + 2 = 12, and z from -8 + 3 =
    // -5 to 20 + 3 = 23.
    map.BoundsOffset = {2, 0, 3};
    map.InitSceneBound({10, 20, -5, -8, 99});  // a trailing odd number is ignored
    ExpectVec(map.MinCorner(), {-3, 0, -5}, 0.0f);
    ExpectVec(map.MaxCorner(), {12, 0, 23}, 0.0f);
    // One number is not even a single pair. The call logs its name and leaves the previous
    // rectangle in place.
    map.InitSceneBound({7});
    EXPECT_TRUE(log.Contains("[MapCameraCtrl.InitSceneBound]"));
    ExpectVec(map.MinCorner(), {-3, 0, -5}, 0.0f);
}

TEST_F(MapCameraTest, PanStepsTurnWithTheYawAndStayInsideTheMap) {
    qv::MapCameraCtrl map;
    map._headLookObj = holder;
    map._camFollow = follow;
    holder->m_Config->m_YawAngle = 90;
    // Begin sets the shared zoom to 0 and End puts the earlier value back. A start value of 40
    // makes the restoring visible at the end of the test.
    HeadLookCamera::Patch_DistancePect = 40;
    map.Begin();
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect, 0.0f);
    EXPECT_TRUE(engine::GestureKit::Contains(&map.PanRecognizer()));
    std::vector<glm::vec2> steps;
    map.OnPanAction = [&](float x, float z) { steps.push_back({x, z}); };
    engine::PanRecognizer& pan = map.PanRecognizer();
    pan.delta = {100, 0};
    map.OnPan(pan);
    ASSERT_EQ(steps.size(), 1u);
    // A drag of 100 along screen x becomes a step of 0.8. The yaw of 90 turns it fully into world
    // z, which the vec2 holds in its y. The action runs even though no target has been set yet.
    EXPECT_NEAR(steps[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(steps[0].y, 0.8f, 1e-5f);

    // With a target the look point moves and is clamped to the rectangle.
    map.InitSceneBound({-1, -1, 1, 1});
    player->transform()->SetPosition({0, 0, 0});
    map.CameraFollowTarget(player->transform());
    ExpectVec(holder->m_Config->m_CameraLookOffset, {0, 1, 0});
    EXPECT_FLOAT_EQ(follow->tempCameraChangeSpeed, holder->m_Config->m_CameraSpeed);
    map.OnPan(pan);
    ExpectVec(holder->m_Config->m_CameraLookOffset, {0, 1, 0.8f});
    // A second equal step would reach 0.8 + 0.8 = 1.6 and is held at the rectangle's edge, 1. The
    // height of the look point is not touched by panning, and the action is still called for the
    // clamped step.
    map.OnPan(pan);
    ExpectVec(holder->m_Config->m_CameraLookOffset, {0, 1, 1});
    EXPECT_EQ(steps.size(), 3u);

    map.End();
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect, 40.0f);
    EXPECT_FALSE(engine::GestureKit::Contains(&map.PanRecognizer()));
}

TEST_F(MapCameraTest, TapHandsTheHitObjectOrNone) {
    engine::LayerMask::SetLayerName(12, "Building");
    auto* building = engine::GameObject::Create("Inn");
    building->SetLayer(12);
    building->transform()->SetPosition({0, 0, 10});
    building->AddComponent<engine::BoxCollider>()->size = {4, 4, 1};
    qv::MapCameraCtrl map;
    map.EventLayer = engine::LayerMask::Bit(12);
    std::vector<engine::GameObject*> taps;
    map.OnTapAction = [&](engine::GameObject* hit) { taps.push_back(hit); };
    engine::TapRecognizer& tap = map.TapRecognizer();
    // Without touches the recogniser's location is the origin: aim the camera through it.
    camera->transform()->SetPosition({0, 0, 0});
    camera->SetAspect(1.0f);
    // The origin of the screen is the viewport's lower left corner. Moving the camera by minus
    // that corner's x and y at depth 10 makes the ray through it pass the building's centre. The
    // factor (1, 1, 0) drops z so that the depth stays as computed.
    glm::vec3 corner = camera->ViewportToWorldPoint({0, 0, 10});
    camera->transform()->SetPosition(-corner * glm::vec3(1, 1, 0));
    map.OnTap(tap);
    // An empty mask lets the ray hit nothing. The action must still be called, with a null object,
    // so the list ends with two entries.
    map.EventLayer = 0;
    map.OnTap(tap);
    EXPECT_EQ(taps, (std::vector<engine::GameObject*>{building, nullptr}));
}

}  // namespace
}  // namespace qvtest
