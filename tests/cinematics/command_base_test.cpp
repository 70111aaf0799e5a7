// The command base's helpers (freezing what animates, the command's own pools) and the battle
// scene roots and events.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaCmtBase.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/TrailRenderer.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

// Runs the command base and the battle engine's static functions on small hand-made scenes. A
// command is a component on an engine object, and its instance id keeps its pools apart from those
// of other commands. The stop and pause handlers belong to VantaBattleEngine and not to a test, so
// they are reset on both sides of each test.
class CommandBaseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::VantaBattleEngine::ResetEvents();
    }
    void TearDown() override {
        // Handlers in these tests capture local variables by reference. One left registered, like
        // the pause handler below, would write to a dead stack frame if a later test raised the
        // event.
        qv::VantaBattleEngine::ResetEvents();
        EngineTest::TearDown();
    }
};

TEST_F(CommandBaseTest, SetObjectPausedFreezesAndResumesEverythingBelow) {
    engine::GameObject* effect = engine::GameObject::Create("Effect");
    engine::GameObject* child = engine::GameObject::Create("Child");
    child->transform()->SetParent(effect->transform(), false);
    auto* animator = child->AddComponent<engine::Animator>();
    auto* particles = effect->AddComponent<engine::ParticleSystem>();
    auto* trail = child->AddComponent<engine::TrailRenderer>();
    trail->time = 0.4f;
    animator->speed = 2.0f;

    auto* cmd = engine::GameObject::Create("Cmd")->AddComponent<qv::VantaCmtBase>();
    // One call on the parent must reach both levels: the particles sit on Effect itself, the
    // animator and the trail on Child.
    cmd->SetObjectPaused(effect, true);
    EXPECT_EQ(animator->speed, 0.0f);
    EXPECT_EQ(particles->main.simulationSpeed, 0.0f);
    // A trail's time is how long its points live, so a huge value keeps the drawn trail from
    // fading during the pause. The real 0.4 is kept in TrailTimes under the trail's instance id.
    EXPECT_EQ(trail->time, 1000000.0f);
    ASSERT_EQ(cmd->TrailTimes().count(trail->GetInstanceID()), 1u);

    cmd->SetObjectPaused(effect, false);
    EXPECT_EQ(animator->speed, 1.0f);  // resuming always means speed 1
    EXPECT_EQ(particles->main.simulationSpeed, 1.0f);
    // The trail gets its own value back, unlike the animator, whose 2.0 from before the pause is
    // lost. The saved entry goes too, so a later pause stores the time afresh.
    EXPECT_FLOAT_EQ(trail->time, 0.4f);
    EXPECT_TRUE(cmd->TrailTimes().empty());
}

TEST_F(CommandBaseTest, OneTemplateInTwoCommandsMakesTwoPoolsUnderTheirRoots) {
    auto tmpl = std::make_shared<engine::Template>("Hit", nlohmann::json{{"name", "Hit"}});
    auto* first = engine::GameObject::Create("A")->AddComponent<qv::VantaCmtBase>();
    auto* second = engine::GameObject::Create("B")->AddComponent<qv::VantaCmtBase>();
    qv::GameObjectPool* a = first->CreateCommandPool("Hit", qv::PoolRootType::SKILL, tmpl);
    qv::GameObjectPool* b = second->CreateCommandPool("Hit", qv::PoolRootType::ACTOR, tmpl);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The pool's name is the given name followed by the command's instance id. That is what lets
    // two commands ask for "Hit" without sharing a pool.
    EXPECT_EQ(a->Name(), "Hit" + std::to_string(first->GetInstanceID()));
    EXPECT_EQ(b->Name(), "Hit" + std::to_string(second->GetInstanceID()));
    // Asking again from the same command gives the existing pool and makes no second one.
    EXPECT_EQ(first->CreateCommandPool("Hit", qv::PoolRootType::SKILL, tmpl), a);

    // The name is copied before the release, because the pool must not be read through its pointer
    // afterwards.
    const std::string name = a->Name();
    qv::VantaCmtBase::ReleaseCommandPool(a);
    EXPECT_EQ(qv::PoolModule::Get()->GetPool(name), nullptr);
    qv::VantaCmtBase::ReleaseCommandPool(nullptr);
}

