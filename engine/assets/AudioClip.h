// An audio clip: the header facts of a WAV file and its samples, decoded to floats in -1..1 and
// interleaved by channel. Audio sources keep time against the clip's length and the mixer reads
// the samples. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    // A clip of `samples` frames without sample data (it keeps time but mixes as silence).
    AudioClip(std::string name, int frequency, int channels, int samples)
        : Asset(std::move(name)), frequency_(frequency), channels_(channels), samples_(samples) {}
    // A clip over interleaved float samples; the frame count is data.size() / channels.
    AudioClip(std::string name, int frequency, int channels, std::vector<float> data);
    std::string AssetType() const override { return "AudioClip"; }

    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    int samples() const { return samples_; }
    // Seconds: samples per channel / frequency.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }

    // Interleaved samples (frame-major); empty for a clip made from header facts only.
    const std::vector<float>& data() const { return data_; }
    bool hasData() const { return !data_.empty(); }
    // The sample of a frame and channel; 0 outside the clip or without data.
    float Sample(int64_t frame, int channel) const;

    // Reads a RIFF/WAVE file: integer PCM of 8, 16, 24 or 32 bits, or 32-bit float PCM. Null
    // (logged "[AudioClip]") when the bytes are not such a file or the data exceeds
    // kMaxDataBytes.
    static std::shared_ptr<AudioClip> FromWav(std::string name, const std::vector<uint8_t>& bytes);

    // Bounds a clip's sample data read from outside files (about six minutes of 48 kHz stereo
    // 16-bit sound).
    static constexpr uint64_t kMaxDataBytes = 64ull << 20;

private:
    int frequency_;
    int channels_;
    int samples_;
    std::vector<float> data_;
};

}  // namespace engine
