/*
 * Gives each test its own folder and runtime: SetUp creates both and points the engine's paths
 * into the folder, and TearDown shuts the runtime down before deleting it.
 */
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <random>

#include "engine/core/Application.h"

namespace qvtest {

std::string MakeTempDir(const std::string& prefix) {
    static std::mt19937_64 rng(std::random_device{}());
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto dir = base / (prefix + "-" + std::to_string(rng()));
        std::error_code ec;
        // True only for a newly made folder, so a name already taken leads to another draw.
        if (std::filesystem::create_directories(dir, ec)) return dir.string();
    }
}

void EngineTest::SetUp() {
    tempDir = MakeTempDir();
    engine::Runtime::Initialize();
    engine::Application::SetPersistentDataPath(tempDir + "/persistent");
    engine::Application::SetPackagePath(tempDir + "/package");
}

void EngineTest::TearDown() {
    engine::Runtime::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
}

}  // namespace qvtest
