// An adventure level on a baked box ground with the sample models and the camera module: the
// camera set-up and follow with its end markers, the reset, drags and delayed calls; nodes
// with their stops, events, deaths and random walks; the own player and pet.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/DollControl.h"
#include "actors/VantaActorCtrl.h"
#include "bindings/Bindings.h"
#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/lua/ScriptLoader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "frame/DelayLuaFun.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "frame/LuaManager.h"
#include "render/CameraModule.h"
#include "render/RenderSetup.h"
#include "render/SubCamera.h"
#include "render/UI_SwitchScreen_Update.h"
#include "resources/ResourcesSetup.h"
#include "scenes/controllers/AdventureLevelCtrl.h"
#include "scenes/controllers/NodeRange.h"
#include "tests/actors/ActorsFixture.h"
#include "tests/bindings/BoundScripts.h"

namespace {

using qv::AdventureLevelCtrl;
using qv::DollControl;
using qv::PlayerMoveController;

// Compares component by component, so a failure names the axis that is off. The checks are EXPECT,
// not ASSERT, and the test goes on after a miss. Callers pass a wider eps where the position or
// facing comes from a walking object rather than from plain arithmetic.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Fixture with one level controller on walkable ground, beside the real game manager and its
// camera module. SetUp builds ground, camera, managers and then the level, in that order. The two
// helpers create the own player and numbered nodes, and step frames until the models, which load
// over time, have arrived, so a test can use the returned mover at once.
class AdventureLevelTest : public qvtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        // The ground stays inactive while the floor and the surface are added, so that the surface
        // is enabled only when there is already something to bake.
        ground->SetActive(false);
        engine::GameObject* box = engine::GameObject::Create("Floor");
        box->transform()->SetParent(ground->transform(), false);
        // The box is 1 high and centred at -0.5, which puts its top at y = 0. With 60 on a side,
        // the walkable ground runs from -30 to 30 in x and z.
        box->transform()->SetPosition(glm::vec3(0, -0.5f, 0));
        box->AddComponent<engine::BoxCollider>()->size = glm::vec3(60, 1, 60);
        ground->AddComponent<engine::NavMeshSurface>();
        ground->SetActive(true);
        // Baked: the floor's collider would only add enter notices of its own.
        box->GetComponent<engine::BoxCollider>()->SetEnabled(false);

        auto* camObj = engine::GameObject::Create("MainCam");
        camObj->SetTag("MainCamera");
        camera = camObj->AddComponent<engine::Camera>();
        // The game manager's pool and camera modules are the real ones.
        qv::RegisterResourcesWithFrame();
        // Both registrations come before the game manager is added, since its modules are looked
        // up right after that and must be found.
        qv::RegisterRenderWithFrame();
        game = qv::AppFacade::Instance().AddManager<qv::GameManager>(qv::ManagerName::Game);
        ASSERT_NE(game, nullptr);
        module = qv::CameraModule::FromGameManager();
        ASSERT_NE(module, nullptr);

        host = engine::GameObject::Create("Level");
        playerRoot = engine::GameObject::Create("PlayerRoot");
        eventRoot = engine::GameObject::Create("EventRoot");
        level = host->AddComponent<AdventureLevelCtrl>();
        // The two roots must be set before a test creates anything: nodes, for one, are parented
        // under EventRoot.
        level->PlayerRoot = playerRoot;
        level->EventRoot = eventRoot;
        Tick();
    }
    // The dolls give their models back while the game manager's pools still exist.
    void TearDown() override {
        qv::DelayLuaFun::ClearTime();
        // The level goes first, before the dolls are released. A doll that outlived it, even on an
        // inactive object, is still found by the search below because of its true argument. The
        // tick then lets pending destruction finish.
        if (engine::Ref<engine::GameObject>(host)) engine::Object::DestroyImmediate(host);
        for (DollControl* d : engine::GameObject::FindObjectsOfType<DollControl>(true)) d->Release();
        Tick();
        ActorsTest::TearDown();
    }
    // Creates the player with id 5 and waits for PlayerModelObj to be set. The wait looks at
    // nothing else, so a test that creates the player a second time must clear PlayerModelObj
    // first, or the old model ends the wait at once.
    PlayerMoveController* OwnPlayer(glm::vec3 at = glm::vec3(0), const std::string& model = "C012") {
        level->CreateOwnPlayer(model, 100, 5, "", at, 0, 0, false);
        EXPECT_TRUE(TickUntil([&] { return level->PlayerModelObj.get() != nullptr; }));
        return level->OwnMover();
    }
    // Loads node n at a fresh anchor object and waits for the load callback rather than for a
    // field, so loading the same number again also waits for the new model. With agent false the
    // node gets no navigation and cannot walk.
    PlayerMoveController* Node(int n, glm::vec3 at, bool agent = true, const std::string& model = "C014") {
        auto* anchor = engine::GameObject::Create("Anchor_" + std::to_string(n));
        anchor->transform()->SetPosition(at);
        bool loaded = false;
        level->LoadNode(model, 100, anchor, n, 0, agent, [&](int, engine::GameObject*, engine::GameObject*) {
            loaded = true;
        });
        EXPECT_TRUE(TickUntil([&] { return loaded; }));
        return level->NodeMover(n);
    }
    // Plain pointers that do not turn null when their object is destroyed, unlike engine::Ref. A
    // test that destroys one of these objects has to clear the pointer itself, as one below does
    // with module.
    engine::Camera* camera = nullptr;
    qv::GameManager* game = nullptr;
    qv::CameraModule* module = nullptr;
    engine::GameObject* host = nullptr;
    engine::GameObject* playerRoot = nullptr;
    engine::GameObject* eventRoot = nullptr;
    AdventureLevelCtrl* level = nullptr;
};

