// The island conquest map on sample models: player dolls and their scale, walks by tween with
// replacement and the clear, the follow camera's zoom setting kept and given back, the pan
// bounds table, the pointer angle table, the frustum edges, taps on layer 1 and the script
// handler sets.
#include <gtest/gtest.h>

#include "actors/DollControl.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tween.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "render/HeadLookCamera.h"
#include "render/HeadLookCameraConfig.h"
#include "scenes/controllers/IsleOfConquestSceneControl.h"
#include "tests/actors/ActorsFixture.h"
#include "tests/bindings/BoundScripts.h"
#include "ui/UIManager.h"

namespace {

using qv::DollControl;
using qv::IsleOfConquestSceneControl;

// Sets up a main camera, a camera config and the island controller, and lets the tests walk dolls,
// pan, tap and point through them. The order in SetUp matters: the controller saves the zoom
// setting and the look offset when it is created, so both are given known values before that.
// Player waits for a doll's model, and Pan feeds one movement straight to the controller and
// returns what its pan callback reported, so most tests need no real touches. The zoom setting is
// static and outlives the controller.
class IslandTest : public qvtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        auto* camObj = engine::GameObject::Create("MainCam");
        camObj->SetTag("MainCamera");
        camera = camObj->AddComponent<engine::Camera>();
        // Has to be set before the controller is added below, which remembers this 42 and sets the
        // value to 0.
        qv::HeadLookCamera::Patch_DistancePect = 42;
        host = engine::GameObject::Create("Island");
        holder = host->AddComponent<qv::HeadLookCameraConfigObj>();
        // Also set before the controller exists, as this becomes its default look offset.
        holder->m_Config->m_CameraLookOffset = glm::vec3(0, 2, 0);
        ctrl = host->AddComponent<IsleOfConquestSceneControl>();
        root = engine::GameObject::Create("DollRoot");
        // Assigned before the first tick and before a doll is created, since dolls are parented to
        // it.
        ctrl->m_dollRoot = root->transform();
        Tick();
    }
    // Use it with an id that is not registered: for an existing one CreatePlayer never calls back,
    // and the wait would run out. The wait also has to end before the return, because the callback
    // writes to a local flag.
    DollControl* Player(const std::string& id, float scale = 1) {
        bool loaded = false;
        ctrl->CreatePlayer(id, "C012", scale, [&](engine::GameObject*) { loaded = true; });
        EXPECT_TRUE(TickUntil([&] { return loaded; }));
        return ctrl->FindDoll(id);
    }
    // Feeds one pan report with this movement since the last one.
    glm::vec2 Pan(glm::vec2 delta) {
        engine::PanRecognizer pan;
        pan.delta = delta;
        // A value no pan here produces, so a missing report cannot pass for a step of zero.
        glm::vec2 reported(-99);
        int id = ctrl->OnGesturePanCallback.Add([&](float x, float z) { reported = {x, z}; });
        ctrl->OnPan(pan);
        // The handler refers to the local result, so it must be gone before this method returns.
        ctrl->OnGesturePanCallback.Remove(id);
        return reported;
    }
    engine::Camera* camera = nullptr;
    engine::GameObject* host = nullptr;
    engine::GameObject* root = nullptr;
    qv::HeadLookCameraConfigObj* holder = nullptr;
    IsleOfConquestSceneControl* ctrl = nullptr;
};

TEST_F(IslandTest, CreationTakesTheZoomSettingAndDestructionGivesItBack) {
    EXPECT_EQ(IsleOfConquestSceneControl::Instance(), ctrl);
    EXPECT_EQ(qv::HeadLookCamera::Patch_DistancePect, 0);
    EXPECT_FLOAT_EQ(ctrl->SavedDistancePect(), 42);
    EXPECT_EQ(ctrl->DefaultLookOffset(), glm::vec3(0, 2, 0));
    EXPECT_TRUE(engine::GestureKit::Contains(&ctrl->TapRecognizer()));
    // Disabling takes both recognisers out of the gesture kit and enabling puts them back, so a
    // disabled map gets no touches.
    ctrl->SetEnabled(false);
    EXPECT_FALSE(engine::GestureKit::Contains(&ctrl->TapRecognizer()));
    EXPECT_FALSE(engine::GestureKit::Contains(&ctrl->PanRecognizer()));
    ctrl->SetEnabled(true);
    EXPECT_TRUE(engine::GestureKit::Contains(&ctrl->PanRecognizer()));
    engine::Object::Destroy(host);
    Tick();
    EXPECT_EQ(IsleOfConquestSceneControl::Instance(), nullptr);
    EXPECT_FLOAT_EQ(qv::HeadLookCamera::Patch_DistancePect, 42);
}

