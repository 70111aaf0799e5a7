// The actor control on pooled sample models: node lookup with its one-time log, hurt and death
// on the actor's own clock, hiding by height, voices and the toon drawing modes.
#include <gtest/gtest.h>

#include "cinematics/VantaBattleEngine.h"
#include "engine/assets/Material.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SortingLayer.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "tests/actors/ActorsFixture.h"

namespace {

using qv::AnimType;
using qv::RootType;
using qv::VantaActorCtrl;

// Adds to the shared fixture a way to bring an effect pool into being, which the death and node
// tests need before an actor can take an effect from it.
class ActorCtrlTest : public qvtest::ActorsTest {
protected:
    // Ticks until the pool callback has run, so the pool can be looked up by name afterwards. The
    // assertion ends this helper alone: when the wait gives up, the calling test runs on, and the
    // death test then stops at its own check of the pool pointer.
    void LoadPool(const std::string& name) {
        bool done = false;
        qv::ResourceManager::LoadPrefabAsyncAndCreatePool(name, [&](qv::GameObjectPool*) { done = true; });
        ASSERT_TRUE(TickUntil([&] { return done; }));
    }
};

TEST_F(ActorCtrlTest, InitializeSetsSidesIdleAndTheBodyNode) {
    VantaActorCtrl* actor = Spawn("C012", glm::vec3(1, 2, 3));
    ASSERT_TRUE(actor);
    // Both ids come from the two leading 1s that Spawn hands to the resource manager.
    EXPECT_EQ(actor->FormationID, 1);
    EXPECT_EQ(actor->ForceID, 1);
    EXPECT_TRUE(actor->IsInitialized());
    EXPECT_TRUE(actor->IsPlayingAnim(AnimType::IDLE));
    EXPECT_EQ(actor->OrgPos(), glm::vec3(1, 2, 3));
    ASSERT_NE(actor->GetAudioCtrl(), nullptr);
    EXPECT_TRUE(actor->GetAudioCtrl()->HasVoice(qv::VoiceType::Idle1));  // indexed at Initialize
}

TEST_F(ActorCtrlTest, GetRootFindsChildrenAndDescendantsAndLogsAMissingNodeOnce) {
    VantaActorCtrl* actor = Spawn("C012");
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->GetRoot(RootType::ROOT)->name(), "Root");
    EXPECT_EQ(actor->GetRoot(RootType::HEAD)->name(), "Socket_Head");  // Root/Body/Spine/Socket_Head
    EXPECT_EQ(actor->GetRoot(RootType::SHADOW)->name(), "Shadow");
    // Clearing here makes the count below cover just the two lookups of the missing node: two null
    // answers, one log line.
    log.Clear();
    EXPECT_EQ(actor->GetRoot(RootType::SOCKET_020), nullptr);
    EXPECT_EQ(actor->GetRoot(RootType::SOCKET_020), nullptr);
    EXPECT_EQ(log.Count("[GetRoot]no this node On Actor:" + actor->objectName() + ",node:Socket_020"), 1u);
    // Names are looked up by the enum's number: 7 is Socket_001 and, 19 places on, 26 is
    // SOCKET_020. An enumerator inserted before these would shift them.
    EXPECT_EQ(VantaActorCtrl::RootNames()[7], "Socket_001");
    EXPECT_EQ(VantaActorCtrl::RootTypeName(26), "SOCKET_020");
}

// In seconds, at 60 frames each: hurt at 0 and again at 0.4, so the first return to idle would
// fall at 0.6 and the second falls at 1.0. The check at 0.7 must still find the hurt clip, the one
// at 1.1 idle. A first return left pending would fail the check at 0.7.
TEST_F(ActorCtrlTest, ANewerHurtReplacesThePendingReturnToIdle) {
    VantaActorCtrl* actor = Spawn("C012");  // hurt clip 0.6 s
    ASSERT_TRUE(actor);
    actor->Hurt();
    EXPECT_TRUE(actor->IsPlayingAnim(AnimType::HURT));
    TickFrames(24);  // 0.4 s
    actor->Hurt();
    TickFrames(18);  // 0.7 s after the first hurt: its return would have come
    EXPECT_EQ(actor->AnimCtrl()->CurAnimName(), "Ani_C012_Hurt_01");
    TickFrames(24);  // past 0.6 s of the second hurt
    EXPECT_EQ(actor->AnimCtrl()->CurAnimName(), "Ani_C012_Idle_01");
    EXPECT_TRUE(actor->IsPlayingAnim(AnimType::IDLE));
}

