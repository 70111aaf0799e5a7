// The town's door and entry sequences with authored state machines: the first entry through
// "Camera_02" into the leave-home sequence ending at "Camera_03", the door's states and its
// sound, the plain entry, going home, and a camera move switched off before its end.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/nav/NavMeshAgent.h"
#include "render/HeadLookCamera.h"
#include "tests/scenes/TownFixture.h"

namespace {

using qv::GameTownSceneControl;
using qv::SceneObjEnum;

std::shared_ptr<engine::AnimatorController> Controller(const char* name, const char* json) {
    auto c = engine::AnimatorController::FromJson(name, nlohmann::json::parse(json));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The door: opened by "DoorOpen" (and not while told to close), shut again once "DoorOpen" is
// cleared or at once by "DoorClose".
constexpr const char* kDoor = R"({
    "parameters": {"DoorOpen": false, "DoorClose": false},
    "layers": [{"name": "Base", "defaultState": "Default",
        "states": [{"name": "Default", "length": 1, "loop": true}, {"name": "DoorOpen", "length": 3, "loop": true}],
        "transitions": [{"from": "Default", "to": "DoorOpen", "conditions": ["DoorOpen", "!DoorClose"]},
                        {"from": "DoorOpen", "to": "Default", "conditions": ["DoorClose"]},
                        {"from": "DoorOpen", "to": "Default", "conditions": ["!DoorOpen"]}]}]})";
// The camera's first-entry flight, as authored on the camera-move state machine.
constexpr const char* kFirstEntry = R"({
    "parameters": {"IsPlay": false},
    "layers": [{"name": "Base", "defaultState": "Idle",
        "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Camera_01", "length": 1},
                   {"name": "Camera_02", "length": 0.5, "loop": true}],
        "transitions": [{"from": "Idle", "to": "Camera_01", "conditions": ["IsPlay"]},
                        {"from": "Camera_01", "to": "Camera_02", "exitTime": 1}]}]})";
// The leave-home move, the controller the sequences put in.
constexpr const char* kLeaveHome = R"({
    "parameters": {"IsPlay": false},
    "layers": [{"name": "Base", "defaultState": "Idle",
        "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Move", "length": 2},
                   {"name": "Camera_03", "length": 0.5, "loop": true}],
        "transitions": [{"from": "Idle", "to": "Move", "conditions": ["IsPlay"]},
                        {"from": "Move", "to": "Camera_03", "exitTime": 1}]}]})";

class TownSequencesTest : public qvtest::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        auto* doorObj = sceneRoot->Find("Other_root/Other_Door")->gameObject();
        door = doorObj->AddComponent<engine::Animator>();
        door->SetRuntimeAnimatorController(Controller("door", kDoor));
        auto* camObj = engine::GameObject::Create("CameraMove");
        cameraMove = camObj->AddComponent<engine::Animator>();
        cameraMove->SetRuntimeAnimatorController(Controller("first", kFirstEntry));
        MakeTown();
        town->m_HomeDoorAnimator = door;
        town->m_CameraMoveAnimator = cameraMove;
        town->m_RuntimeAnimatorController = Controller("leave", kLeaveHome);
        town->CreateOwnPlayer("C012", 100, 1, "me", 0, 0, 5, false, false, 100);
        town->CreatePet("C013", 100, 1, 0, 0, 5, false);
        ASSERT_TRUE(LoadedWithin(town->OwnPlayerDC()));
        record.clear();
    }
    int DoorSounds() const { return static_cast<int>(std::count(record.begin(), record.end(), "sound 1 235")); }
    bool DoorIs(const char* state) const { return door->GetCurrentAnimatorStateInfo(0).IsName(state); }
    bool CameraIs(const char* state) const { return cameraMove->GetCurrentAnimatorStateInfo(0).IsName(state); }
    // Steps 0.05 s frames for `seconds`.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) Tick(0.05);
    }
    glm::vec3 Pos(SceneObjEnum v) const {
        glm::vec3 p;
        town->GetSceneObjPos(v, p);
        return p;
    }
    engine::Animator* door = nullptr;
    engine::Animator* cameraMove = nullptr;
};