// ---- the frame ----

TEST_F(AdventureLevelTest, ResetCameraPosPlacesTheModuleCamera) {
    level->InitLevel();
    EXPECT_EQ(level->CameraModuleRef(), module);
    const glm::vec3 player(10, 1, 4);
    level->ResetCameraPos(player);
    // The offset is subtracted from the player's position: (10, 1, 4) minus (-2, -5.1, 17.88)
    // gives (12, 6.1, -13.88), so the camera stands to the side, above and well in front of the
    // player along -z.
    ExpectNear(level->m_CameraOriginPos, player - glm::vec3(-2, -5.1f, 17.88f));
    ExpectNear(module->Pos(), level->m_CameraOriginPos);
    ExpectNear(camera->transform()->position(), level->m_CameraOriginPos);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    // Its absolute value is compared to accept both.
    EXPECT_NEAR(std::abs(glm::dot(module->Rot(), engine::Transform::FromEuler({10, 0, 0}))), 1.0f, 1e-5);
    // The reset also puts the follow offset back to the configured one. A test that wants another
    // follow offset has to set it after the reset.
    ExpectNear(level->m_CameraAndPlayerOffset, level->m_CameraPosOffset);
    // The switch captures the interface camera and the module's camera.
    auto* sw = qv::UI_SwitchScreen_Update::Instance();
    EXPECT_EQ(sw->cameras().size(), 2u);
}

// The level finds the module again on each use: once "GameManager" is gone it writes nothing.
TEST_F(AdventureLevelTest, TheLevelFindsNoModuleOnceTheGameManagerIsGone) {
    level->InitLevel();
    ASSERT_EQ(level->CameraModuleRef(), module);
    level->ResetCameraPos(glm::vec3(10, 1, 4));
    const glm::vec3 placed = camera->transform()->position();
    // Destroyed at once rather than at the end of the frame, so the next lookup already fails. The
    // fixture's own module pointer would dangle and is cleared with it.
    engine::Object::DestroyImmediate(game->gameObject());
    module = nullptr;
    EXPECT_EQ(level->CameraModuleRef(), nullptr);
    EXPECT_EQ(level->GetSubCamera(), nullptr);
    // Without a module the call must return quietly: the scene camera stays where the first reset
    // put it, and the position read from the level falls back to zero.
    level->ResetCameraPos(glm::vec3(-3, 0, 2));
    ExpectNear(camera->transform()->position(), placed);
    ExpectNear(level->GetCameraPos(), glm::vec3(0));
}

// Both set-up calls may be repeated by scripts, so the second one must change nothing: one layer
// name, one sub camera, and the same pointer as before.
TEST_F(AdventureLevelTest, TheSubCameraIsMadeOnceAndLayerNamesOnce) {
    level->AddCameraLayerNames("Character");
    level->AddCameraLayerNames("Character");
    EXPECT_EQ(level->m_CameraLayerNames.size(), 1u);
    level->SetUseSubCamera(true);
    qv::SubCamera* sub = level->SubCameraCtrl();
    ASSERT_NE(sub, nullptr);
    level->SetUseSubCamera(true);
    EXPECT_EQ(level->SubCameraCtrl(), sub);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<qv::SubCamera>().size(), 1u);
    // Clearing depth alone keeps the colours already drawn, so the sub camera's picture lies on
    // top of the main camera's.
    EXPECT_EQ(sub->Sub_Camera()->clearFlags, engine::CameraClearFlags::Depth);
    EXPECT_EQ(level->GetSubCamera(), sub->Sub_Camera());
    level->ResetCameraPos({0, 0, 0});
    // With the player at the origin the position is just the negated offset, (2, 5.1, -17.88).
    ExpectNear(level->GetCameraPos(), glm::vec3(2, 5.1f, -17.88f));
}

