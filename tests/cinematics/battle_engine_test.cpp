// The battle facade: the battle and touch cameras of the scene, the side nodes the camera
// looks at, pooled effects with a timed release that the battle pause holds, timelines
// spawned from template data, the clean-up, the folder listing and the music fade of a
// timeline run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cinematics/CinematicsSetup.h"
#include "cinematics/VantaBattleVersion.h"
#include "cinematics/VantaCmtActorCommands.h"
#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/runtime/Runtime.h"
#include "frame/FrameRegistry.h"
#include "render/BattleCamera.h"
#include "render/RenderLinks.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "tests/cinematics/BattleFixture.h"

namespace qvtest {
namespace {

using qv::VantaBattleEngine;

// Drives the static battle facade against small scenes and pools built in each test, and checks
// the resulting scene state and log lines. Effects and timelines both come from pools: the facade
// takes a copy, runs it, and gives it back when its time or its run is over. Camera calls act on
// the battle camera that MakeBattleCamera puts into the scene, and Look reads back the point it
// aims at. State kept in the facade, such as the pause, lasts until ResetEvents in the base
// fixture's SetUp and TearDown.
class BattleEngineTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        qv::RegisterCinematicsWithFrame();
    }
    // "BattleCamera" with its camera node and the two sides' nodes at distinct places.
    void MakeBattleCamera(bool touch = true) {
        // The names of these nodes are part of the test data: the facade finds the root in the
        // scene, and a later check removes one node by its full path.
        auto* root = engine::GameObject::Create("BattleCamera");
        auto* node = engine::GameObject::Create("CameraNode");
        node->transform()->SetParent(root->transform(), false);
        auto* cam = engine::GameObject::Create("Camera");
        cam->transform()->SetParent(node->transform(), false);
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        battle = cam->AddComponent<qv::BattleCamera>();
        if (touch) cam->AddComponent<qv::TouchCamera>();
        for (int force = 1; force <= 2; ++force) {
            auto* side = engine::GameObject::Create("Force" + std::to_string(force));
            side->transform()->SetParent(root->transform(), false);
            // The sides differ in z, -6 and 6, and the nodes of a side in x, 1 to 5, so a look
            // point names both. Force 2 with position 4 is (4, 0, 6).
            side->transform()->SetPosition({0, 0, force == 1 ? -6.0f : 6.0f});
            const char* names[] = {"Node1_EnemyFront", "Node2_Default", "Node3_SelfRangeAttack", "Node4_WinSelfFront",
                                   "Node5_BattleTactics"};
            for (int i = 0; i < 5; ++i) {
                auto* child = engine::GameObject::Create(names[i]);
                child->transform()->SetParent(side->transform(), false);
                child->transform()->SetLocalPosition({static_cast<float>(i + 1), 0, 0});
            }
        }
    }
    // Asks the camera for its goal instead of its present transform, so no frames have to pass
    // before the check.
    glm::vec3 Look() const {
        glm::vec3 goal, look;
        battle->Goal(goal, look);
        return look;
    }
    qv::BattleCamera* battle = nullptr;
};

