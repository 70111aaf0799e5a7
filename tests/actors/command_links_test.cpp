// The timeline commands' view of a real actor control and the audio manager, through the
// slots the actors and audio subsystems fill: nodes, show state, battle side, and sounds that
// can be stopped, paused and re-pitched only while their play lasts.
#include <gtest/gtest.h>

#include "cinematics/EffectLinks.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/actors/ActorsFixture.h"

namespace {

using qv::EffectLinks;

class CommandLinksTest : public qvtest::ActorsTest {};

TEST_F(CommandLinksTest, NodesShowStateAndSidesComeFromTheActorControl) {
    qv::VantaActorCtrl* actor = Spawn("C012", glm::vec3(1, 2, 3));
    ASSERT_TRUE(actor);
    EXPECT_EQ(EffectLinks::GetRoot(actor, static_cast<int>(qv::RootType::HEAD)), actor->GetRoot(qv::RootType::HEAD));
    EXPECT_EQ(EffectLinks::GetRoot(actor, 0), actor->GetRoot(qv::RootType::ROOT));
    EXPECT_EQ(EffectLinks::GetRoot(actor, -1), nullptr);
    EXPECT_EQ(EffectLinks::GetRoot(actor, qv::VantaActorCtrl::kRootCount), nullptr);
    EXPECT_TRUE(EffectLinks::IsShow(actor));
    actor->Show(false);
    EXPECT_FALSE(EffectLinks::IsShow(actor));
    actor->ForceID = 2;
    actor->FormationID = 5;
    EXPECT_EQ(EffectLinks::ForceID(actor), 2);
    EXPECT_EQ(EffectLinks::FormationID(actor), 5);
    // A pooled object that is no actor control has neither nodes nor voices.
    qv::PoolCtrl* plain = engine::GameObject::Create("Plain")->AddComponent<qv::PoolCtrl>();
    EXPECT_EQ(EffectLinks::GetRoot(plain, 0), nullptr);
    EXPECT_EQ(EffectLinks::Get().playVoice(plain, 1, glm::vec3(0), false), nullptr);
}

TEST_F(CommandLinksTest, VoicesAndClipsAreHeldUntilTheirPlayEnds) {
    qv::VantaActorCtrl* actor = Spawn("C012");
    ASSERT_TRUE(actor);
    const EffectLinks& links = EffectLinks::Get();
    qv::CommandSoundPtr voice = links.playVoice(actor, static_cast<int>(qv::VoiceType::Idle1), glm::vec3(0), true);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->IsPlaying());
    voice->SetPitch(2);
    EXPECT_FLOAT_EQ(voice->Pitch(), 2.0f);
    voice->Pause(true);
    voice->Pause(false);
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    voice->Stop();
    voice->SetPitch(3);
    EXPECT_FLOAT_EQ(voice->Pitch(), 0.0f) << "a finished play reaches no source";

    ASSERT_TRUE(links.hasAudioManager());
    auto clip = std::make_shared<engine::AudioClip>("whoosh", 8000, 1, 800);
    qv::CommandSoundPtr sound = links.playClip(2, clip, glm::vec3(0), false);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsPlaying());
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    // A clip as another category is refused by the manager.
    EXPECT_EQ(links.playClip(1, clip, glm::vec3(0), false), nullptr);
}

}  // namespace
