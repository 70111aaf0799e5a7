/*
 * Decides whether a path lies inside the folders open to scripts, by resolving it and comparing it
 * with each permitted root.
 */
#include "engine/io/ScriptPaths.h"

#include <filesystem>

#include "engine/core/Application.h"

namespace engine {
namespace {

// Compares whole path components: for root "/data", "/data2/x" gives "../data2/x" and is refused,
// while the root itself gives "." and passes.
bool Under(const std::filesystem::path& path, const std::string& root) {
    if (root.empty()) return false;
    std::error_code ec;
    auto base = std::filesystem::weakly_canonical(root, ec);
    if (ec) return false;
    auto rel = path.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

bool ScriptPathAllowed(const std::string& path, bool write) {
    std::error_code ec;
    auto full = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return !ec && (Under(full, Application::persistentDataPath()) || (!write && Under(full, Application::dataPath())));
}

}  // namespace engine
