// The player mover on a baked box ground (40 x 40, top at y = 0) with sample models: the arrival
// test of GotoTarget, one start and one stop per walk, the joystick's gating and steps, pets,
// the agent upkeep, the footstep timeline, area notices and the head-top bubbles.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/DollControl.h"
#include "actors/movement/PlayerMoveController.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaState.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/actors/ActorsFixture.h"
#include "widgets/BubbleInfo.h"

namespace {

using qv::DollControl;
using qv::DollTypeEnum;
using qv::PlayerMoveController;

// Each test walks sample dolls over a small real mesh. A Lua state stands in for the game's
// scripts and gathers the global events that the movers raise.
class MoverTest : public qvtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        // The ground stays inactive while its floor is put together, so the surface starts work
        // with the box already below it. A box 1 high with its centre at -0.5 has its top at y =
        // 0, and its edges lie 20 from the origin.
        ground->SetActive(false);
        engine::GameObject* box = engine::GameObject::Create("Floor");
        box->transform()->SetParent(ground->transform(), false);
        box->transform()->SetPosition(glm::vec3(0, -0.5f, 0));
        box->AddComponent<engine::BoxCollider>()->size = glm::vec3(40, 1, 40);
        ground->AddComponent<engine::NavMeshSurface>();
        ground->SetActive(true);
        UseScripts(&state);
        // The Lua side is a stub: EventManager.OnGlobalEvent notes the event's name in a list, and
        // Events reads the length of that list.
        ASSERT_TRUE(state.DoString(R"(
            events = {}
            EventManager = {OnGlobalEvent = function(name) events[#events + 1] = name end}
        )"));
    }
    void TearDown() override {
        // The axis sources live in the global Input, outside the fixture, so they are removed
        // here. The scripts are detached while the Lua state, a member of this fixture, still
        // exists.
        engine::Input::ClearAxis("Horizontal");
        engine::Input::ClearAxis("Vertical");
        UseScripts(nullptr);
        ActorsTest::TearDown();
    }
    // A doll with an agent and its mover, loaded and started.
    PlayerMoveController* Walker(const char* name, glm::vec3 at, bool own, const std::string& model = "C012") {
        bool loaded = false;
        DollControl* doll = DollControl::CreateDollAsync(
            model, 100, name, nullptr, at, glm::vec3(0), own ? DollTypeEnum::Player : DollTypeEnum::OtherPlayer, true,
            false, false, [&](DollControl*) { loaded = true; }, false, 500, 500);
        // The doll arrives over several frames. The callback writes to a local by reference, so
        // this wait also keeps that local alive until the callback has run.
        EXPECT_TRUE(TickUntil([&] { return loaded; }));
        auto* mover = doll->gameObject()->AddComponent<PlayerMoveController>();
        // Whose mover it is gets settled before Init. The frame after Init gives the test a mover
        // that has been through its first update.
        mover->SetIsOwePlayer(own);
        mover->Init();
        Tick();
        return mover;
    }
    int Events() { return static_cast<int>(state.GetTable("events").Length()); }
    void Stick(float h, float v) {
        // The lambdas copy h and v, because they are read in later frames when the parameters are
        // gone. A source stays in force until the next Stick call or TearDown.
        engine::Input::SetAxisSource("Horizontal", [h] { return h; });
        engine::Input::SetAxisSource("Vertical", [v] { return v; });
    }
    engine::lua::LuaState state;
};

TEST_F(MoverTest, GotoTargetArrivalTest) {
    PlayerMoveController* mover = Walker("Own", glm::vec3(0), true);
    int stops = 0;
    // Counts stops, including the one reported when the target is already within reach.
    mover->StopMoveFunc = [&](PlayerMoveController*, glm::vec3, engine::GameObject*) { ++stops; };
    struct Case {
        glm::vec3 target;
        bool sample;
        bool started, arrived;
    };
    // Standing at the origin, the mover counts as arrived when the level distance is below the
    // stopping distance 3 plus 0.5. For (2, 0, 2.5) that distance is about 3.2, so it has arrived;
    // the sampled (23, 4, 0) lands near x = 20, far outside, so a walk starts.
    const Case cases[] = {
        {{3.4f, 0, 0}, false, false, true},  // 3 + 0.5 > 3.4
        {{3.5f, 0, 0}, false, true, false},  // strict: 3.5 is not within
        {{0, 6, 0}, false, false, true},     // straight above: height is ignored
        {{2.0f, 0, 2.5f}, false, false, true},
        {{2.5f, 8, 0}, true, false, true},  // sampled onto the ground, still within
        {{23, 4, 0}, true, true, false},    // sampled back onto the ground's edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << "," << c.target.z);
        // All distances in the table are measured from the origin, so the mover is put back there
        // first.
        mover->NavAgent()->Warp(glm::vec3(0));
        stops = 0;
        // Starts as true, so the rows that expect false prove that GotoTarget writes the result
        // itself.
        bool arrived = true;
        EXPECT_EQ(mover->GotoTarget(c.target, c.sample, arrived), c.started);
        EXPECT_EQ(arrived, c.arrived);
        // A target within reach reports its stop during the call, without a walk; a started walk
        // has not stopped yet.
        EXPECT_EQ(stops, c.arrived ? 1 : 0);
        // Drops the path of a started walk, so it does not carry on into the next case.
        mover->NavAgent()->ResetPath();
    }
    bool arrived = false;
    mover->GotoTarget(glm::vec3(23, 4, 0), true, arrived);
    // The floor ends at x = 20. The tolerance leaves room for a baked mesh whose edge does not
    // meet the floor's edge exactly.
    EXPECT_NEAR(mover->NavAgent()->destination().x, 20, 0.6);
    // Without an agent at work nothing moves.
    mover->NavAgent()->SetEnabled(false);
    // Not started and not arrived is a third outcome: a caller that sees false returned has to
    // look at arrived before it treats the target as reached.
    arrived = true;
    EXPECT_FALSE(mover->GotoTarget(glm::vec3(10, 0, 0), false, arrived));
    EXPECT_FALSE(arrived);
}

TEST_F(MoverTest, AWalkStartsAndStopsOnceWithItsAnimationAndFootsteps) {
    PlayerMoveController* mover = Walker("Own", glm::vec3(0), true);
    int starts = 0, stops = 0;
    mover->StartMoveFunc = [&](PlayerMoveController*, glm::vec3, engine::GameObject*) { ++starts; };
    mover->StopMoveFunc = [&](PlayerMoveController*, glm::vec3, engine::GameObject*) { ++stops; };
    bool arrived = false;
    ASSERT_TRUE(mover->GotoTarget(glm::vec3(10, 0, 0), false, arrived));
    qv::VantaActorCtrl* actor = mover->PlayerDoll()->ActorCtrl();
    Tick();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(mover->IsWalkingAniPlay());
    EXPECT_TRUE(actor->IsPlayingAnim(qv::AnimType::WALK));
    ASSERT_TRUE(TickUntil([&] { return stops > 0; }, 600));
    EXPECT_EQ(starts, 1);
    // Another 30 frames after the first stop, to catch a stop that would be reported again.
    TickFrames(30);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(mover->IsWalkingAniPlay());
    EXPECT_EQ(actor->AnimCtrl()->CurAnimName(), "Ani_C012_Idle_01");  // NONE plays the idle clip
    // The walk ends about the stopping distance 3 short of x = 10, so the mover comes to rest near
    // 7; 6 leaves some slack.
    EXPECT_GT(mover->transform()->position().x, 6.0f);
    // The timeline goes away with the walk, while the loaded flag stays set for the walks that
    // follow.
    EXPECT_EQ(mover->MoveSoundTimeLine(), nullptr);
    EXPECT_TRUE(mover->MoveSoundLoaded());
}

// The footstep template loads once; a walk that ended before it arrived gets no sound.
TEST_F(MoverTest, FootstepTimelineRace) {
    PlayerMoveController* mover = Walker("Own", glm::vec3(0), true);
    bool arrived = false;
    ASSERT_TRUE(mover->GotoTarget(glm::vec3(6, 0, 0), false, arrived));
    Tick();  // the walk starts: the template load begins
    // Loading takes more than the one frame that began it, and this gap is what the test uses to
    // end the walk too early.
    EXPECT_FALSE(mover->MoveSoundLoaded());
    mover->StopWalkAni();  // the walk ends before the load lands
    ASSERT_TRUE(TickUntil([&] { return mover->MoveSoundLoaded(); }));
    EXPECT_EQ(mover->MoveSoundTimeLine(), nullptr);
    // StopWalkAni ended the walk's animation and sound, but the agent may still have its path.
    // Without this the next GotoTarget would not begin from rest.
    mover->NavAgent()->ResetPath();
    TickFrames(5);
    // The use count is read before the second walk and compared after it: that walk has to play
    // from the template already held and not take another use of it.
    const int uses = qv::ResourceManager::PreloadDict().at("SSS_BHeroAudio_Move").count;
    ASSERT_TRUE(mover->GotoTarget(glm::vec3(-8, 0, 0), false, arrived));
    Tick();
    ASSERT_NE(mover->MoveSoundTimeLine(), nullptr);  // at once, without loading again
    EXPECT_TRUE(mover->MoveSoundTimeLine()->IsPlaying());
    EXPECT_EQ(mover->MoveSoundTimeLine()->Mode(), qv::PlayTimeLineMode::DUNGEON_MODE);
    EXPECT_EQ(mover->MoveSoundTimeLine()->Caster(), mover->PlayerDoll()->ModelObj());
    EXPECT_EQ(qv::ResourceManager::PreloadDict().at("SSS_BHeroAudio_Move").count, uses);
    // A handle of the test's own, because the mover lets go of its timeline when the walk ends and
    // the checks after the stop still need it.
    engine::Ref<qv::VantaCmtTimeLineCtrl> timeline(mover->MoveSoundTimeLine());
    mover->StopWalkAni();
    EXPECT_FALSE(timeline->IsPlaying());
    EXPECT_TRUE(timeline->LastStopFlag());
}

TEST_F(MoverTest, JoystickGating) {
    struct Case {
        const char* name;
        float h, v;
        // stopFlag blocks the stick altogether. untilAutoGoto makes the stick wait while an
        // automatic walk is running; with false it takes the walk over.
        bool stopFlag, untilAutoGoto, autoWalking;
        bool moves;
    };
    // The limit applies to the squared length: 0.0999999 squared is just under 0.01 and is
    // ignored, while 0.11 squared is 0.0121 and counts.
    const Case cases[] = {
        {"a squared length of 0.01 or less is ignored", 0.0999999f, 0, false, true, false, false},
        {"just above counts", 0.11f, 0, false, true, false, true},
        {"stop flag", 1, 0, true, true, false, false},
        {"ignored during an automatic walk", 1, 0, false, true, true, false},
        {"takes over an automatic walk when allowed", 1, 0, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a mover of its own, so no flag or walk from the case before has a say in
        // it.
        PlayerMoveController* mover = Walker(c.name, glm::vec3(0), true);
        mover->IsJoyStickMode = true;
        mover->IsJoyStickStop = c.stopFlag;
        mover->IsCanJoyStickUntilAutoGoto = c.untilAutoGoto;
        if (c.autoWalking) {
            bool arrived = false;
            // The automatic walk leads along z, so the movement along x measured below comes from
            // the stick alone. It needs a frame before it reports itself as moving.
            ASSERT_TRUE(mover->GotoTarget(glm::vec3(0, 0, 12), false, arrived));
            Tick();
            ASSERT_TRUE(mover->IsAutoMoving());
        }
        // The Lua list keeps growing over the cases, so just the difference from here on is
        // compared.
        const int eventsBefore = Events();
        Stick(c.h, c.v);
        const glm::vec3 before = mover->transform()->position();
        Tick();
        EXPECT_EQ(mover->IsJoystickMoving(), c.moves);
        EXPECT_EQ(Events() - eventsBefore, c.moves ? 1 : 0);
        if (c.moves) {
            // Fixed steps: 3.5 x 0.018 per frame at the stick's deflection, whatever the frame time.
            EXPECT_NEAR(mover->transform()->position().x - before.x, c.h * 0.063f, 1e-3);
            // A second, much longer frame with the stick still held: the move goes on, and the
            // event must not be raised again.
            Tick(0.1);
            EXPECT_EQ(Events() - eventsBefore, 1);  // once per take-over
        }
        // A centred stick ends the movement within a few frames.
        Stick(0, 0);
        TickFrames(3);
        EXPECT_FALSE(mover->IsJoystickMoving());
        engine::Object::Destroy(mover->gameObject());
        // Destroy takes effect at the end of a frame, so one more has to run before the next case
        // makes its mover.
        Tick();
    }
}

TEST_F(MoverTest, PetsFollowByStepsOrByAgentWithAWarpWhenOffTheMesh) {
    PlayerMoveController* owner = Walker("Owner", glm::vec3(0), true);
    PlayerMoveController* pet = Walker("Pet", glm::vec3(6, 0, 0), false);
    // The distance at which the pet stops behind its target; the wait below uses 1.2, a little
    // more, so that it can be met.
    pet->SetStopDistance(1);
    pet->PetTarget = owner->transform();
    pet->IsJoyStickMode = true;  // direct steps
    // The pet starts 6 from its owner, beyond its stopping distance, so the first frame already
    // moves it one fixed step of 3.5 x 0.018 = 0.063 towards x = 0.
    const float x0 = pet->transform()->position().x;
    Tick();
    EXPECT_NEAR(x0 - pet->transform()->position().x, 0.063f, 1e-3);
    EXPECT_TRUE(pet->IsWalkingAniPlay());

    pet->IsJoyStickMode = false;  // by agent
    // Lets the agent move again, now that the pet is to follow by path and not by direct steps.
    pet->NavAgent()->SetIsStopped(false);
    // The owner still stands at the origin, so the pet's distance from the origin is its distance
    // from the owner.
    ASSERT_TRUE(TickUntil([&] { return glm::length(pet->transform()->position()) < 1.2f; }, 600));

    // An agent off the mesh is put on the mesh by the target.
    owner->NavAgent()->Warp(glm::vec3(10, 0, 10));
    // The agent is off while the pet is moved, so nothing holds the pet to the mesh. Switched on
    // again at (100, 0, 100), far past the floor's edge at 20, it finds no mesh, and the assertion
    // makes sure of that before the warp is tested.
    pet->NavAgent()->SetEnabled(false);
    pet->transform()->SetPosition(glm::vec3(100, 0, 100));
    pet->NavAgent()->SetEnabled(true);
    ASSERT_FALSE(pet->NavAgent()->isOnNavMesh());
    Tick();
    EXPECT_LT(glm::length(pet->transform()->position() - glm::vec3(10, 0, 10)), 1.0f);
    EXPECT_TRUE(pet->NavAgent()->isOnNavMesh());
}

TEST_F(MoverTest, AgentSettingsAreRestoredEachFrame) {
    PlayerMoveController* mover = Walker("Own", glm::vec3(0), true);
    engine::NavMeshAgent* agent = mover->NavAgent();
    EXPECT_FLOAT_EQ(agent->height, 1.65f);
    // The agent moves the body but does not turn it.
    EXPECT_FALSE(agent->updateRotation);
    // The four values all differ from the mover's own, so the checks after one frame show that
    // they were written again. Settings changed on the agent from outside therefore last no longer
    // than the next update.
    agent->speed = 1;
    agent->stoppingDistance = 0.2f;
    agent->angularSpeed = 90;
    agent->radius = 2;
    Tick();
    EXPECT_FLOAT_EQ(agent->speed, 3.5f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 3.0f);
    EXPECT_FLOAT_EQ(agent->angularSpeed, 1000.0f);
    EXPECT_FLOAT_EQ(agent->radius, 0.01f);
    EXPECT_EQ(agent->obstacleAvoidanceType, engine::ObstacleAvoidanceType::LowQualityObstacleAvoidance);
}

TEST_F(MoverTest, DirectedAreasReportFrontAndBackOnceAndOwnModelsAreExcluded) {
    PlayerMoveController* mover = Walker("Own", glm::vec3(0), true);
    PlayerMoveController* pet = Walker("Pet", glm::vec3(0, 0, 1), false);
    // Makes the pet's model one of the mover's own, which is what keeps its collider out of the
    // area notices.
    mover->PetMoveCtrl = pet;
    // Trigger contacts need a rigidbody on one side, and the body's own collider is a trigger so
    // that it meets areas without pushing against them.
    ASSERT_NE(mover->gameObject()->GetComponent<engine::Rigidbody>(), nullptr);
    ASSERT_TRUE(mover->gameObject()->GetComponent<engine::CapsuleCollider>()->isTrigger);
    // The box colliders inside both models touch the body: never reported.
    for (PlayerMoveController* m : {mover, pet})
        m->PlayerDoll()->ModelObj()->transform()->Find("Collider")->gameObject()->SetActive(true);
    std::vector<std::string> calls;
    mover->EnterAreaFunc = [&](engine::Collider* c) { calls.push_back("enter " + c->objectName()); };
    mover->ExitAreaFunc = [&](engine::Collider* c) { calls.push_back("exit " + c->objectName()); };
    mover->StayAreaFunc = [&](engine::Collider* c, bool front) {
        calls.push_back(std::string(front ? "front " : "back ") + c->objectName());
    };
    // Both models' colliders are on and the two dolls stand 1 apart; three frames are enough for a
    // contact to be reported if it were not filtered out.
    TickFrames(3);
    EXPECT_TRUE(calls.empty());

    engine::GameObject* root = engine::GameObject::Create(PlayerMoveController::kEventRootNode);
    engine::GameObject* area = engine::GameObject::Create("Area");
    area->transform()->SetParent(root->transform(), false);
    area->transform()->SetPosition(glm::vec3(0, 0, 10));  // forward +z; the body stands around it
    auto* box = area->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // The area reaches from z = 4 to z = 16 and from x = -6 to x = 6. The mover at the origin is
    // outside it, and a point 3 from the centre is inside.
    box->size = glm::vec3(12, 4, 12);
    // Degrees are counted from the area's +z, so 0 is straight in front and 59 gives about (2.6,
    // 0, 11.5). The warp is followed by frames in which the contact and the side are worked out.
    auto standAt = [&](float degrees) {
        const float r = glm::radians(degrees);
        mover->NavAgent()->Warp(glm::vec3(0, 0, 10) + 3.0f * glm::vec3(std::sin(r), 0, std::cos(r)));
        TickFrames(3);
    };
    // 59 and 61 degrees lie on either side of the 60 degree limit between front and back. Standing
    // there twice shows that a side is reported when it changes and not in each frame.
    standAt(59);
    standAt(59);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Area", "front Area"}));
    calls.clear();
    standAt(61);
    standAt(61);
    // The mover stayed inside while changing sides, so there is neither an exit nor a second
    // enter.
    EXPECT_EQ(calls, (std::vector<std::string>{"back Area"}));
    calls.clear();
    mover->NavAgent()->Warp(glm::vec3(0));
    TickFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"exit Area"}));
    calls.clear();
    // Leaving the area clears the remembered side, otherwise "back" would be taken as already
    // reported.
    standAt(61);  // back in from the same side: reported again
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Area", "back Area"}));

