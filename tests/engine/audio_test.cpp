// Audio sources against stepped frames: the playback clock on unscaled time × pitch, the mix at
// the listener with the distance curves, the capture file, and the WAV reader's sample formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

constexpr double kPi = 3.14159265358979323846;

// A full-scale mono sine of `seconds` at 48 kHz.
std::shared_ptr<AudioClip> Sine(float seconds, double hz = 441.0) {
    // Rounding guards the frame count against float lengths just under their decimal value: 0.7f ×
    // 48000 is about 33599.9994, which a plain cast would cut to 33599 instead of 33600.
    const int frames = static_cast<int>(std::lround(seconds * 48000.0));
    std::vector<float> data(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<size_t>(i)] = static_cast<float>(std::sin(2 * kPi * hz * i / 48000.0));
    return std::make_shared<AudioClip>("sine", 48000, 1, std::move(data));
}

// Takes interleaved stereo, so it starts at `channel` (0 or 1) and steps by two. An empty buffer
// gives 0.0, the same as silence, which is why the tests assert the size of the mix before they
// trust a zero from here.
double Rms(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / n) : 0.0;
}

// Builds a scene with one listener and one source, each on its own object. The source starts
// without a clip, so a test must assign one before Play() has an effect.
class AudioTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        listenerObject = GameObject::Create("listener");
        listener = listenerObject->AddComponent<AudioListener>();
        sourceObject = GameObject::Create("speaker");
        source = sourceObject->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // Time::timeScale is static and outlives the fixture. The clock test leaves it at its last
        // case's value, so it is put back here for the tests that follow.
        Time::timeScale = 1.0f;
        EngineTest::TearDown();
    }

public:
    // Public because the captureless lambdas in the silence test reach these members through a
    // plain AudioTest&, which protected access would refuse from the class TEST_F derives. The
    // fixture holds bare pointers and deletes none of them itself.
    GameObject* listenerObject = nullptr;
    AudioListener* listener = nullptr;
    GameObject* sourceObject = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, ClockEndsTheClipOnTheFrameItsTimePassesTheLength) {
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        float timeScale;
        double dt;
        int lastPlayingFrame;  // -1: still playing after every frame
    };
    // No case lands exactly on the clip's end, so what happens at equality stays untested. With
    // time scale 0 the source must still stop after frame 2, because playback runs on unscaled
    // time. The looping cases cover several passes: 12 frames of 0.1 s at pitch 3 are 3.6 s of
    // clip, or 7.2 passes of 0.5 s.
    const Case cases[] = {
        {"0.5 s at pitch 1", 1.0f, false, 1.0f, 0.2, 2},        // 0.4 plays, 0.6 has passed the end
        {"pitch 2 ends at 0.25 s", 2.0f, false, 1.0f, 0.1, 2},  // 0.2 s (clip 0.4) plays, 0.3 s has passed
        {"time scale 0 stops nothing", 1.0f, false, 0.0f, 0.2, 2}, {"looping never stops", 1.0f, true, 1.0f, 0.2, -1},
        {"looping at pitch 3", 3.0f, true, 1.0f, 0.1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source->clip = Sine(0.5f);
        source->SetPitch(c.pitch);
        source->loop = c.loop;
        Time::timeScale = c.timeScale;
        source->Play();
        ASSERT_TRUE(source->isPlaying());
        for (int frame = 1; frame <= 12; ++frame) {
            Tick(c.dt);
            const bool expected = c.lastPlayingFrame < 0 || frame <= c.lastPlayingFrame;
            ASSERT_EQ(source->isPlaying(), expected) << "frame " << frame;
        }
        // A looping clock has to wrap into [0, length), not just keep counting while isPlaying()
        // stays true.
        if (c.loop) {
            EXPECT_GE(source->time(), 0.0f);
            EXPECT_LT(source->time(), 0.5f);
        }
        // Looping cases are still playing here, so the source is stopped before the next case
        // changes its clip and settings.
        source->Stop();
    }
}

