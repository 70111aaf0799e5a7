#include "bindings/ScriptPaths.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace qv {
namespace {

bool Under(const std::filesystem::path& path, const std::string& root) {
    if (root.empty()) return false;
    std::error_code ec;
    auto base = std::filesystem::weakly_canonical(root, ec);
    if (ec) return false;
    auto rel = path.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

bool ScriptPathAllowed(const std::string& path, bool write, const char* operation) {
    std::error_code ec;
    auto full = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    bool ok = !ec && (Under(full, engine::Application::persistentDataPath()) ||
                      (!write && Under(full, engine::Application::dataPath())));
    if (!ok) engine::Debug::LogError(std::string("[Util] ") + operation + ": path outside the data folders: " + path);
    return ok;
}

}  // namespace qv
