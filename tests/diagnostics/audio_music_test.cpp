// The music: one at a time, loaded from its own bundle and faded in; fades with the music's
// fade times and their finish calls; lowering the music while sounds play; the category
// volumes; the one listener, kept the only one after scene loads, and who may move it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "diagnostics/AudioManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/SceneManager.h"
#include "tests/diagnostics/AudioFixture.h"

namespace qvtest {
namespace {

using qv::AudioHandle;
using qv::AudioManager;
using qv::SoundType;

class AudioMusicTest : public AudioFixture {
protected:
    // Starts a music and runs until its first second of fade-in is over.
    engine::AudioSource* StartMusic(int32_t id) {
        // Play only begins the load, so no source exists until Settle has let it finish. Callers
        // that want to act on a pending load must call Play themselves.
        audio->Play(SoundType::BGM, id);
        Settle();
        engine::AudioSource* music = audio->bgmSource();
        // The extra 0.1 s steps past the one-second fade-in, so the music is returned at its full
        // unit volume. When the load gave no source, null goes back and the caller's ASSERT_NE
        // stops the test.
        if (music) Run(1.1);
        return music;
    }
    void TearDown() override {
        // The mode is static and outlives the fixture. The last pass of the listener test leaves
        // it false, and that same test expects true at its start.
        AudioManager::CameraModuleMode = true;
        AudioFixture::TearDown();
    }
};

TEST_F(AudioMusicTest, TheSameMusicAgainGoesOnUntouched) {
    engine::AudioSource* music = StartMusic(7);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip->name(), "BGM_Town");
    EXPECT_TRUE(music->loop);
    // About 1.1 s into the clip by now. No Run follows before the comparison, so a restarted clip
    // would show up as a time near 0.
    const float time = music->time();
    EXPECT_FALSE(audio->Play(SoundType::BGM, 7));  // its record was released inside the call
    Settle();
    EXPECT_EQ(audio->bgmSource(), music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->time(), time);
    // One record, not two: the refused second Play must not leave its own record behind.
    EXPECT_EQ(audio->PlayingCount(), 1u);
    EXPECT_TRUE(Loaded("bgm_town.vanta3d"));
}

TEST_F(AudioMusicTest, ANewMusicStopsTheOldAtOnceAndFadesInOverOneSecond) {
    engine::AudioSource* seven = StartMusic(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_FLOAT_EQ(seven->volume(), 1.0f);
    ASSERT_TRUE(audio->Play(SoundType::BGM, 8));
    EXPECT_FALSE(seven->isPlaying());
    // The old music is gone before the new one has loaded, so for a while there is no music source
    // at all. Code that asks for it right after Play must expect null.
    EXPECT_EQ(audio->bgmSource(), nullptr);
    EXPECT_FALSE(Loaded("bgm_town.vanta3d"));  // its bundle went with it
    Settle();
    engine::AudioSource* eight = audio->bgmSource();
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->clip->name(), "BGM_Battle");
    EXPECT_TRUE(eight->isPlaying());
    // Read before any Run, while the fade-in is still at its start.
    EXPECT_FLOAT_EQ(eight->volume(), 0.0f);
    // The volume climbs by 0.5 in one second, so the 0.03 tolerance allows for about 0.06 s of
    // frame steps.
    Run(0.5);
    EXPECT_NEAR(eight->volume(), 0.25f, 0.03f);  // halfway to unit volume 0.5 × music volume 1
    Run(0.6);
    EXPECT_FLOAT_EQ(eight->volume(), 0.5f);
}

TEST_F(AudioMusicTest, FadeUsesTheMusicsFadeTimesAndCallsBackAtItsEnd) {
    struct Case {
        int32_t id;
        float unitVolume;
        // The loop only tests this for 0. The 0.4 s length is also built into the Run calls below,
        // so a changed fade time in the table means changing both.
        double callbackBy;  // 0: at once
    } cases[] = {{7, 1.0f, 0}, {8, 0.5f, 0.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        engine::AudioSource* music = StartMusic(c.id);
        ASSERT_NE(music, nullptr);
        int finished = 0;
        // The target is a share of the unit volume, not an absolute volume: for music 8 it is 0.5
        // × 0.5 = 0.25.
        audio->FadeBGMTo(0.5f, true, [&] { ++finished; });
        if (c.callbackBy == 0) {
            EXPECT_EQ(finished, 1);
            EXPECT_FLOAT_EQ(music->volume(), c.unitVolume * 0.5f);
            continue;
        }
        EXPECT_EQ(finished, 0);
        // Halfway through the 0.4 s, so the volume must lie strictly between 0.25 and 0.5.
        Run(0.2);
        EXPECT_EQ(finished, 0);
        EXPECT_LT(music->volume(), c.unitVolume);
        EXPECT_GT(music->volume(), c.unitVolume * 0.5f);
        Run(0.25);
        EXPECT_EQ(finished, 1);
        EXPECT_FLOAT_EQ(music->volume(), c.unitVolume * 0.5f);
        // Runs on well past the end to show that the callback comes once and is not repeated in
        // later frames.
        Run(0.5);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(AudioMusicTest, FadeWithNothingToFadeOrTakenOverStillCallsBack) {
    int none = 0;
    // With no music the callback comes inside the call, so a caller waiting for the fade to finish
    // is not left hanging.
    audio->FadeBGMTo(1, false, [&] { ++none; });
    EXPECT_EQ(none, 1);

    engine::AudioSource* music = StartMusic(8);
    ASSERT_NE(music, nullptr);
    int first = 0, second = 0;
    audio->FadeBGMTo(0.2f, false, [&] { ++first; });
    Run(0.1);
    audio->FadeBGMTo(1, true, [&] { ++second; });
    EXPECT_EQ(first, 1);  // a newer fade took over
    EXPECT_EQ(second, 0);
    // The new fade takes its own 0.4 s from the takeover, not what was left of the first one. Its
    // target is 1 × unit volume 0.5.
    Run(0.45);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);

    // A fade cut short by the music's end also reports.
    int stopped = 0;
    audio->FadeBGMTo(0.1f, false, [&] { ++stopped; });
    audio->StopBGM();
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(audio->bgmSource(), nullptr);
}

TEST_F(AudioMusicTest, SoundsLowerTheMusicAndEachRestartsTheWait) {
    engine::AudioSource* music = StartMusic(8);  // unit volume 0.5, fades of 0.4 s
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(audio->Play(SoundType::SE, 202));  // to 30 % for 2 s
    Run(0.5);
    EXPECT_FLOAT_EQ(music->volume(), 0.15f);
    Run(0.5);
    ASSERT_TRUE(audio->Play(SoundType::SE, 202));  // 1 s later: back 2 s after this one
    Run(1.5);
    EXPECT_FLOAT_EQ(music->volume(), 0.15f);  // the first sound's 2 s are over, still low
    Run(0.45);
    EXPECT_FLOAT_EQ(music->volume(), 0.15f);
    Run(0.5);  // 2 s after the second sound, plus the 0.4 s fade-in
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    // A sound whose row does not lower the music leaves it alone.
    ASSERT_TRUE(audio->Play(SoundType::SE, 201));
    Run(0.5);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
}

TEST_F(AudioMusicTest, VolumesApplyToWhatPlaysByCategory) {
    // Music 7 changes volume at once, with no fade time, so the lowered 1.0 × 0.3 can be read
    // below without a Run.
    engine::AudioSource* music = StartMusic(7);
    ASSERT_NE(music, nullptr);
    AudioHandle effect = audio->Play(SoundType::SE, 202);  // unit volume 0.8; the music at 30 %
    ASSERT_TRUE(effect);
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    audio->SetSEVolume(0.5f);
    EXPECT_FLOAT_EQ(effect->volume(), 0.4f);
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    EXPECT_FLOAT_EQ(audio->SEVolume(), 0.5f);

    // Moved away from 1 first, so the check below can show that SetBgmVolume puts the listener's
    // volume back to 1.
    engine::AudioListener::SetVolume(0.3f);
    audio->SetBgmVolume(0);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_FLOAT_EQ(effect->volume(), 0.4f);
    // The fade target is multiplied by the music volume, so a fade to 1 still ends at 0 and cannot
    // make muted music heard again. A null callback is accepted.
    audio->FadeBGMTo(1, true, nullptr);  // towards 0 now
    Run(0.5);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
}

TEST_F(AudioMusicTest, MusicLoadsThatLostTheirPlaceStartNothing) {
    struct Case {
        const char* what;
        void (*interrupt)(AudioManager&);
    } cases[] = {
        {"Clear", [](AudioManager& a) { a.Clear(); }},
        {"StopBGM", [](AudioManager& a) { a.StopBGM(); }},
        {"a newer music", [](AudioManager& a) { a.Play(SoundType::BGM, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in each pass, because after Clear the manager refuses to play until the table is
        // set up again.
        InitTable();
        ASSERT_TRUE(audio->Play(SoundType::BGM, 7));
        // Comes between Play and Settle, while the load of music 7 is still pending. When that
        // load ends it must find that its place is gone.
        c.interrupt(*audio);
        // The pooled source the load would have used is now an effect's.
        AudioHandle effect = audio->Play(SoundType::SE, 204);
        Settle();
        Run(0.1);
        EXPECT_FALSE(Loaded("bgm_town.vanta3d"));
        engine::AudioSource* music = audio->bgmSource();
        // Only the pass with the newer music can have a source here, and it must hold that music's
        // clip.
        if (music) {
            EXPECT_NE(music->clip->name(), "BGM_Town");
        }
        // In the Clear pass this handle is empty, since Play waits for the next table setup.
        if (effect) {
            EXPECT_TRUE(effect->isPlaying());
            EXPECT_EQ(effect->clip->name(), "202");
        }
        audio->Clear();
        Settle();
    }
}

TEST_F(AudioMusicTest, AStoppedMusicsFadesLeaveTheSoundThatReusesItsSourceAlone) {
    // Keeps the effect's expected volume, 1 × 0.2, apart from the music's 0.5, so a leftover fade
    // writing to the source would be noticed.
    audio->SetSEVolume(0.2f);
    audio->Play(SoundType::BGM, 8);  // unit volume 0.5, fades of 0.4 s
    Settle();
    engine::AudioSource* music = audio->bgmSource();
    ASSERT_NE(music, nullptr);
    Run(0.3);  // inside the first second's fade-in
    int finished = 0;
    audio->FadeBGMTo(1, true, [&] { ++finished; });
    audio->StopBGM();
    EXPECT_EQ(finished, 1);
    AudioHandle effect = audio->Play(SoundType::SE, 204);
    // The test proves something only if the effect got the very source the music had, so a
    // different one stops it here.
    ASSERT_EQ(effect.source(), music);
    // Long enough for both old fades to have ended: the 0.4 s one and the 0.7 s left of the first
    // fade-in.
    Run(1.0);
    EXPECT_FLOAT_EQ(effect->volume(), 0.2f);
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioMusicTest, ALoadedScenesListenersAreSwitchedOffInTheNextFrame) {
    engine::AudioListener* own = AudioManager::listener();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->gameObject()->name(), "AudioListener");
    EXPECT_EQ(own->transform()->parent(), audio->transform());
    engine::SceneManager::AddSceneSource([](const std::string& name) -> std::optional<nlohmann::json> {
        if (name != "Hall") return std::nullopt;
        return nlohmann::json::parse(R"({"roots": [
            {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
            {"name": "Props", "children": [{"name": "Radio", "components": [{"type": "AudioListener"}]}]}]})");
    });
    // Additive keeps the objects already there, the manager's own listener among them.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Hall", engine::LoadSceneMode::Additive));
    auto* camera = engine::GameObject::Find("Cam")->GetComponent<engine::AudioListener>();
    auto* radio = engine::GameObject::Find("Radio")->GetComponent<engine::AudioListener>();
    ASSERT_TRUE(camera && radio);
    // Loading alone does not switch it off; that happens in the next frame, so two listeners are
    // enabled until then.
    EXPECT_TRUE(camera->enabled());
    Tick();
    EXPECT_FALSE(camera->enabled());
    // This one sits on a child object without a camera, so the search must reach the whole
    // hierarchy.
    EXPECT_FALSE(radio->enabled());
    EXPECT_TRUE(own->enabled());
    EXPECT_EQ(engine::AudioListener::first(), own);
}

TEST_F(AudioMusicTest, CameraModuleModeDecidesWhoMovesTheListener) {
    engine::Transform* ears = AudioManager::listener()->transform();
    struct Case {
        bool cameraMode;
        bool byCamera;
        // True exactly when the caller matches the mode: the camera call in camera mode, the plain
        // call otherwise.
        bool moves;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, false}};
    EXPECT_TRUE(AudioManager::CameraModuleMode);  // the start value
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cameraMode << c.byCamera);
        // Back to the origin, so a refused call reads as 0 and not as the position left by the
        // previous case.
        ears->SetPosition({0, 0, 0});
        AudioManager::CameraModuleMode = c.cameraMode;
        if (c.byCamera)
            AudioManager::SetAudioListenerPosCameraModule(4, 5, 6);
        else
            AudioManager::SetAudioListenerPos(4, 5, 6);
        EXPECT_EQ(ears->position(), c.moves ? glm::vec3(4, 5, 6) : glm::vec3(0));
    }
}

// A plain TEST, because AudioFixture supplies a manager and this needs the state before there is
// one.
TEST(AudioListenerStartTest, ListenerCallsBeforeInitDoNothing) {
    engine::Runtime::Initialize();
    AudioManager::CameraModuleMode = false;
    AudioManager::SetAudioListenerPos(1, 2, 3);
    EXPECT_EQ(AudioManager::listener(), nullptr);
    // Starting the runtime again resets the static mode, which was set to false above.
    engine::Runtime::Initialize();
    EXPECT_TRUE(AudioManager::CameraModuleMode);
}

}  // namespace
}  // namespace qvtest
