/*
 * Turns float stereo into a 16-bit WAV file written as it comes. Open writes a header for zero
 * frames to hold its place, Write appends samples and counts frames, and Close writes the header
 * again with the final sizes before renaming. A failed header or data write, or reaching the size
 * limit, sets failed_; from then on Write refuses and Close leaves the file under its temporary
 * name.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
// A RIFF size field is 32 bits: stop before the data would overflow it.
constexpr int64_t kMaxDataBytes = 0xFFFFFFFFll - 36;

// Low byte first, as WAV requires, whatever the machine's own order: 48000 (0xBB80) is stored as
// 80 BB.
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

}  // namespace

WavWriter::~WavWriter() {
    if (file_) Close();
}

bool WavWriter::Open(const std::string& path, int sampleRate) {
    // Must come before path_ changes, since Close renames by it.
    if (file_) Close();
    path_ = path;
    sampleRate_ = sampleRate;
    frames_ = 0;
    failed_ = false;
    file_ = std::fopen(tempPath().c_str(), "wb");
    if (!file_) {
        Debug::LogError("[AudioMixer] cannot create the capture file " + tempPath() + ": " + std::strerror(errno));
        return false;
    }
    return WriteHeader();
}

bool WavWriter::WriteHeader() {
    const uint32_t dataBytes = static_cast<uint32_t>(frames_ * kChannels * kBytesPerSample);
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the file's first 8 bytes, so it is the 44-byte header less 8, plus
    // the data: one second at 48 kHz has 192,000 data bytes and stores 192,036.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // integer PCM
    Put16(h + 22, kChannels);
    Put32(h + 24, static_cast<uint32_t>(sampleRate_));
    Put32(h + 28, static_cast<uint32_t>(sampleRate_ * kChannels * kBytesPerSample));
    Put16(h + 32, kChannels * kBytesPerSample);
    Put16(h + 34, 8 * kBytesPerSample);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
    // Ends at the end of the file so that the next Write appends instead of overwriting samples.
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h ||
        std::fseek(file_, 0, SEEK_END) != 0) {
        Debug::LogError("[AudioMixer] cannot write the capture header of " + tempPath());
        failed_ = true;
        return false;
    }
    return true;
}

bool WavWriter::Write(std::span<const float> stereo) {
    if (!file_ || failed_) return false;
    const int64_t frames = static_cast<int64_t>(stereo.size() / kChannels);
    // At 4 bytes a frame this allows 1,073,741,814 frames, about 6.2 hours at 48 kHz. A block that
    // would pass the limit is refused whole.
    if ((frames_ + frames) * kChannels * kBytesPerSample > kMaxDataBytes) {
        Debug::LogError("[AudioMixer] the capture " + path_ + " reached the largest size a WAV file can hold");
        failed_ = true;
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * kChannels * kBytesPerSample);
    for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i) {
        // NaN becomes silence. Full scale maps to 32767 and -32767, and 0.5 to 16384, so the cast
        // can't overflow.
        const float s = std::clamp(stereo[i] == stereo[i] ? stereo[i] : 0.0f, -1.0f, 1.0f);
        const auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
        Put16(bytes.data() + i * kBytesPerSample, static_cast<uint16_t>(v));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        Debug::LogError("[AudioMixer] cannot write to the capture file " + tempPath());
        failed_ = true;
        return false;
    }
    frames_ += frames;
    return true;
}

bool WavWriter::Close() {
    if (!file_) return false;
    bool ok = !failed_ && WriteHeader() && std::fflush(file_) == 0;
    // Runs even after a failure, so the handle is always released; a failed close also counts, as
    // buffered data may not have reached the disk.
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (!ok) {
        Debug::LogError("[AudioMixer] the capture " + path_ + " is incomplete and stays at " + tempPath());
        return false;
    }
    return Files::Rename(tempPath(), path_);
}

}  // namespace engine
