// AudioMixer: the headless runtime's own mix. Once per frame, in the input phase, it mixes the
// frame's share of 48 kHz stereo output (the unscaled frame time × 48,000 frames, the fraction
// carried to the next frame) from every playing, unmuted source, as heard at the first enabled
// listener, and then advances the sources' clocks. The mix is kept for the frame and, while a
// capture is open, appended to a 16-bit WAV file. No device plays it: the mix is driven by the
// stepped frames, so it is the same on every run. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioSource;

class AudioMixer {
public:
    static constexpr int kSampleRate = 48000;

    // One frame: mix the frame's share, then advance every source's clock by dt. Run by the
    // player loop with the unscaled frame time.
    static void Step(double unscaledDt);

    // The stereo frames (interleaved left, right) mixed by the last Step.
    static const std::vector<float>& lastMix();
    // Frames mixed since the runtime started.
    static int64_t framesMixed();

    // Gain of a source as heard at the first enabled listener: volume × listener volume ×
    // distance attenuation; 0 when muted or when there is no listener.
    static float GainOf(const AudioSource& source);

    // Appends every later mix to a WAV file at `path` (written under a temporary name until
    // StopCapture). False (logged) when the file cannot be created.
    static bool StartCapture(const std::string& path);
    // Completes the capture file and renames it into place; false when none was open or it
    // could not be completed.
    static bool StopCapture();
    static bool capturing();

    // Registers the audio components and drops the mixer's state; called by the runtime.
    static void RegisterComponents();
    static void Reset();
};

}  // namespace engine
