// The path walker on sample models: timing at the default speed, the turn rule at the 1.6-unit
// edge, replacement within one frame, walks of two ids side by side, short paths, an unknown
// id and a walk speed of 0.
#include <gtest/gtest.h>

#include "actors/DollControl.h"
#include "actors/movement/MapWalkTool.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "render/RenderSetup.h"
#include "resources/ResourcesSetup.h"
#include "tests/actors/ActorsFixture.h"

namespace {

using qv::AnimType;
using qv::DollControl;
using qv::MapWalkTool;

class PathWalkerTest : public qvtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        // The game manager's pool and camera modules are the real ones.
        qv::RegisterResourcesWithFrame();
        qv::RegisterRenderWithFrame();
        game = qv::AppFacade::Instance().AddManager<qv::GameManager>(qv::ManagerName::Game);
        ASSERT_NE(game, nullptr);
    }
    // The dolls give their models back while the game manager's pools still exist.
    void TearDown() override {
        for (DollControl* d : engine::GameObject::FindObjectsOfType<DollControl>(true)) d->Release();
        Tick();
        ActorsTest::TearDown();
    }
    DollControl* Doll(int id, glm::vec3 at = glm::vec3(0)) {
        bool loaded = false;
        DollControl* doll = DollControl::CreateDollAsync("C012", 100, "Walker_" + std::to_string(id), nullptr, at,
                                                         glm::vec3(0), qv::DollTypeEnum::Player, false, false, false,
                                                         [&](DollControl*) { loaded = true; }, false, 500, 500);
        EXPECT_TRUE(TickUntil([&] { return loaded; }));
        walker.RegisterDoll(id, doll);
        return doll;
    }
    static size_t Tweens(DollControl* doll) { return engine::Tweens::TweensOfTarget(doll->transform()).size(); }
    MapWalkTool walker;
    qv::GameManager* game = nullptr;
};

TEST_F(PathWalkerTest, StepsTakeLengthOverSpeedAndTurnFromTheEdgeOn) {
    struct Case {
        const char* name;
        float length;
        bool turns;
        int frames;  // frames of 0.025 s until the callback
    };
    const Case cases[] = {
        {"1 unit: 0.125 s, no turn", 1.0f, false, 5},
        {"1.5 units stays below the turn time", 1.5f, false, 8},
        {"exactly 1.6 units turns", 1.6f, true, 8},
        {"2 units: 0.25 s with a turn", 2.0f, true, 10},
    };
    DollControl* doll = Doll(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The walk starts from the model's pose (the doll takes it back), so both go home.
        for (engine::Transform* t : {doll->transform(), doll->ModelObj()->transform()}) {
            t->SetPosition(glm::vec3(0));
            t->SetRotation(glm::quat(1, 0, 0, 0));
        }
        int finished = 0;
        walker.MovePlayer(1, {c.length, 0, 0}, [&] { ++finished; });
        EXPECT_FALSE(doll->IsCustomCtrlModel);
        EXPECT_TRUE(doll->ActorCtrl()->IsPlayingAnim(AnimType::WALK));
        EXPECT_EQ(Tweens(doll), c.turns ? 2u : 1u);
        for (int f = 1; f < c.frames; ++f) Tick(0.025);
        EXPECT_EQ(finished, 0);
        Tick(0.025);
        EXPECT_EQ(finished, 1);
        EXPECT_NEAR(doll->transform()->position().x, c.length, 1e-5);
        EXPECT_TRUE(doll->IsCustomCtrlModel);
        EXPECT_FALSE(walker.IsWalking(1));
        // Facing +x after a turn; the identity (facing +z) without.
        EXPECT_NEAR(doll->transform()->forward().x, c.turns ? 1.0f : 0.0f, 1e-4);
    }
}

TEST_F(PathWalkerTest, SevenNumbersWalkTwoPointsInOrder) {
    DollControl* doll = Doll(1);
    int finished = 0;
    walker.MovePlayer(1, {0, 0, 1, 0, 0, 2, 99}, [&] { ++finished; });
    for (int f = 0; f < 5; ++f) Tick(0.025);
    EXPECT_NEAR(doll->transform()->position().z, 1.0f, 1e-5);
    EXPECT_EQ(finished, 0);
    for (int f = 0; f < 5; ++f) Tick(0.025);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(doll->transform()->position().z, 2.0f, 1e-5);
    for (int f = 0; f < 20; ++f) Tick(0.025);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(doll->transform()->position().z, 2.0f, 1e-5);
}