TEST_F(TownSequencesTest, FirstEntryThroughBothCameraMoves) {
    int completed = 0;
    town->EnterTownWithFirstEnterTownAni([&] { ++completed; });
    EXPECT_FALSE(town->CanClick);
    EXPECT_TRUE(town->WatchingCameraAnim());
    EXPECT_FALSE(town->OwnPlayerDC()->ModelObj()->activeSelf());
    ASSERT_TRUE(TickUntil([&] { return town->CameraAnimLock(); }, 150));
    EXPECT_TRUE(CameraIs("Camera_02"));
    EXPECT_EQ(DoorSounds(), 0);
    // Locked: a tap's hits report nothing.
    int clicks = 0;
    town->SetClickObjCallbackLuaFunc({}, [&](auto...) { ++clicks; }, [&](auto...) { ++clicks; }, nullptr, nullptr,
                                     nullptr);
    town->HandleTapHits({qv::SceneTapHelper::Hit{}});
    EXPECT_EQ(clicks, 0);

    // The state's length later the leave-home sequence starts: the door opens once, with its sound.
    Run(0.55f);
    EXPECT_FALSE(town->CameraAnimLock());
    EXPECT_EQ(DoorSounds(), 1);
    EXPECT_TRUE(DoorIs("DoorOpen"));
    EXPECT_FALSE(obstacle->activeSelf());
    EXPECT_FALSE(town->OwnMover()->IsJoyStickMode);
    EXPECT_FALSE(town->CanClick);

    // After 1 s the player stands inside the door and walks to the start point.
    Run(1.0f);
    EXPECT_TRUE(town->CanClick);
    EXPECT_TRUE(town->LeavingHome());
    EXPECT_TRUE(town->OwnPlayerDC()->ModelObj()->activeSelf());
    EXPECT_LT(glm::length(town->OwnPlayerDC()->transform()->position() - Pos(SceneObjEnum::Other_Born0)), 1.0f);
    engine::NavMeshAgent* agent = town->OwnPlayerDC()->NavAgent();
    EXPECT_LT(glm::length(agent->destination() - Pos(SceneObjEnum::PF_Born)), 0.3f);

    // "Camera_03" ends the camera move and calls back once.
    ASSERT_TRUE(TickUntil([&] { return completed == 1; }, 200));
    EXPECT_FALSE(town->CameraAnimLock());
    EXPECT_TRUE(cameraMove->enabled());
    // 2.5 s after the player appeared: joystick on, obstacle back, the state machine off.
    Run(2.6f);
    EXPECT_FALSE(cameraMove->enabled());
    EXPECT_TRUE(town->OwnMover()->IsJoyStickMode);
    EXPECT_TRUE(obstacle->activeSelf());
    EXPECT_FALSE(town->LeavingHome());
    EXPECT_TRUE(DoorIs("Default"));  // closed by itself
    EXPECT_FALSE(door->GetBool("DoorOpen"));
    EXPECT_EQ(DoorSounds(), 1);
    // The pet follows 1 s after the arrival.
    Run(1.1f);
    EXPECT_EQ(town->PetMover(1)->PetTarget.get(), town->OwnMover()->transform());
    Run(2);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(log.Contains("camera move stopped"));
}

TEST_F(TownSequencesTest, DoorRequestsInTheWrongStateAreIgnored) {
    town->CloseHomeDoor();  // closed already
    Tick();
    EXPECT_EQ(DoorSounds(), 0);
    town->OpenHomeDoor();
    town->OpenHomeDoor();  // still opening
    Tick();
    Tick();
    EXPECT_TRUE(DoorIs("DoorOpen"));
    EXPECT_EQ(DoorSounds(), 1);
    // Open: the leave-home entry does not open it again; the rest runs.
    int completed = 0;
    town->EnterTownWithLeaveHomeAni([&] { ++completed; });
    EXPECT_EQ(DoorSounds(), 1);
    EXPECT_FALSE(obstacle->activeSelf());
    ASSERT_TRUE(TickUntil([&] { return completed == 1; }, 200));
    // Shut by itself: a close request is in the wrong state again.
    Run(2);
    ASSERT_TRUE(DoorIs("Default"));
    town->CloseHomeDoor();
    Run(0.5f);
    EXPECT_EQ(DoorSounds(), 1);
    EXPECT_FALSE(door->GetBool("DoorClose"));
}

TEST_F(TownSequencesTest, PlainEntryPlacesTheCameraAndLetsThePetFollow) {
    town->CanClick = false;
    town->EnterTownWithNoAni();
    EXPECT_TRUE(town->CanClick);
    EXPECT_EQ(town->PetMover(1)->PetTarget.get(), town->OwnMover()->transform());
    EXPECT_TRUE(town->HeadLook()->ChangeCameraImmediately);
    EXPECT_EQ(cameraMove->runtimeAnimatorController(), town->m_RuntimeAnimatorController);
    EXPECT_FALSE(cameraMove->GetBool("IsPlay"));
    Run(3.5f);
    EXPECT_EQ(DoorSounds(), 1);
    EXPECT_TRUE(DoorIs("Default"));
}

TEST_F(TownSequencesTest, GoingHome) {
    town->EnterTownWithNoAni();
    Run(3.5f);
    record.clear();
    int done = 0;
    town->TryPlayGoHome(2, [&] { ++done; });
    EXPECT_FALSE(town->CanClick);
    EXPECT_TRUE(town->GoingHome());
    EXPECT_EQ(town->OwnMover()->StopDistance(), 0.0f);
    EXPECT_FALSE(town->PetMover(1)->PetTarget);
    engine::NavMeshAgent* petAgent = town->PetMover(1)->PlayerDoll()->NavAgent();
    EXPECT_LT(glm::length(petAgent->destination() - Pos(SceneObjEnum::Other_BornPet)), 0.3f);
    engine::NavMeshAgent* agent = town->OwnPlayerDC()->NavAgent();
    EXPECT_LT(glm::length(agent->destination() - Pos(SceneObjEnum::Other_Born0)), 0.3f);
    Run(0.5f);
    EXPECT_TRUE(DoorIs("DoorOpen"));
    Run(1.45f);
    EXPECT_EQ(done, 0);
    Run(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(town->GoingHome());
    EXPECT_FALSE(town->OwnPlayerDC()->ModelObj()->activeSelf());
    EXPECT_EQ(DoorSounds(), 2);  // opened and closed
    Run(1.5f);
    EXPECT_TRUE(DoorIs("Default"));
    EXPECT_FALSE(door->GetBool("DoorClose"));
    EXPECT_FALSE(town->CanClick);  // until something sets it again
}

TEST_F(TownSequencesTest, ACameraMoveSwitchedOffBeforeItsEndIsReported) {
    int completed = 0;
    town->EnterTownWithLeaveHomeAni([&] { ++completed; });
    Run(0.5f);
    cameraMove->SetEnabled(false);
    Run(4);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(log.Contains("camera move stopped in state \"Move\""));
    EXPECT_EQ(log.Count("camera move stopped"), 1u);
}

}  // namespace
