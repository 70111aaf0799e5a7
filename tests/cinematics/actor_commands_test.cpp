// The actor commands driven through their own per-frame updates at 0.25 s frames: Move and
// Return with easing and end points, the spin, the turn toward the target, animation kinds and
// the frozen idle pose.
#include <gtest/gtest.h>

#include <cmath>

#include "cinematics/VantaCmtActorCommands.h"
#include "engine/core/Mathf.h"
#include "tests/cinematics/BattleFixture.h"

namespace qvtest {
namespace {

using qv::VantaCmtMove;

// Steps single commands by hand and compares the owner's position, yaw or journal with values
// worked out for each step. Each test builds actors and a timeline, adds commands, and calls
// Begin, which initialises the listed commands in a mode that plays no frame by itself. Play then
// starts a command, Step advances it by a chosen frame time, and Stop(false) ends it. The first
// Step after Play shows elapsed time 0, so the expected lists begin with the starting value.
class ActorCommandsTest : public BattleTest {};

// Maps the engine's angle into the range -180 to 180, so 350 reads as -10 and small turns to
// either side of zero compare easily.
float Yaw(const engine::Transform* t) {
    float y = t->eulerAngles().y;
    return y > 180 ? y - 360 : y;
}

TEST_F(ActorCommandsTest, MoveEasesFromStartToEndAndStopPutsTheEnd) {
    struct Case {
        const char* name;
        float accel;
        std::vector<float> z;  // after each update
    };
    // The fraction of the way is elapsed over length, squared for acceleration 2. At 0.25 s of 1 s
    // the linear move covers 8 * 0.25 = 2 and the squared one 8 * 0.0625 = 0.5.
    const Case cases[] = {
        {"linear", 0, {0, 2, 4, 6, 8}},
        {"squared: a quarter at half time", 2, {0, 0.5f, 2, 4.5f, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeActor* owner = Actor(std::string("Owner") + c.name, glm::vec3(0));
        auto* timeline = Timeline();
        auto* move = Command<VantaCmtMove>(timeline, 0, 1);
        move->PosType = VantaCmtMove::MovePosType::SELF;
        move->OffsetPos = glm::vec3(0, 0, 8);
        move->Acceleration = c.accel;
        Begin(timeline, owner, nullptr);
        // The end point is already fixed by Begin, before Play.
        ExpectVec(move->EndPos(), {0, 0, 8});
        move->Play();
        for (float z : c.z) {
            move->Step(0.25f);
            EXPECT_NEAR(owner->transform()->position().z, z, 1e-4f);
        }
        // Pushes the owner off its path, so the next check passes only if Stop writes the end
        // point itself.
        owner->transform()->SetPosition({0, 0, 3});
        move->Stop(false);
        ExpectVec(owner->transform()->position(), {0, 0, 8});
    }
}

TEST_F(ActorCommandsTest, MoveEndPointsByKind) {
    qv::VantaBattleFormation::SetFormationSize(1, 1, 4);
    // Force 2 with formation 1 is the target's place in all the cases, because its FormationID
    // keeps the default of 1.
    qv::VantaBattleFormation::SetFormationPos(2, 1, 10, 0, 20);
    struct Case {
        const char* name;
        VantaCmtMove::MovePosType type;
        int ownerForce;
        glm::vec3 end;
    };
    // Owner at the origin facing +z, target at (0, 0, 10) facing -z (toward the owner).
    const Case cases[] = {
        {"TARGET: one unit from the target toward the owner", VantaCmtMove::MovePosType::TARGET, 1, {0, 1, 9}},
        {"TARGET_FRONT: along the target's own facing", VantaCmtMove::MovePosType::TARGET_FRONT, 1, {0, 1, 9}},
        {"FORMATION, force 1 adds x and z", VantaCmtMove::MovePosType::FORMATION, 1, {10, 1, 21}},
        {"FORMATION, force 2 subtracts them; y always adds", VantaCmtMove::MovePosType::FORMATION, 2, {10, 1, 19}},
        {"SELF", VantaCmtMove::MovePosType::SELF, 1, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeActor* owner = Actor("Owner", glm::vec3(0), c.ownerForce);
        FakeActor* target = Actor("Target", glm::vec3(0, 0, 10), 2);
        // Turned by 180 degrees the target faces the owner, so TARGET and TARGET_FRONT meet at z =
        // 10 - 1 = 9, though they take their direction from different sources.
        target->transform()->SetEulerAngles({0, 180, 0});
        auto* timeline = Timeline();
        auto* move = Command<VantaCmtMove>(timeline, 0, 1);
        move->PosType = c.type;
        move->OffsetPos = glm::vec3(0, 1, 1);
        Begin(timeline, owner, target);
        ExpectVec(move->EndPos(), c.end);
    }
    // A kind outside the enumeration gives zero and keeps the stored end.
    FakeActor* owner = Actor("Owner", glm::vec3(0));
    auto* timeline = Timeline();
    auto* move = Command<VantaCmtMove>(timeline, 0, 1);
    move->PosType = VantaCmtMove::MovePosType::SELF;
    move->OffsetPos = glm::vec3(0, 0, 5);
    Begin(timeline, owner, nullptr);
    // Changed after Begin, so EndPos still holds the 5 computed for SELF while GetEndPos works
    // from the new kind.
    move->PosType = static_cast<VantaCmtMove::MovePosType>(9);
    ExpectVec(move->GetEndPos(), {0, 0, 0});
    ExpectVec(move->EndPos(), {0, 0, 5});
    // A target kind without a target keeps the owner where it stands.
    move->PosType = VantaCmtMove::MovePosType::TARGET;
    ExpectVec(move->GetEndPos(), {0, 0, 0});
    // The owner stands at the origin, so zero alone would not tell this case from the unknown kind
    // above; the log line does.
    EXPECT_TRUE(log.Contains("[VantaCmtMove]no target"));
}

TEST_F(ActorCommandsTest, ReturnGoesBackToWhereTheRunBeganAndLengthZeroEndsAtOnce) {
    FakeActor* owner = Actor("Owner", glm::vec3(1, 0, 0));
    auto* timeline = Timeline();
    auto* back = Command<qv::VantaCmtReturn>(timeline, 0.5f, 1.5f);
    // Start equals End, so the length is 0 and a fraction taken as elapsed over length would
    // divide by zero.
    auto* instant = Command<VantaCmtMove>(timeline, 1, 1);
    instant->PosType = VantaCmtMove::MovePosType::SELF;
    instant->OffsetPos = glm::vec3(0, 0, 4);
    Begin(timeline, owner, nullptr);
    owner->transform()->SetPosition({1, 0, 8});  // where earlier commands left it
    back->Play();
    // From z = 8 back to 0 in 1 s, which is 2 units for each quarter second after the first
    // update.
    const float expected[] = {8, 6, 4, 2, 0};
    for (float z : expected) {
        back->Step(0.25f);
        EXPECT_NEAR(owner->transform()->position().z, z, 1e-4f);
    }
    ExpectVec(owner->transform()->position(), {1, 0, 0});
    instant->Play();
    instant->Step(0.25f);
    ExpectVec(owner->transform()->position(), {1, 0, 4});
}

TEST_F(ActorCommandsTest, RotateSpinsFasterAndStopRestoresTheExactRotation) {
    FakeActor* owner = Actor("Owner", glm::vec3(0));
    owner->transform()->SetEulerAngles({0, 10, 0});
    const glm::quat before = owner->transform()->rotation();
    auto* timeline = Timeline();
    auto* spin = Command<qv::VantaCmtRotate>(timeline, 0, 3);
    Begin(timeline, owner, nullptr);
    spin->Play();
    spin->Step(0.25f);
    // The first step turns 50.625 degrees and the second 56.25, an average of 202.5 and then 225
    // degrees per second.
    EXPECT_NEAR(Yaw(owner->transform()), 10 + 50.625f, 1e-3f);
    spin->Step(0.25f);
    EXPECT_NEAR(Yaw(owner->transform()), 10 + 106.875f, 1e-3f);
    // Eleven steps in all make 2.75 s, so the spin is still inside its 3 s when it is stopped.
    for (int i = 0; i < 9; ++i) spin->Step(0.25f);
    spin->Stop(false);
    // The comparison is exact, so Stop has to put back the stored quaternion; turning back by the
    // summed angle could leave a rounding difference.
    EXPECT_EQ(owner->transform()->rotation(), before);
}

TEST_F(ActorCommandsTest, TurnToTurnsHoldsAndTurnsBack) {
    FakeActor* owner = Actor("Owner", glm::vec3(0));
    FakeActor* target = Actor("Target", glm::vec3(10, 0, 0), 2);
    auto* timeline = Timeline();
    auto* turn = Command<qv::VantaCmtTurnTo>(timeline, 0, 2);
    turn->FirstTime = 0.5f;
    turn->ThirdTime = 0.5f;
    Begin(timeline, owner, target);
    turn->Play();
    // The target lies on +x, which is yaw 90. The turn takes the first 0.5 s, so 0.25 s gives 45;
    // the turn back fills the last 0.5 s, from 1.5 to 2 s.
    const float yaw[] = {0, 45, 90, 90, 90, 90, 90, 45, 0};  // at 0, 0.25 .. 2 s
    for (float y : yaw) {
        turn->Step(0.25f);
        EXPECT_NEAR(Yaw(owner->transform()), y, 1e-3f);
    }
    // An unrelated angle, so the check after Stop shows that the rotation from before the turn is
    // restored.
    owner->transform()->SetEulerAngles({0, 77, 0});
    turn->Stop(false);
    EXPECT_NEAR(Yaw(owner->transform()), 0, 1e-4f);

    // ThirdTime 0: the turn back is complete at once when L is reached (no 0/0).
    auto* snap = Command<qv::VantaCmtTurnTo>(timeline, 0, 0.5f);
    // Begin has already run for this timeline, so a command added later is initialised by hand.
    snap->Init(timeline);
    snap->Play();
    snap->Step(0.25f);
    snap->Step(0.25f);
    EXPECT_NEAR(Yaw(owner->transform()), 90, 1e-3f);
    snap->Step(0.25f);
    EXPECT_FALSE(std::isnan(owner->transform()->rotation().w));
    EXPECT_NEAR(Yaw(owner->transform()), 0, 1e-3f);

    // Stopped at its end frame without a Play in this run: nothing captured, nothing restored.
    auto* never = Command<qv::VantaCmtTurnTo>(timeline, 1, 1);
    never->Init(timeline);
    owner->transform()->SetEulerAngles({0, 33, 0});
    never->Stop(false);
    EXPECT_NEAR(Yaw(owner->transform()), 33, 1e-3f);
}

TEST_F(ActorCommandsTest, AnimationKindsAndTheFrozenIdle) {
    FakeActor* owner = Actor("Owner", glm::vec3(0));
    FakeActor* target = Actor("Target", glm::vec3(0, 0, 5), 2);
    // The target is already playing HURT, which the SHOW2 command has to stop before its own
    // animation starts; hence the leading "stop 19".
    target->playing.push_back(qv::BattleAnim::HURT);
    auto* timeline = Timeline();
    auto* show = Command<qv::VantaCmtAnimation>(timeline, 0, 1);
    show->m_Anim = qv::BattleAnim::SHOW2;
    show->PlayForTarget = true;
    auto* attack = Command<qv::VantaCmtAnimation>(timeline, 0, 1);
    attack->m_Anim = 6;  // ATTACK
    auto* fade = Command<qv::VantaCmtAnimation>(timeline, 0, 1);
    fade->m_Anim = 6;
    fade->FadeToNone = true;
    auto* freeze = Command<qv::VantaCmtPauseAnimation>(timeline, 0, 1);
    Begin(timeline, owner, target);

    show->Play();
    show->Stop(false);
    EXPECT_EQ(target->journal, (std::vector<std::string>{"stop 19", "play 28", "stop 28"}));
    attack->Play();
    attack->Stop(false);  // left to run out
    fade->Play();
    fade->Stop(false);
    // The plain attack writes nothing on Stop. With FadeToNone set, Stop adds "play 38".
    EXPECT_EQ(owner->journal, (std::vector<std::string>{"play 6", "play 6", "play 38"}));

    owner->journal.clear();
    freeze->Play();
    freeze->Show(false);  // a hidden timeline lets the animation run
    freeze->Show(true);
    freeze->Stop(false);
    // Play gives the first two entries, hiding and showing the timeline the next two, and Stop the
    // last.
    EXPECT_EQ(owner->journal, (std::vector<std::string>{"play 0", "freeze", "unfreeze", "freeze", "unfreeze"}));
}

}  // namespace
}  // namespace qvtest