// The clamp takes a candidate position and returns the one to use. While a marker is in view, the
// first candidate that saw it is remembered and returned; once it is out of view, the candidate
// passes through and the memory goes back to zero.
TEST_F(AdventureLevelTest, AnEndMarkerHoldsTheCameraUntilItLeavesTheView) {
    // Camera at the origin facing +z, 1334 x 750: about 45.7 degrees to each side.
    auto* left = engine::GameObject::Create("LeftEnd");
    left->transform()->SetPosition({-30, 0, 20});
    level->SetCameraPosLeftLimitObj(left);
    struct Step {
        float x;
        glm::vec3 expected;
        glm::vec3 heldLeft;
    };
    // The order of the rows matters, since each builds on the position held by the one before. At
    // x = -10 the marker is 20 to the left and 20 ahead, exactly 45 degrees and so just inside the
    // edge, and the held -15 is still returned.
    const Step steps[] = {
        {0, {0, 0, 0}, {0, 0, 0}},          // 56 degrees off: not in view
        {-15, {-15, 0, 0}, {-15, 0, 0}},    // 37 degrees: held from here
        {-22, {-15, 0, 0}, {-15, 0, 0}},    // still in view: the held position
        {-10, {-15, 0, 0}, {-15, 0, 0}},
        {-5, {-5, 0, 0}, {0, 0, 0}},        // 53 degrees: out of view, released
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.x);
        ExpectNear(level->ClampCameraPos({s.x, 0, 0}), s.expected);
        ExpectNear(level->LastOkCameraPosLeft(), s.heldLeft);
        ExpectNear(level->LastOkCameraPosRight(), glm::vec3(0));
    }
    // The right marker the same way; a marker at the candidate itself counts as in view.
    auto* right = engine::GameObject::Create("RightEnd");
    // From x = 40 the left marker is 70 to the side and 20 ahead, about 74 degrees off, so it no
    // longer takes part and the right marker is tested alone.
    right->transform()->SetPosition({40, 0, 0});
    level->SetCameraPosRightLimitObj(right);
    ExpectNear(level->ClampCameraPos({40, 0, 0}), {40, 0, 0});
    ExpectNear(level->LastOkCameraPosRight(), {40, 0, 0});
    ExpectNear(level->ClampCameraPos({40, 0, 0}), {40, 0, 0});
    // Straight beside the candidate it is out of view again.
    ExpectNear(level->ClampCameraPos({41, 0, 0}), {41, 0, 0});
    // At x = 41 the marker lies 1 to the left and 0 ahead, which is 90 degrees off. The hold is
    // released, otherwise the result would have stayed at 40.
    ExpectNear(level->LastOkCameraPosRight(), glm::vec3(0));
}

TEST_F(AdventureLevelTest, TheCameraFollowsThePlayerSidewaysAtAFixedDepth) {
    level->InitLevel();
    PlayerMoveController* own = OwnPlayer({0, 0, 0});
    level->ResetCameraPos({0, 0, 0});
    // The depth is taken from the reset, -17.88 here, and the follow is expected to keep it
    // however far the player walks in z.
    const float depth = level->m_CameraOriginPos.z;
    own->transform()->SetPosition({3, 0, 5});
    // The 100 in z is there to show that it is ignored: x and y follow as player minus offset, x -
    // 1 and y + 2, while z stays at the fixed depth. It is set after the reset, which would
    // overwrite it.
    level->m_CameraAndPlayerOffset = {1, -2, 100};
    Tick();
    // The player's position is read back after the tick instead of being assumed as (3, 0, 5),
    // because the walker may correct it on the ground.
    ExpectNear(module->Pos(), glm::vec3(own->transform()->position().x - 1, own->transform()->position().y + 2, depth),
               1e-3f);
    // With the update off the camera must stay put although the player jumps 5 to the side.
    level->SetUpdateCameraPosState(false);
    own->transform()->SetPosition({8, 0, 5});
    const glm::vec3 before = module->Pos();
    Tick();
    ExpectNear(module->Pos(), before);
}

TEST_F(AdventureLevelTest, ResetAllReleasesMoversTimersAndRecognisersAndKeepsTheRest) {
    level->InitLevel();
    int calls = 0;
    level->SetTapCallbackFunc([&](engine::GameObject*) { ++calls; });
    OwnPlayer();
    level->CreatePet("C013", 100, 3, {0, 0, 0}, false);
    Node(1, {5, 0, 5});
    int delayed = 0;
    level->DelayCallLuaFunction(0.5f, [&] { ++delayed; });
    // A null function is dropped without making a timer, which is why the count below is 1 after
    // two calls.
    level->DelayCallLuaFunction(0.5f, nullptr);
    EXPECT_EQ(level->LevelTimerCount(), 1u);
    EXPECT_TRUE(level->HasTouchRecognizers());
    // A weak reference, taken before the reset: it reads null once the object is really destroyed,
    // which the emptied mover slot alone would not prove.
    engine::Ref<engine::GameObject> ownObj = level->OwnMover()->gameObject();
    level->ResetAll();
    Tick();
    EXPECT_EQ(level->OwnMover(), nullptr);
    EXPECT_EQ(level->PetMover(), nullptr);
    EXPECT_EQ(level->NodeCount(), 0u);
    EXPECT_EQ(level->DollCount(), 0u);
    EXPECT_EQ(level->LevelTimerCount(), 0u);
    EXPECT_FALSE(level->HasTouchRecognizers());
    EXPECT_EQ(ownObj.get(), nullptr);
    // A timer could be gone from the count and still fire, so further frames are run before the
    // call counter is checked.
    TickFrames(40);
    EXPECT_EQ(delayed, 0);
    // The camera set-up stays; the touches come back with the next enabling.
    EXPECT_EQ(level->CameraModuleRef(), module);
    // ResetAll drops the recognisers and does not make them again. Switching the component off and
    // on does, and the new tap recogniser must also be registered with the gesture kit.
    level->SetEnabled(false);
    level->SetEnabled(true);
    EXPECT_TRUE(level->HasTouchRecognizers());
    EXPECT_TRUE(engine::GestureKit::Contains(level->TapRecognizer()));
}