TEST_F(CommandBaseTest, InitResolvesTheActorsOrLogsWhatIsMissing) {
    auto* timeline = engine::GameObject::Create("T")->AddComponent<qv::VantaCmtTimeLineCtrl>();
    auto* cmd = timeline->gameObject()->AddComponent<qv::VantaCmtBase>();
    // With no owner, Init logs and returns normally, and the command still holds its timeline.
    timeline->Initialize(nullptr, nullptr, qv::PlayTimeLineMode::DUNGEON_MODE, false, qv::CameraAnimMode::PLAY);
    cmd->Init(timeline);
    EXPECT_TRUE(log.Contains("[VantaCmtAnimation.Play]no OwnerActor on VantaCmtTimeLineCtrl"));
    EXPECT_EQ(cmd->TimeLineCtrl(), timeline);

    // An owner that exists but has no VantaActorCtrl takes the other branch: a different message,
    // and the actor control stays null.
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    timeline->Initialize(bare, nullptr, qv::PlayTimeLineMode::DUNGEON_MODE, false, qv::CameraAnimMode::PLAY);
    cmd->Init(timeline);
    EXPECT_TRUE(log.Contains("[VantaCmtAnimation.Play]no VantaActorCtrl on OwnerActor"));
    EXPECT_EQ(cmd->OwnerActorCtrl(), nullptr);
}

TEST_F(CommandBaseTest, RootsAreFoundOrCreatedAndLookedUpAgainWhenDestroyed) {
    // An object of the right name that is already in the scene is adopted and not doubled.
    engine::GameObject* placed = engine::GameObject::Create("SkillRoot");
    EXPECT_EQ(qv::VantaBattleEngine::GetSkillRoot(), placed);
    engine::GameObject* actors = qv::VantaBattleEngine::GetActorRoot();
    ASSERT_NE(actors, nullptr);
    EXPECT_EQ(actors->name(), "ActorRoot");
    EXPECT_EQ(qv::VantaBattleEngine::GetActorRoot(), actors);
    EXPECT_EQ(qv::VantaBattleEngine::GetPSRoot()->name(), "ParticleSystemRoot");
    // The root found earlier is now gone. The next lookup must not hand out the old pointer but
    // make a new object that Find can see as well.
    engine::Object::DestroyImmediate(placed);
    engine::GameObject* again = qv::VantaBattleEngine::GetSkillRoot();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), "SkillRoot");
    EXPECT_EQ(engine::GameObject::Find("SkillRoot"), again);
}

TEST_F(CommandBaseTest, EventsRunOnASnapshotSoAHandlerMayLeave) {
    std::string calls;
    int second = 0;
    int first = 0;
    // The ids are captured by reference because neither is known when the lambda is made: they are
    // assigned when AddStopHandler returns, and the handler reads them when the event is raised.
    first = qv::VantaBattleEngine::AddStopHandler([&] {
        calls += "1";
        qv::VantaBattleEngine::RemoveStopHandler(first);
        qv::VantaBattleEngine::RemoveStopHandler(second);  // still called in this raise
    });
    second = qv::VantaBattleEngine::AddStopHandler([&] { calls += "2"; });
    qv::VantaBattleEngine::StopAllTimeLine();
    // Both handlers have left by now, so this raise adds nothing and the text stays "12".
    qv::VantaBattleEngine::StopAllTimeLine();
    EXPECT_EQ(calls, "12");

    bool seen = false;
    qv::VantaBattleEngine::AddPauseHandler([&](bool pause) { seen = pause; });
    qv::VantaBattleEngine::Pause(true);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(qv::VantaBattleEngine::IsPause());
    qv::VantaBattleEngine::Pause(false);
    EXPECT_FALSE(qv::VantaBattleEngine::IsPause());
}

}  // namespace
}  // namespace qvtest
