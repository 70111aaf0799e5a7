// The map scenes with the camera module: the adventure map's smoothing along its curve, the
// pan clamp and the debounce, taps by name, the challenge view's focus, back and reset with
// the lerp-move camera, taps on boss objects only, and the generic map's bounds and touch
// control following the component.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "frame/DelayLuaFun.h"
#include "render/BezierCurve.h"
#include "render/HeadLookCamera.h"
#include "render/HeadLookCameraConfig.h"
#include "render/LerpMoveCamera.h"
#include "render/MapCameraCtrl.h"
#include "scenes/ScenesSetup.h"
#include "scenes/controllers/AdvChallengeCtrl.h"
#include "scenes/controllers/AdventureMapCtrl.h"
#include "scenes/controllers/GenericMapSceneCtrl.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/render/CameraFixture.h"

namespace {

using qv::AdvChallengeCtrl;
using qv::AdventureMapCtrl;
using qvtest::ExpectRot;
using qvtest::ExpectVec;

// Fixture with one camera rig, one curve and one adventure map. The tests call the map directly or
// send touches through the input system, then tick to let the camera follow.
class MapScenesTest : public qvtest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        // Later numbers rest on this size: (500, 250) is the middle of the screen, and a swipe of
        // 500 is half its width.
        engine::Screen::width = 1000;
        engine::Screen::height = 500;
        module = &StartGameManager();
        camera = MakeRig("Rig");
        // A straight curve from (0, 10, 0) to (100, 10, 0), the camera turning from 0 to 90 degrees.
        auto* curveObj = engine::GameObject::Create("Curve");
        curve = curveObj->AddComponent<qv::BezierCurve>();
        // Both ends lie at height 10 and both pitch by 30 degrees, so along the curve the height
        // stays the same while the yaw turns. Later checks use that height without working out a
        // point.
        curve->AddPointAt({0, 10, 0}, false)->SetDirection({30, 0, 0});
        curve->AddPointAt({100, 10, 0}, false)->SetDirection({30, 90, 0});
        auto* island = engine::GameObject::Create("FileIsland");
        map = island->AddComponent<AdventureMapCtrl>();
        // Past the click debounce of the session's start.
        Tick(0.3);
    }
    void TearDown() override {
        // The debounce time is shared by the whole process; left in place, it could swallow the
        // first taps or pans of the next test.
        qv::DelayLuaFun::ClearTime();
        CameraTest::TearDown();
    }
    // The touch begins and ends on different ticks, so the recognisers see a press in one frame
    // and a release at the same point in the next.
    void TapAt(glm::vec2 p) {
        engine::Input::BeginTouch(1, p);
        Tick();
        engine::Input::EndTouch(1, p);
        Tick();
    }
    // The condition is tested before each tick and once more at the end, so one that already holds
    // costs no tick. It is called repeatedly and should have no side effects.
    template <class P>
    bool TickUntilDone(P done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) Tick();
        return done();
    }
    // The pan goes straight to the map's handler without passing the gesture system, so the result
    // depends on the delta and not on recogniser thresholds.
    void Swipe(float dx) {
        engine::PanRecognizer pan;
        pan.delta = {dx, 0};
        map->OnMapPan(pan);
    }
    // Plain pointers to objects owned by the scene, filled by SetUp. They must not be used after
    // their object is destroyed.
    qv::CameraModule* module = nullptr;
    engine::Camera* camera = nullptr;
    qv::BezierCurve* curve = nullptr;
    AdventureMapCtrl* map = nullptr;
};

TEST_F(MapScenesTest, TheSmoothedParameterFollowsAndPlacesTheCamera) {
    map->IsCanMoveCamera = true;
    map->SetCurvePect(1);
    Tick(0.02);
    // The target jumps to 1, but one tick of 0.02 brings the smoothed value only to 0.1.
    EXPECT_NEAR(map->CurrentPect(), 0.1f, 1e-6);
    glm::vec3 dir;
    const glm::vec3 expected = curve->GetPointAt(0.1f, dir);
    ExpectVec(module->Pos(), expected);
    ExpectRot(module->Rot(), engine::Transform::FromEuler(dir));
    ExpectVec(camera->transform()->position(), expected);
    // The camera stands still while moving is off; the parameter still follows the pans.
    map->IsCanMoveCamera = false;
    map->SetCurvePect(0);
    TickFrames(5, 0.02);
    ExpectVec(module->Pos(), expected);
    // The target is 0 now and five ticks have passed, yet the smoothed value holds at 0.1: with
    // moving off, the smoothing rests along with the camera.
    EXPECT_NEAR(map->CurrentPect(), 0.1f, 1e-6);
}

