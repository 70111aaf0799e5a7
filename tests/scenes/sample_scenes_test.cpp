// The sample map and level scenes of the package, loaded as the game loads them: their
// controllers are wired to the scene's objects, the level's player walks by joystick axes into
// a range and past a background plane, the island walks a doll along three points, the map's
// camera sits on its curve and the generic map takes its bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actors/DollControl.h"
#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "render/CameraModule.h"
#include "render/HeadLookCameraConfig.h"
#include "render/MapCameraCtrl.h"
#include "render/RenderSetup.h"
#include "resources/ResourcesSetup.h"
#include "scenes/ScenesSetup.h"
#include "scenes/controllers/AdvChallengeCtrl.h"
#include "scenes/controllers/AdventureLevelCtrl.h"
#include "scenes/controllers/AdventureMapCtrl.h"
#include "scenes/controllers/GenericMapSceneCtrl.h"
#include "scenes/controllers/IsleOfConquestSceneControl.h"
#include "scenes/controllers/NodeRange.h"
#include "tests/actors/ActorsFixture.h"

namespace {

using qv::AdventureLevelCtrl;

class SampleScenesTest : public qvtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(engine::Application::dataPath() + "/Scenes");
        fs::copy(std::string(QV_BINARY_DIR) + "/package/Scenes", engine::Application::dataPath() + "/Scenes",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        qv::RegisterScenesWithFrame();
        qv::RegisterResourcesWithFrame();
        qv::RegisterRenderWithFrame();
        game = qv::AppFacade::Instance().AddManager<qv::GameManager>(qv::ManagerName::Game);
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        engine::Input::ClearAxis("Horizontal");
        engine::Input::ClearAxis("Vertical");
        for (qv::SceneDollBase* c : engine::GameObject::FindObjectsOfType<qv::SceneDollBase>(true))
            engine::Object::DestroyImmediate(c->gameObject());
        for (qv::DollControl* d : engine::GameObject::FindObjectsOfType<qv::DollControl>(true)) d->Release();
        Tick();
        ActorsTest::TearDown();
    }
    void Load(const char* name) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Additive));
        Tick();
    }
    qv::GameManager* game = nullptr;
};

TEST_F(SampleScenesTest, TheLevelsPlayerWalksIntoARangeAndAPlaneLeapsAhead) {
    Load("Scene_AdventureLevel");
    auto* level = engine::GameObject::FindObjectOfType<AdventureLevelCtrl>();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->PlayerRoot.get(), nullptr);
    EXPECT_EQ(level->PlayerRoot->name(), "PlayerRoot");
    EXPECT_EQ(level->m_CameraPosLeftLimitObj->name(), "LeftEnd");
    EXPECT_FLOAT_EQ(engine::GameObject::FindObjectOfType<qv::DungeonMapPect>()->AreaPect(), 0.75f);
    std::vector<std::string> entered;
    level->SetEventRangeFunc([&](engine::GameObject* o) { entered.push_back(o->name()); }, nullptr, nullptr);
    level->InitLevel();
    level->MoveIsUseTimeDelta = true;
    level->CreateOwnPlayer("C012", 100, 1, "", {0, 0, 0}, 0, 0, false);
    ASSERT_TRUE(TickUntil([&] { return level->PlayerModelObj.get() != nullptr; }));
    // The scripts tag the own player for the background trigger.
    level->PlayerMoveObj->SetTag("Player");
    level->ResetCameraPos({0, 0, 0});
    engine::GameObject* plane1 = engine::GameObject::FindWithTag("Plane_1");
    ASSERT_NE(plane1, nullptr);
    engine::Input::SetAxisSource("Horizontal", [] { return 1.0f; });
    engine::Input::SetAxisSource("Vertical", [] { return 0.0f; });
    engine::GameObject* plane2 = engine::GameObject::FindWithTag("Plane_2");
    ASSERT_NE(plane2, nullptr);
    EXPECT_NEAR(plane2->transform()->localPosition().z, -100, 1e-3);
    for (int f = 0; f < 400 && level->OwnMover()->transform()->position().x <= 20; ++f) Tick(0.05);
    EXPECT_NE(std::find(entered.begin(), entered.end(), "Range_1"), entered.end());
    // Entering the first plane's trigger put the second one ahead of it, and the second's the
    // first one again.
    EXPECT_NEAR(plane2->transform()->localPosition().z, 100, 1e-3);
    for (int f = 0; f < 800 && level->OwnMover()->transform()->position().x <= 115; ++f) Tick(0.05);
    ASSERT_GT(level->OwnMover()->transform()->position().x, 115);
    EXPECT_NEAR(plane1->transform()->localPosition().z, 200, 1e-3);
    // The camera followed sideways and never past the right end's view.
    EXPECT_GT(qv::CameraModule::FromGameManager()->Pos().x, 100);
}