TEST_F(AudioTest, PlayNeedsAClipAndPauseHoldsTheClock) {
    source->Play();
    EXPECT_FALSE(source->isPlaying());

    source->clip = Sine(1.0f);
    source->Play();
    Tick(0.25);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // Ten frames of 0.25 s are 2.5 s, longer than the 1 s clip. A clock that kept running through
    // the pause would have reached the end, and UnPause() would have nothing to resume at 0.25.
    TickFrames(10, 0.25);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Tick(0.25);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);

    // Play starts over; a disabled source stops.
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, SettingsAreClamped) {
    source->SetVolume(1.7f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    source->SetVolume(-0.2f);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    source->SetSpatialBlend(2.0f);
    EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
    AudioListener::SetVolume(3.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    // The minimum is set first, so the later 10 arrives below it. The check asks just that the
    // pair stays ordered and leaves open which of the two values gives way.
    source->SetMinDistance(40.0f);
    source->SetMaxDistance(10.0f);
    EXPECT_GE(source->maxDistance(), source->minDistance());
}

TEST_F(AudioTest, MixHasTheGainOfVolumeListenerAndDistance) {
    struct Case {
        const char* what;
        float volume;
        float listenerVolume;
        float blend;
        AudioRolloffMode mode;
        float minDistance, maxDistance, distance;
        double gain;
    };
    // The expected gains fit volume × listener volume × a blend from 1 (2D) to the distance curve
    // (3D). Linear falls as (max − d) / (max − min), so 15 of 30 gives 0.5; logarithmic is min /
    // d, so 4 / 8 gives 0.5. Half blended at the linear end is 0.5 × 1 + 0.5 × 0 = 0.5, and the 2D
    // case at distance 200 loses nothing.
    const Case cases[] = {
        {"2D at volume 0.5", 0.5f, 1.0f, 0.0f, AudioRolloffMode::Logarithmic, 1, 500, 200, 0.5},
        {"3D linear halfway to 30", 1.0f, 1.0f, 1.0f, AudioRolloffMode::Linear, 0, 30, 15, 0.5},
        {"3D logarithmic at twice the minimum", 1.0f, 1.0f, 1.0f, AudioRolloffMode::Logarithmic, 4, 500, 8, 0.5},
        {"3D linear beyond the maximum", 1.0f, 1.0f, 1.0f, AudioRolloffMode::Linear, 0, 30, 45, 0.0},
        {"inside the minimum distance", 1.0f, 1.0f, 1.0f, AudioRolloffMode::Logarithmic, 4, 500, 2, 1.0},
        {"half blended linear at its end", 1.0f, 1.0f, 0.5f, AudioRolloffMode::Linear, 0, 30, 30, 0.5},
        {"the listener's volume", 1.0f, 0.25f, 0.0f, AudioRolloffMode::Logarithmic, 1, 500, 0, 0.25},
    };
    // A full-scale sine has an RMS of 1/√2, about 0.707, so each case expects that times its gain.
    // The 0.1 s window holds 44.1 cycles rather than a whole number, a small error that the 0.01
    // tolerance absorbs.
    const double clipRms = 1.0 / std::sqrt(2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source->clip = Sine(1.0f);
        source->SetVolume(c.volume);
        AudioListener::SetVolume(c.listenerVolume);
        source->SetSpatialBlend(c.blend);
        source->rolloffMode = c.mode;
        source->SetMinDistance(c.minDistance);
        source->SetMaxDistance(c.maxDistance);
        // The listener is not moved, so the x coordinate alone sets the distance. The source sits
        // to one side, yet both channels are expected at the same level: the mix attenuates but
        // does not pan.
        sourceObject->transform()->SetPosition({c.distance, 0, 0});
        source->Play();
        Tick(0.1);
        const std::vector<float>& mix = AudioMixer::lastMix();
        // 0.1 s at 48 kHz is 4800 frames, each with a left and a right sample.
        ASSERT_EQ(mix.size(), 2u * 4800u);
        EXPECT_NEAR(Rms(mix, 0), clipRms * c.gain, 0.01);
        EXPECT_NEAR(Rms(mix, 1), clipRms * c.gain, 0.01);
        source->Stop();
    }
}

TEST_F(AudioTest, MixFollowsTheClipAtTheSourceTimeAndSilenceWhereNothingIsHeard) {
    // A ramp clip at 24 kHz: the mix interpolates between its samples.
    std::vector<float> ramp(2400);
    // Sample i holds i / 2400, so a mixed value times 2400 reads back as the clip position it came
    // from. At 24 kHz against a 48 kHz output, output frame n sits at clip position n / 2: frame
    // 749 gives 374.5.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 2400.0f;
    source->clip = std::make_shared<AudioClip>("ramp", 24000, 1, ramp);
    source->Play();
    // 1/64 s is exact in binary and is a whole 750 frames at 48 kHz, so rounding can't shift the
    // positions checked below. The next tick starts at 24000 / 64 = sample 375.
    Tick(1.0 / 64);  // 750 output frames from clip time 0
    const std::vector<float>& first = AudioMixer::lastMix();
    ASSERT_EQ(first.size(), 1500u);
    EXPECT_FLOAT_EQ(first[2], 0.5f / 2400.0f);  // halfway between samples 0 and 1
    EXPECT_FLOAT_EQ(first[2 * 749], 374.5f / 2400.0f);
    Tick(1.0 / 64);  // continues where the clock stands
    EXPECT_FLOAT_EQ(AudioMixer::lastMix()[0], 375.0f / 2400.0f);

    struct Silence {
        const char* what;
        void (*apply)(AudioTest&);
    };
    const Silence silences[] = {
        {"muted", [](AudioTest& t) { t.source->mute = true; }},
        {"no listener", [](AudioTest& t) { t.listener->SetEnabled(false); }},
        {"paused", [](AudioTest& t) { t.source->Pause(); }},
    };
    for (const Silence& s : silences) {
        SCOPED_TRACE(s.what);
        // Undoes what the previous case changed, and Play() restarts the clip, so each case has
        // one cause of silence. The cause is applied after Play() because pausing needs a source
        // that is playing.
        source->mute = false;
        listener->SetEnabled(true);
        source->Play();
        s.apply(*this);
        Tick(1.0 / 64);
        // Silence is still a full-length mix of zeros, not an empty one; without this check an
        // empty buffer would also pass the RMS test.
        ASSERT_EQ(AudioMixer::lastMix().size(), 1500u);
        EXPECT_EQ(Rms(AudioMixer::lastMix(), 0), 0.0);
    }
}

TEST_F(AudioTest, FrameSharesAddUpToTheElapsedTime) {
    // The count is compared as a difference because the mixer's total is static and may already
    // include earlier frames.
    const int64_t before = AudioMixer::framesMixed();
    TickFrames(60, 1.0 / 60.0);  // 800 frames each
    TickFrames(3, 1.0 / 7.0);    // 6857.14...: the fractions are carried, not lost
    EXPECT_EQ(AudioMixer::framesMixed() - before, 60 * 800 + 20571);
}

TEST_F(AudioTest, CaptureIsAValidWavWrittenUnderATemporaryName) {
    const std::string path = tempDir + "/mix.wav";
    ASSERT_TRUE(AudioMixer::StartCapture(path));
    source->clip = Sine(1.0f);
    source->SetVolume(0.5f);
    source->Play();
    TickFrames(5, 0.1);
    // The final name must not appear until StopCapture() has finished the file, so a reader can't
    // pick up a half-written capture.
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_TRUE(Files::Exists(path + ".part"));
    ASSERT_TRUE(AudioMixer::StopCapture());
    EXPECT_FALSE(Files::Exists(path + ".part"));

    auto bytes = Files::ReadAllBytes(path);
    ASSERT_TRUE(bytes);
    // A 44-byte header, then five ticks of 4800 frames at 4 bytes each (two 16-bit channels):
    // 96044 bytes.
    ASSERT_EQ(bytes->size(), 44u + 5u * 4800u * 4u);
    auto clip = AudioClip::FromWav("mix", *bytes);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_EQ(clip->samples(), 5 * 4800);
    double sum = 0;
    for (int i = 0; i < clip->samples(); ++i) sum += double(clip->Sample(i, 0)) * clip->Sample(i, 0);
    EXPECT_NEAR(std::sqrt(sum / clip->samples()), 0.5 / std::sqrt(2.0), 0.01);

    EXPECT_FALSE(AudioMixer::StopCapture());  // nothing open any more
    EXPECT_FALSE(AudioMixer::StartCapture(tempDir + "/no/such/folder/mix.wav"));
    EXPECT_TRUE(log.Contains("[AudioMixer]"));
}

// A WAV file of one format with the given sample bytes.
std::vector<uint8_t> Wav(int format, int channels, int bits, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    // Writes the low n bytes of v, lowest first, as WAV requires: put(8000, 4) gives 40 1F 00 00
    // in hex.
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data chunk's header make 36, plus the samples.
    put(36 + static_cast<uint32_t>(data.size()), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(static_cast<uint32_t>(format), 2);
    put(static_cast<uint32_t>(channels), 2);
    put(8000, 4);
    put(8000u * channels * bits / 8, 4);
    put(static_cast<uint32_t>(channels * bits / 8), 2);
    put(static_cast<uint32_t>(bits), 2);
    tag("data");
    put(static_cast<uint32_t>(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(AudioClipTest, WavSamplesOfEachFormatReadAsFloats) {
    uint8_t half[4];
    const float h = -0.5f;
    // Copies the float's bytes in host order, which matches the file's order on a little-endian
    // machine.
    std::memcpy(half, &h, 4);
    struct Case {
        const char* what;
        int format, bits;
        std::vector<uint8_t> data;
        float first, second;
    };
    // Each row stores 0.5 and then −0.5. Eight-bit samples are unsigned around 128, so 192 is (192
    // − 128) / 128 = 0.5. The wider integers are signed: 0x4000 is 16384 / 32768, and 24-bit
    // 0xC00000 comes out negative only if its top bit is extended.
    const Case cases[] = {
        {"8-bit unsigned", 1, 8, {192, 64}, 0.5f, -0.5f},
        {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xC0}, 0.5f, -0.5f},
        {"24-bit", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, 0.5f, -0.5f},
        {"32-bit", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}, 0.5f, -0.5f},
        {"32-bit float", 3, 32, {0, 0, 0, 0x3F, half[0], half[1], half[2], half[3]}, 0.5f, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClip::FromWav("c", Wav(c.format, 1, c.bits, c.data));
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(clip->samples(), 2);
        EXPECT_FLOAT_EQ(clip->Sample(0, 0), c.first);
        EXPECT_FLOAT_EQ(clip->Sample(1, 0), c.second);
        EXPECT_FLOAT_EQ(clip->Sample(2, 0), 0.0f);  // outside the clip
    }
    // A plain TEST has no fixture log, so it makes its own, before the loads whose message it
    // checks.
    qvtest::LogCapture log;
    EXPECT_EQ(AudioClip::FromWav("adpcm", Wav(2, 1, 4, {1, 2, 3})), nullptr);
    // Sixteen bytes are two whole 64-bit samples, so the refusal comes from the sample width and
    // not from short data.
    EXPECT_EQ(AudioClip::FromWav("float64", Wav(3, 1, 64, std::vector<uint8_t>(16))), nullptr);
    EXPECT_TRUE(log.Contains("[AudioClip] 'adpcm' has an unsupported sample format"));
}

}  // namespace