TEST_F(AdventureLevelTest, DelayedCallsRunOnScaledTime) {
    int ran = 0;
    level->DelayCallLuaFunction(0.3f, [&] { ++ran; });
    // It runs in the first tick that finds the delay passed.
    Tick(0.2);
    // The two ticks add up to 0.4 s, past the 0.3 s delay, yet nothing has run. The call comes
    // with the next tick, however short, so a delayed call can be one frame late.
    Tick(0.2);
    EXPECT_EQ(ran, 0);
    Tick(0.01);
    EXPECT_EQ(ran, 1);
    TickFrames(10);
    EXPECT_EQ(ran, 1);
}

TEST_F(AdventureLevelTest, ATouchBecomesADragBeyondTheThreshold) {
    Tick(0.3);  // past the click debounce of the session's start
    std::vector<glm::vec2> starts;
    level->SetPanLeftCallbackFunc([&](glm::vec2 p) { starts.push_back(p); });
    // The first value is the drag threshold for the followed touch, the second goes to the pan
    // recogniser as its minimum distance. With 4, the move from 100 to 103 is still a tap and the
    // one to 110 is a drag.
    level->SetPanCheckMoveValue(4, 0.5f);
    EXPECT_FLOAT_EQ(level->PanRecognizer()->minDistanceCm, 0.5f);
    engine::Input::BeginTouch(1, {100, 100});
    Tick();
    engine::Input::MoveTouch(1, {103, 100});
    Tick();
    EXPECT_FALSE(level->Dragging());
    engine::Input::MoveTouch(1, {110, 100});
    Tick();
    EXPECT_TRUE(level->Dragging());
    engine::Input::MoveTouch(1, {120, 100});
    Tick();
    // One call for each of the two frames that dragged, at 110 and at 120. Both carry the point
    // where the touch began, not where it is now.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], glm::vec2(100, 100));
    EXPECT_EQ(starts[1], glm::vec2(100, 100));
    engine::Input::EndTouch(1, {120, 100});
    Tick();
    EXPECT_FALSE(level->Dragging());
    // While the click debounce runs, touches are not followed.
    qv::DelayLuaFun::SetNow();
    // This touch moves 100, far beyond the threshold, so the running debounce is the one reason
    // left for it not to become a drag.
    engine::Input::BeginTouch(2, {100, 100});
    Tick();
    engine::Input::MoveTouch(2, {200, 100});
    Tick();
    EXPECT_FALSE(level->Dragging());
    engine::Input::EndTouch(2, {200, 100});
    Tick();
    EXPECT_EQ(starts.size(), 2u);
}

TEST_F(AdventureLevelTest, TapsReportEveryHitNearestFirstAfterTheThrottle) {
    Tick(0.3);  // past the click debounce of the session's start
    // The boxes are made in the order 3, 1, 2 but stand at z = 15, 5 and 10, so an expected order
    // of 1, 2, 3 can come from sorting by distance alone and not from creation.
    for (int i : {3, 1, 2}) {
        auto* box = engine::GameObject::Create("Box_" + std::to_string(i));
        box->transform()->SetPosition({0, 0, 5.0f * static_cast<float>(i)});
        box->AddComponent<engine::BoxCollider>()->size = glm::vec3(1);
    }
    std::vector<std::string> tapped;
    level->SetTapCallbackFunc([&](engine::GameObject* o) { tapped.push_back(o->name()); });
    const glm::vec2 centre(engine::Screen::width / 2.0f, engine::Screen::height / 2.0f);
    // Press and release fall in separate frames at the screen centre, so the ray from the camera
    // at the origin goes straight along +z through all the boxes.
    auto tap = [&] {
        engine::Input::BeginTouch(1, centre);
        Tick();
        engine::Input::EndTouch(1, centre);
        Tick();
    };
    tap();
    EXPECT_EQ(tapped, (std::vector<std::string>{"Box_1", "Box_2", "Box_3"}));
    EXPECT_EQ(level->TapHits().size(), 3u);
    // Within the debounce: nothing, and the dropped tap does not restart it.
    tap();
    EXPECT_EQ(tapped.size(), 3u);
    Tick(0.25);
    // With clicks off the tap is dropped but still stamps the throttle.
    level->CanClick = false;
    tap();
    level->CanClick = true;
    // Clicks are allowed again, but this tap comes right after the dropped one and finds its fresh
    // stamp. The count stays at 3 until another 0.25 s have passed.
    tap();
    EXPECT_EQ(tapped.size(), 3u);
    Tick(0.25);
    tap();
    EXPECT_EQ(tapped.size(), 6u);
}

TEST_F(AdventureLevelTest, SwitchScreenCallsReachTheDisplay) {
    level->SetSwitchScreenParam(16, 720);
    level->SetSwitchScreenPrefabName("A", "B");
    auto* sw = qv::UI_SwitchScreen_Update::Instance();
    EXPECT_EQ(sw->depthBuffer(), 16);
    EXPECT_EQ(sw->textureHeight(), 720);
    int finished = 0;
    level->DoSwitchScreen(0, 0.1f, true, [&] { ++finished; });
    EXPECT_TRUE(TickUntil([&] { return finished > 0; }, 120));
    // The display could report its end again on a later frame. The extra frames make sure the
    // callback came once.
    TickFrames(10);
    EXPECT_EQ(finished, 1);
    level->ReleaseSwitchScreen();
}

// ---- nodes ----

