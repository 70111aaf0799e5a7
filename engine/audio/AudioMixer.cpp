/*
 * Mixes the playing sources into one stereo block per frame and hands the block to an optional WAV
 * capture. Step turns the frame time into a count of output frames, has MixSource add each source
 * at the gain GainOf gives, and then moves the sources' clocks. The mix, the carried fraction and
 * the capture live in one shared state that Reset clears.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <glm/glm.hpp>
#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

struct State {
    std::vector<float> mix;
    double pending = 0;  // output frames owed but not yet mixed (the fraction of a frame)
    int64_t frames = 0;
    // Set exactly while a capture is open.
    std::unique_ptr<WavWriter> capture;
};

State& S() {
    static auto* state = new State();
    return *state;
}

// Adds `frames` output frames of the source, from its current time, into out.
void MixSource(const AudioSource& source, float gain, int frames, std::vector<float>& out) {
    const AudioClip& clip = *source.clip;
    // A clip of no samples must stop here, since the loop below takes a remainder by the length.
    if (!clip.hasData() || clip.samples() <= 0 || gain <= 0.0f) return;
    const int channels = clip.channels();
    const int64_t length = clip.samples();
    // Clip frames per output frame.
    const double step = static_cast<double>(clip.frequency()) * source.pitch() / AudioMixer::kSampleRate;
    double position = source.timeAsDouble() * clip.frequency();
    for (int i = 0; i < frames; ++i, position += step) {
        double p = position;
        // Position itself keeps growing; only the copy p is wrapped, so a loop shorter than the
        // block can repeat several times within it.
        if (p >= static_cast<double>(length)) {
            if (!source.loop) break;
            p = std::fmod(p, static_cast<double>(length));
        }
        const auto at = static_cast<int64_t>(p);
        // Reads between two clip frames: at position 10.25 the result is three quarters of frame
        // 10 and one quarter of frame 11. A looping clip blends its last frame into frame 0, which
        // avoids a click at the seam.
        const float frac = static_cast<float>(p - static_cast<double>(at));
        int64_t next = at + 1;
        if (next >= length) next = source.loop ? 0 : length;  // past the end reads as silence
        for (int c = 0; c < 2; ++c) {
            // A mono clip feeds both outputs from its single channel.
            const int ch = channels == 1 ? 0 : c;
            const float a = clip.Sample(at, ch);
            const float b = clip.Sample(next, ch);
            // The sum may pass 1 when sources overlap; nothing is clamped in the mix itself.
            out[static_cast<size_t>(i) * 2 + c] += gain * (a + (b - a) * frac);
        }
    }
}

}  // namespace

float AudioMixer::GainOf(const AudioSource& source) {
    if (source.mute) return 0.0f;
    AudioListener* listener = AudioListener::first();
    if (!listener) return 0.0f;
    const float distance = glm::distance(source.transform()->position(), listener->transform()->position());
    // For example, volume 0.5, listener volume 0.8 and attenuation 0.25 give a gain of 0.1.
    return source.volume() * AudioListener::volume() * source.Attenuation(distance);
}

void AudioMixer::Step(double unscaledDt) {
    State& s = S();
    // A frame of 0.0101 s owes 484.8 output frames: 484 are mixed now and 0.8 waits for the next
    // call, so rounding never makes the output drift from the clock.
    s.pending += std::max(unscaledDt, 0.0) * kSampleRate;
    const auto frames = static_cast<int>(std::floor(s.pending));
    s.pending -= frames;
    s.mix.assign(static_cast<size_t>(frames) * 2, 0.0f);
    if (frames > 0) {
        for (AudioSource* source : AudioSource::all()) {
            if (!source->isPlaying() || !source->clip || !source->isActiveAndEnabled()) continue;
            MixSource(*source, GainOf(*source), frames, s.mix);
        }
        s.frames += frames;
        if (s.capture) s.capture->Write(s.mix);
    }
    // Comes after the mixing, which reads each source at its time before the frame; advancing
    // first would cut the start off every sound. Muted sources advance too.
    AudioSource::AdvanceAll(unscaledDt);
}

const std::vector<float>& AudioMixer::lastMix() { return S().mix; }
int64_t AudioMixer::framesMixed() { return S().frames; }

bool AudioMixer::StartCapture(const std::string& path) {
    // Completes a capture already running, so if the new file can't be opened no capture is left.
    StopCapture();
    auto writer = std::make_unique<WavWriter>();
    if (!writer->Open(path, kSampleRate)) return false;
    S().capture = std::move(writer);
    return true;
}

bool AudioMixer::StopCapture() {
    if (!S().capture) return false;
    const bool ok = S().capture->Close();
    S().capture.reset();
    return ok;
}

bool AudioMixer::capturing() { return S().capture != nullptr; }

void AudioMixer::RegisterComponents() {
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
}

void AudioMixer::Reset() {
    // A capture still open when the session ends is completed, not left half-written.
    StopCapture();
    S().mix.clear();
    S().pending = 0;
    S().frames = 0;
    AudioListener::Reset();
}

}  // namespace engine
