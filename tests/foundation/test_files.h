// Writing fixture files for the foundation tests: parent folders are created first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/io/Files.h"

namespace qvtest {

inline bool WriteText(const std::string& path, std::string_view text) {
    engine::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
    return engine::Files::WriteFileAtomic(path, text);
}

}  // namespace qvtest
