#include "engine/assets/AudioClip.h"

#include <cstring>

#include "engine/core/Debug.h"

namespace engine {
namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        Debug::LogError("[AudioClip] '" + name + "' is not a WAVE file");
        return nullptr;
    }
    int channels = 0, frequency = 0, bitsPerSample = 0;
    uint64_t dataBytes = 0;
    bool haveFormat = false, haveData = false;
    // Chunks are word-aligned: an odd size is followed by one pad byte.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = U32(bytes, at + 4);
        const uint8_t* id = bytes.data() + at;
        size_t body = at + 8;
        if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            channels = U16(bytes, body + 2);
            frequency = static_cast<int>(U32(bytes, body + 4));
            bitsPerSample = U16(bytes, body + 14);
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            dataBytes = std::min<uint64_t>(size, bytes.size() - body);
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData || channels <= 0 || bitsPerSample <= 0 || frequency <= 0) {
        Debug::LogError("[AudioClip] '" + name + "' has no usable format or data chunk");
        return nullptr;
    }
    uint64_t frameBytes = static_cast<uint64_t>(channels) * ((bitsPerSample + 7) / 8);
    return std::make_shared<AudioClip>(std::move(name), frequency, channels, static_cast<int>(dataBytes / frameBytes));
}

}  // namespace engine
