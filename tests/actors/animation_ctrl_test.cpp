// The animation control on the sample models: every kind's play settings read back from the
// clip player, clip names from the model prefix with their fallbacks, the stop rule that
// protects idle, pausing and the length queries.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/AnimationCtrl.h"
#include "tests/actors/ActorsFixture.h"

namespace {

using qv::AnimationCtrl;
using qv::AnimType;
using qv::AnimTypeRow;

class AnimationCtrlTest : public qvtest::ActorsTest {};

TEST_F(AnimationCtrlTest, PrefixComesFromTheFirstClipAndMissingKindsFallBack) {
    qv::VantaActorCtrl* c012 = Spawn("C012");
    qv::VantaActorCtrl* c013 = Spawn("C013");
    ASSERT_TRUE(c012 && c013);
    EXPECT_EQ(c012->AnimCtrl()->ModelName(), "C012");  // "_Skin" is cut with the last "_"
    EXPECT_EQ(c013->AnimCtrl()->ModelName(), "C013");
    struct Case {
        qv::VantaActorCtrl* actor;
        AnimType kind;
        const char* clip;
    };
    const Case cases[] = {
        {c012, AnimType::IDLE, "Ani_C012_Idle_01"},     {c012, AnimType::BORN, "Ani_C012_Born_01"},
        {c012, AnimType::SKILL3, "Ani_C012_Skill_03"},  {c012, AnimType::WALK, "Ani_C012_Run_01"},
        {c012, AnimType::RUN1, "Ani_C012_Run_01"},      {c012, AnimType::STUN, "Ani_C012_Idle_01"},
        {c012, AnimType::WIN1, "Ani_C012_Idle_01"},     {c012, AnimType::NONE, "Ani_C012_Idle_01"},
        {c013, AnimType::BORN, "Ani_C013_Skill_01"},    {c013, AnimType::HURT, "Ani_C013_Idle_01"},
        {c013, AnimType::SKILL2, "Ani_C013_Idle_01"},   {c013, AnimType::DIE, "Ani_C013_Death_01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AnimationCtrl::KindName(static_cast<int>(c.kind)));
        ASSERT_EQ(c.actor->AnimCtrl()->AnimNames(c.kind).size(), 1u);
        EXPECT_EQ(c.actor->AnimCtrl()->FirstName(c.kind), c.clip);
    }
    // A variant name that the model lacks falls back as well.
    c012->AnimCtrl()->SetAnimName(AnimType::SKILL1, "Gold");
    EXPECT_EQ(c012->AnimCtrl()->FirstName(AnimType::SKILL1), "Ani_C012_Idle_01");
}

// Each kind's row, played through the dispatch: wrap mode, layer, time reset, speed and fade
// as the clip player ends up with them.
TEST_F(AnimationCtrlTest, EveryKindPlaysWithTheSettingsOfItsRow) {
    qv::VantaActorCtrl* actor = Spawn("C012");
    ASSERT_TRUE(actor);
    AnimationCtrl* anim = actor->AnimCtrl();
    engine::Animation* player = anim->Player();
    const float callerFade = 0.2f, callerSpeed = 1.5f;
    const int callerWrap = 4;
    for (int k = 0; k < AnimationCtrl::kKindCount; ++k) {
        const AnimTypeRow& row = *AnimationCtrl::Row(k);
        SCOPED_TRACE(row.name);
        player->Stop();
        const std::string clip = anim->FirstName(row.type);
        engine::AnimationState* state = player->GetState(clip);
        ASSERT_NE(state, nullptr);
        state->SetTime(0.3f);
        state->SetSpeed(0.7f);
        EXPECT_EQ(anim->CallAnim(k, callerFade, callerWrap, callerSpeed, false), 0);
        EXPECT_EQ(anim->CurAnimName(), clip);
        const int wrap = row.wrap == AnimTypeRow::kCallerWrap ? callerWrap : row.wrap;
        EXPECT_EQ(static_cast<int>(state->wrapMode), wrap);
        EXPECT_EQ(state->layer, row.layer);
        // Death stops (and so rewinds) every clip before it plays.
        const bool rewound = row.resetTime || row.speed == AnimTypeRow::Speed::One || row.type == AnimType::DIE;
        EXPECT_FLOAT_EQ(state->time(), rewound ? 0.0f : 0.3f);
        const float speed = row.speed == AnimTypeRow::Speed::Caller ? callerSpeed
                            : row.speed == AnimTypeRow::Speed::One  ? 1.0f
                                                                    : 0.7f;
        EXPECT_FLOAT_EQ(state->speed(), speed);
        float fade = row.fade == AnimTypeRow::kCallerFade ? callerFade : row.fade;
        if (row.speed == AnimTypeRow::Speed::One) fade = 0;
        Tick(0.1);
        EXPECT_NEAR(state->weight(), fade <= 0 ? 1.0f : std::min(1.0f, 0.1f / fade), 1e-4);
    }
    // Default wrap from the caller becomes once for the kinds that take the caller's.
    player->Stop();
    anim->CallAnim(static_cast<int>(AnimType::SKILL3), 0.2f, 0, 1.5f, true);
    EXPECT_EQ(player->GetState("Ani_C012_Skill_03")->wrapMode, engine::WrapMode::Once);
}

TEST_F(AnimationCtrlTest, DeathStopsEveryClipAndOutOfRangeKindsLogAndPlayNothing) {
    qv::VantaActorCtrl* actor = Spawn("C012");
    ASSERT_TRUE(actor);
    AnimationCtrl* anim = actor->AnimCtrl();
    anim->CallAnim(AnimType::WALK);
    Tick();
    EXPECT_TRUE(anim->Player()->IsPlaying("Ani_C012_Run_01"));
    anim->CallAnim(AnimType::DIE);
    EXPECT_FALSE(anim->Player()->IsPlaying("Ani_C012_Run_01"));
    EXPECT_FALSE(anim->Player()->IsPlaying("Ani_C012_Idle_01"));
    EXPECT_TRUE(anim->Player()->IsPlaying("Ani_C012_Death_01"));

    anim->Player()->Stop();
    for (int kind : {39, -1, 1000}) {
        SCOPED_TRACE(kind);
        log.Clear();
        EXPECT_EQ(anim->CallAnim(kind, 0.1f, 0, 1, true), 0);
        EXPECT_TRUE(log.Contains("Out of range!" + std::to_string(kind)));
        EXPECT_FALSE(anim->IsPlaying());
    }
}

// The clip a kind stops; a kind whose clip fell back to idle never stops idle.
TEST_F(AnimationCtrlTest, StopLeavesIdleRunningForKindsThatFellBackToIt) {
    qv::VantaActorCtrl* actor = Spawn("C013");
    ASSERT_TRUE(actor);
    AnimationCtrl* anim = actor->AnimCtrl();
    struct Case {
        AnimType kind;
        bool stopsIdle;
    };
    for (const Case c : {Case{AnimType::HURT, false}, Case{AnimType::NONE, false}, Case{AnimType::STUN, false},
                         Case{AnimType::IDLE, true}}) {
        SCOPED_TRACE(AnimationCtrl::KindName(static_cast<int>(c.kind)));
        anim->CallAnim(AnimType::IDLE);
        ASSERT_TRUE(anim->Player()->IsPlaying("Ani_C013_Idle_01"));
        anim->Stop(c.kind);
        EXPECT_EQ(anim->Player()->IsPlaying("Ani_C013_Idle_01"), !c.stopsIdle);
    }
    anim->CallAnim(AnimType::WALK);
    anim->Stop(AnimType::WALK);
    EXPECT_FALSE(anim->Player()->IsPlaying("Ani_C013_Run_01"));
}

TEST_F(AnimationCtrlTest, PauseTwiceThenResumeRestoresTheFirstSavedSpeeds) {
    qv::VantaActorCtrl* actor = Spawn("C012");
    ASSERT_TRUE(actor);
    AnimationCtrl* anim = actor->AnimCtrl();
    ASSERT_TRUE(anim->SetAnimSpeed(AnimType::WALK, 1.25f));
    anim->Pause(true);
    EXPECT_FLOAT_EQ(anim->Player()->GetState("Ani_C012_Run_01")->speed(), 0.0f);
    anim->Pause(true);  // a second pause saves nothing over the first
    anim->Pause(false);
    EXPECT_FLOAT_EQ(anim->Player()->GetState("Ani_C012_Run_01")->speed(), 1.25f);
    EXPECT_FLOAT_EQ(anim->Player()->GetState("Ani_C012_Idle_01")->speed(), 1.0f);
    EXPECT_FALSE(anim->IsPaused());
}

TEST_F(AnimationCtrlTest, LengthsRemainAndSampleFoldTheTimeIntoOneLoop) {
    qv::VantaActorCtrl* actor = Spawn("C012");
    ASSERT_TRUE(actor);
    AnimationCtrl* anim = actor->AnimCtrl();
    EXPECT_FLOAT_EQ(anim->GetAnimLength(AnimType::DIE), 3.0f);
    EXPECT_FLOAT_EQ(anim->GetAnimLength(AnimType::WALK), 0.8f);
    engine::AnimationState* run = anim->Player()->GetState("Ani_C012_Run_01");
    run->SetTime(2.0f);  // 2.5 loops of 0.8 s
    EXPECT_NEAR(anim->GetRemainLength(AnimType::WALK), 0.4f, 1e-5);

    anim->Sample(actor->gameObject(), AnimType::WALK, 1.0f);
    EXPECT_EQ(run->clip()->lastSampledObject(), actor->gameObject());
    EXPECT_NEAR(run->clip()->lastSampledTime(), 0.2f, 1e-5);
    anim->Sample(actor->gameObject(), AnimType::WALK, 1.6f);  // an exact multiple shows the end
    EXPECT_NEAR(run->clip()->lastSampledTime(), 0.8f, 1e-5);
}

TEST_F(AnimationCtrlTest, SpecialIdleAndTheObtainedCreatureShow) {
    qv::VantaActorCtrl* c012 = Spawn("C012");
    qv::VantaActorCtrl* c013 = Spawn("C013");
    ASSERT_TRUE(c012 && c013);
    c012->AnimCtrl()->PlaySpeIdle();
    EXPECT_TRUE(c012->AnimCtrl()->Player()->IsPlaying("Ani_C012_Idle_Spe_01"));
    c013->AnimCtrl()->PlaySpeIdle();  // no special idle: plain idle
    EXPECT_EQ(c013->AnimCtrl()->CurAnimName(), "Ani_C013_Idle_01");

    AnimationCtrl* anim = c012->AnimCtrl();
    anim->PlayGetHeroAnim();
    engine::AnimationState* born = anim->Player()->GetState("Ani_C012_Born_01");
    EXPECT_NEAR(born->time(), 2.0f - 0.8f, 1e-5);
    EXPECT_FLOAT_EQ(born->speed(), 0.75f);
    EXPECT_FALSE(anim->Player()->IsPlaying("Ani_C012_Idle_Spe_01"));
    // The rest of the birth clip runs out at 0.75 speed, then the special idle takes over.
    for (int i = 0; i < 200 && !anim->Player()->IsPlaying("Ani_C012_Idle_Spe_01"); ++i) Tick(0.05);
    EXPECT_TRUE(anim->Player()->IsPlaying("Ani_C012_Idle_Spe_01"));
    EXPECT_EQ(anim->Player()->GetState("Ani_C012_Idle_Spe_01")->wrapMode, engine::WrapMode::Loop);
}

}  // namespace