TEST_F(IslandTest, PlayersTakeTheirScaleAndAreMadeOnce) {
    DollControl* doll = Player("7", 1.25f);
    ASSERT_NE(doll, nullptr);
    // The factor is kept on the doll in percent, 1.25 becoming 125, while the transform takes it
    // as it is.
    EXPECT_EQ(doll->ModelScale, 125);
    EXPECT_EQ(doll->transform()->localScale(), glm::vec3(1.25f));
    EXPECT_EQ(doll->transform()->parent(), root->transform());
    EXPECT_TRUE(doll->IsCustomCtrlModel);
    int again = 0;
    // The whole request is ignored, its model, scale and callback alike. A caller that waits for
    // the callback of a second creation would wait forever.
    ctrl->CreatePlayer("7", "C013", 2, [&](engine::GameObject*) { ++again; });
    TickFrames(30);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(ctrl->FindDoll("7"), doll);
    EXPECT_EQ(doll->ModelName, "C012");
}

TEST_F(IslandTest, WalksReplaceEachOtherAndTheClearStopsThem) {
    DollControl* doll = Player("1");
    int first = 0, second = 0;
    // Waypoints come as a flat list of x, y, z values. While the walk lasts the model is not under
    // outside control, so that it moves with the doll.
    ctrl->MovePlayer("1", {0, 0, 4, 0, 0, 8, 1}, [&] { ++first; });
    EXPECT_TRUE(ctrl->IsWalking("1"));
    EXPECT_FALSE(doll->IsCustomCtrlModel);
    TickFrames(4, 0.025);
    // Starting a new walk drops the old one without calling its finish callback; first stays 0 to
    // the end of the test.
    ctrl->MovePlayer("1", {2, 0, 1}, [&] { ++second; });
    // Only the new walk's move and turn are left.
    EXPECT_EQ(engine::Tweens::TweensOfTarget(doll->transform()).size(), 2u);
    TickFrames(20, 0.025);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(doll->transform()->position().x, 2, 1e-4);
    EXPECT_TRUE(doll->IsCustomCtrlModel);
    EXPECT_EQ(ctrl->WalkCount(), 0u);

    // The target is 50 away, so the walk is still under way when Clear is called. Clear stops it
    // without its finish callback and removes the doll.
    ctrl->MovePlayer("1", {0, 0, 50}, [&] { ++first; });
    TickFrames(2, 0.025);
    ctrl->Clear();
    EXPECT_EQ(ctrl->WalkCount(), 0u);
    EXPECT_EQ(ctrl->FindDoll("1"), nullptr);
    TickFrames(20, 0.025);
    EXPECT_EQ(first, 0);
}

