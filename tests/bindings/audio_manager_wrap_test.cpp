// The audio manager from a script: play by type and id, the handle under the source's name
// (live while the sound lasts, a silent stand-in after), stop, the music fade's finish call,
// the volumes and the static camera-module flag.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/AudioManager.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/diagnostics/AudioFixture.h"

namespace {

class AudioManagerWrapTest : public qvtest::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        scripts.Open();
        scripts.Push("audio", audio);
    }
    void TearDown() override {
        scripts.Close();
        qv::AudioManager::CameraModuleMode = true;
        AudioFixture::TearDown();
    }
    void Run(const std::string& code) { EXPECT_TRUE(scripts.Run(code)) << code; }
    bool Global(const char* name) {
        lua_getglobal(scripts.state->L(), name);
        const bool v = lua_toboolean(scripts.state->L(), -1) != 0;
        lua_pop(scripts.state->L(), 1);
        return v;
    }
    qvtest::BoundScripts scripts;
};

TEST_F(AudioManagerWrapTest, ScriptsPlayStopAndSetVolumes) {
    Run(R"(
        audio:SetSEVolume(0.5)
        audio.SkillVolume = 0.25
        s = audio:Play(SoundType.SE, 202)
        playing = s.isPlaying
        volumeRead = math.abs(s.volume - 0.4) < 1e-6 and audio.SEVolume == 0.5 and audio.SkillVolume == 0.25
        loops = audio:Play(SoundType.SE, 204)
        audio:Stop(loops)
        stopped = not loops.isPlaying
        loops.pitch = 3                       -- a stale handle writes to nothing
        AudioManager.CameraModuleMode = false
        finished = false
        audio:FadeBGMTo(1, false, function() finished = true end)  -- no music: at once
        missing = audio:Play(SoundType.SE, 999)
    )");
    EXPECT_TRUE(Global("playing"));
    EXPECT_TRUE(Global("volumeRead"));
    EXPECT_TRUE(Global("stopped"));
    EXPECT_TRUE(Global("finished"));
    EXPECT_FALSE(qv::AudioManager::CameraModuleMode);
    EXPECT_TRUE(log.Contains("Can't play audio for id=999"));
    EXPECT_EQ(audio->PlayingCount(), 1u);
    Run("s2 = audio:Play(SoundType.SE, 204)");
    Tick();
    // The pool reused the stopped sound's source; the old handle did not change its pitch.
    Run("same = s2.pitch == 1 and not (s2 == loops)");
    EXPECT_TRUE(Global("same"));
}

}  // namespace
