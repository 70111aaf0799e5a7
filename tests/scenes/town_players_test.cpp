// The town's dolls: the own player's camera rules and areas, its position sync and the missing
// camera; other players' wander; pets behind their owners; characters and their return to idle;
// the load-finished reports.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/AnimationCtrl.h"
#include "actors/VantaActorCtrl.h"
#include "engine/nav/NavMeshAgent.h"
#include "render/AreaEffectConfig.h"
#include "tests/scenes/TownFixture.h"

namespace {

using qv::GameTownSceneControl;
using qv::HeadLookCameraType;
using qv::PlayerMoveController;

// Drives the town controller from C++ and checks what its dolls, cameras, effects and timers do
// over simulated frames. Every test calls MakeTown before it creates dolls through the town, then
// moves time on with Tick, because loading, walking and delayed actions need frames to pass.
// Results are read from the town's getters, from the fixture's `record` and `log`, or from native
// functions installed where scripts would put theirs. Id 1 is the own player throughout and 12 is
// another player, and a pet is looked up by its owner's id.
class TownPlayersTest : public qvtest::TownTest {
protected:
    // The mover exists as soon as creation returns, but the model may still be loading: a test
    // that needs the loaded doll has to wait with LoadedWithin first.
    PlayerMoveController* Own(glm::vec3 at = glm::vec3(0, 0, 5)) {
        town->CreateOwnPlayer("C012", 100, 1, "me", at.x, at.y, at.z, false, false, 100);
        return town->OwnMover();
    }
    // An area volume with a camera holder of the type and level.
    engine::Collider* Area(const std::string& name, HeadLookCameraType type, int level) {
        // The collider is returned because the town's enter and exit handlers take one. The tests
        // call those handlers by hand, so the box needs no size or position.
        auto* go = engine::GameObject::Create(name);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        Holder(go->transform(), type, level);
        return box;
    }
    // Only for colliders made by Area: the holder component is used without a null check.
    std::shared_ptr<qv::HeadLookCameraConfig> ConfigOf(engine::Collider* c) {
        return c->gameObject()->GetComponent<qv::HeadLookCameraConfigObj>()->m_Config;
    }
};

TEST_F(TownPlayersTest, CameraRules) {
    MakeTown();
    PlayerMoveController* own = Own();
    qv::HeadLookCamera* cam = town->HeadLook();
    ASSERT_NE(cam, nullptr);
    // The own player's config sits on the controller's own object. The raw pointer serves for
    // comparing identity only.
    auto* player = host->GetComponent<qv::HeadLookCameraConfigObj>()->m_Config.get();
    // The Point area gets the highest level, 9, so when the camera ignores it the reason must be
    // its type and not its level.
    engine::Collider* low = Area("Low", HeadLookCameraType::Area, 1);
    engine::Collider* high = Area("High", HeadLookCameraType::Area, 5);
    engine::Collider* point = Area("PointArea", HeadLookCameraType::Point, 9);
    auto* target = engine::GameObject::Create("Statue");
    auto* statueHolder = Holder(target->transform(), HeadLookCameraType::Point);
    int arrivals = 0;
    // Only the arrival slot is filled. It counts arrivals at the statue and adds nothing for
    // another target.
    town->SetClickObjCallbackLuaFunc({}, nullptr, nullptr,
                                     [&](engine::lua::LuaTable, engine::GameObject* t) { arrivals += t == target; },
                                     nullptr, nullptr);
    using Step = std::function<void()>;
    // One step and the state expected right after it. `arrivals` is the running total since the
    // start of the test, not the number for this step.
    struct Case {
        const char* name;
        Step step;
        HeadLookCameraType type;
        const qv::HeadLookCameraConfig* config;
        int arrivals;
    };
    // The rows are one continuous story, and each starts from the state the row before it left.
    // Leaving level 5 falls back to level 1 only because the second row entered it, so a row can't
    // be moved or dropped without checking those after it.
    const Case cases[] = {
        {"created: the player config", [] {}, HeadLookCameraType::Player, player, 0},
        {"level 1 entered", [&] { town->OnOwnPlayerEnterArea(low); }, HeadLookCameraType::Area, ConfigOf(low).get(), 0},
        {"level 5 on top", [&] { town->OnOwnPlayerEnterArea(high); }, HeadLookCameraType::Area, ConfigOf(high).get(),
         0},
        {"a Point holder is ignored", [&] { town->OnOwnPlayerEnterArea(point); }, HeadLookCameraType::Area,
         ConfigOf(high).get(), 0},
        {"level 5 left: level 1 again", [&] { town->OnOwnPlayerExitArea(high); }, HeadLookCameraType::Area,
         ConfigOf(low).get(), 0},
        {"a reset with an area entered does nothing", [&] { town->ResetCameraTarget(); }, HeadLookCameraType::Area,
         ConfigOf(low).get(), 0},
        {"both left: the player config", [&] { town->OnOwnPlayerExitArea(low); }, HeadLookCameraType::Player, player,
         0},
        {"arrival at a holder that takes the camera",
         [&] { town->OnOwnPlayerStopMove(own, glm::vec3(0), target); }, HeadLookCameraType::Point,
         statueHolder->m_Config.get(), 1},
        {"walking again follows the player", [&] { town->OnOwnPlayerStartMove(own, glm::vec3(0), nullptr); },
         HeadLookCameraType::Player, player, 1},
        {"arrival without the flag: the camera stays, the script hears",
         [&] {
             // With the flag off the holder no longer takes the camera, yet the arrival is still
             // reported: the total goes from 1 to 2.
             statueHolder->m_IsSetConfigToTarget = false;
             town->OnOwnPlayerStopMove(own, glm::vec3(0), target);
         },
         HeadLookCameraType::Player, player, 2},
        {"leaving home: no retarget, no arrival",
         [&] {
             // The flag is on again, so only going home can explain why the camera stays with the
             // player and the total stays at 2. The delay of 100 s keeps that state up through
             // both calls that follow.
             statueHolder->m_IsSetConfigToTarget = true;
             town->TryPlayGoHome(100, nullptr);
             town->OnOwnPlayerStopMove(own, glm::vec3(0), target);
             town->OnOwnPlayerStartMove(own, glm::vec3(0), nullptr);
         },
         HeadLookCameraType::Player, player, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.step();
        EXPECT_EQ(cam->CameraType(), c.type);
        // Compares the config object itself: low and high share the type Area, so the type alone
        // could not tell them apart.
        EXPECT_EQ(cam->TargetConfig().get(), c.config);
        EXPECT_EQ(arrivals, c.arrivals);
    }
    // The stack holds configs weakly: a holder that goes takes its config out of it.
    town->OnOwnPlayerEnterArea(low);
    // Immediate, so the stack can be checked without a Tick. The row pointers to this area's
    // config must not be used from here on.
    engine::Object::DestroyImmediate(low->gameObject());
    EXPECT_TRUE(town->AreaCameraConfigs().empty());
}

TEST_F(TownPlayersTest, AnAreaLeftBeforeItsEffectStartsLeavesItOff) {
    MakeTown();
    Own();
    engine::Collider* area = Area("Fountain", HeadLookCameraType::Area, 1);
    // The two numbers are the start and stop delays in seconds: "water" starts after 2 and stops
    // after 0.25, "lights" starts after 0.1 and stops at once.
    effects = {{"Fountain", "water", 2.0f, 0.25f}, {"Fountain", "lights", 0.1f, 0.0f}};
    town->OnOwnPlayerEnterArea(area);
    for (int i = 0; i < 5; ++i) Tick(0.1);  // 0.5 s inside
    // At 0.5 s the 0.1 s start is past and the 2 s start is still pending.
    EXPECT_EQ(record, (std::vector<std::string>{"start lights"}));
    town->OnOwnPlayerExitArea(area);
    // Four more seconds run well past the moment when "water" would have started, so a start that
    // survived the exit would be in the record. The stop is sent even for "water", which never
    // started, and comes second because of its 0.25 s delay.
    for (int i = 0; i < 40; ++i) Tick(0.1);
    EXPECT_EQ(record, (std::vector<std::string>{"start lights", "stop lights", "stop water"}));
    // A Point holder's area neither starts nor stops effects.
    record.clear();
    // Changes the config in place: the area and its effect entries stay as they were, so the type
    // alone accounts for the silence.
    area->gameObject()->GetComponent<qv::HeadLookCameraConfigObj>()->m_Config->m_HeadLookCameraType =
        HeadLookCameraType::Point;
    town->OnOwnPlayerEnterArea(area);
    town->OnOwnPlayerExitArea(area);
    for (int i = 0; i < 30; ++i) Tick(0.1);
    EXPECT_TRUE(record.empty());
}

TEST_F(TownPlayersTest, EachNewDestinationIsReportedOnce) {
    MakeTown();
    std::vector<glm::vec3> reports;
    // Fills the slot that receives positions; the other functions stay null.
    town->SetClickObjCallbackLuaFunc({}, nullptr, nullptr, nullptr,
                                     [&](engine::lua::LuaTable, glm::vec3 p) { reports.push_back(p); }, nullptr);
    Own();
    // Two creations keep one sync.
    town->CreateOwnPlayer("C012", 100, 1, "me", 0, 0, 5, false, false, 100);
    ASSERT_TRUE(LoadedWithin(town->OwnPlayerDC()));
    for (int i = 0; i < 40; ++i) Tick(0.25);  // 10 s standing
    // The starting position is reported once. Standing still gives the same destination again,
    // which is not repeated.
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(town->OwnPlayerGoto(10, 0, 5));
    // Fifteen seconds in which the destination stays the same, so the walk adds one report and not
    // one per check.
    for (int i = 0; i < 60; ++i) Tick(0.25);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(reports[1].x, 10.0f, 0.3f);
    EXPECT_EQ(town->LastSyncedDest(), reports[1]);
    // A direct call reports the given point at once, with no Tick in between.
    town->SyncOwnPlayerPos(1, 2, 3);
    EXPECT_EQ(reports.back(), glm::vec3(1, 2, 3));
}

TEST_F(TownPlayersTest, WithoutAHeadLookCameraTheOwnPlayerIsStillMade) {
    // Builds the town without the head look camera. Its absence is logged, and creation must still
    // go on to hook up the mover.
    MakeTown(false);
    PlayerMoveController* own = Own();
    EXPECT_TRUE(log.Contains("!!!Can't find HeadLookCamera!!!"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(town->PlayerMover(1), own);
    EXPECT_TRUE(static_cast<bool>(own->StopMoveFunc));
    EXPECT_FALSE(own->IsJoyStickMode);
    EXPECT_EQ(own->StopDistance(), town->OffsetOfDesAndMaster);
    EXPECT_TRUE(town->OwnPlayerGoto(10, 0, 5));
    // With no camera to ask, the yaw falls back to 0.
    EXPECT_EQ(town->GetHeadLookCameraYawAngle(), 0.0f);
}

TEST_F(TownPlayersTest, PetsStandBehindTheirOwners) {
    MakeTown();
    // The owner stands at the origin, so the length of a pet point is already its distance from
    // the owner.
    PlayerMoveController* own = Own({0, 0, 0});
    const glm::vec3 back = -own->transform()->forward();
    // The point is random; fixed seeds try twelve directions and make a failure repeatable.
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(static_cast<unsigned>(seed));
        glm::vec3 p;
        ASSERT_TRUE(town->RandomPetPoint(glm::vec3(0), own->transform()->forward(), p));
        // Height is dropped, as the distance is meant along the ground.
        glm::vec3 flat(p.x, 0, p.z);
        EXPECT_NEAR(glm::length(flat), town->OffsetOfPetAndMaster, 0.3f);
        // The dot product of unit vectors is the cosine of the angle between them, so 0 means 90
        // degrees. The -0.03 lets a point go about 1.7 degrees further round.
        EXPECT_GE(glm::dot(glm::normalize(flat), back), -0.03f);  // within 90 degrees of straight behind
    }
    // Off the mesh: a point at the distance behind, not snapped.
    glm::vec3 p;
    // A hundred units above the ground there is no mesh to find. The call returns false but still
    // fills `p`, hence the much tighter tolerance. Forward is +z here, so behind means z is not
    // positive.
    const glm::vec3 far(0, 100, 0);
    EXPECT_FALSE(town->RandomPetPoint(far, glm::vec3(0, 0, 1), p));
    EXPECT_NEAR(glm::length(p - far), town->OffsetOfPetAndMaster, 1e-4f);
    EXPECT_LE((p - far).z, 1e-4f);

    town->CreatePet("C013", 100, 1, 0, 0, 0, true);
    PlayerMoveController* pet = town->PetMover(1);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->PlayerID, 0);
    EXPECT_EQ(pet->StopDistance(), town->OffsetOfPetAndMaster);
    EXPECT_FALSE(pet->PetTarget);  // the own pet waits to be told
    EXPECT_EQ(town->OwnPetObj(), pet->gameObject());
    EXPECT_NEAR(pet->transform()->localScale().x, 1.4f, 1e-4f);
    // The `false` does not switch following off: after this call the pet has the own player as its
    // target.
    town->SetPetFollow(1, false);
    EXPECT_EQ(pet->PetTarget.get(), own->transform());
}

TEST_F(TownPlayersTest, PetsNeedTheirOwnerAndAreRemadeWhereTheirOwnersPetStood) {
    MakeTown();
    // Taken before the refused creation, so that a doll made and then abandoned would show up in
    // the count.
    const size_t dolls = town->DollCount();
    town->CreatePet("C013", 100, 12, 3, 0, 3, false);
    EXPECT_EQ(town->PetMover(12), nullptr);
    EXPECT_EQ(town->GetPetObj(12), nullptr);
    EXPECT_EQ(town->DollCount(), dolls);  // no stray doll

    Own({0, 0, 0});
    town->CreatePet("C013", 100, 1, 0, 0, 0, false);
    town->CreateOtherPlayer("C012", 100, 12, "other", 15, 0, 15, false, false, 100);
    town->CreatePet("C013", 100, 12, 15, 0, 15, false);
    ASSERT_NE(town->PetMover(12), nullptr);
    EXPECT_EQ(town->PetMover(12)->PetTarget.get(), town->PlayerMover(12)->transform());  // others follow at once
    glm::vec3 before;
    ASSERT_TRUE(town->GetPetPos(12, before));
    // Kept only to compare addresses; it must not be dereferenced once the pet has been remade.
    engine::GameObject* old = town->GetPetObj(12);
    // Takes no position, so the new pet's place has to come from the old one. That is why `before`
    // is read first.
    town->ReCreatePet("C012", 100, 12, false);
    Tick();
    ASSERT_NE(town->GetPetObj(12), nullptr);
    EXPECT_NE(town->GetPetObj(12), old);
    glm::vec3 after;
    ASSERT_TRUE(town->GetPetPos(12, after));
    // An allowance and not an exact match: the pet may come back a little away from where the old
    // one stood.
    EXPECT_LT(glm::length(after - before), town->OffsetOfPetAndMaster + 1.5f);
    // Nothing without a pet for that owner.
    town->RemoveOnePet(12);
    town->ReCreatePet("C012", 100, 12, false);
    EXPECT_EQ(town->PetMover(12), nullptr);

    // A player removed without its pet leaves the pet registered.
    town->CreatePet("C013", 100, 12, 15, 0, 15, false);
    town->RemoveOnePlayer(12, false);
    EXPECT_NE(town->GetPetObj(12), nullptr);
}

TEST_F(TownPlayersTest, ANewerAnimationReplacesThePendingReturnToIdle) {
    MakeTown();
    // Id 3 has an anchor in the fixture's scene. The empty name is what leaves the character
    // without a bubble name; the load test passes "guard" and gets one.
    town->CreateNPC("C012", 100, 3, "", 100);
    ASSERT_NE(town->NpcMover(3), nullptr);
    EXPECT_EQ(town->NpcMover(3)->gameObject()->name(), "Npc_3_doll");
    EXPECT_EQ(town->NpcMover(3)->BubblePlayerName(), nullptr);
    // The clip lengths come from the actor, so the model has to be loaded before they are read.
    ASSERT_TRUE(LoadedWithin(town->NpcMover(3)->PlayerDoll()));
    qv::VantaActorCtrl* actor = town->NpcMover(3)->PlayerDoll()->ActorCtrl();
    ASSERT_NE(actor, nullptr);
    const float first = actor->AnimCtrl()->GetAnimLength(qv::AnimType::WIN1);
    const float second = actor->AnimCtrl()->GetAnimLength(qv::AnimType::SHOW1);
    ASSERT_GT(first, 0.2f);
    ASSERT_GT(second, first * 0.5f);

    town->LetNPCPlayAni(3, qv::AnimType::WIN1);
    // If WIN1 lasts 1 s, SHOW1 starts at 0.5 s and is checked at 1.1 s. The return to idle set for
    // WIN1 was due at 1 s and would have cut SHOW1 off by then.
    Tick(first * 0.5f);
    town->LetNPCPlayAni(3, qv::AnimType::SHOW1);
    // Past the first clip's end the newer one still plays.
    Tick(first * 0.6f);
    EXPECT_TRUE(actor->IsPlayingAnim(qv::AnimType::SHOW1));
    // Steps through at least the whole length of SHOW1; the extra Tick afterwards gives the return
    // to idle a frame to show.
    for (float t = 0; t < second; t += 0.1f) Tick(0.1);
    Tick(0.1);
    EXPECT_TRUE(actor->IsPlayingAnim(qv::AnimType::IDLE));

    // The special idle keeps playing, and cancels a pending return.
    town->LetNPCPlayAni(3, qv::AnimType::WIN1);
    // No frame passes between the two calls, so the return for WIN1 is still pending when the
    // special idle takes over.
    town->LetNPCPlayAni(3, qv::AnimType::SPE_IDLE);
    // Waits 0.5 s beyond the length of WIN1, when its return would have been due.
    for (float t = 0; t < first + 0.5f; t += 0.1f) Tick(0.1);
    EXPECT_TRUE(actor->IsPlayingAnim(qv::AnimType::SPE_IDLE));
    // A character without an anchor is not made.
    town->CreateNPC("C012", 100, 6, "", 100);
    EXPECT_EQ(town->NpcMover(6), nullptr);
}

TEST_F(TownPlayersTest, LoadFinishedReportsNameTheIdAndTheKind) {
    MakeTown();
    std::vector<std::pair<int, int>> loads;
    town->SetLoadModelOkFunc([&](int32_t id, int32_t type) { loads.emplace_back(id, type); });
    Own({0, 0, 0});
    town->CreateOtherPlayer("C012", 100, 12, "other", 5, 0, 5, false, false, 100);
    town->CreatePet("C013", 100, 12, 5, 0, 5, false);
    town->CreateNPC("C013", 100, 3, "guard", 100);
    // Loads finish over several frames, so this waits for all four, and the sort below makes the
    // comparison independent of the order they arrive in.
    ASSERT_TRUE(TickUntil([&] { return loads.size() == 4; }, 400));
    std::sort(loads.begin(), loads.end(), [](auto a, auto b) { return a.second < b.second; });
    // Each pair is id, then kind: 1 own player, 2 other player, 3 pet, 4 character. A pet reports
    // its owner's id, so 12 appears twice and only the kind tells the two apart.
    EXPECT_EQ(loads, (std::vector<std::pair<int, int>>{{1, 1}, {12, 2}, {12, 3}, {3, 4}}));
    EXPECT_NE(town->NpcMover(3)->BubblePlayerName(), nullptr);
}

TEST_F(TownPlayersTest, OneWanderPerPlayerIsCancelledWithThePlayer) {
    MakeTown();
    // Counted relative to this, so timers the town already runs don't matter.
    const size_t base = town->TimerCount();
    town->CreateOtherPlayer("C012", 100, 12, "other", 5, 0, 5, false, true, 100);
    EXPECT_EQ(town->TimerCount(), base + 1);
    town->CreateOtherPlayer("C012", 100, 12, "other", 5, 0, 5, true, true, 100);
    // Creating the same id again replaces its wander timer instead of adding a second one.
    EXPECT_EQ(town->TimerCount(), base + 1);
    // The wander walks among the registered function points.
    PlayerMoveController* mover = town->PlayerMover(12);
    ASSERT_TRUE(LoadedWithin(mover->PlayerDoll()));
    bool moved = false;
    // Up to 20 s, left as soon as a walk is ordered. It looks at the agent's destination and not
    // the doll's position, so the doll need not arrive: more than 1 unit from its starting point
    // (5, 0, 5) is enough.
    for (int i = 0; i < 80 && !moved; ++i) {
        Tick(0.25);
        moved = glm::length(mover->PlayerDoll()->NavAgent()->destination() - glm::vec3(5, 0, 5)) > 1.0f;
    }
    EXPECT_TRUE(moved);
    town->RemoveOnePlayer(12, true);
    // Back to the starting count: the wander timer went with the player and can't fire for an id
    // that is no longer there.
    EXPECT_EQ(town->TimerCount(), base);
}

}  // namespace

namespace {

// The setup's own slots: real zone effects on an animator, and shadows without a projector.
TEST_F(TownPlayersTest, RealAreaEffectsAndShadowsThroughTheSetup) {
    // Comes before MakeTown. The effects are real ones here, so the checks read the animator's
    // parameters and not `record`.
    qv::RegisterScenesWithFrame();
    MakeTown();
    Own();
    auto* zone = engine::GameObject::Create("Fountain");
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    Holder(zone->transform(), HeadLookCameraType::Area, 1);
    auto* water = engine::GameObject::Create("Water")->AddComponent<engine::Animator>();
    // The state machine has both parameters but no transitions, so "Start" is simply a flag that
    // the test can read back.
    water->SetRuntimeAnimatorController(engine::AnimatorController::FromJson("water", nlohmann::json::parse(R"({
        "parameters": {"Start": false, "Stop": false},
        "layers": [{"name": "Base", "defaultState": "Default", "states": [{"name": "Default", "length": 1, "loop": true}],
                    "transitions": []}]})")));
    // This local hides the fixture's `effects` list, which the earlier effect test fills.
    auto* effects = zone->AddComponent<qv::AreaEffectConfigObj>();
    auto config = std::make_shared<qv::AreaEffectConfig>();
    config->m_EffectAnimator = water;
    config->m_StartDelayTime = 2;
    config->m_StopDelayTime = 0.2f;
    // The null entry comes first on purpose: the town has to get past it to reach the real config.
    effects->m_Configs = {nullptr, config};
    Tick();

    town->OnOwnPlayerEnterArea(box);
    for (int i = 0; i < 5; ++i) Tick(0.1);
    town->OnOwnPlayerExitArea(box);
    // Half a second inside and 3 s outside: both the 2 s start delay and the 0.2 s stop delay have
    // run out by the check.
    for (int i = 0; i < 30; ++i) Tick(0.1);
    EXPECT_FALSE(water->GetBool("Start"));  // the quick exit cancelled the start
    town->OnOwnPlayerEnterArea(box);
    // This time the player stays for 2.5 s, longer than the 2 s start delay, so the effect does
    // start.
    for (int i = 0; i < 25; ++i) Tick(0.1);
    EXPECT_TRUE(water->GetBool("Start"));

    // No projector in this scene: nothing is registered and nothing breaks.
    ASSERT_TRUE(LoadedWithin(town->OwnPlayerDC()));
    town->ResetModelShadowCaster();
    town->CreateOwnPlayer("C012", 100, 1, "me", 0, 0, 5, false, true, 100);
    ASSERT_TRUE(LoadedWithin(town->OwnPlayerDC()));
    town->ResetModelShadowCaster();
}

}  // namespace