// Scripts start the first walk from the load callback: the model must walk with the doll, not
// stay where it landed because the load's end put it under outside control afterwards.
TEST_F(IslandTest, AWalkStartedOnLoadMovesTheModelWithTheDoll) {
    bool done = false;
    engine::GameObject* model = nullptr;
    // The walk starts inside the load callback, before the load has done its last step, so the
    // order of the two decides who controls the model.
    ctrl->CreatePlayer("3", "C012", 1, [&](engine::GameObject* m) {
        model = m;
        ctrl->MovePlayer("3", {2, 0, 0, 2, 0, 2}, [&] { done = true; });
    });
    ASSERT_TRUE(TickUntil([&] { return model != nullptr; }));
    DollControl* doll = ctrl->FindDoll("3");
    ASSERT_NE(doll, nullptr);
    EXPECT_FALSE(doll->IsCustomCtrlModel);
    TickFrames(4, 0.025);
    const glm::vec3 midway = doll->transform()->position();
    // Without this the next check would prove nothing: a doll that had not moved would still be
    // where its model landed.
    ASSERT_GT(midway.x, 0.1f);
    EXPECT_NEAR(glm::distance(model->transform()->position(), midway), 0, 1e-4);
    ASSERT_TRUE(TickUntil([&] { return done; }, 120));
    EXPECT_NEAR(glm::distance(model->transform()->position(), glm::vec3(2, 0, 2)), 0, 1e-3);
    EXPECT_TRUE(doll->IsCustomCtrlModel);
    // Without a walk the load still ends with the model under outside control.
    EXPECT_TRUE(Player("4")->IsCustomCtrlModel);
}

TEST_F(IslandTest, AWalkWithoutADollFinishesAndIsLogged) {
    std::vector<std::string> order;
    // Emptied so that a match below can only come from this call.
    log.Clear();
    // The finish callback looks into the log when it runs, which tells the order: it comes first
    // and inside the call, and the message follows. Scripts that wait for the walk therefore go on
    // even without a doll.
    ctrl->MovePlayer("9", {1, 0, 0}, [&] {
        order.push_back(log.Contains("【冒险岛】找不到PlayerDoll：9") ? "logged first" : "finish first");
    });
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "finish first");
    EXPECT_TRUE(log.Contains("【冒险岛】找不到PlayerDoll：9"));
    ctrl->PlayPlayerAnime(9, qv::AnimType::WIN1);
    EXPECT_TRUE(log.Contains("Can't find player Doll for id=9"));
}