TEST_F(AdventureLevelTest, LoadingANodeTwiceLeavesOne) {
    // The second load under number 4 must replace the first: one mover, one doll, and the first
    // object destroyed rather than left standing under EventRoot.
    PlayerMoveController* first = Node(4, {5, 0, 5});
    ASSERT_NE(first, nullptr);
    engine::Ref<engine::GameObject> firstObj = first->gameObject();
    EXPECT_EQ(firstObj->name(), "Node_4_doll");
    EXPECT_EQ(first->StopDistance(), 1.5f);
    EXPECT_EQ(first->PlayerID, 4);
    EXPECT_EQ(first->transform()->parent(), eventRoot->transform());
    ExpectNear(first->transform()->position(), {5, 0, 5}, 1e-3f);
    PlayerMoveController* second = Node(4, {6, 0, 6});
    Tick();
    EXPECT_EQ(level->NodeCount(), 1u);
    EXPECT_EQ(level->DollCount(), 1u);
    EXPECT_EQ(firstObj.get(), nullptr);
    EXPECT_EQ(level->GetNodeObj(4), second->gameObject());
    EXPECT_NE(level->GetNodeModelObj(4), nullptr);
    EXPECT_NE(level->GetNodeActorCtrl(4), nullptr);
}

// Both walk requests have to fail quietly: GotoTarget returns false, and the random walk leaves
// the node standing without an error.
TEST_F(AdventureLevelTest, ANodeWithoutAnAgentNeitherWalksNorWanders) {
    PlayerMoveController* node = Node(2, {5, 0, 5}, false);
    bool arrived = true;
    EXPECT_FALSE(node->GotoTarget({10, 0, 10}, false, arrived));
    level->LetNpcRandomWalk(2, {5, 0, 5}, 4);
    Tick();
    EXPECT_FALSE(node->IsAutoMoving());
}

// The stop handler draws from 0..19 and plays IDLE2 for 0 to 9, so in half of the cases. The test
// picks one seed for each outcome instead of relying on chance.
TEST_F(AdventureLevelTest, AnIdleStopPlaysTheSecondIdleOnEveryOtherDraw) {
    PlayerMoveController* node = Node(1, {5, 0, 5});
    qv::VantaActorCtrl* actor = level->GetNodeActorCtrl(1);
    ASSERT_NE(actor, nullptr);
    // Seeds whose first draw from 0..19 is at most 9, and above 9.
    int low = -1, high = -1;
    for (int seed = 1; seed < 200 && (low < 0 || high < 0); ++seed) {
        engine::Random::InitState(static_cast<unsigned>(seed));
        (engine::Random::Range(0, 20) <= 9 ? low : high) = seed;
    }
    ASSERT_GE(low, 0);
    ASSERT_GE(high, 0);
    for (auto [seed, second] : {std::pair{low, true}, std::pair{high, false}}) {
        actor->StopAnim();
        // Seeding directly before the handler makes its draw the one probed above. If the handler
        // took another random number first, the chosen seeds would no longer fit and this test
        // would fail.
        engine::Random::InitState(static_cast<unsigned>(seed));
        ASSERT_TRUE(node->StopMoveFunc);
        node->StopMoveFunc(node, glm::vec3(0), nullptr);
        EXPECT_EQ(actor->IsPlayingAnim(qv::AnimType::IDLE2), second) << seed;
        EXPECT_TRUE(actor->IsPlayingAnim(qv::AnimType::IDLE));
    }
    // Stopping the node also takes its stop handler away, so a later stop no longer starts an idle
    // from here.
    level->LetNodeStopMove(1);
    EXPECT_FALSE(node->StopMoveFunc);
}

TEST_F(AdventureLevelTest, TheEnterCallbackHasThreeSources) {
    std::vector<std::string> entered;
    level->SetEventRangeFunc([&](engine::GameObject* o) { entered.push_back(o->name()); }, nullptr, nullptr);
    PlayerMoveController* own = OwnPlayer({0, 0, 0});
    // 1. The player walks into a range of the level.
    auto* rangeRoot = engine::GameObject::Create("EventRootNode");
    auto* range = engine::GameObject::Create("Range_7");
    range->transform()->SetParent(rangeRoot->transform(), false);
    range->transform()->SetPosition({0, 0, 6});
    // The range lies at z = 6 on the straight way from 0 to 12, so the player must cross it before
    // arriving.
    range->AddComponent<qv::NodeRange>()->SetRangeLength(2, 0, 0);
    bool arrived = false;
    ASSERT_TRUE(own->GotoTarget({0, 0, 12}, false, arrived));
    ASSERT_TRUE(TickUntil([&] { return !entered.empty(); }, 120));
    EXPECT_EQ(entered[0], "Range_7");
    // The player is left to finish its walk, so that the monster in the next part has a target
    // that stands still.
    ASSERT_TRUE(TickUntil([&] { return !own->IsAutoMoving(); }, 240));
    // 2. A monster reaches the player after its event was started.
    entered.clear();
    PlayerMoveController* monster = Node(3, {8, 0, 8}, true, "C013");
    // Arms the event first; the walk that follows then reports its arrival through the same enter
    // callback. The name reported is that of the node's "Collider" object, not of the node.
    level->LetNodeStartMonsterEvent(3);
    bool reached = false;
    ASSERT_TRUE(level->NodeMonsterMoveToPlayer(3, reached));
    EXPECT_FALSE(reached);
    ASSERT_TRUE(TickUntil([&] { return !entered.empty(); }, 240));
    EXPECT_EQ(entered[0], "Collider");
    EXPECT_FALSE(monster->IsAutoMoving());
    // 3. The scripts start it.
    entered.clear();
    // No frame passes between the call and the check: started by script, the callback runs inside
    // the call.
    level->CallNodeStartMonsterEvent(3);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0], "Collider");
    // No node there: logged, nothing.
    EXPECT_FALSE(level->NodeMonsterMoveToPlayer(8, reached));
    EXPECT_TRUE(log.Contains("NodeMonsterMoveToPlayer can't find 8"));
}

