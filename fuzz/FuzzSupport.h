// What every fuzz target shares: the engine runtime brought up once per process with a scratch
// folder as its data folders, a reader that carves typed values out of the fuzzer's bytes, and
// the failure report of a broken property. Each target defines LLVMFuzzerTestOneInput; it runs
// under libFuzzer in the fuzzing build and, renamed, in the replay program (ReplayMain) in CTest.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace qvfuzz {

// Initialises the engine runtime on the first call (console log off, data and persistent
// folders under ScratchDir()); later calls only reset it when `fresh` is set.
void EnsureEngine(bool fresh = false);
// A folder private to this process, removed at exit.
const std::string& ScratchDir();
// Removes everything inside the folder and recreates it empty.
void ClearFolder(const std::string& path);

// Reports a broken property with the input's context and aborts, so libFuzzer keeps the input.
[[noreturn]] void Fail(std::string_view what);

// Consumes the fuzzer's bytes front to back; once they run out every read gives zeros or empty.
class Input {
public:
    explicit Input(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    Input(const uint8_t* data, size_t size) : bytes_(data, size) {}

    bool empty() const { return at_ >= bytes_.size(); }
    size_t remaining() const { return empty() ? 0 : bytes_.size() - at_; }

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    bool Bool() { return U8() & 1; }
    // A value in [0, n); 0 when n is 0.
    size_t Below(size_t n);
    // Up to `max` bytes, the count read first as one byte scaled into [0, max].
    std::vector<uint8_t> Bytes(size_t max);
    std::string Text(size_t max);
    // Everything not read yet.
    std::vector<uint8_t> Rest();

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

}  // namespace qvfuzz

// Aborts with the message when the property does not hold.
#define QV_FUZZ_CHECK(cond, what)                                      \
    do {                                                               \
        if (!(cond)) ::qvfuzz::Fail(std::string(#cond ": ") + (what)); \
    } while (0)