// Death effect one second before the end of the death clip (or at its end for a short clip),
// release at its end; a paused actor's death stands still.
TEST_F(ActorCtrlTest, DeathRunsOnTheActorsClock) {
    LoadPool("BCommon_Die_01");
    // Times are seconds after Die. The death clip of C012 lasts 3 s, so its effect is due at 3 - 1
    // = 2. That of C013 lasts 0.5 s, less than the one second of lead, so effect and release both
    // fall at 0.5.
    struct Case {
        const char* model;
        float effectAt, releaseAt;
        bool pauseFirst;
    };
    for (const Case c : {Case{"C012", 2.0f, 3.0f, false}, Case{"C013", 0.5f, 0.5f, false},
                         Case{"C012", 2.0f, 3.0f, true}}) {
        SCOPED_TRACE(std::string(c.model) + (c.pauseFirst ? " paused" : ""));
        VantaActorCtrl* actor = Spawn(c.model);
        ASSERT_TRUE(actor);
        qv::GameObjectPool* effects = qv::PoolModule::Get()->GetPool("BCommon_Die_01");
        ASSERT_NE(effects, nullptr);
        // The cases share one effect pool, so the checks compare with the count before this death
        // rather than with zero.
        const int effectsBefore = effects->GetActiveCount();
        actor->Die("BCommon_Die_01");
        EXPECT_TRUE(actor->IsPlayingAnim(AnimType::DIE));
        if (c.pauseFirst) {
            // Paused straight after Die, the actor spends none of these 5 s, so the same effect
            // and release times hold when counted from the resume.
            actor->Pause(true);
            TickFrames(300);  // 5 s standing still
            EXPECT_EQ(effects->GetActiveCount(), effectsBefore);
            EXPECT_FALSE(actor->IsDie());
            actor->Pause(false);
        }
        const double dt = 0.05;
        double t = 0;
        // Stops one step short of the effect: for 2.0 the loop leaves t at 1.95, for 0.5 at 0.45.
        // The 1e-6 keeps rounding in the summed steps from letting in one step too many. The three
        // ticks after the check then carry t across the due time, to 2.10 or 0.60.
        while (t + dt < c.effectAt - 1e-6) {
            Tick(dt);
            t += dt;
        }
        EXPECT_EQ(effects->GetActiveCount(), effectsBefore);
        TickFrames(3, dt);
        t += 3 * dt;
        EXPECT_EQ(effects->GetActiveCount(), effectsBefore + 1);
        while (t < c.releaseAt + 0.1) {
            Tick(dt);
            t += dt;
        }
        // The actor can still be read after its release because the object goes back to the pool
        // inactive instead of being destroyed.
        EXPECT_TRUE(actor->IsDie());
        EXPECT_FALSE(actor->gameObject()->activeSelf());  // back in its pool
        EXPECT_FALSE(actor->IsInitialized());
    }
}

TEST_F(ActorCtrlTest, DeathWithoutEffectStillReleases) {
    VantaActorCtrl* actor = Spawn("C013");
    ASSERT_TRUE(actor);
    actor->Die("");
    // One second, twice the 0.5 s death clip of C013.
    TickFrames(60);
    EXPECT_TRUE(actor->IsDie());
    EXPECT_FALSE(log.Contains("CreateEffect:kPool == null"));
}

TEST_F(ActorCtrlTest, ShowDropsAThousandBelowTheInitialHeightOnce) {
    VantaActorCtrl* actor = Spawn("C012", glm::vec3(0, 5, 0));
    ASSERT_TRUE(actor);
    // Moved after the spawn so that the two heights differ: hiding goes to 5 - 1000 = -995, not 7
    // - 1000 = -993, while x and z stay where the actor was moved. A second drop would show as
    // -1995.
    actor->transform()->SetPosition(glm::vec3(2, 7, 3));
    actor->Show(false);
    EXPECT_EQ(actor->transform()->position(), glm::vec3(2, -995, 3));
    actor->Show(false);
    EXPECT_EQ(actor->transform()->position(), glm::vec3(2, -995, 3));
    EXPECT_FALSE(actor->IsShow());
    actor->Show(true);  // the height of the last Initialize, not the one before hiding
    EXPECT_EQ(actor->transform()->position(), glm::vec3(2, 5, 3));
    EXPECT_TRUE(actor->IsShow());
}