    // Another player's mover never reports areas.
    int others = 0;
    pet->EnterAreaFunc = [&](engine::Collider*) { ++others; };
    // The pet is put in the middle of the same area, where an own mover would report an enter.
    pet->NavAgent()->Warp(glm::vec3(0, 0, 10));
    TickFrames(3);
    EXPECT_EQ(others, 0);
}

// Destroys its object in its first Update, as a script would.
struct DestroyOnUpdate : engine::Component {
    // The destruction is asked for in the middle of a frame and carried out later in it, unlike
    // DestroyImmediate, which the test below also tries.
    void Update() override { engine::Object::Destroy(gameObject()); }
};

TEST_F(MoverTest, DestroyingTheAreaUnderThePlayerReportsOneExitAndClearsTheFlags) {
    // Starts 3 in front of the spot where the areas will appear, so a contact begins because an
    // area is made around the mover and not because the mover walks into one.
    PlayerMoveController* mover = Walker("Own", glm::vec3(0, 0, 13), true);
    std::vector<std::string> calls;
    mover->EnterAreaFunc = [&](engine::Collider* c) { calls.push_back("enter " + c->objectName()); };
    mover->ExitAreaFunc = [&](engine::Collider* c) {
        // Still whole while pending destruction: its object and parent can be told apart.
        calls.push_back("exit " + c->objectName() + " under " + c->transform()->parent()->gameObject()->name());
    };
    mover->StayAreaFunc = [&](engine::Collider* c, bool front) {
        calls.push_back(std::string(front ? "front " : "back ") + c->objectName());
    };
    engine::GameObject* root = engine::GameObject::Create(PlayerMoveController::kEventRootNode);
    // Builds the same area at the same place under the event root, so that two areas in a row
    // differ only in name.
    auto addArea = [&](const char* name) {
        engine::GameObject* area = engine::GameObject::Create(name);
        area->transform()->SetParent(root->transform(), false);
        area->transform()->SetPosition(glm::vec3(0, 0, 10));  // facing +z: the mover stands in front
        auto* box = area->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = glm::vec3(12, 4, 12);
        return area;
    };
    struct Case {
        const char* name;
        bool immediate;
    };
    // Two ways for an area to go: pending until later in the frame, or gone within the call. Both
    // have to lead to the same single exit, with the area's parent still readable in the callback.
    for (const Case& c : {Case{"destroyed by a script's Update", false}, Case{"destroyed at once", true}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        engine::GameObject* area = addArea("Area");
        TickFrames(3);
        ASSERT_EQ(calls, (std::vector<std::string>{"enter Area", "front Area"}));
        calls.clear();
        if (c.immediate)
            engine::Object::DestroyImmediate(area);
        else
            area->AddComponent<DestroyOnUpdate>();
        TickFrames(3);
        EXPECT_EQ(calls,
                  (std::vector<std::string>{"exit Area under " + std::string(PlayerMoveController::kEventRootNode)}));
        // The next area at the same place is met afresh: the front was forgotten with the old one.
        calls.clear();
        engine::GameObject* next = addArea("Next");
        TickFrames(3);
        EXPECT_EQ(calls, (std::vector<std::string>{"enter Next", "front Next"}));
        // The frame after this lets the exit of the second area go by; the next round clears the
        // list before it begins.
        engine::Object::DestroyImmediate(next);
        TickFrames(1);
    }
}

TEST_F(MoverTest, HeadWordsTimeOutAndAreLoweredUnderTheName) {
    PlayerMoveController* mover = Walker("Own", glm::vec3(0), true);
    mover->SetPlayerName("Ann", true, 30, 2);
    qv::BubbleInfo* name = mover->BubblePlayerName();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Title(), "Ann");
    EXPECT_EQ(name->EBubbleType, qv::BubbbleTypeEnum::BUBBLE_PLAYERNAME);
    EXPECT_TRUE(name->FollowsHeadMark());
    mover->SetPlayerHeadWord("hi", 3, true, true, 30, 2);
    qv::BubbleInfo* word = mover->BubbleHeadWord();
    ASSERT_NE(word, nullptr);
    // Both bubbles were asked for with the same last arguments, 30 and 2, yet the head word ends
    // up one unit below the name so that the two do not overlap.
    EXPECT_FLOAT_EQ(name->UIOffset.y - word->UIOffset.y, 1.0f);
    // One second of the first word's 3 s passes before the second call.
    TickFrames(10, 0.1);
    mover->SetPlayerHeadWord("again", 5, true, true, 30, 2);  // replaces the 3 s timer
    // The bubble is used again with a new text and a new time, and no second one is made.
    EXPECT_EQ(mover->BubbleHeadWord(), word);
    // The mover destroys the bubble when its time is up, and the handle can tell that without
    // touching the dead object.
    engine::Ref<qv::BubbleInfo> held(word);
    TickFrames(48, 0.1);  // 4.8 s after the second call; the first would have ended at 3 s
    EXPECT_TRUE(held.IsAlive());
    EXPECT_EQ(word->Title(), "again");
    // Makes 5.2 s since the second call, past its 5 s, so the bubble has to be gone and the
    // mover's pointer to it cleared.
    TickFrames(4, 0.1);
    EXPECT_FALSE(held.IsAlive());
    EXPECT_EQ(mover->BubbleHeadWord(), nullptr);
    // Hiding the player hides the model and the name bubble together.
    mover->SetShowState(false);
    EXPECT_FALSE(mover->PlayerDoll()->ModelObj()->activeSelf());
    EXPECT_FALSE(name->ShowState());
    mover->Release(false);
    mover->Release(false);  // a second release does nothing
    EXPECT_EQ(mover->BubblePlayerName(), nullptr);
}

}  // namespace
