// Table sounds and clips handed in on the manager's pooled sources: unit choice, repeats on the
// manager's unscaled timers, the range rule, the pool's reset and order, failed effect loads,
// Clear, and handles that go stale when their play is over.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "diagnostics/AudioManager.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/diagnostics/AudioFixture.h"

namespace qvtest {
namespace {

using engine::AudioRolloffMode;
using qv::AudioHandle;
using qv::SoundType;

class AudioPlayTest : public AudioFixture {
protected:
    void TearDown() override {
        engine::Time::timeScale = 1;
        AudioFixture::TearDown();
    }
};

TEST_F(AudioPlayTest, EachPlayPicksOneOfTheUnitsAboutAThirdEach) {
    engine::Random::InitState(20261230);
    std::map<float, int> seen;
    for (int i = 0; i < 3000; ++i) {
        AudioHandle h = audio->Play(SoundType::SE, 206);
        ASSERT_TRUE(h);
        ++seen[audio->RecordOf(h.source())->Clip.Volume];
        audio->Stop(h);
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [volume, count] : seen) {
        EXPECT_GT(count, 880) << volume;  // 1000 expected; 880..1120 is beyond four deviations
        EXPECT_LT(count, 1120) << volume;
    }
    EXPECT_EQ(audio->PlayingCount(), 0u);
    EXPECT_EQ(audio->FreeCount(), 1u);  // one source served every play
}

TEST_F(AudioPlayTest, EffectPlaysAtItsUnitVolumeAndGoesBackToThePoolAfterItsEnd) {
    audio->SetSEVolume(0.5f);
    AudioHandle h = audio->Play(SoundType::SE, 202);  // 0.1 s at unit volume 0.8
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->isPlaying());
    EXPECT_FLOAT_EQ(h->volume(), 0.4f);
    ASSERT_NE(h->clip, nullptr);
    EXPECT_EQ(h->clip->name(), "202");
    EXPECT_EQ(h->transform()->parent(), audio->sourceRoot());
    EXPECT_EQ(audio->sourceRoot()->gameObject()->name(), "AudioSource");
    Run(0.2);  // ended at 0.1, released 0.15 s later
    EXPECT_TRUE(h);
    EXPECT_FALSE(h->isPlaying());
    Run(0.1);
    EXPECT_FALSE(h);
    EXPECT_EQ(audio->PlayingCount(), 0u);
    EXPECT_EQ(audio->FreeCount(), 1u);
}

TEST_F(AudioPlayTest, TwoTimesPlaysAgainAfterTheGapAndReturnsAfterTheSecondEnd) {
    engine::Time::timeScale = 0;                      // the manager's timers and the clock run on unscaled time
    AudioHandle h = audio->Play(SoundType::SE, 203);  // 0.5 s, twice
    ASSERT_TRUE(h);
    engine::AudioSource* source = h.source();
    struct Check {
        double at;
        bool playing;
        bool inUse;
    };
    const Check checks[] = {
        {0.4, true, true},    // first play
        {0.6, false, true},   // the gap after the first end
        {0.7, true, true},    // again, 0.15 s after the end
        {1.1, true, true},    // second play
        {1.25, false, true},  // second end, waiting for the gap
        {1.5, false, false},  // back in the pool
    };
    double now = 0;
    for (const Check& c : checks) {
        Run(c.at - now);
        now = c.at;
        SCOPED_TRACE(c.at);
        EXPECT_EQ(source->isPlaying(), c.playing);
        EXPECT_EQ(audio->RecordOf(source) != nullptr, c.inUse);
    }
    EXPECT_FALSE(h);
}

TEST_F(AudioPlayTest, ZeroTimesLoopsUntilStopped) {
    AudioHandle h = audio->Play(SoundType::SE, 204);  // 0.1 s clip
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->loop);
    Run(2.0);
    EXPECT_TRUE(h);
    EXPECT_TRUE(h->isPlaying());
    audio->Stop(h);
    EXPECT_FALSE(h);
    EXPECT_EQ(audio->PlayingCount(), 0u);
    EXPECT_EQ(audio->FreeCount(), 1u);
}

TEST_F(AudioPlayTest, PlaysThatEndInsideTheCallGiveNone) {
    // Skill by id has no clip of its own; the effect's clip is not in the bundle.
    struct Case {
        const char* what;
        SoundType type;
        int32_t id;
    } cases[] = {{"Skill by id", SoundType::Skill, 201}, {"failed effect load", SoundType::SE, 205}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(audio->Play(c.type, c.id));
        EXPECT_EQ(audio->PlayingCount(), 0u);
        EXPECT_EQ(audio->FreeCount(), 1u);
    }
    // A failed load is not cached and is tried again; a good one is kept.
    EXPECT_EQ(audio->CachedSEClips(), 0u);
    ASSERT_TRUE(audio->Play(SoundType::SE, 201));
    EXPECT_EQ(audio->CachedSEClips(), 1u);
    EXPECT_EQ(log.Count("[AudioManager] no sound-effect clip \"nothing_here\""), 1u);
    EXPECT_FALSE(audio->Play(SoundType::SE, 205));
    EXPECT_EQ(log.Count("[AudioManager] no sound-effect clip \"nothing_here\""), 2u);  // tried again
    EXPECT_EQ(audio->CachedSEClips(), 1u);
}

