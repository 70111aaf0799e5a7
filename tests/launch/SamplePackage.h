// The sample package for launcher tests: a copy in the test's own folder, made the package path,
// so that a test may write its own configuration into it without touching the shared build.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Application.h"

namespace qvtest {

inline void UseSamplePackageCopy(const std::string& tempDir) {
    std::filesystem::copy(std::string(QV_BINARY_DIR) + "/package", tempDir + "/package",
                          std::filesystem::copy_options::recursive);
    engine::Application::SetPackagePath(tempDir + "/package");
}

}  // namespace qvtest