TEST_F(PathWalkerTest, ShortPathsFinishInsideTheCall) {
    DollControl* doll = Doll(1, glm::vec3(3, 0, 0));
    for (std::vector<float> path : {std::vector<float>{}, std::vector<float>{1, 2}}) {
        int finished = 0;
        walker.MovePlayer(1, path, [&] { ++finished; });
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(doll->IsCustomCtrlModel);
        EXPECT_TRUE(doll->ActorCtrl()->IsPlayingAnim(AnimType::IDLE));
        EXPECT_FALSE(walker.IsWalking(1));
        EXPECT_EQ(Tweens(doll), 0u);
    }
    // The finished walk's entry stays until the next walk of the id replaces it.
    EXPECT_EQ(walker.WalkCount(), 1u);
}

TEST_F(PathWalkerTest, ASecondCallInTheSameFrameReplacesTheWalkAndItsTweens) {
    DollControl* doll = Doll(1);
    int first = 0, second = 0;
    walker.MovePlayer(1, {0, 0, 4}, [&] { ++first; });
    walker.MovePlayer(1, {4, 0, 0}, [&] { ++second; });
    // The first walk's move and turn are gone: only the second walk's two tweens remain.
    EXPECT_EQ(Tweens(doll), 2u);
    for (int f = 0; f < 40; ++f) Tick(0.025);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(doll->transform()->position().x, 4.0f, 1e-4);
    EXPECT_NEAR(doll->transform()->position().z, 0.0f, 1e-4);
}

TEST_F(PathWalkerTest, ReplacingMidWalkStartsFromWhereTheDollStands) {
    DollControl* doll = Doll(1);
    int first = 0, second = 0;
    walker.MovePlayer(1, {0, 0, 8}, [&] { ++first; });
    for (int f = 0; f < 10; ++f) Tick(0.025);  // 0.25 s: 2 units along z
    const glm::vec3 at = doll->transform()->position();
    EXPECT_NEAR(at.z, 2.0f, 1e-4);
    walker.MovePlayer(1, {0, 0, 0}, [&] { ++second; });
    for (int f = 0; f < 10; ++f) Tick(0.025);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(doll->transform()->position().z, 0.0f, 1e-4);
    for (int f = 0; f < 40; ++f) Tick(0.025);
    // Nothing of the stopped walk moves the doll afterwards.
    EXPECT_NEAR(doll->transform()->position().z, 0.0f, 1e-4);
    EXPECT_EQ(first, 0);
}

TEST_F(PathWalkerTest, TwoIdsWalkSideBySide) {
    DollControl* a = Doll(1);
    DollControl* b = Doll(2, glm::vec3(10, 0, 0));
    int doneA = 0, doneB = 0;
    walker.MovePlayer(1, {0, 0, 2}, [&] { ++doneA; });
    walker.MovePlayer(2, {10, 0, 1}, [&] { ++doneB; });
    EXPECT_TRUE(walker.IsWalking(1));
    EXPECT_TRUE(walker.IsWalking(2));
    for (int f = 0; f < 5; ++f) Tick(0.025);
    EXPECT_EQ(doneB, 1);
    EXPECT_EQ(doneA, 0);
    EXPECT_NEAR(a->transform()->position().z, 1.0f, 1e-4);
    for (int f = 0; f < 5; ++f) Tick(0.025);
    EXPECT_EQ(doneA, 1);
    EXPECT_NEAR(b->transform()->position().z, 1.0f, 1e-4);
}

TEST_F(PathWalkerTest, AnUnknownIdIsReportedAndStillFinishes) {
    int finished = 0;
    walker.MovePlayer(7, {1, 0, 0}, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(log.Contains("找不到DollControl ：7"));
    EXPECT_EQ(walker.WalkCount(), 0u);
    // A doll whose object went counts as unregistered.
    DollControl* doll = Doll(3);
    doll->Release();
    Tick();
    walker.MovePlayer(3, {1, 0, 0}, [&] { ++finished; });
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(log.Contains("找不到DollControl ：3"));
}

TEST_F(PathWalkerTest, ASpeedOfZeroEndsTheWalkWhereItStands) {
    DollControl* doll = Doll(1);
    walker.WalkSpeed = 0;
    int finished = 0;
    walker.MovePlayer(1, {5, 0, 0}, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(doll->transform()->position(), glm::vec3(0));
    EXPECT_EQ(Tweens(doll), 0u);
}

TEST_F(PathWalkerTest, UnregisteringStopsTheWalk) {
    DollControl* doll = Doll(1);
    int finished = 0;
    walker.MovePlayer(1, {0, 0, 4}, [&] { ++finished; });
    Tick(0.025);
    walker.UnregisterDoll(1);
    EXPECT_EQ(Tweens(doll), 0u);
    for (int f = 0; f < 30; ++f) Tick(0.025);
    EXPECT_EQ(finished, 0);
    EXPECT_LT(doll->transform()->position().z, 0.5f);
}

}  // namespace