TEST_F(MapScenesTest, SwipesMoveTheTargetWithinTheCurve) {
    struct Step {
        float dx;
        float pect;
    };
    // The steps build on each other, and dx / 1000 is taken from the target each time: 0 - 0.5 is
    // held at 0, 0 + 0.5 gives 0.5, 0.5 + 0.8 is held at 1, 1 - 0.25 gives 0.75, and 0.75 - 2 is
    // held at 0.
    const Step steps[] = {{500, 0}, {-500, 0.5f}, {-800, 1}, {250, 0.75f}, {2000, 0}};
    for (const auto& s : steps) {
        Swipe(s.dx);
        EXPECT_NEAR(map->CurvePect(), s.pect, 1e-6) << s.dx;
    }
    // Within the click debounce pans are dropped.
    qv::DelayLuaFun::SetNow();
    Swipe(-500);
    EXPECT_EQ(map->CurvePect(), 0);
    // A divisor of 0 is logged once and leaves the target.
    Tick(0.25);
    // The tick of 0.25 has outlasted the debounce, so the swipes below reach the division check
    // and are not dropped earlier.
    map->SetPanDivisor(0);
    Swipe(-500);
    Swipe(-500);
    EXPECT_EQ(map->CurvePect(), 0);
    EXPECT_EQ(log.Count("the pan divisor is 0"), 1u);
}

TEST_F(MapScenesTest, TapRecogniserFollowsTheComponentAndRegistersOnce) {
    // Counted with the map already enabled, so its own recognisers are included. A double
    // registration or one lost on the way would change the number.
    const int before = engine::GestureKit::recognizerCount();
    EXPECT_TRUE(map->TapEnabled());
    map->EnableTap(true);
    EXPECT_EQ(engine::GestureKit::recognizerCount(), before);
    map->SetEnabled(false);
    EXPECT_FALSE(map->TapEnabled());
    EXPECT_FALSE(engine::GestureKit::Contains(&map->PanRecognizer()));
    map->EnableTap(true);  // not while disabled
    EXPECT_FALSE(map->TapEnabled());
    // Enabling the component brings back both tap and pan, as the equal count shows.
    map->SetEnabled(true);
    EXPECT_TRUE(map->TapEnabled());
    EXPECT_EQ(engine::GestureKit::recognizerCount(), before);
}