TEST_F(ActorCtrlTest, RandomVoiceFallsBackToTheVoiceTheModelHas) {
    VantaActorCtrl* actor = Spawn("C012");  // voices Idle1 and Skill1, no Idle2
    ASSERT_TRUE(actor);
    // The choice between the two voices is random, so it is repeated; whichever is drawn, the
    // skill voice has to sound.
    for (int i = 0; i < 20; ++i) {
        qv::AudioHandle played = actor->RandomPlayVoice(qv::VoiceType::Idle2, qv::VoiceType::Skill1);
        ASSERT_TRUE(played);
        ASSERT_NE(played->clip, nullptr);
        EXPECT_EQ(played->clip->name(), "vo_c012_skill_01");
    }
    log.Clear();
    EXPECT_FALSE(actor->PlayVoice(qv::VoiceType::Die));  // warned: the model has no death voice
    // The count after the direct PlayVoice is the mark for the next call: the random variant must
    // add no warning of its own when both voices are missing.
    const size_t warnings = log.Lines(engine::LogType::Warning).size();
    EXPECT_GE(warnings, 1u);
    EXPECT_FALSE(actor->RandomPlayVoice(qv::VoiceType::Die, qv::VoiceType::Idle2));  // silent when neither plays
    EXPECT_EQ(log.Lines(engine::LogType::Warning).size(), warnings);
}

TEST_F(ActorCtrlTest, ToonModesChangeOnlyThisModelsToonMaterials) {
    VantaActorCtrl* a = Spawn("C012");
    // The second actor of the same model is the control: a mode written into something both actors
    // share would show up on it.
    VantaActorCtrl* b = Spawn("C012");
    ASSERT_TRUE(a && b);
    engine::SortingLayer::Add("UIModel");  // a sorting layer of the interface content
    a->OrthoGraphicMode("UIModel", 7);
    auto renderers = a->gameObject()->GetComponentsInChildren<engine::Renderer>(true);
    ASSERT_EQ(renderers.size(), 2u);
    int toon = 0;
    for (engine::Renderer* r : renderers) {
        EXPECT_EQ(r->sortingLayerName(), "UIModel");
        EXPECT_EQ(r->sortingOrder, 7);
        for (const auto& m : r->materials()) {
            // Any shader but "Standard" counts as toon here. The sorting layer and order apply to
            // whole renderers, while the keyword and the queue 4000 go to toon materials alone;
            // the others keep -1.
            const bool isToon = m->shaderName() != "Standard";
            toon += isToon;
            EXPECT_EQ(m->IsKeywordEnabled("_ORTHOGRAPHIC"), isToon);
            EXPECT_EQ(m->renderQueue, isToon ? 4000 : -1);
        }
    }
    EXPECT_EQ(toon, 2);
    for (engine::Renderer* r : b->gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
        EXPECT_EQ(r->sortingOrder, 0);
        for (const auto& m : r->sharedMaterials()) EXPECT_FALSE(m->IsKeywordEnabled("_ORTHOGRAPHIC"));
    }
    a->PerspectiveMode();
    for (engine::Renderer* r : renderers) {
        EXPECT_EQ(r->sortingLayerName(), "Default");
        for (const auto& m : r->materials()) {
            EXPECT_FALSE(m->IsKeywordEnabled("_ORTHOGRAPHIC"));
            if (m->shaderName() != "Standard") {
                // Leaving the mode sets the toon queue to 2000, not to the -1 the standard
                // materials hold.
                EXPECT_EQ(m->renderQueue, 2000);
            }
        }
    }
}

TEST_F(ActorCtrlTest, EffectOnAMissingNodeSitsOnTheActor) {
    LoadPool("BCommon_Die_01");
    VantaActorCtrl* actor = Spawn("C012", glm::vec3(4, 0, 1));
    ASSERT_TRUE(actor);
    qv::PoolCtrl* onHead = actor->PlayEffect("BCommon_Die_01", RootType::HEAD, true, 0);
    ASSERT_NE(onHead, nullptr);
    EXPECT_EQ(onHead->transform()->parent(), actor->GetRoot(RootType::HEAD)->transform());
    // A missing node does not cost the effect: it is still created, at the actor's own position.
    qv::PoolCtrl* missing = actor->PlayEffect("BCommon_Die_01", RootType::SALARM, false, 0);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->transform()->position(), glm::vec3(4, 0, 1));
}

}  // namespace
