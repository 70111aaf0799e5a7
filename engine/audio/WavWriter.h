// WavWriter: writes 16-bit stereo PCM to a WAV file as it comes. The samples go to a temporary
// name beside the target ("<path>.part"); Close patches the header's sizes, flushes, and renames
// the file into place, so the final name only ever holds a complete file. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();  // closes (and renames) an open file
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Opens the temporary file; false (logged "[AudioMixer]") when it cannot be created.
    bool Open(const std::string& path, int sampleRate);
    bool isOpen() const { return file_ != nullptr; }
    // Appends interleaved stereo frames, each sample clamped to -1..1.
    bool Write(std::span<const float> stereo);
    // Completes the header and renames the file to its final name; true when it is in place.
    bool Close();

    const std::string& path() const { return path_; }
    std::string tempPath() const { return path_ + ".part"; }
    int64_t framesWritten() const { return frames_; }

private:
    bool WriteHeader();

    std::FILE* file_ = nullptr;
    std::string path_;
    int sampleRate_ = 0;
    int64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace engine
