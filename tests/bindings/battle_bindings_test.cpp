// The battle presentation from scripts: the formation table, the facade's pause and folder
// listing, and the sample performance "Skill_Demo" played by a script on two sample models
// under the game manager's clock, with a stub "Battle" module that records the hiding calls;
// its hit effect shows on the foe and its sound plays; at its end the callback runs and the
// camera stands where it stood before.
#include <gtest/gtest.h>

#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaBattleFormation.h"
#include "cinematics/VantaCmtAudio.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/graphics/Camera.h"
#include "frame/FrameRegistry.h"
#include "frame/GameManager.h"
#include "render/CameraModule.h"
#include "render/RenderSetup.h"
#include "resources/PoolModule.h"
#include "tests/actors/ActorsFixture.h"
#include "tests/bindings/BoundScripts.h"

namespace {

// Plays battle timelines and reads the formation table from Lua, then checks actors, camera and
// commands on the native side. One test works on the static tables alone, one steps a hand-built
// timeline frame by frame, and one takes a pooled performance from loading to its completion
// callback. The battle engine and the formation keep static state, so the fixture resets both
// before and after each test. Near compares two vectors by component within 0.001, which is how
// the camera's return to its old pose is judged.
void Near(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class BattleBindingsTest : public qvtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        qv::VantaBattleEngine::ResetEvents();
        qv::VantaBattleFormation::Reset();
        scripts.Open();
        // Hands this script state to the actors' fixture, so it has to be open by now.
        UseScripts(scripts.state.get());
    }
    void TearDown() override {
        qv::VantaBattleEngine::ResetEvents();
        qv::VantaBattleFormation::Reset();
        scripts.Close();
        ActorsTest::TearDown();
    }
    // The load reports through a callback, so frames are ticked until it has run. If no control
    // arrives in time, or it is not a VantaActorCtrl, the cast gives null, and callers have to
    // assert the result.
    qv::VantaActorCtrl* SpawnOn(const std::string& model, int force, glm::vec3 at, float faceX) {
        qv::PoolCtrl* got = nullptr;
        qv::ResourceManager::LoadPrefabAsyncAndCreateActorCtrl(1, force, at.x, at.y, at.z, faceX, 0, model, 100,
                                                               [&](qv::PoolCtrl* c) { got = c; });
        TickUntil([&] { return got != nullptr; });
        return dynamic_cast<qv::VantaActorCtrl*>(got);
    }
    qvtest::BoundScripts scripts;
};