TEST_F(IslandTest, PanKeepsTheFocusInsideTheBoundsAndMovesATenthAtMost) {
    // Camera at the origin facing +z: the focus point is (0, 0, 18) and the camera axes are
    // the world axes.
    struct Case {
        const char* name;
        std::vector<float> bounds;  // empty: none set
        glm::vec2 delta;
        glm::vec2 step;
    };
    // A pixel of movement gives a step of -0.008, so -100 becomes 0.8 and -250 becomes 2. With
    // bounds of 20 by 40 the caps are 2 and 4, which cut the 8 and -8 of the fourth row to 2 and
    // -4. In the fifth, the focus at x 0 lies left of the bound at 1, so the step is 1 to the
    // right although the drag asks for -0.8. The first row must stay first, while the controller
    // has no bounds yet.
    const Case cases[] = {
        {"no bounds: every step is pushed to zero", {}, {-100, -100}, {0, 0}},
        {"one pair has no extent", {5, 18}, {-100, 0}, {0, 0}},
        {"inside the bounds", {-10, 0, 10, 40}, {-100, -250}, {0.8f, 2.0f}},
        {"a tenth of the extent at most", {-10, 0, 10, 40}, {-1000, 1000}, {2, -4}},
        {"pushed back towards the bounds, within the cap", {1, 0, 21, 40}, {100, 0}, {1, 0}},
        {"empty array keeps the previous bounds", {}, {-100, 0}, {0.8f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bounds.empty()) ctrl->ComputeSceneBound(c.bounds);
        // The last row is picked out by the word "previous" in its name, because an empty bounds
        // list otherwise means that nothing is set. Renaming the row would skip this step.
        if (c.bounds.empty() && std::string(c.name).find("previous") != std::string::npos) {
            ctrl->ComputeSceneBound({-10, 0, 10, 40});
            ctrl->ComputeSceneBound({});
            EXPECT_TRUE(log.Contains("no bound points"));
        }
        // Undoes the step of the row before, so that all rows start from the same offset.
        holder->m_Config->m_CameraLookOffset = glm::vec3(0, 2, 0);
        glm::vec2 reported = Pan(c.delta);
        EXPECT_NEAR(reported.x, c.step.x, 1e-4);
        EXPECT_NEAR(reported.y, c.step.y, 1e-4);
        EXPECT_NEAR(holder->m_Config->m_CameraLookOffset.x, c.step.x, 1e-4);
        EXPECT_NEAR(holder->m_Config->m_CameraLookOffset.z, 2 * 0 + c.step.y, 1e-4);
        // Holds for the first row too: bounds that were never set must not show up as infinities.
        EXPECT_TRUE(std::isfinite(ctrl->BoundMinXMaxZ().x));
    }
    // The pair order does not matter.
    ctrl->ComputeSceneBound({10, 40, -10, 0});
    // The two corners are mixed: one joins the smallest x with the largest z, the other the
    // largest x with the smallest z.
    EXPECT_EQ(ctrl->BoundMinXMaxZ(), glm::vec3(-10, 0, 40));
    EXPECT_EQ(ctrl->BoundMaxXMinZ(), glm::vec3(10, 0, 0));
}

TEST_F(IslandTest, PanIsReportedInWorldAxesForATurnedCamera) {
    camera->transform()->SetRotation(engine::Transform::FromEuler({0, 90, 0}));  // facing +x
    // An extent of 200 allows steps of up to 20, so the 0.8 is not cut and only the change of axes
    // is tested.
    ctrl->ComputeSceneBound({-100, -100, 100, 100});
    // Dragging left moves the look point along the camera's right axis, which is world -z.
    glm::vec2 reported = Pan({-100, 0});
    EXPECT_NEAR(reported.x, 0, 1e-4);
    EXPECT_NEAR(reported.y, -0.8f, 1e-4);
}

TEST_F(IslandTest, CameraFollowTargetDropsThePan) {
    auto* cam = host->AddComponent<qv::HeadLookCamera>();
    (void)cam;
    ctrl->ComputeSceneBound({-10, 0, 10, 40});
    Pan({-100, 0});
    // Makes sure that the pan moved the offset, as the check after the follow call would otherwise
    // pass without a reset.
    EXPECT_NE(holder->m_Config->m_CameraLookOffset, glm::vec3(0, 2, 0));
    auto* target = engine::GameObject::Create("Target");
    // Following a target puts the look offset back to the (0, 2, 0) it had when the controller was
    // created.
    EXPECT_TRUE(ctrl->CameraFollowTarget(target->transform()));
    EXPECT_EQ(holder->m_Config->m_CameraLookOffset, glm::vec3(0, 2, 0));
}

TEST_F(IslandTest, PointerTurnsTowardsTheTarget) {
    engine::Camera* ui = ctrl->UiCamera();
    ASSERT_NE(ui, nullptr);
    auto* pointer = engine::GameObject::Create("Pointer");
    auto* arrow = engine::GameObject::Create("Arrow");
    // The arrow is the child that turns; the pointer itself is only moved.
    arrow->transform()->SetParent(pointer->transform(), false);
    auto* target = engine::GameObject::Create("Target");
    struct Case {
        const char* name;
        glm::vec3 at;
        float angle;
    };
    // Angles are turns about z from an arrow pointing down, counterclockwise being positive: right
    // is 90, left is -90, up is 180.
    const Case cases[] = {
        {"below the centre", {0, -5, 20}, 0},
        {"right of it", {5, 0, 20}, 90},
        {"left of it", {-5, 0, 20}, -90},
        {"above it", {0, 5, 20}, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target->transform()->SetPosition(c.at);
        ctrl->SetPointerRot(target->transform(), pointer->transform());
        const glm::quat expected = engine::Transform::FromEuler({0, 0, c.angle});
        // A quaternion and its negative are the same turn, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(arrow->transform()->rotation(), expected)), 1.0f, 1e-4);
        // Nothing on layer 5: the pointer goes to (0, 0).
        EXPECT_EQ(pointer->transform()->position(), glm::vec3(0));
    }
    // At the centre the arrow keeps its angle.
    target->transform()->SetPosition({0, 0, 20});
    // A target at the centre gives no direction. The 180 expected here is left over from the last
    // row of the table, so that row has to stay last.
    ctrl->SetPointerRot(target->transform(), pointer->transform());
    EXPECT_NEAR(std::abs(glm::dot(arrow->transform()->rotation(), engine::Transform::FromEuler({0, 0, 180}))), 1.0f,
                1e-4);
}

TEST_F(IslandTest, PointerStopsWhereItsLineMeetsTheFrame) {
    engine::Camera* ui = ctrl->UiCamera();
    ASSERT_NE(ui, nullptr);
    // The centre of the UI camera's view in world units, where the pointer's line begins and the
    // frame is placed.
    const glm::vec3 c = ui->ViewportToWorldPoint({0.5f, 0.5f, 0});
    // A frame box on layer 5 around the centre, half a unit wide.
    auto* frame = engine::GameObject::Create("Frame");
    frame->SetLayer(5);
    frame->transform()->SetPosition({c.x, c.y, 0});
    frame->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
    auto* pointer = engine::GameObject::Create("Pointer");
    engine::GameObject::Create("Arrow")->transform()->SetParent(pointer->transform(), false);
    auto* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({50, 0, 20});  // far right, off screen
    ctrl->SetPointerRot(target->transform(), pointer->transform());
    // The box is 1 wide and centred on c, so the line to the right meets its edge at c.x + 0.5 and
    // keeps its height.
    EXPECT_NEAR(pointer->transform()->position().x, c.x + 0.5f, 1e-4);
    EXPECT_NEAR(pointer->transform()->position().y, c.y, 1e-4);
}

TEST_F(IslandTest, FrustumEdges) {
    auto* node = engine::GameObject::Create("Node");
    struct Case {
        glm::vec3 viewport;  // x, y and distance
        bool inside;
    };
    // The view spans 0 to 1 in both directions; the points lie 0.001 to either side of an edge,
    // which catches a margin added to the test.
    const Case cases[] = {
        {{0.5f, 0.5f, 10}, true},  {{0.999f, 0.5f, 10}, true}, {{1.001f, 0.5f, 10}, false},
        {{0.001f, 0.999f, 10}, true}, {{0.5f, -0.001f, 10}, false},
    };
    for (const auto& c : cases) {
        // Goes the opposite way to the check, from the viewport to the world, so that the point
        // lands exactly where the row says.
        node->transform()->SetPosition(camera->ViewportToWorldPoint(c.viewport));
        EXPECT_EQ(ctrl->IsInFrustum(node->transform()), c.inside) << c.viewport.x << "," << c.viewport.y;
    }
    // Behind the camera: the mirrored point has viewport coordinates inside, but is not seen.
    node->transform()->SetPosition({0, 0, -10});
    // The x and y of the viewport are not enough here; the sign of the depth has to be tested too.
    EXPECT_FALSE(ctrl->IsInFrustum(node->transform()));
}

TEST_F(IslandTest, TapsReportTheParentOfTheFirstLayerOneHit) {
    auto* parent = engine::GameObject::Create("Fort");
    auto* child = engine::GameObject::Create("FortBox");
    child->transform()->SetParent(parent->transform(), false);
    // Set after the parenting and as a world position, so the box is 10 in front of the camera.
    child->transform()->SetPosition({0, 0, 10});
    child->AddComponent<engine::BoxCollider>()->size = glm::vec3(2);
    auto* lone = engine::GameObject::Create("Lone");
    lone->transform()->SetPosition({0, 0, 5});
    // This box is nearer, 5 against 10, but on layer 3, so the tap has to look past it to FortBox.
    lone->SetLayer(3);
    lone->AddComponent<engine::BoxCollider>()->size = glm::vec3(2);
    std::vector<engine::GameObject*> got;
    ctrl->OnGestureTapCallback.Add([&](engine::GameObject* o) { got.push_back(o); });
    // A real tap at the screen centre.
    engine::Input::BeginTouch(1, {667, 375});
    Tick();
    engine::Input::EndTouch(1, {667, 375});
    Tick();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], parent);
    // The parentless box counts once it is on layer 0: nothing then.
    lone->SetLayer(0);
    got.clear();
    engine::Input::BeginTouch(1, {667, 375});
    Tick();
    engine::Input::EndTouch(1, {667, 375});
    Tick();
    // The nearest hit is now the box without a parent. The handlers are still called, with null,
    // so they must expect that.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], nullptr);
}

