/*
 * Prepares the process for fuzz targets and splits their input into values. EnsureEngine starts
 * the runtime and points its data paths into the folder that ScratchDir creates on first use. The
 * Input readers share one cursor, at_, so the order of calls decides which bytes each value gets.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"

namespace qvfuzz {
namespace {

struct Scratch {
    std::string path;
    Scratch() {
        std::error_code ec;
        auto base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        path = (base / ("qvfuzz-" + std::to_string(::getpid()))).string();
        // Clears what an earlier process with the same id may have left behind, for instance after
        // an abort.
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path, ec);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void PointEngineAtScratch() {
    engine::Application::SetPersistentDataPath(ScratchDir() + "/persistent");
    engine::Application::SetPackagePath(ScratchDir() + "/package");
}

}  // namespace

const std::string& ScratchDir() {
    static Scratch scratch;
    return scratch.path;
}

void ClearFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path, ec);
}

void EnsureEngine(bool fresh) {
    static bool up = false;
    // With fresh set, everything below runs again, so the paths are set anew after each
    // Initialize.
    if (up && !fresh) return;
    // The fuzzer runs millions of inputs that are meant to be refused: their log lines would
    // drown the fuzzer's own report.
    engine::Debug::SetConsoleEnabled(std::getenv("QV_FUZZ_LOG") != nullptr);
    engine::Runtime::Initialize();
    PointEngineAtScratch();
    up = true;
}

void Fail(std::string_view what) {
    std::fprintf(stderr, "qvfuzz: property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    // abort runs no static destructors, so the scratch folder stays on disk after a broken
    // property.
    std::abort();
}

uint8_t Input::U8() { return empty() ? 0 : bytes_[at_++]; }

uint16_t Input::U16() { return static_cast<uint16_t>(U8() | U8() << 8); }

uint32_t Input::U32() { return static_cast<uint32_t>(U16()) | static_cast<uint32_t>(U16()) << 16; }

// Takes the remainder, so a drawn 10 with n = 4 gives 2. When n is 0 nothing is read and the
// division is avoided.
size_t Input::Below(size_t n) { return n == 0 ? 0 : U32() % n; }

std::vector<uint8_t> Input::Bytes(size_t max) {
    // With max 100, a count byte of 51 gives 51 * 100 / 255 = 20, and 255 gives the full 100. A
    // max of 0 does not consume the count byte.
    size_t n = max == 0 ? 0 : U8() * max / 255;
    // Cuts the count to what is left, so a short input yields fewer bytes and at_ never passes the
    // end.
    n = std::min(n, remaining());
    std::vector<uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                             bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return out;
}

std::string Input::Text(size_t max) {
    auto b = Bytes(max);
    return std::string(b.begin(), b.end());
}

std::vector<uint8_t> Input::Rest() {
    std::vector<uint8_t> out;
    if (!empty()) out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.end());
    at_ = bytes_.size();
    return out;
}

}  // namespace qvfuzz