TEST_F(SampleScenesTest, TheIslandWalksADollAlongThreePoints) {
    Load("Scene_Island");
    auto* isle = qv::IsleOfConquestSceneControl::Instance();
    ASSERT_NE(isle, nullptr);
    ASSERT_NE(isle->m_dollRoot.get(), nullptr);
    EXPECT_EQ(isle->RandomHeightList.size(), 3u);
    bool loaded = false;
    isle->CreatePlayer("1", "C012", 1, [&](engine::GameObject*) { loaded = true; });
    ASSERT_TRUE(TickUntil([&] { return loaded; }));
    bool done = false;
    isle->MovePlayer("1", {2, 0, 0, 2, 0, 2, 0, 0, 2}, [&] { done = true; });
    ASSERT_TRUE(TickUntil([&] { return done; }, 120));
    qv::DollControl* doll = isle->FindDoll("1");
    EXPECT_NEAR(doll->transform()->position().x, 0, 1e-4);
    EXPECT_NEAR(doll->transform()->position().z, 2, 1e-4);
    EXPECT_EQ(doll->transform()->parent(), isle->m_dollRoot.get());
    // The frame on layer 5 stops the pointer for a target far to the right.
    auto* pointer = engine::GameObject::Create("Pointer");
    engine::GameObject::Create("Arrow")->transform()->SetParent(pointer->transform(), false);
    auto* target = engine::GameObject::Create("FarTarget");
    target->transform()->SetPosition({500, 0, 10});
    isle->SetPointerRot(target->transform(), pointer->transform());
    EXPECT_NE(pointer->transform()->position(), glm::vec3(0));
}

TEST_F(SampleScenesTest, TheMapCameraSitsOnItsCurveAndTheChallengeFindsTheMap) {
    Load("Scene_AdventureMap");
    auto* map = engine::GameObject::FindObjectOfType<qv::AdventureMapCtrl>();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Curve(), nullptr);
    EXPECT_TRUE(map->IsCanMoveCamera);
    map->SetCurvePect(1);
    TickFrames(120);
    auto* module = qv::CameraModule::FromGameManager();
    EXPECT_NEAR(module->Pos().x, 120, 0.5);
    auto* view = engine::GameObject::FindObjectOfType<qv::AdvChallengeCtrl>();
    ASSERT_NE(view, nullptr);
    view->EnableCtrl(true);
    EXPECT_TRUE(view->m_kBossAnchors->gameObject()->activeSelf());
    EXPECT_FALSE(view->m_kMapFuncEnter->activeSelf());
    view->Focus(1, true);
    EXPECT_NEAR(module->Pos().x, 40, 1e-3);
    view->Reset();
    EXPECT_TRUE(map->enabled());
    EXPECT_TRUE(view->m_kMapFuncEnter->activeSelf());
}

TEST_F(SampleScenesTest, TheGenericMapTakesItsBounds) {
    Load("Scene_GenericMap");
    auto* map = engine::GameObject::FindObjectOfType<qv::GenericMapSceneCtrl>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->ModelRoot->gameObject()->name(), "ModelRoot");
    EXPECT_EQ(map->CameraCtrl->MinCorner().x, -50);
    EXPECT_EQ(map->CameraCtrl->MaxCorner().z, 30);
}

// The map's settings come from the scene: a tap on the collider of "Place_1" reaches the
// scripts' action with that object, and a pan, once the camera follows a target, drags the
// look point and so the view.
TEST_F(SampleScenesTest, TheGenericMapAnswersATapAndAPan) {
    engine::Screen::width = 1000;
    engine::Screen::height = 500;
    Load("Scene_GenericMap");
    auto* map = engine::GameObject::FindObjectOfType<qv::GenericMapSceneCtrl>();
    ASSERT_NE(map, nullptr);
    qv::MapCameraCtrl& ctrl = *map->CameraCtrl;
    ASSERT_NE(ctrl.HeadLook(), nullptr);
    EXPECT_NE(ctrl.EventLayer, 0u);
    std::vector<std::string> taps;
    std::vector<glm::vec2> pans;
    map->SetRayActions([&](engine::GameObject* hit) { taps.push_back(hit ? hit->name() : "none"); },
                       [&](float x, float z) { pans.emplace_back(x, z); });
    Tick();

    engine::Camera* camera = ctrl.SceneCamera();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 place = camera->WorldToScreenPoint(glm::vec3(10, 1, 5));
    for (glm::vec2 at : {glm::vec2(place.x, place.y), glm::vec2(5, 5)}) {
        engine::Input::BeginTouch(1, at);
        Tick();
        engine::Input::EndTouch(1, at);
        Tick();
    }
    EXPECT_EQ(taps, (std::vector<std::string>{"Place_1", "none"}));

    engine::Transform* target = map->ModelRoot.get();
    ctrl.CameraFollowTarget(target);
    TickFrames(300);
    auto* module = qv::CameraModule::FromGameManager();
    ASSERT_NE(module, nullptr);
    const glm::vec3 before = module->Pos();
    const glm::vec3 lookBefore = ctrl.HeadLook()->m_CameraLookOffset;
    // A finger dragged 200 screen units to the right pulls the look point 10 units to the left.
    engine::Input::BeginTouch(1, {400, 250});
    Tick();
    for (int i = 1; i <= 4; ++i) {
        engine::Input::MoveTouch(1, {400.0f + 50.0f * static_cast<float>(i), 250});
        Tick();
    }
    engine::Input::EndTouch(1, {600, 250});
    Tick();
    ASSERT_FALSE(pans.empty());
    float dragged = 0;
    for (glm::vec2 p : pans) dragged += p.x;
    EXPECT_NEAR(dragged, -10.0f, 0.5f);
    EXPECT_NEAR(ctrl.HeadLook()->m_CameraLookOffset.x, lookBefore.x + dragged, 1e-3f);
    TickFrames(300);
    EXPECT_NEAR(module->Pos().x, before.x + dragged, 0.5f);
    EXPECT_NEAR(camera->transform()->position().x, module->Pos().x, 1e-3f);
}

}  // namespace