TEST_F(BattleBindingsTest, FormationPauseAndFolderListingFromAScript) {
    // With two rows of three, ids run 1 to 3 and 4 to 6, so place 5 shares its row with 4 and 6
    // and its column with 2. The third size argument reads back as DefaultDis. The last call lists
    // a folder that must be refused, with an error that names the function.
    ASSERT_TRUE(scripts.Run(R"(
        local F = VantaBattleFormation
        F.SetFormationSize(2, 3, 4)
        F.SetFormationPos(2, 5, 1, 0, 7)
        local row = F.GetSameRowIds(5)
        assert(#row == 3 and row[1] == 4 and row[3] == 6, "row")
        local col = F.GetSameColIds(5)
        assert(#col == 2 and col[1] == 2 and col[2] == 5, "column")
        assert(F.GetFormationCenterPos(2).z == 7 and F.DefaultDis == 4)
        F.SetPlayerForce(2)
        assert(F.PlayerForce == 2)
        VantaBattleEngine.PlayerForce = 3
        assert(VantaBattleEngine.PlayerForce == 3)
        VantaBattleEngine.Pause(true)
        assert(VantaBattleEngine.IsPause)
        VantaBattleEngine.Clear()
        assert(VantaBattleEngine.IsPause, "the pause outlives Clear")
        VantaBattleEngine.Pause(false)
        assert(CameraAnimMode.SKIP == 2 and PlayTimeLineMode.DUNGEON_MODE == 1 and PoolRootType.SKILL == 1)
        local ok, err = pcall(VantaBattleVersion.GetPathFileList, "/etc")
        assert(not ok and tostring(err):find("GetPathFileList"), tostring(err))
    )"));
    // Still 2 although the script later set the battle engine's PlayerForce to 3: the two values
    // are separate.
    EXPECT_EQ(qv::VantaBattleFormation::PlayerForce(), 2);
    EXPECT_TRUE(log.Contains("[GetPathFileList]"));
}

// A command's window reads and writes as numbers of seconds, and a playing timeline follows a
// window a script moved.
TEST_F(BattleBindingsTest, ACommandsWindowIsNumbersForAScript) {
    auto* timeline = engine::GameObject::Create("Skill_Script")->AddComponent<qv::VantaCmtTimeLineCtrl>();
    timeline->Length = 30;
    // This object came from no pool, so its release function only reports success and leaves the
    // object alive.
    timeline->SetReleaseFunc([](engine::GameObject*) { return true; });
    auto* command = timeline->gameObject()->AddComponent<qv::VantaCmtBase>();
    command->Start = 0.0f;
    command->End = 0.5f;
    timeline->TimeLines.emplace_back(command);
    // Initialize already runs frame 0, so a command that starts at 0 is playing before the first
    // UpdateFrame. This timeline has no performers, hence the two nulls.
    timeline->Initialize(nullptr, nullptr, qv::PlayTimeLineMode::DEFAULT_MODE, false, qv::CameraAnimMode::PLAY);
    ASSERT_TRUE(command->IsPlaying());
    scripts.Push("tl", timeline);
    // The end is compared with a tolerance because the command keeps a float, and 0.1 as a float
    // is not exactly Lua's 0.1. The refused text must leave Start at its old value, which is
    // checked again below.
    ASSERT_TRUE(scripts.Run(R"(
        local c = tl.TimeLines[1]
        assert(type(c.Start) == "number" and type(c.End) == "number", type(c.End))
        assert(c.Start == 0 and c.End == 0.5, tostring(c.End))
        c.End = 0.1
        assert(type(c.End) == "number" and math.abs(c.End - 0.1) < 1e-6, tostring(c.End))
        local ok = pcall(function() c.Start = "soon" end)
        assert(not ok, "a window time is a number")
    )"));
    EXPECT_FLOAT_EQ(command->End, 0.1f);
    EXPECT_EQ(command->Start, 0.0f);
    // Frames run at 30 a second, so the new end of 0.1 s falls on frame 3, where the old end of
    // 0.5 s would have kept the command playing until frame 15.
    timeline->UpdateFrame();  // frame 1
    timeline->UpdateFrame();  // frame 2
    EXPECT_TRUE(command->IsPlaying());
    timeline->UpdateFrame();  // frame 3: the moved end
    EXPECT_FALSE(command->IsPlaying());
}

TEST_F(BattleBindingsTest, TheSamplePerformancePlaysAndHandsTheCameraBack) {
    // The two sides stand six units apart and face each other, hero as force 1 and foe as force 2.
    // The hero's start at x = -3 is what the end of the test compares with.
    qv::VantaActorCtrl* hero = SpawnOn("C012", 1, {-3, 0, 0}, 1);
    qv::VantaActorCtrl* foe = SpawnOn("C013", 2, {3, 0, 0}, -1);
    ASSERT_TRUE(hero && foe);
    // The game manager with its modules: the clock ticks the timelines, the camera module
    // owns a rig camera.
    qv::RegisterRenderWithFrame();
    // The module factories are registered before the game manager is added, and FromGameManager
    // below must then find the camera module.
    qv::FrameRegistry::RegisterGameModule("PoolModule", [] { return std::make_shared<qv::PoolModule>(); });
    ASSERT_NE(qv::AppFacade::Instance().AddManager<qv::GameManager>(qv::ManagerName::Game), nullptr);
    auto* rig = engine::GameObject::Create("CameraNode");
    auto* cam = engine::GameObject::Create("Camera");
    cam->transform()->SetParent(rig->transform(), false);
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>()->fieldOfView = 40;
    qv::CameraModule* module = qv::CameraModule::FromGameManager();
    ASSERT_NE(module, nullptr);
    module->SetParentPos({0, 0, -2});
    module->SetPos({0, 4, -10});
    module->Fov = 40;
    // Applies the pose by hand, as no frame has been ticked since it was set. The values read back
    // next are the baseline for the camera's return.
    module->OnLateUpdate();
    const glm::vec3 rigAt = module->ParentPos();
    const glm::vec3 camAt = module->Pos();

    bool loaded = false;
    // The pool pointer is turned into a bool, so a load that ends with null leaves loaded false,
    // and the wait fails with the whole log as its message.
    qv::ResourceManager::LoadPrefabAsyncAndCreatePool("Skill_Demo", [&](qv::GameObjectPool* p) { loaded = p; });
    ASSERT_TRUE(TickUntil([&] { return loaded; })) << [&] {
        std::string all;
        for (const auto& l : log.Lines()) all += l + "\n";
        return all;
    }();
    scripts.Push("hero", hero->gameObject());
    scripts.Push("foe", foe->gameObject());
    // The stub writes each call as the force and a sign, plus for show and minus for hide. A
    // Length of 60 frames against a PersistTime of 2 s gives the rate of 30 frames a second. The
    // completion function is set after the start, which is early enough because the timeline ends
    // only on later frames.
    ASSERT_TRUE(scripts.Run(R"(
        Battle = { calls = {} }
        function Battle.ShowQuorvel(force, show) table.insert(Battle.calls, force .. (show and "+" or "-")) end
        VantaBattleFormation.SetFormationSize(2, 3, 2)
        done = 0
        tl = VantaBattleEngine.PlayTimeLine("Skill_Demo", hero, foe, PlayTimeLineMode.DEFAULT_MODE, false,
                                            CameraAnimMode.PLAY)
        assert(tl ~= nil and tl:IsPlaying() and tl.Length == 60 and tl.PersistTime == 2)
        assert(#tl.TimeLines == 10)
        tl.CompleteCallFunc = function() done = done + 1 end
    )"));
    EXPECT_FALSE(module->Enable);  // the clip took the camera in frame 0
    // The hit effect shows on the foe and the skill sound plays while their commands run.
    bool hitShown = false;
    bool soundPlayed = false;
    // The effect and the sound may both be over when the callback comes, so each poll looks for
    // them and the flags stay set once they have been seen.
    ASSERT_TRUE(TickUntil(
        [&] {
            // The name is matched by its beginning only, so a suffix does no harm. The effect must
            // also be active and stand on the foe, so an idle pooled copy does not count.
            for (engine::GameObject* o : engine::GameObject::AllObjects()) {
                if (o->name().rfind("Effect_Hit", 0) == 0 && o->activeInHierarchy() &&
                    glm::length(o->transform()->position() - foe->transform()->position()) < 1e-3f)
                    hitShown = true;
            }
            for (auto* sound : engine::GameObject::FindObjectsOfType<qv::VantaCmtAudio>())
                soundPlayed = soundPlayed || (sound->Sound() && sound->Sound()->IsPlaying());
            // The callback's counter lives in the script, so a chunk turns it into a boolean
            // global that the native side can read.
            scripts.Run("finished = done > 0");
            return scripts.state->GetTable("_G").Get("finished").AsBool();
        },
        300));
    EXPECT_TRUE(hitShown);
    EXPECT_TRUE(soundPlayed);
    // Force 1 is hidden once and shown once, in that order, and the completion function has run a
    // single time.
    ASSERT_TRUE(scripts.Run(R"(
        assert(done == 1, "one callback")
        assert(table.concat(Battle.calls, " ") == "1- 1+", table.concat(Battle.calls, " "))
        assert(not tl:IsPlaying())
    )"));
    Near(module->ParentPos(), rigAt);
    Near(module->Pos(), camAt);
    Near(module->ParentScale(), glm::vec3(1));
    EXPECT_TRUE(module->Enable);
    EXPECT_EQ(module->AnimId(), 0);
    EXPECT_NEAR(hero->transform()->position().x, -3, 1e-4f);  // Return brought it home
    // The text has no closing bracket, so it catches a log line from the timeline control whatever
    // follows the name.
    EXPECT_FALSE(log.Contains("[VantaCmtTimeLineCtrl"));
}

}  // namespace
