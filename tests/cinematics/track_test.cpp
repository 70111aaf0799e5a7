// The linear move timer's value series and the projectile track command: flights, beams,
// pause, and what Stop leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cinematics/LinearMoveTimer.h"
#include "cinematics/VantaBattleFormation.h"
#include "cinematics/VantaCmtTrack.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "foundation/TimerMgr.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "tests/cinematics/CommandFixture.h"

namespace qvtest {
namespace {

// The list's length is also the number of ticks the test runs, so each series has to finish on its
// tick of arrival. The first entry is 0 when the move takes time, because the first tick only
// starts it; a move of 1 s therefore needs five ticks of 0.25 s, not four.
struct SeriesCase {
    const char* name;
    float moveTime;
    float acceleration;
    std::vector<float> percent;  // the position after each 0.25 s tick, in % of the way
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of its raw bytes.
void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

class LinearMoveTimerTest : public EngineTest, public ::testing::WithParamInterface<SeriesCase> {};

TEST_P(LinearMoveTimerTest, PositionsAfterEachTick) {
    const SeriesCase& c = GetParam();
    engine::GameObject* moved = engine::GameObject::Create("Moved");
    engine::GameObject* goal = engine::GameObject::Create("Goal");
    // The way is 100 units along x from the origin, so the x position reads directly as the
    // percentage in the table.
    goal->transform()->SetPosition({100, 0, 0});
    qv::TimerMgr timers;
    timers.AddTimer(std::make_shared<qv::LinearMoveTimer>(0.0f, c.moveTime, c.moveTime, moved, goal, glm::vec3(0.0f),
                                                          c.acceleration, false, false, false));
    for (size_t i = 0; i < c.percent.size(); ++i) {
        // One tick before each check: entry i is the position after i + 1 ticks.
        timers.OnUpdate(0.25f);
        EXPECT_NEAR(moved->transform()->position().x, c.percent[i], 0.01f) << "tick " << i + 1;
    }
    // The hold has run out with the last tick: the timer is gone and nothing moves any more.
    timers.OnUpdate(0.25f);
    EXPECT_TRUE(timers.TimerList.empty());
}

// The accelerated figures can be checked as shares of the way still left: 1/16 of 100 gives 6.25,
// 1/4 of the remaining 93.75 brings 29.6875, 5/8 of the remaining 70.3125 brings 73.6328, and the
// last tick lands on 100. The names become part of the test names, so they may hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Series, LinearMoveTimerTest,
                         ::testing::Values(SeriesCase{"Linear", 1.0f, 0.0f, {0, 25, 50, 75, 100}},
                                           SeriesCase{"Accelerated", 1.0f, 2.0f, {0, 6.25f, 29.6875f, 73.6328f, 100}},
                                           SeriesCase{"ZeroTimeArrivesAtOnce", 0.0f, 0.0f, {100}}),
                         [](const auto& info) { return std::string(info.param.name); });

class LinearMoveTimerFollowTest : public EngineTest {};

TEST_F(LinearMoveTimerFollowTest, FollowsAMovingTargetAndTurnsALocalOffset) {
    engine::GameObject* moved = engine::GameObject::Create("Moved");
    engine::GameObject* goal = engine::GameObject::Create("Goal");
    // The scale of 2 is there to tell the cases apart: an offset scaled with the goal would put
    // the destination at x = 8 instead of 4.
    goal->transform()->SetLocalScale({2, 2, 2});
    goal->transform()->SetEulerAngles({0, 90, 0});
    qv::TimerMgr timers;
    // The local offset keeps its world length: 4 along the goal's forward (+90 yaw: world +x).
    auto local = std::make_shared<qv::LinearMoveTimer>(0.0f, 1.0f, 1.0f, moved, goal, glm::vec3(0, 0, 4), 0.0f, true,
                                                       true, true);
    timers.AddTimer(local);
    timers.OnUpdate(0.25f);
    EXPECT_NEAR(local->Destination().x, 4.0f, 1e-4f);
    EXPECT_NEAR(local->Destination().z, 0.0f, 1e-4f);
    // Following: the destination moves with the goal and the object still arrives at T.
    goal->transform()->SetPosition({10, 0, 0});
    // The tick before this loop only started the move, so these four make up the full 1 s. The end
    // is the goal's new x of 10 plus the turned offset of 4.
    for (int i = 0; i < 4; ++i) timers.OnUpdate(0.25f);
    EXPECT_NEAR(moved->transform()->position().x, 14.0f, 1e-3f);
}

class TrackTest : public CommandTest {
protected:
    // Leaves the command ready but not played, so a test can still move nodes or set fields before
    // Play. The prefab has to be set before preloading; after this call the pool exists, even
    // without a Play.
    qv::VantaCmtTrack* Track(qv::VantaCmtTrack::TrackMode mode, float length) {
        auto* track = Command<qv::VantaCmtTrack>(0, length);
        track->Mode = mode;
        track->Prefab = EffectTemplate("Bolt");
        track->PreloadSync();
        StartRun();
        track->Init(timeline);
        return track;
    }
    // A missing pool gives -1, which keeps it apart from a pool that exists but has no idle object
    // (0).
    static int Idle(const std::string& pool) {
        qv::GameObjectPool* p = qv::PoolModule::Get()->GetPool(pool);
        return p ? p->GetAvailableCount() : -1;
    }
};

TEST_F(TrackTest, APointToPointBeamIsStretchedToTheDistance) {
    target->transform()->SetPosition({0, 0, 25});
    auto* track = Track(qv::VantaCmtTrack::TrackMode::POINT_TO_POINT, 1.0f);
    track->Play();
    qv::PoolCtrl* effect = track->Effect();
    ASSERT_NE(effect, nullptr);
    // The beam's z scale is the distance divided by 10: 25 units give 2.5.
    EXPECT_FLOAT_EQ(effect->transform()->localScale().z, 2.5f);
    EXPECT_NEAR(glm::length(effect->transform()->forward() - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    // A beam is placed once by Play and needs no timer to move it.
    EXPECT_EQ(track->FlightCount(), 0u);
    // Particles and renderers are switched on.
    EXPECT_TRUE(effect->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_TRUE(effect->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(TrackTest, CoincidentNodesKeepTheSpawnRotationAndAFlatBeam) {
    target->transform()->SetPosition({0, 0, 0});
    auto* track = Track(qv::VantaCmtTrack::TrackMode::POINT_TO_POINT, 1.0f);
    track->Play();
    ASSERT_NE(track->Effect(), nullptr);
    EXPECT_FLOAT_EQ(track->Effect()->transform()->localScale().z, 0.0f);
    // With no distance there is no direction to turn to. The absolute value is taken because a
    // quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::abs(track->Effect()->transform()->rotation().w), 1.0f, 1e-6f);
}

// The flight lasts the command's length, 1 s over 10 units, so each tick after the first is worth
// 2.5. The 0.75 s spent paused must not count: the first tick after resuming goes from 2.5 to 5,
// not further.
TEST_F(TrackTest, AFlightReachesTheTargetNodeAndPauseKeepsTheRemainingTime) {
    auto* track = Track(qv::VantaCmtTrack::TrackMode::FLY_TO_TARGET, 1.0f);
    track->Play();
    engine::Transform* fx = track->Effect()->transform();
    Tick(0.25);
    EXPECT_FLOAT_EQ(fx->position().z, 0.0f);
    Tick(0.25);
    EXPECT_NEAR(fx->position().z, 2.5f, 1e-4f);
    track->OnPause(true);
    TickFrames(3, 0.25);
    EXPECT_NEAR(fx->position().z, 2.5f, 1e-4f);
    track->OnPause(false);
    Tick(0.25);
    EXPECT_NEAR(fx->position().z, 5.0f, 1e-4f);
    // The destination was taken at the first tick: moving the target now changes nothing.
    target->transform()->SetPosition({0, 0, 50});
    TickFrames(2, 0.25);
    EXPECT_NEAR(fx->position().z, 10.0f, 1e-4f);
}

TEST_F(TrackTest, RowAndFormationCentreFlights) {
    // The formation table is static and outlives a test, so it is cleared here and again at the
    // end.
    qv::VantaBattleFormation::Reset();
    qv::VantaBattleFormation::SetFormationSize(2, 2, 4);
    qv::VantaBattleFormation::SetFormationPos(2, 1, 0, 0, 20);
    qv::VantaBattleFormation::SetFormationPos(2, 2, 4, 0, 20);
    qv::VantaBattleFormation::SetFormationPos(2, 3, 0, 0, 24);
    target->force = 2;
    // Position 1 shares its row with position 2, so the row centre is the middle of (0, 0, 20) and
    // (4, 0, 20), which is (2, 0, 20). Position 3 at z = 24 would pull the result off if it were
    // counted.
    target->formation = 1;
    auto* row = Track(qv::VantaCmtTrack::TrackMode::FLY_TO_TARGET_ROW_CENTER, 0.5f);
    row->Play();
    // Three ticks for 0.5 s: one to start, two to fly.
    TickFrames(3, 0.25);
    EXPECT_NEAR(glm::length(row->Effect()->transform()->position() - glm::vec3(2, 0, 20)), 0.0f, 1e-4f);
    auto* side = Track(qv::VantaCmtTrack::TrackMode::FLY_TO_TARGET_FORMATION_CENTER, 0.5f);
    side->Play();
    TickFrames(3, 0.25);
    EXPECT_NEAR(glm::length(side->Effect()->transform()->position() -
                            qv::VantaBattleFormation::GetFormationCenterPos(2)),
                0.0f, 1e-4f);
    auto* beam = Track(qv::VantaCmtTrack::TrackMode::POINT_TO_TARGET_FORMATION_CENTER, 0.5f);
    beam->Play();
    const glm::vec3 centre = qv::VantaBattleFormation::GetFormationCenterPos(2);
    EXPECT_NEAR(beam->Effect()->transform()->localScale().z, glm::length(centre) / 10.0f, 1e-5f);
    qv::VantaBattleFormation::Reset();
}

TEST_F(TrackTest, StopSwitchesOffDropsTheFlightAndReleasesAtOnceOrAfterTheDelay) {
    auto* track = Track(qv::VantaCmtTrack::TrackMode::FLY_TO_TARGET, 2.0f);
    track->DelayReleaseTime = 0.5f;
    track->Play();
    // Taken before Stop, since the command no longer gives access to the effect once it has let go
    // of it.
    qv::PoolCtrl* effect = track->Effect();
    TickFrames(2, 0.25);
    const glm::vec3 stoppedAt = effect->transform()->position();
    track->Stop(false);
    EXPECT_EQ(track->FlightCount(), 0u);
    EXPECT_FALSE(effect->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_FALSE(effect->GetComponent<engine::MeshRenderer>()->enabled());
    // During the delay the effect is invisible but still active and not yet back in the pool.
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    Tick(0.25);
    EXPECT_EQ(effect->transform()->position(), stoppedAt) << "no flight moves the stopped effect";
    TickFrames(2, 0.25);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_EQ(Idle(track->PoolName()), 1);

    track->Play();
    ASSERT_NE(track->Effect(), nullptr);
    // The delay of 0.5 s is still set, yet an immediate stop returns the effect without a single
    // tick.
    track->Stop(true);
    EXPECT_EQ(Idle(track->PoolName()), 1);
    // A second stop, or one without a play, finds no effect and does nothing.
    track->Stop(true);
    auto* never = Track(qv::VantaCmtTrack::TrackMode::FLY_TO_TARGET, 1.0f);
    never->Stop(false);
    EXPECT_EQ(Idle(never->PoolName()), 1);
}

TEST_F(TrackTest, AMissingPoolIsLoggedAndTheCommandStaysIdle) {
    // Built without the Track helper, so there is no prefab and nothing is preloaded. Play has to
    // log and return, and the Stop that follows must cope with having no effect.
    auto* track = Command<qv::VantaCmtTrack>(0, 1);
    StartRun();
    track->Init(timeline);
    track->Play();
    EXPECT_TRUE(log.Contains("CreateEffect:kPool == null"));
    EXPECT_EQ(track->Effect(), nullptr);
    track->Stop(false);
    EXPECT_FALSE(track->GetPrefabName().has_value());
}

TEST_F(TrackTest, DestroyingTheCommandClearsItsPool) {
    auto* track = Track(qv::VantaCmtTrack::TrackMode::POINT_TO_POINT, 1.0f);
    // Copied first, because the command cannot be asked for its pool name after it is destroyed.
    const std::string pool = track->PoolName();
    ASSERT_NE(qv::PoolModule::Get()->GetPool(pool), nullptr);
    EXPECT_EQ(track->GetPrefabName().value_or(""), "Bolt");
    engine::Object::DestroyImmediate(track);
    EXPECT_EQ(qv::PoolModule::Get()->GetPool(pool), nullptr);
}

}  // namespace
}  // namespace qvtest