TEST_F(IslandTest, HandlerSetsAreAllCleared) {
    int taps = 0, pans = 0;
    // A set may leave out handlers by passing null. The sets add up instead of replacing each
    // other: both count the one tap, while only the first has a pan handler.
    ASSERT_TRUE(IsleOfConquestSceneControl::Lua_RegisterGestureEventHandlers(
        [&](engine::GameObject*) { ++taps; }, [&](float, float) { ++pans; }, nullptr));
    ASSERT_TRUE(IsleOfConquestSceneControl::Lua_RegisterGestureEventHandlers([&](engine::GameObject*) { ++taps; },
                                                                            nullptr, nullptr));
    engine::TapRecognizer tap;
    // Called without a collider in the scene: handlers are told of a tap even when it hits
    // nothing.
    ctrl->OnTap(tap);
    EXPECT_EQ(taps, 2);
    Pan({1, 1});
    EXPECT_EQ(pans, 1);
    IsleOfConquestSceneControl::Lua_ClearGestureEventHandlers();
    EXPECT_EQ(IsleOfConquestSceneControl::RegisteredHandlerSets(), 0u);
    ctrl->OnTap(tap);
    Pan({1, 1});
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(pans, 1);
}

TEST_F(IslandTest, ScriptsReachTheMapAndGetErrorsWithoutIt) {
    // Declared before the map is destroyed and closed after it, so the scripts can be asked how
    // the calls behave once the map is gone.
    qvtest::BoundScripts scripts;
    scripts.Open();
    Player("3");
    ASSERT_TRUE(scripts.Run(R"(
        local isle = IsleOfConquestSceneControl.Instance
        assert(isle ~= nil)
        IsleOfConquestSceneControl.Lua_InitSceneBound({-10, 0, 10, 40})
        local ok, err = pcall(IsleOfConquestSceneControl.Lua_InitSceneBound, {1, 2, 3})
        assert(not ok and tostring(err):find("unpaired"), tostring(err))
        assert(IsleOfConquestSceneControl.Lua_GetRandomHeight() == 0)
        isle.RandomHeightList = {4.5}
        assert(IsleOfConquestSceneControl.Lua_GetRandomHeight() == 4.5)
        finished = 0
        isle:MovePlayer("3", {1, 0, 0}, function() finished = finished + 1 end)
        frames = 0
        isle.UpdateFun = function() frames = frames + 1 end
    )"));
    // These are the bounds of the first call from the script. The call with three numbers raised
    // an error and left them alone.
    EXPECT_EQ(ctrl->BoundMaxXMinZ(), glm::vec3(10, 0, 0));
    // Ten frames of 0.025 s are enough for the walk of one unit, and UpdateFun runs once in each.
    // The counters are script globals, because the next chunk has to read them.
    TickFrames(10, 0.025);
    ASSERT_TRUE(scripts.Run(R"(
        assert(finished == 1, finished)
        assert(frames == 10, frames)
        IsleOfConquestSceneControl.Instance.UpdateFun = nil
    )"));
    // From here on Instance is nil in the scripts. Calls that need the map raise an error they can
    // catch with pcall, but clearing the gesture handlers still works, so a script may clean up
    // after the map has gone.
    engine::Object::Destroy(host);
    Tick();
    ASSERT_TRUE(scripts.Run(R"(
        assert(IsleOfConquestSceneControl.Instance == nil)
        local ok, err = pcall(IsleOfConquestSceneControl.Lua_InitSceneBound, {1, 2})
        assert(not ok and tostring(err):find("no island map controller"), tostring(err))
        ok, err = pcall(IsleOfConquestSceneControl.Lua_GetRandomHeight)
        assert(not ok and tostring(err):find("no island map controller"), tostring(err))
        ok, err = pcall(IsleOfConquestSceneControl.Lua_RegisterGestureEventHandlers, function() end)
        assert(not ok, "registering needs the map")
        IsleOfConquestSceneControl.Lua_ClearGestureEventHandlers()
    )"));
    scripts.Close();
}

}  // namespace
