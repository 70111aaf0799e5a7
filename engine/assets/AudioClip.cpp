/*
 * Turns WAV bytes into interleaved float frames and serves them by frame and channel. FromWav
 * walks the chunks, noting the format and where the samples lie, and judges both only after the
 * walk, so either chunk may come first. It then decodes sample by sample and hands the floats to
 * the constructor, which derives the frame count from them. Chunk sizes come from the input, so
 * reads are bounded by the real length of the byte vector.
 */
#include "engine/assets/AudioClip.h"

#include <cstring>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Little-endian, without a bounds check: the caller makes sure that at + 3 is inside. The top byte
// is widened first so that its shift cannot reach an int's sign bit.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;

// One little-endian sample at p as a float in -1..1.
float Decode(const uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        uint32_t raw = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        float f;
        std::memcpy(&f, &raw, sizeof f);
        return f == f ? f : 0.0f;  // NaN reads as silence
    }
    switch (bits) {
        case 8:
            // 0 gives -1, 128 gives 0 and 255 gives 127/128.
            return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit PCM is unsigned
        case 16:
            return static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
        case 24: {
            int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Extends the 24-bit sign by hand: 0xFFFFFF is 16777215, less 16777216 gives -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        // Stands for 32 bits, the one other integer width FromWav lets through.
        default: {
            int32_t v = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
            return static_cast<float>(static_cast<double>(v) / 2147483648.0);
        }
    }
}

}  // namespace

// samples_ is declared before data_ and so is set first, while `data` still has its size; swapping
// the members would count a moved-from vector.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> data)
    : Asset(std::move(name)),
      frequency_(frequency),
      channels_(channels),
      samples_(channels > 0 ? static_cast<int>(data.size() / static_cast<size_t>(channels)) : 0),
      data_(std::move(data)) {
    // Cuts a trailing partial frame: 7 floats in 2 channels make 3 frames and keep 6 floats.
    if (channels_ > 0) data_.resize(static_cast<size_t>(samples_) * static_cast<size_t>(channels_));
}

float AudioClip::Sample(int64_t frame, int channel) const {
    // The empty test matters for clips made from header facts, which have frames to count but
    // nothing to index.
    if (frame < 0 || frame >= samples_ || channel < 0 || channel >= channels_ || data_.empty()) return 0.0f;
    return data_[static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        Debug::LogError("[AudioClip] '" + name + "' is not a WAVE file");
        return nullptr;
    }
    int format = 0, channels = 0, frequency = 0, bitsPerSample = 0;
    size_t dataAt = 0;
    uint64_t dataBytes = 0;
    bool haveFormat = false, haveData = false;
    // Chunks are word-aligned: an odd size is followed by one pad byte.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = U32(bytes, at + 4);
        const uint8_t* id = bytes.data() + at;
        size_t body = at + 8;
        // A format chunk too short for these fields is passed over like an unknown chunk.
        if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            format = U16(bytes, body);
            channels = U16(bytes, body + 2);
            frequency = static_cast<int>(U32(bytes, body + 4));
            bitsPerSample = U16(bytes, body + 14);
            // The extensible form names the real format in the first two bytes of its sub-format.
            if (format == kFormatExtensible && size >= 26 && body + 26 <= bytes.size()) format = U16(bytes, body + 24);
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0 && !haveData) {
            dataAt = body;
            // A cut-off file yields what is there: 1000 bytes declared with 600 left gives 600.
            // Only the first data chunk counts.
            dataBytes = std::min<uint64_t>(size, bytes.size() - body);
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    // A rate too large for int turns negative in the cast and is refused here. Positive channels
    // also keep the frame division below from dividing by zero.
    if (!haveFormat || !haveData || channels <= 0 || bitsPerSample <= 0 || frequency <= 0) {
        Debug::LogError("[AudioClip] '" + name + "' has no usable format or data chunk");
        return nullptr;
    }
    const bool isFloat = format == kFormatFloat;
    const bool known = (format == kFormatPcm &&
                        (bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32)) ||
                       (isFloat && bitsPerSample == 32);
    if (!known) {
        Debug::LogError("[AudioClip] '" + name + "' has an unsupported sample format " + std::to_string(format) + "/" +
                        std::to_string(bitsPerSample));
        return nullptr;
    }
    // Checked before the floats are allocated, and on the encoded size: 64 MiB of 8-bit sound
    // still grows to 256 MiB of floats.
    if (dataBytes > kMaxDataBytes) {
        Debug::LogError("[AudioClip] '" + name + "' holds more sample data than " + std::to_string(kMaxDataBytes) +
                        " bytes");
        return nullptr;
    }
    const size_t sampleBytes = static_cast<size_t>(bitsPerSample / 8);
    const size_t frameBytes = static_cast<size_t>(channels) * sampleBytes;
    // Rounds down to whole frames: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames,
    // and the last 2 bytes are never read.
    const size_t frames = static_cast<size_t>(dataBytes) / frameBytes;
    std::vector<float> data(frames * static_cast<size_t>(channels));
    const uint8_t* p = bytes.data() + dataAt;
    for (size_t i = 0; i < data.size(); ++i, p += sampleBytes) data[i] = Decode(p, bitsPerSample, isFloat);
    return std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(data));
}

}  // namespace engine