TEST_F(BattleEngineTest, TheCameraLooksAtTheNodesOfThePlayersSide) {
    // The failed search is not remembered: once the camera exists, the same call below finds it.
    EXPECT_EQ(VantaBattleEngine::GetBattleCameraRoot(), nullptr);
    EXPECT_TRUE(log.Contains("[GetBattleCameraRoot]no BattleCamera node in this scene"));
    VantaBattleEngine::CameraLookAtPos(1, false);  // no camera found yet: nothing
    MakeBattleCamera();
    ASSERT_NE(VantaBattleEngine::GetBattleCameraRoot(), nullptr);
    ASSERT_EQ(VantaBattleEngine::BattleCam(), battle);
    ASSERT_NE(VantaBattleEngine::TouchCam(), nullptr);

    struct Case {
        int force, pos;
        glm::vec3 look;
    };
    // Force 0 is looked up as side 1, which is why its look points have z = -6.
    const Case cases[] = {
        {0, 1, {1, 0, -6}}, {0, 5, {5, 0, -6}}, {1, 3, {3, 0, -6}}, {2, 2, {2, 0, 6}}, {2, 4, {4, 0, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.force) + "/" + std::to_string(c.pos));
        qv::VantaBattleFormation::SetPlayerForce(c.force);
        VantaBattleEngine::CameraLookAtPos(c.pos, false);
        ExpectVec(Look(), c.look);
        ASSERT_TRUE(qv::RenderLinks::Get().playerForce);  // the touch camera's side
        EXPECT_EQ(qv::RenderLinks::Get().playerForce(), c.force);
    }
    // The values just outside the range 1 to 5. Both are refused, and the look point stays where
    // the last case put it, at (4, 0, 6).
    for (int pos : {0, 6}) {
        log.Clear();
        VantaBattleEngine::CameraLookAtPos(pos, false);
        EXPECT_TRUE(log.Contains("[CameraLookAtPos]pos is out of range"));
        ExpectVec(Look(), {4, 0, 6});
    }
    // DestroyImmediate removes the node at once, without waiting for a frame, so the next call
    // already finds it gone.
    engine::Object::DestroyImmediate(engine::GameObject::Find("BattleCamera/Force2/Node3_SelfRangeAttack"));
    VantaBattleEngine::CameraLookAtPos(3, false);
    EXPECT_TRUE(log.Contains("[GetBattleCamera]no target pos:3"));

    // The performer only while the battle camera is on.
    BattleFakeActor* actor = Actor("Hero", {9, 0, 9});
    VantaBattleEngine::ActiveBattleCamera(false);
    VantaBattleEngine::CameraLookAtActor(actor->gameObject(), false);
    // With the battle camera off the call has no effect, and the point from the last valid
    // position remains.
    ExpectVec(Look(), {4, 0, 6});
    VantaBattleEngine::ActiveBattleCamera(true);
    VantaBattleEngine::CameraLookAtActor(actor->gameObject(), false);
    ExpectVec(Look(), {9, 0, 9});
}

TEST_F(BattleEngineTest, ACameraWithoutTouchCameraIsStillFound) {
    MakeBattleCamera(false);
    ASSERT_NE(VantaBattleEngine::GetBattleCameraRoot(), nullptr);
    // A missing TouchCamera is only logged; the root and the battle camera are still returned and
    // usable.
    EXPECT_TRUE(log.Contains("[GetBattleCamera]no TouchCamera component on camera node"));
    EXPECT_EQ(VantaBattleEngine::BattleCam(), battle);
    VantaBattleEngine::ActiveTouchCamera(true);  // nothing to switch
}

TEST_F(BattleEngineTest, APausableEffectHoldsItsReleaseWhileTheBattleIsPaused) {
    auto tmpl = std::make_shared<engine::Template>("Spark", nlohmann::json{{"name", "Spark"}});
    qv::PoolCtrl* effect = VantaBattleEngine::CreateEffect("Spark", nullptr, false, 2, true, tmpl);
    // A time of 0 means no timed release, so this copy stays active until something else releases
    // it.
    qv::PoolCtrl* forever = VantaBattleEngine::CreateEffect("Spark", nullptr, false, 0, true, tmpl);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(forever, nullptr);
    // Without a parent the effect is placed under the facade's own effect root.
    EXPECT_EQ(effect->transform()->parent(), VantaBattleEngine::GetPSRoot()->transform());
    for (int i = 0; i < 4; ++i) engine::Runtime::Tick(0.25f);  // 1 s
    VantaBattleEngine::Pause(true);
    // Three seconds pass while paused, longer than the effect's whole 2 s, so a timer that kept
    // running would have released it.
    for (int i = 0; i < 12; ++i) engine::Runtime::Tick(0.25f);
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    VantaBattleEngine::Pause(false);
    // The time that counts is now 1 + 0.75 = 1.75 s, still short of 2 s.
    for (int i = 0; i < 3; ++i) engine::Runtime::Tick(0.25f);
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    // Two frames bring the counted time to 2.25 s, which leaves one frame of margin past the
    // release at 2 s.
    engine::Runtime::Tick(0.25f);
    engine::Runtime::Tick(0.25f);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_TRUE(forever->gameObject()->activeSelf());

    // Attached: under the parent; not attached: only started there.
    auto* parent = engine::GameObject::Create("Hand");
    parent->transform()->SetPosition({1, 2, 3});
    qv::PoolCtrl* onHand = VantaBattleEngine::CreateEffect("Spark_Hand", parent, true, 0, false, tmpl);
    ASSERT_NE(onHand, nullptr);
    EXPECT_EQ(onHand->transform()->parent(), parent->transform());
    ExpectVec(onHand->transform()->position(), {1, 2, 3});
    // With neither a pool of that name nor a template to build one from, the result is null and
    // the reason is logged.
    EXPECT_EQ(VantaBattleEngine::CreateEffect("NoSuchEffect", nullptr, false, 0, false, nullptr), nullptr);
    EXPECT_TRUE(log.Contains("CreateEffect:kPool == null"));
}