TEST_F(AdventureLevelTest, NodeDeathWithAndWithoutBox) {
    for (bool box : {false, true}) {
        SCOPED_TRACE(box);
        Node(6, {5, 0, 5}, true, "C013");
        engine::Ref<engine::GameObject> obj = level->GetNodeObj(6);
        int died = -1;
        // The callback gets the node number before NodeDie returns, and the node is already
        // unregistered by then. The RemoveNode below therefore meets a number that is gone and
        // must put up with it.
        level->NodeDie(6, box, [&](int n) { died = n; });
        EXPECT_EQ(died, 6);
        EXPECT_EQ(level->GetNodeObj(6), nullptr);
        level->RemoveNode(6);
        Tick();
        EXPECT_EQ(obj.get(), nullptr);
        EXPECT_EQ(level->DollCount(), 0u);
    }
    // Without a callback, nothing else is needed.
    Node(6, {5, 0, 5}, true, "C013");
    level->NodeDie(6, false, nullptr);
    EXPECT_EQ(level->NodeCount(), 0u);
}

// A script-side event hook collects what the level reports, while the C++ side checks the
// destinations given to the agent. Both views have to agree on the range.
TEST_F(AdventureLevelTest, RandomWalksStayInRangeAndAreReported) {
    auto scripts = std::make_shared<engine::lua::MemoryScriptSource>();
    scripts->Add("Main.lua", R"(
        walks = {}
        EventManager = {OnGlobalEvent = function(name, node, pos)
            walks[#walks + 1] = {name = name, node = node, x = pos.x, z = pos.z}
        end}
        function Main() end
    )");
    // The script source has to be in place before InitStart, which starts the manager on Main.lua.
    qv::LuaLoader::SetScriptSource(scripts);
    qv::RegisterBindings();
    auto* lua = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
    ASSERT_NE(lua, nullptr);
    lua->InitStart();
    // Set again on the running state, so the list is empty and the recording hook in place when
    // the walks begin.
    ASSERT_TRUE(lua->LuaVM()->DoString(R"(
        walks = {}
        EventManager = {OnGlobalEvent = function(name, node, pos)
            walks[#walks + 1] = {name = name, node = node, x = pos.x, z = pos.z}
        end}
    )"));
    const glm::vec3 centre(10, 0, 10);
    // Standing off the centre: points within 2 of it, farther than 2 from the node, exist.
    PlayerMoveController* node = Node(9, centre + glm::vec3(2.5f, 0, 0));
    engine::Random::InitState(7);
    for (int walk = 0; walk < 8; ++walk) {
        const glm::vec3 from = node->transform()->position();
        // The range of 4 is the full width, so targets lie within 2 of the centre. The destination
        // is read straight after the call, before the node has moved, and must be more than 2 from
        // where it stands.
        level->LetNpcRandomWalk(9, centre, 4);
        engine::NavMeshAgent* agent = node->NavAgent();
        ASSERT_NE(agent, nullptr);
        const glm::vec3 to = agent->destination();
        EXPECT_LT(glm::distance(glm::vec2(to.x, to.z), glm::vec2(centre.x, centre.z)), 2.0f + 1e-3f);
        EXPECT_GT(glm::distance(to, from), 2.0f);
        TickFrames(30);
    }
    auto walks = lua->LuaVM()->GetTable("walks");
    // One report for each of the eight walks. The script check compares squared distances: 2
    // squared is 4, with 0.01 left for rounding.
    EXPECT_EQ(walks.Length(), 8u);
    ASSERT_TRUE(lua->LuaVM()->DoString(R"(
        for _, w in ipairs(walks) do
            assert(w.name == "AdventureNpcRandomWalkTargetPos" and w.node == 9)
            assert((w.x - 10) ^ 2 + (w.z - 10) ^ 2 < 4.01)
        end
    )"));
}

TEST_F(AdventureLevelTest, NodesAndThePlayerFaceEachOther) {
    PlayerMoveController* own = OwnPlayer({0, 0, 0});
    PlayerMoveController* node = Node(1, {6, 0, 6});
    level->LetNpcFaceToPlayer(1);
    const glm::vec3 f = node->transform()->forward();
    // From (6, 0, 6) to the player at the origin the facing is about (-0.71, 0, -0.71). The full
    // direction can be compared because both stand at the same height.
    ExpectNear(f, glm::normalize(own->transform()->position() - node->transform()->position()), 1e-3f);
    level->LetPlayerFaceToNpc(1);
    ExpectNear(own->transform()->forward(),
               glm::normalize(node->transform()->position() - own->transform()->position()), 1e-3f);
}

TEST_F(AdventureLevelTest, ShowStatesOfNodes) {
    Node(1, {3, 0, 3});
    Node(3, {6, 0, 6});
    // The second argument is the node left out: node 1 is hidden and node 3 stays. The models are
    // switched, not the node objects.
    level->SetAllNodeObjShowState(false, 3);
    EXPECT_FALSE(level->GetNodeModelObj(1)->activeSelf());
    EXPECT_TRUE(level->GetNodeModelObj(3)->activeSelf());
    level->SetNodeShowState(1, true);
    EXPECT_TRUE(level->GetNodeModelObj(1)->activeSelf());
}

// ---- own player and pet ----

TEST_F(AdventureLevelTest, RecreatingThePlayerLoadsTheNewModel) {
    PlayerMoveController* first = OwnPlayer({0, 0, 0}, "C012");
    engine::Ref<engine::GameObject> firstObj = first->gameObject();
    EXPECT_TRUE(first->IsOwnPlayer());
    EXPECT_TRUE(first->IsJoyStickMode);
    EXPECT_EQ(first->PlayerID, 5);
    EXPECT_FLOAT_EQ(first->StopDistance(), 1);
    // Cleared by hand, or the helper's wait would end on the first player's model.
    level->PlayerModelObj = nullptr;
    PlayerMoveController* second = OwnPlayer({1, 0, 0}, "C013");
    Tick();
    EXPECT_EQ(firstObj.get(), nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->PlayerDoll()->ModelName, "C013");
    EXPECT_EQ(level->DollCount(), 1u);
    EXPECT_EQ(level->PlayerMoveObj.get(), second->gameObject());
    EXPECT_EQ(level->GetOwnActorCtrl(), second->PlayerDoll()->ActorCtrl());

    level->CreatePet("C012", 100, 7, {1, 0, 0}, false);
    engine::Ref<engine::GameObject> pet = level->PlayerPetMoveObj.get();
    // The first pet is replaced without a frame in between, so it may still be loading. It must
    // vanish all the same and not turn up later as a third doll.
    level->CreatePet("C013", 50, 8, {1, 0, 0}, false);
    TickFrames(30);
    EXPECT_EQ(pet.get(), nullptr);
    EXPECT_EQ(level->PetMover()->PlayerDoll()->ModelName, "C013");
    // The size is given in percent: 50 becomes a scale of 0.5.
    EXPECT_EQ(level->PetMover()->transform()->localScale(), glm::vec3(0.5f));
    EXPECT_EQ(level->DollCount(), 2u);
    EXPECT_EQ(second->PetMoveCtrl.get(), level->PetMover());
    EXPECT_NE(level->GetOwnPetActorCtrl(), nullptr);
}

TEST_F(AdventureLevelTest, APetNeedsThePlayer) {
    // No player exists yet, so the call logs a message and creates neither doll nor mover.
    level->CreatePet("C013", 100, 7, {0, 0, 0}, false);
    EXPECT_TRUE(log.Contains("[AdventureLevelCtrl]"));
    EXPECT_EQ(level->DollCount(), 0u);
    EXPECT_EQ(level->PetMover(), nullptr);
}

TEST_F(AdventureLevelTest, PetsAreBornBesideAndBehindWithoutAMesh) {
    // Far off the ground: no mesh point near the candidates.
    int right = 0, left = 0;
    for (int i = 0; i < 60; ++i) {
        // At 500 the point is far outside the ground, which ends at 30, so the fallback position
        // is what gets tested.
        const glm::vec3 q(500, 0, 500);
        const glm::vec3 p = level->GetPetBornPos(q, {0, 0, 1});
        const glm::vec3 d = p - q;
        EXPECT_NEAR(glm::length(d), 3.0f, 1e-4);
        // Signed angle from straight behind (-z), about the vertical axis.
        const float angle = glm::degrees(std::atan2(-d.x, -d.z));
        // The bands are no mirror images: 70 to 89 degrees on one side, -90 to -71 on the other,
        // with 0.01 for rounding. At 70 the pet stands at about (-2.82, 0, -1.03) from the player,
        // beside and slightly behind.
        const bool inRight = angle >= 69.99f && angle <= 89.01f;
        const bool inLeft = angle >= -90.01f && angle <= -70.99f;
        EXPECT_TRUE(inRight || inLeft) << angle;
        right += inRight;
        left += inLeft;
    }
    EXPECT_GT(right, 0);
    EXPECT_GT(left, 0);
}

TEST_F(AdventureLevelTest, StopDistanceNeedsAnEnabledAgent) {
    PlayerMoveController* own = OwnPlayer();
    level->SetOwePlayerStopDistance(2);
    EXPECT_FLOAT_EQ(level->OffsetOfDesAndMaster, 2);
    EXPECT_FLOAT_EQ(own->StopDistance(), 2);
    own->PlayerDoll()->NavAgent()->SetEnabled(false);
    // With the agent disabled the call changes nothing at all. Field and mover both keep 2, so the
    // two never disagree.
    level->SetOwePlayerStopDistance(4);
    EXPECT_FLOAT_EQ(level->OffsetOfDesAndMaster, 2);
    EXPECT_FLOAT_EQ(own->StopDistance(), 2);
}

TEST_F(AdventureLevelTest, HidingOnlyThePetStopsItFollowing) {
    PlayerMoveController* own = OwnPlayer();
    level->CreatePet("C013", 100, 7, {0, 0, 0}, false);
    ASSERT_TRUE(TickUntil([&] { return level->PlayerPetModelObj.get() != nullptr; }));
    PlayerMoveController* pet = level->PetMover();
    EXPECT_EQ(pet->PetTarget.get(), own->transform());
    // The first argument is the state, and the other two as given here leave the player alone and
    // pick the pet. Hiding it clears its follow target; showing it again sets the target back to
    // the player.
    level->SetOwnPlayerShowState(false, false, true);
    EXPECT_EQ(pet->PetTarget.get(), nullptr);
    EXPECT_FALSE(level->PlayerPetModelObj->activeSelf());
    EXPECT_TRUE(level->PlayerModelObj->activeSelf());
    level->SetOwnPlayerShowState(true, false, true);
    EXPECT_EQ(pet->PetTarget.get(), own->transform());
    EXPECT_TRUE(level->PlayerPetModelObj->activeSelf());
}

TEST_F(AdventureLevelTest, AutoWalksReportArrival) {
    PlayerMoveController* own = OwnPlayer();
    int arrived = 0;
    level->LetOwnPlayerAutoGoTo({1, 0, 0}, [&](PlayerMoveController*, glm::vec3, engine::GameObject*) { ++arrived; });
    // The player's stop distance is 1, and half as much again, 1.5, counts as arrived. A target 1
    // away is reported inside the call, without a walk or a frame.
    EXPECT_EQ(arrived, 1);  // already within the stop distance and a half
    level->LetOwnPlayerAutoGoTo({6, 0, 0}, [&](PlayerMoveController*, glm::vec3, engine::GameObject*) { ++arrived; });
    EXPECT_EQ(arrived, 1);
    ASSERT_TRUE(TickUntil([&] { return arrived == 2; }, 240));
    // The walk may end up to 1.5 short of the target; 1.6 leaves a little room for the last step.
    EXPECT_LT(glm::distance(own->transform()->position(), glm::vec3(6, 0, 0)), 1.6f);
    level->SetOwnPlayerCanRunState(false);
    EXPECT_TRUE(own->IsJoyStickStop);
    EXPECT_TRUE(level->GetOwnActorCtrl()->IsPlayingAnim(qv::AnimType::IDLE));
    level->SetOwnPlayerCanRunState(true);
    EXPECT_FALSE(own->IsJoyStickStop);
    level->SetCanUseJoyStick(false);
    EXPECT_FALSE(own->IsJoyStickMode);
}

}  // namespace

namespace {

// ---- from scripts ----

TEST_F(AdventureLevelTest, ScriptsDriveTheLevelAndTheWalker) {
    qvtest::BoundScripts scripts;
    scripts.Open();
    // Makes the object a global of the scripts under this name. The chunks below reach the level
    // and the anchor in that way.
    scripts.Push("level", level);
    auto* anchor = engine::GameObject::Create("Anchor");
    anchor->transform()->SetPosition({4, 0, 4});
    scripts.Push("anchor", anchor);
    // What returns through a reference in C++ comes back as a second result here, as with
    // NodeMonsterMoveToPlayer. RandomPoint with 4 stays within 2 of the centre, the same halving
    // as in the random walks.
    ASSERT_TRUE(scripts.Run(R"(
        level.OffsetOfPetAndMaster = 2
        level:InitLevel()
        level:CreateOwnPlayer("C012", 100, 11, "", Vector3(0, 0, 0), 0, 0, false)
        loaded = nil
        level:LoadNode("C014", 100, anchor, 2, 0, true, function(n, model, doll) loaded = n end)
        entered = {}
        level:SetEventRangeFunc(function(o) entered[#entered + 1] = o.name end, nil, nil)
        delayed = 0
        level:DelayCallLuaFunction(0.1, function() delayed = delayed + 1 end)
        local started, arrived = level:NodeMonsterMoveToPlayer(5)
        assert(started == false and arrived == false)
        local ok, p = level:RandomPoint(Vector3(0, 0, 0), 4)
        assert(ok and p.x * p.x + p.z * p.z <= 4.01, tostring(p))
    )"));
    // Scripts cannot step frames, so the waiting is done here between two chunks. Both models must
    // be there, and the short delayed call gets some more frames to run.
    ASSERT_TRUE(TickUntil([&] { return level->GetNodeModelObj(2) != nullptr && level->PlayerModelObj; }));
    TickFrames(10);
    ASSERT_TRUE(scripts.Run(R"(
        assert(loaded == 2, tostring(loaded))
        assert(delayed == 1, delayed)
        assert(level.PlayerMoveObj ~= nil and level.PlayerModelObj ~= nil)
        assert(level:GetNodeObj(2).name == "Node_2_doll")
        assert(level:GetOwnActorCtrl() ~= nil)
        level:CallNodeStartMonsterEvent(2)
        assert(entered[1] == "Collider", tostring(entered[1]))

        local walker = MapWalkTool.Instance
        walker:RegisterDoll(2, level:GetNodeObj(2):GetComponent("DollControl"))
        walked = false
        walker:MovePlayer(2, {4, 0, 5}, function() walked = true end)
        assert(walker:IsWalking(2))
    )"));
    // Gives the walk of one unit, started by the chunk above, the frames to arrive and call back.
    TickFrames(20);
    ASSERT_TRUE(scripts.Run(R"(
        assert(walked)
        level:ResetAll()
        assert(level:GetNodeObj(2) == nil)
    )"));
    scripts.Close();
}

}  // namespace