TEST_F(AudioPlayTest, RangeMakesPositionalOrPlainSourcesAndThePoolResetsThem) {
    struct Case {
        float maxDistance;
        float blend, minDistance, maxOut;
        AudioRolloffMode mode;
    } cases[] = {{0, 0, 1, 500, AudioRolloffMode::Logarithmic},
                 {30, 1, 0, 30, AudioRolloffMode::Linear},
                 {-5, 0, 1, 500, AudioRolloffMode::Logarithmic}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxDistance);
        AudioHandle h = audio->Play(SoundType::SE, 204, {3, 4, 5}, c.maxDistance);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->transform()->position(), glm::vec3(3, 4, 5));
        EXPECT_FLOAT_EQ(h->spatialBlend(), c.blend);
        EXPECT_FLOAT_EQ(h->minDistance(), c.minDistance);
        EXPECT_FLOAT_EQ(h->maxDistance(), c.maxOut);
        EXPECT_EQ(h->rolloffMode, c.mode);
        h->SetPitch(2);
        audio->Stop(h);
    }
    // The one pooled source comes back at the two-dimensional defaults, pitch 1, not looping.
    AudioHandle h = audio->Play(SoundType::SE, 201);
    ASSERT_TRUE(h);
    EXPECT_EQ(audio->FreeCount(), 0u);
    EXPECT_EQ(h->transform()->localPosition(), glm::vec3(0));
    EXPECT_FLOAT_EQ(h->spatialBlend(), 0);
    EXPECT_FLOAT_EQ(h->minDistance(), 1);
    EXPECT_FLOAT_EQ(h->maxDistance(), 500);
    EXPECT_EQ(h->rolloffMode, AudioRolloffMode::Logarithmic);
    EXPECT_FLOAT_EQ(h->pitch(), 1);
    EXPECT_FALSE(h->loop);
}

TEST_F(AudioPlayTest, FreedRecordsAreReusedOldestFirst) {
    AudioHandle a = audio->Play(SoundType::SE, 204);
    AudioHandle b = audio->Play(SoundType::SE, 204);
    ASSERT_TRUE(a && b);
    engine::AudioSource* first = a.source();
    engine::AudioSource* second = b.source();
    EXPECT_NE(first, second);
    audio->Stop(b);
    audio->Stop(a);
    EXPECT_EQ(audio->Play(SoundType::SE, 204).source(), second);
    EXPECT_EQ(audio->Play(SoundType::SE, 204).source(), first);
}

TEST_F(AudioPlayTest, StaleHandleReachesNothingOfTheSoundThatReusedItsSource) {
    AudioHandle old = audio->Play(SoundType::SE, 202);
    ASSERT_TRUE(old);
    engine::AudioSource* source = old.source();
    Run(0.5);  // over and back in the pool
    ASSERT_FALSE(old);
    AudioHandle now = audio->Play(SoundType::SE, 204);
    ASSERT_EQ(now.source(), source);
    audio->Stop(old);
    old->SetPitch(3);
    old->SetVolume(0);
    EXPECT_TRUE(now);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pitch(), 1);
    EXPECT_FLOAT_EQ(source->volume(), 1);
    EXPECT_FALSE(old == now);
    EXPECT_TRUE(old == nullptr);
}

TEST_F(AudioPlayTest, ClearReleasesEverySoundAndPlayWaitsForTheNextInit) {
    AudioHandle a = audio->Play(SoundType::SE, 204);
    AudioHandle b = audio->Play(SoundType::SE, 201, {1, 0, 0}, 30);
    ASSERT_TRUE(a && b);
    audio->Clear();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(audio->PlayingCount(), 0u);
    EXPECT_EQ(audio->FreeCount(), 2u);
    EXPECT_EQ(audio->CachedSEClips(), 0u);
    EXPECT_FALSE(audio->Play(SoundType::SE, 201));
    EXPECT_FALSE(log.Contains("Can't play audio"));
    InitTable();
    EXPECT_TRUE(audio->Play(SoundType::SE, 201));
}

TEST_F(AudioPlayTest, ClipsHandedInPlayAsSkillOnlyAtEffectTimesSkillVolume) {
    auto clip = qv::AssetBundleModule::GetInst()->LoadSE("202");
    ASSERT_TRUE(clip);
    audio->SetSEVolume(0.5f);
    audio->SkillVolume = 0.6f;
    AudioHandle h = audio->Play(SoundType::Skill, clip, {10, 0, 0}, true, nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->clip, clip);
    EXPECT_TRUE(h->loop);
    EXPECT_FLOAT_EQ(h->volume(), 0.3f);
    EXPECT_EQ(h->transform()->position(), glm::vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(h->spatialBlend(), 0);  // moved, but plain
    EXPECT_EQ(audio->RecordOf(h.source())->Id, 0);
    Run(1.0);
    EXPECT_TRUE(h);

    for (SoundType refused : {SoundType::SE, SoundType::BGM}) {
        log.Clear();
        EXPECT_FALSE(audio->Play(refused, clip, {0, 0, 0}, false, nullptr));
        EXPECT_TRUE(log.Contains("[AudioManager] a clip handed in plays as Skill only"));
    }
    EXPECT_EQ(audio->PlayingCount(), 1u);
}

}  // namespace
}  // namespace qvtest