// Timeline templates as object trees: the player's settings, the command list by local
// reference, commands by type name with their settings.
nlohmann::json SkillTree() {
    // The list mixes two good references with a null, an id that no component has, and an entry
    // that is not a reference. The raw text keeps wrong values, such as the word for Acceleration,
    // exactly as data could bring them.
    return nlohmann::json::parse(R"({
      "name": "Skill_Tree",
      "components": [{"type": "VantaCmtTimeLineCtrl", "id": 2,
                      "data": {"Length": 12, "CtrlBgmVolume": true, "IsCanPause": false,
                               "TimeLines": [{"ref": 11}, null, {"ref": 99}, {"instance": 1}, {"ref": 12}]}}],
      "children": [{"name": "Moves", "components": [
          {"type": "VantaCmtMove", "id": 11, "data": {"Start": 0.1, "End": 0.3, "PosType": 0, "OffsetPos": [0, 0, 2],
                                                      "Acceleration": "fast"}},
          {"type": "VantaCmtRotate", "id": 12, "data": {"Start": 1e30, "End": -5, "RotateSpeed": 90}}]}]
    })");
}

TEST_F(BattleEngineTest, PlayTimeLineSpawnsTheTemplateAndReadsItsData) {
    auto tmpl = std::make_shared<engine::Template>("Skill_Tree", SkillTree());
    // The pool has to exist before PlayTimeLine, which looks it up by name and is given no
    // template of its own.
    qv::GameObjectPool* pool =
        qv::PoolModule::Get()->CreatePool("Skill_Tree", tmpl, 1, false, VantaBattleEngine::GetSkillRoot(), nullptr);
    ASSERT_NE(pool, nullptr);
    BattleFakeActor* hero = Actor("Hero", glm::vec3(0));
    qv::VantaCmtTimeLineCtrl* timeline =
        VantaBattleEngine::PlayTimeLine("Skill_Tree", hero->gameObject(), hero->gameObject(),
                                        qv::PlayTimeLineMode::DEFAULT_MODE, false, qv::CameraAnimMode::PLAY);
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->IsPlaying());
    EXPECT_EQ(timeline->Length, 12);
    EXPECT_FALSE(timeline->IsCanPause);
    // Entries that cannot be resolved stay in the list as null, so the remaining commands keep
    // their indexes and the spin is still at 4.
    ASSERT_EQ(timeline->TimeLines.size(), 5u);
    auto* move = dynamic_cast<qv::VantaCmtMove*>(timeline->TimeLines[0].get());
    ASSERT_NE(move, nullptr);
    // The reference must lead to the command inside the spawned copy; one that led into the
    // template would be shared by all copies.
    EXPECT_EQ(move->gameObject()->transform()->parent(), timeline->transform());  // the copy's own
    EXPECT_FLOAT_EQ(move->Start, 0.1f);
    EXPECT_EQ(move->Acceleration, 0.0f);  // a text where a number belongs keeps the default
    // The hero stands at the origin, so the end point equals the offset.
    ExpectVec(move->EndPos(), {0, 0, 2});
    EXPECT_EQ(timeline->TimeLines[1].get(), nullptr);
    EXPECT_EQ(timeline->TimeLines[2].get(), nullptr);
    EXPECT_EQ(timeline->TimeLines[3].get(), nullptr);  // only references inside the template
    auto* spin = dynamic_cast<qv::VantaCmtRotate*>(timeline->TimeLines[4].get());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->Start, 0.0f);  // out of range: the default
    // A negative End is within range for the type and is kept as it is; only values that do not
    // fit fall back to the default.
    EXPECT_EQ(spin->End, -5.0f);
    EXPECT_EQ(spin->RotateSpeed, 90.0f);
    // CtrlBgmVolume makes the run lower the music to 0.5 when it starts, and stopping the run
    // brings it back to 1.
    EXPECT_EQ(fades, (std::vector<std::pair<float, bool>>{{0.5f, true}}));

    timeline->Stop(true);
    EXPECT_EQ(fades.back(), (std::pair<float, bool>{1.0f, true}));
    // The pool was created with one copy, so a count of 1 means that the stopped timeline has gone
    // back to it.
    EXPECT_EQ(pool->GetAvailableCount(), 1);
}

