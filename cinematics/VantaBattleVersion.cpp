/*
 * Resolves the requested folder to its real path, admits it only under one of the two application
 * folders, then collects its regular files without descending into subfolders.
 */
#include "cinematics/VantaBattleVersion.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Compares whole path components rather than characters, so /data/app2 does not count as inside
// /data/app. The caller must pass a resolved folder; only the base is resolved here.
bool Inside(const fs::path& folder, const std::string& base) {
    if (base.empty()) return false;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(base), ec);
    if (ec) return false;
    auto f = folder.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        if (r->empty()) continue;  // a trailing separator
        if (f == folder.end() || *f != *r) return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> VantaBattleVersion::GetPathFileList(const std::string& path) {
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::path(path), ec);
    if (ec || path.empty() ||
        !(Inside(folder, engine::Application::dataPath()) ||
          Inside(folder, engine::Application::persistentDataPath()))) {
        engine::Debug::LogError("[GetPathFileList]not a folder of the application:" + path);
        return std::nullopt;
    }
    if (!fs::is_directory(folder, ec)) {
        engine::Debug::LogError("[GetPathFileList]no such folder:" + path);
        return std::nullopt;
    }
    std::vector<std::string> files;
    // A failure to open or advance ends the loop with ec set, and the check below then drops the
    // partial list. An empty folder gives an empty list, not none.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path().string());
    }
    if (ec) {
        engine::Debug::LogError("[GetPathFileList]" + ec.message() + ":" + path);
        return std::nullopt;
    }
    // Plain character order: "a10" comes before "a2".
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace qv