TEST_F(MapScenesTest, TapsReportTheObjectNameToTheScripts) {
    auto* place = engine::GameObject::Create("Place_3");
    // Straight ahead of the camera, so a ray through the middle of the screen hits the box and one
    // near the corner misses it.
    place->transform()->SetPosition({0, 0, 10});
    place->AddComponent<engine::BoxCollider>()->size = glm::vec3(2);
    qvtest::BoundScripts scripts;
    scripts.Open();
    scripts.Push("map", map);
    // The callback gets `owner` as its first argument, which the "owner:" prefix proves. The
    // results go into a global so that a later script run can read them.
    ASSERT_TRUE(scripts.Run(R"(
        tapped = {}
        local owner = {tag = "owner"}
        map:InitCallback(function(self, name) tapped[#tapped + 1] = self.tag .. ":" .. name end, owner)
    )"));
    // Of the four taps two count: this one and the last. The second falls within the debounce and
    // the third hits nothing.
    TapAt({500, 250});
    TapAt({500, 250});  // within the debounce
    Tick(0.3);
    TapAt({10, 10});  // nothing there
    Tick(0.3);
    TapAt({500, 250});
    // CurvePect is read and written as a property from Lua, and the pose comes back as two values.
    // Its height is 10 wherever the parameter stands.
    ASSERT_TRUE(scripts.Run(R"(
        assert(#tapped == 2, #tapped)
        assert(tapped[1] == "owner:Place_3", tapped[1])
        map.CurvePect = 0.25
        assert(map.CurvePect == 0.25)
        local p, r = map:GetCurrentCamPosAndRot()
        assert(p.y == 10, tostring(p))
    )"));
    scripts.Close();
}

// Adds the challenge view on top of the map: an entry object, two boss anchors, a camera anchor
// for boss 2 and the camera that flies between poses.
class ChallengeTest : public MapScenesTest {
protected:
    void SetUp() override {
        MapScenesTest::SetUp();
        auto* enter = engine::GameObject::Create("MapEnter");
        auto* anchors = engine::GameObject::Create("BossAnchors");
        for (int i = 1; i <= 2; ++i) {
            auto* boss = engine::GameObject::Create("boss_" + std::to_string(i));
            boss->transform()->SetParent(anchors->transform(), false);
        }
        // Starts hidden, so that EnableCtrl has something to turn on.
        anchors->SetActive(false);
        auto* lerpObj = engine::GameObject::Create("CamLerp");
        lerp = lerpObj->AddComponent<qv::LerpMoveCamera>();
        lerp->m_fSpeed = 0.5f;
        view = engine::GameObject::Create("Challenge");
        auto* camAnchors = engine::GameObject::Create("CameraAnchors");
        camAnchors->transform()->SetParent(view->transform(), false);
        // Shares its name with a boss anchor but sits under CameraAnchors. This is the pose Focus
        // moves the camera to, and there is none for boss 1.
        anchor = engine::GameObject::Create("boss_2");
        anchor->transform()->SetParent(camAnchors->transform(), false);
        anchor->transform()->SetPosition({5, 6, 7});
        anchor->transform()->SetRotation(engine::Transform::FromEuler({0, 45, 0}));
        // The view is off while the component is added and its references are set, so it does not
        // wake up with empty fields.
        view->SetActive(false);
        ctrl = view->AddComponent<AdvChallengeCtrl>();
        ctrl->m_kMapCtrl = map;
        ctrl->m_kMapFuncEnter = enter;
        ctrl->m_kBossAnchors = anchors->transform();
        ctrl->m_kCamLerp = lerp;
        view->SetActive(true);
        Tick();
    }
    qv::LerpMoveCamera* lerp = nullptr;
    engine::GameObject* view = nullptr;
    engine::GameObject* anchor = nullptr;
    AdvChallengeCtrl* ctrl = nullptr;
};

TEST_F(ChallengeTest, FocusAtOnceThenBackToTheMapPose) {
    // Turning the view on swaps the scene over in one call: the entry object goes, the boss
    // anchors appear and the map gives up its taps.
    ctrl->EnableCtrl(true);
    EXPECT_FALSE(ctrl->m_kMapFuncEnter->activeSelf());
    EXPECT_TRUE(ctrl->m_kBossAnchors->gameObject()->activeSelf());
    EXPECT_FALSE(map->TapEnabled());
    EXPECT_EQ(ctrl->GetBossAnchor(2)->gameObject()->name(), "boss_2");
    EXPECT_EQ(ctrl->GetBossAnchor(3), nullptr);

    // With true the camera is placed within the call; with false it flies there over several
    // frames.
    ctrl->Focus(2, true);
    EXPECT_FALSE(map->enabled());
    ExpectVec(module->Pos(), {5, 6, 7});
    EXPECT_TRUE(ctrl->Focused());
    // The map has to stay off while focused, or its smoothing would pull the camera back to the
    // curve.
    TickFrames(10);
    EXPECT_FALSE(map->enabled());

    map->SetCurvePect(0.5f);
    ctrl->Back();
    EXPECT_TRUE(lerp->IsMoving());
    // The map stays off during the flight too, so that two writers do not compete for the camera.
    // It is enabled again on landing.
    EXPECT_FALSE(map->enabled());
    EXPECT_TRUE(TickUntilDone([&] { return !lerp->IsMoving(); }));
    // The map controller, enabled again, takes its taps back.
    EXPECT_TRUE(map->enabled());
    EXPECT_TRUE(map->TapEnabled());
    // The flight went to the map's curve pose of the moment Back was called.
    EXPECT_LT(module->Pos().y, 10.01f);
    // The camera left from height 6, so a height within 0.01 of 10 shows that it reached the
    // curve.
    EXPECT_GT(module->Pos().y, 9.99f);
}

// The map and the challenge view find the module again on each use: once "GameManager" is gone
// they write nothing.
TEST_F(ChallengeTest, NoControllerKeepsTheModuleOnceTheGameManagerIsGone) {
    map->IsCanMoveCamera = true;
    map->SetCurvePect(1);
    Tick(0.02);
    // The pose is taken after a tick with moving on, so it is the last one the module wrote.
    const glm::vec3 placed = camera->transform()->position();
    engine::Object::DestroyImmediate(engine::GameObject::Find("GameManager"));
    ASSERT_EQ(qv::CameraModule::FromGameManager(), nullptr);
    map->SetCurvePect(0);
    ctrl->Focus(2, true);
    // Focus still counts as done without a module; just the camera write is left out, so the
    // camera does not go to (5, 6, 7).
    EXPECT_TRUE(ctrl->Focused());
    TickFrames(5, 0.02);
    ExpectVec(camera->transform()->position(), placed);
}

TEST_F(ChallengeTest, FocusWithoutAnAnchorKeepsTheMapRunning) {
    // No camera anchor is named for boss 9, so Focus gives up before it turns the map off.
    ctrl->Focus(9, true);
    EXPECT_TRUE(map->enabled());
    EXPECT_FALSE(ctrl->Focused());
}

TEST_F(ChallengeTest, BackWithoutFocusResumesAtOnce) {
    map->SetEnabled(false);
    ctrl->Back();
    EXPECT_TRUE(map->enabled());
    // Without a focus there is no flight to wait for. The map runs again, but its taps stay off,
    // unlike after a flight back.
    EXPECT_FALSE(map->TapEnabled());
    EXPECT_FALSE(lerp->IsMoving());
}

TEST_F(ChallengeTest, ResetMidFlightTurnsTheViewOffAndTheFlightGoesOn) {
    qvtest::BoundScripts scripts;
    scripts.Open();
    scripts.Push("view", ctrl);
    ASSERT_TRUE(scripts.Run(R"(
        view.EnableCtrl = true
        view.TapAction = function(self, name) end
        view:Focus(2, false)
    )"));
    TickFrames(3);
    EXPECT_TRUE(lerp->IsMoving());
    // Reset puts the entry object, the anchors, the taps and the map back at once and drops the
    // script's action, without waiting for the camera to arrive.
    ctrl->Reset();
    EXPECT_TRUE(lerp->IsMoving());
    EXPECT_TRUE(ctrl->m_kMapFuncEnter->activeSelf());
    EXPECT_FALSE(ctrl->m_kBossAnchors->gameObject()->activeSelf());
    EXPECT_TRUE(map->TapEnabled());
    EXPECT_TRUE(map->enabled());
    EXPECT_FALSE(ctrl->TapAction.IsAlive());
    EXPECT_FALSE(ctrl->Focused());
    scripts.Close();
}

TEST_F(ChallengeTest, DisablingStopsTheFlightWithoutResuming) {
    ctrl->Focus(2, false);
    ctrl->Back();
    // Landing is what would enable the map again. Since the flight is cancelled, that step does
    // not run, and the map is still off 30 frames later.
    ctrl->SetEnabled(false);
    EXPECT_FALSE(lerp->IsMoving());
    TickFrames(30);
    EXPECT_FALSE(map->enabled());
}

TEST_F(ChallengeTest, OnlyBossLayerTapsAreReported) {
    auto* boss = engine::GameObject::Create("BossModel");
    boss->transform()->SetPosition({0, 0, 20});
    // The boss stands on layer 17, while the rock keeps its default layer. At first the rock is
    // off to the side, out of the ray's way.
    boss->SetLayer(17);
    boss->AddComponent<engine::BoxCollider>()->size = glm::vec3(2);
    auto* other = engine::GameObject::Create("Rock");
    other->transform()->SetPosition({3, 0, 10});
    other->AddComponent<engine::BoxCollider>()->size = glm::vec3(2);
    qvtest::BoundScripts scripts;
    scripts.Open();
    scripts.Push("view", ctrl);
    ASSERT_TRUE(scripts.Run(R"(
        names = {}
        view.LuaSelf = {n = 1}
        view.TapAction = function(self, name) names[#names + 1] = name end
    )"));
    // Takes the map's own tap handling out of the picture, so the names collected come from the
    // view.
    map->EnableTap(false);
    TapAt({500, 250});
    // The rock in front of the boss does not count: the cast sees layer 17 only.
    other->transform()->SetPosition({0, 0, 10});
    TapAt({500, 250});
    // No debounce in the challenge view.
    TapAt({500, 250});
    ASSERT_TRUE(scripts.Run(R"(assert(#names == 3 and names[1] == "BossModel", #names))"));
    // The boss stays where it is with its collider, so the layer alone decides that this tap is
    // not reported; the count remains 3.
    boss->SetLayer(0);
    TapAt({500, 250});
    ASSERT_TRUE(scripts.Run(R"(assert(#names == 3, #names))"));
    scripts.Close();
}

// Built on the camera fixture directly, so there is no curve or adventure map here; each test
// makes its own map object.
class GenericMapTest : public qvtest::CameraTest {};

TEST_F(GenericMapTest, BoundsFromTheMarkersAndTouchControlWithTheComponent) {
    auto* lb = engine::GameObject::Create("LB");
    lb->transform()->SetPosition({-20, 0, -10});
    auto* rt = engine::GameObject::Create("RT");
    rt->transform()->SetPosition({30, 5, 40});
    auto* host = engine::GameObject::Create("Map");
    // Kept off until both markers are set, so the component wakes with its references in place.
    host->SetActive(false);
    auto* map = host->AddComponent<qv::GenericMapSceneCtrl>();
    map->_PointLB = lb->transform();
    map->_PointRT = rt->transform();
    host->SetActive(true);
    // The gestures are registered on activation, before any tick; the bounds are checked after
    // one.
    EXPECT_TRUE(engine::GestureKit::Contains(&map->CameraCtrl->TapRecognizer()));
    Tick();
    EXPECT_EQ(map->CameraCtrl->MinCorner().x, -20);
    EXPECT_EQ(map->CameraCtrl->MaxCorner().z, 40);
    host->SetActive(false);
    // A map that is off must not keep its recognisers, or touches would still reach its camera.
    EXPECT_FALSE(engine::GestureKit::Contains(&map->CameraCtrl->TapRecognizer()));
    EXPECT_FALSE(engine::GestureKit::Contains(&map->CameraCtrl->PanRecognizer()));
    host->SetActive(true);
    EXPECT_TRUE(engine::GestureKit::Contains(&map->CameraCtrl->PanRecognizer()));

    int taps = 0;
    // The first action is for taps and the second for pans; passing nullptr leaves the pan action
    // empty. The test's action ignores its argument, so it can be called with no object.
    map->SetRayActions([&](engine::GameObject*) { ++taps; }, nullptr);
    map->CameraCtrl->OnTapAction(nullptr);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(map->CameraCtrl->OnPanAction);

    // Without a marker the bounds stay as they are.
    auto* other = engine::GameObject::Create("Map2");
    auto* second = other->AddComponent<qv::GenericMapSceneCtrl>();
    // Only one of the two markers is set. Neither corner is taken from it, so no half-built
    // rectangle appears.
    second->_PointLB = lb->transform();
    Tick();
    EXPECT_EQ(second->CameraCtrl->MinCorner(), glm::vec3(0));
    EXPECT_EQ(second->CameraCtrl->MaxCorner(), glm::vec3(0));
}

// The map camera's settings are the scene's: read with the component and written with it, the
// references of a copy pointing into the copy.
TEST_F(GenericMapTest, TheMapCameraSettingsAreReadAndWrittenWithTheTemplate) {
    // The component types have to be registered before the tree is built, because the JSON refers
    // to them by name.
    qv::RegisterRenderWithFrame();
    qv::RegisterScenesWithFrame();
    // "Ctrl" refers to ids 2 and 3, which come after it in the list, so a reference must also
    // resolve to an object that is read later.
    const nlohmann::json tree = nlohmann::json::parse(R"({"name": "Map", "children": [
        {"name": "Follow", "components": [{"type": "HeadLookCameraConfigObj", "id": 11},
                                          {"type": "HeadLookCamera", "id": 12}]},
        {"name": "Ctrl", "components": [{"type": "GenericMapSceneCtrl", "data": {
            "ModelRoot": {"ref": 2}, "_PointLB": {"ref": 2}, "_PointRT": {"ref": 3},
            "CameraCtrl": {"EventLayer": -1, "DragSpeed": 0.5, "_playerLookPoint": [0, 2, 0],
                           "_headLookObj": {"ref": 11}, "_camFollow": {"ref": 12}, "BoundsOffset": [1, 0, 2]}}}]},
        {"name": "LB", "id": 2, "transform": {"position": [-10, 0, -10]}},
        {"name": "RT", "id": 3, "transform": {"position": [10, 0, 10]}}]})");
    // Everything is looked up below the given root. A copy whose references still pointed into the
    // first tree would therefore fail, although the values match.
    auto check = [&](engine::GameObject* root, const char* which) {
        SCOPED_TRACE(which);
        ASSERT_NE(root, nullptr);
        auto* map = root->transform()->Find("Ctrl")->gameObject()->GetComponent<qv::GenericMapSceneCtrl>();
        engine::GameObject* follow = root->transform()->Find("Follow")->gameObject();
        ASSERT_NE(map, nullptr);
        const qv::MapCameraCtrl& ctrl = *map->CameraCtrl;
        // -1 in the JSON becomes a mask with all 32 bits set.
        EXPECT_EQ(ctrl.EventLayer, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(ctrl.DragSpeed, 0.5f);
        ExpectVec(ctrl._playerLookPoint, {0, 2, 0});
        ExpectVec(ctrl.BoundsOffset, {1, 0, 2});
        EXPECT_EQ(ctrl._headLookObj.get(), follow->GetComponent<qv::HeadLookCameraConfigObj>());
        EXPECT_EQ(ctrl._camFollow.get(), follow->GetComponent<qv::HeadLookCamera>());
        EXPECT_EQ(map->ModelRoot.get(), root->transform()->Find("LB"));
        EXPECT_EQ(map->_PointRT.get(), root->transform()->Find("RT"));
    };
    engine::GameObject* root = engine::ObjectTree::Build(tree);
    check(root, "read");
    // The bounds are worked out in this tick: marker (-10, 0, -10) plus offset (1, 0, 2) gives
    // (-9, 0, -8).
    Tick();
    auto* map = root->transform()->Find("Ctrl")->gameObject()->GetComponent<qv::GenericMapSceneCtrl>();
    // The offset shifts the rectangle.
    ExpectVec(map->CameraCtrl->MinCorner(), {-9, 0, -8});
    // The first tree is still alive while the copy is built, so a reference that strayed into it
    // would be found rather than come out empty.
    check(engine::ObjectTree::Build(engine::ObjectTree::Write(root)), "copied");

    // A number that is no 32-bit mask keeps the mask.
    engine::SerializeReader reader;
    // 8589934592 is 2 to the power of 33; cut down to 32 bits it would become 0, a mask that
    // matches no layer. The text given for DragSpeed likewise leaves the old 0.5 in place.
    map->CameraCtrl->ReadSettings(nlohmann::json::parse(R"({"EventLayer": 8589934592, "DragSpeed": "fast"})"), reader);
    EXPECT_EQ(map->CameraCtrl->EventLayer, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(map->CameraCtrl->DragSpeed, 0.5f);
    EXPECT_TRUE(log.Contains("[MapCameraCtrl]EventLayer 8589934592 is not a layer mask"));
}

}  // namespace