TEST_F(BattleEngineTest, PlayTimeLineReturnsWhatItCannotPlay) {
    auto bare = std::make_shared<engine::Template>("Skill_Bare", nlohmann::json{{"name", "Skill_Bare"}});
    qv::GameObjectPool* pool =
        qv::PoolModule::Get()->CreatePool("Skill_Bare", bare, 1, false, VantaBattleEngine::GetSkillRoot(), nullptr);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(VantaBattleEngine::PlayTimeLine("Skill_Bare", nullptr, nullptr, qv::PlayTimeLineMode::DEFAULT_MODE, false,
                                              qv::CameraAnimMode::PLAY),
              nullptr);
    EXPECT_TRUE(log.Contains("[PlayTimeLine]no VantaCmtTimeLineCtrl:Skill_Bare"));
    // The copy was taken before the missing component was noticed, so it has to be handed back;
    // equal counts show that none is left out.
    EXPECT_EQ(pool->GetAvailableCount(), pool->GetAllCount());

    // Length 0 in the default mode: over and back in its pool inside Initialize.
    auto empty = std::make_shared<engine::Template>("Skill_Empty", nlohmann::json::parse(R"({"name": "Skill_Empty",
            "components": [{"type": "VantaCmtTimeLineCtrl", "data": {"Length": 0}}]})"));
    qv::GameObjectPool* emptyPool =
        qv::PoolModule::Get()->CreatePool("Skill_Empty", empty, 1, false, VantaBattleEngine::GetSkillRoot(), nullptr);
    ASSERT_NE(emptyPool, nullptr);
    qv::VantaCmtTimeLineCtrl* over = VantaBattleEngine::PlayTimeLine(
        "Skill_Empty", nullptr, nullptr, qv::PlayTimeLineMode::DEFAULT_MODE, false, qv::CameraAnimMode::PLAY);
    // The pointer is still returned although the run is over and the copy is back in its pool, so
    // a caller has to ask IsPlaying before treating it as a live run.
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(over->IsPlaying());
    EXPECT_EQ(emptyPool->GetAvailableCount(), emptyPool->GetAllCount());
    EXPECT_TRUE(log.Contains("[PlayTimeLine]run already over:Skill_Empty"));

    EXPECT_EQ(VantaBattleEngine::PlayTimeLine("Skill_Missing", nullptr, nullptr, qv::PlayTimeLineMode::DEFAULT_MODE,
                                              false, qv::CameraAnimMode::PLAY),
              nullptr);
    EXPECT_TRUE(log.Contains("[PlayTimeLine]PlayTimeLine:kPool == null"));
}

TEST_F(BattleEngineTest, ClearAndReleaseStopTheTimelinesAndKeepThePause) {
    auto tmpl = std::make_shared<engine::Template>("Skill_Long", nlohmann::json::parse(R"({"name": "Skill_Long",
            "components": [{"type": "VantaCmtTimeLineCtrl", "data": {"Length": 300}}]})"));
    qv::PoolModule::Get()->CreatePool("Skill_Long", tmpl, 1, false, VantaBattleEngine::GetSkillRoot(), nullptr);
    auto* effect =
        VantaBattleEngine::CreateEffect("Spark", nullptr, false, 0, false,
                                        std::make_shared<engine::Template>("Spark", nlohmann::json{{"name", "Spark"}}));
    ASSERT_NE(effect, nullptr);
    // Held through a Ref, which reads as null once the object is destroyed; a raw pointer could
    // not be checked at the end of the test.
    engine::Ref<qv::VantaCmtTimeLineCtrl> run(VantaBattleEngine::PlayTimeLine(
        "Skill_Long", nullptr, nullptr, qv::PlayTimeLineMode::DUNGEON_MODE, false, qv::CameraAnimMode::PLAY));
    ASSERT_TRUE(run.get());
    int calls = 0;
    run->CompleteCallFunc = [&] { ++calls; };
    // Paused first, to show that Release and Clear still do their work during a pause and leave
    // the pause itself on.
    VantaBattleEngine::Pause(true);
    VantaBattleEngine::Release();
    // Release ends the running timeline, and its completion callback runs exactly once.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_TRUE(VantaBattleEngine::IsPause());
    EXPECT_TRUE(log.Contains("[VantaBattleEngine.Release]the battle is still paused"));
    VantaBattleEngine::Clear();
    EXPECT_TRUE(VantaBattleEngine::IsPause());
    EXPECT_TRUE(log.Contains("[VantaBattleEngine.Clear]the battle is still paused"));
    // Clear goes further than Release and removes the pool itself, not just the copies in use.
    EXPECT_EQ(qv::PoolModule::Get()->GetPool("Skill_Long"), nullptr);
    // Runs one frame so that pending destruction is carried out before the Ref is read.
    engine::Runtime::Tick(0.02f);
    EXPECT_FALSE(run.get());
}

