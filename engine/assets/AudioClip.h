// An audio clip: the header facts of a WAV file (the headless runtime plays nothing, but audio
// sources keep time against the clip's length). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    AudioClip(std::string name, int frequency, int channels, int samples)
        : Asset(std::move(name)), frequency_(frequency), channels_(channels), samples_(samples) {}
    std::string AssetType() const override { return "AudioClip"; }

    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    int samples() const { return samples_; }
    // Seconds: samples per channel / frequency.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }

    // Reads a RIFF/WAVE header ("fmt " and "data" chunks, PCM of any width); null (logged
    // "[AudioClip]") when the bytes are not such a file.
    static std::shared_ptr<AudioClip> FromWav(std::string name, const std::vector<uint8_t>& bytes);

private:
    int frequency_;
    int channels_;
    int samples_;
};

}  // namespace engine