TEST_F(BattleEngineTest, FolderListingStaysInsideTheApplicationsFolders) {
    namespace fs = std::filesystem;
    const fs::path data = engine::Application::persistentDataPath();
    fs::create_directories(data / "battle" / "sub");
    // Written in the order b, a, so the expected order a, b shows that the list is sorted by name.
    std::ofstream(data / "battle" / "b.txt") << "b";
    std::ofstream(data / "battle" / "a.txt") << "a";
    auto files = qv::VantaBattleVersion::GetPathFileList((data / "battle").string());
    ASSERT_TRUE(files.has_value());
    ASSERT_EQ(files->size(), 2u);  // no folders
    EXPECT_EQ(fs::path((*files)[0]).filename(), "a.txt");
    EXPECT_EQ(fs::path((*files)[1]).filename(), "b.txt");

    // The second path begins with the allowed folder and climbs out of it through "..", so
    // comparing the start of the text is not enough; the path has to be resolved first.
    for (const std::string& outside :
         {std::string("/etc"), (data / "battle" / ".." / ".." / "..").string(), std::string("")}) {
        log.Clear();
        EXPECT_FALSE(qv::VantaBattleVersion::GetPathFileList(outside).has_value()) << outside;
        EXPECT_TRUE(log.Contains("[GetPathFileList]")) << outside;
    }
    // This folder would lie inside the allowed one but does not exist, which has its own log
    // message.
    EXPECT_FALSE(qv::VantaBattleVersion::GetPathFileList((data / "missing").string()).has_value());
    EXPECT_TRUE(log.Contains("[GetPathFileList]no such folder:"));
}

// Driven by the game manager's clock at 0.25 s frames: a command from 0.05 s to 2.05 s plays
// in the pass of frame 2 and stops in the pass of frame 62, which falls in the engine frame
// of its last listed update (elapsed 2 s), so that update never shows: Stop puts the end.
TEST_F(BattleEngineTest, TheClockPlaysAndStopsACommandInsideTheEngineFrames) {
    // Registered before the game manager starts, so that the manager can create the module and
    // drive it from its clock.
    qv::FrameRegistry::RegisterGameModule("PoolModule", [] { return std::make_shared<qv::PoolModule>(); });
    StartGameManager();
    // The move covers 8 units in 2.05 - 0.05 = 2 s, which is 1 unit for each 0.25 s frame.
    auto tmpl = std::make_shared<engine::Template>("Skill_Walk", nlohmann::json::parse(R"({"name": "Skill_Walk",
        "components": [{"type": "VantaCmtTimeLineCtrl", "data": {"Length": 90, "TimeLines": [{"ref": 3}]}},
                       {"type": "VantaCmtMove", "id": 3,
                        "data": {"Start": 0.05, "End": 2.05, "PosType": 0, "OffsetPos": [0, 0, 8]}}]})"));
    qv::PoolModule::Get()->CreatePool("Skill_Walk", tmpl, 1, false, VantaBattleEngine::GetSkillRoot(), nullptr);
    BattleFakeActor* hero = Actor("Hero", glm::vec3(0));
    qv::VantaCmtTimeLineCtrl* timeline =
        VantaBattleEngine::PlayTimeLine("Skill_Walk", hero->gameObject(), hero->gameObject(),
                                        qv::PlayTimeLineMode::DUNGEON_MODE, false, qv::CameraAnimMode::PLAY);
    ASSERT_NE(timeline, nullptr);
    auto* move = dynamic_cast<qv::VantaCmtMove*>(timeline->TimeLines[0].get());
    ASSERT_NE(move, nullptr);
    std::vector<float> z;
    std::vector<int> frames;
    for (int i = 0; i < 9; ++i) {
        engine::Runtime::Tick(0.25f);
        z.push_back(hero->transform()->position().z);
        frames.push_back(timeline->GetCurrentFrame());
        // The first tick advances 0.25 s, which already passes the start at 0.05 s. The command
        // plays in that tick, and its update there shows elapsed 0, so z is still 0.
        if (i == 0) {
            EXPECT_TRUE(move->IsPlaying());
        }
    }
    // Multiples of a quarter are exact in binary floating point, so the values can be compared
    // without a tolerance. The last 8 is the end point written by Stop.
    EXPECT_EQ(z, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(move->IsPlaying());
    // After eight ticks, 2 s of clock, the stop frame has not been reached; the ninth tick passes
    // it. Together the two checks place the stop inside the last tick.
    EXPECT_LT(frames[7], 62);
    EXPECT_GT(frames[8], 62);
}

}  // namespace
}  // namespace qvtest
