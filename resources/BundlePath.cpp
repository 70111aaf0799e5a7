/*
 * Vets relative names by their text alone and joins accepted ones to a root, without touching the
 * disk. Resolve runs IsSafeRelative first, then compares normalized paths as a second barrier, and
 * logs either refusal. Lower and EndsWith are independent byte-wise helpers.
 */
#include "resources/BundlePath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/io/Files.h"

namespace qv {

bool BundlePath::IsSafeRelative(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    if (name.find('\0') != std::string::npos || engine::Files::HasAtomicTemporaryMark(name)) return false;
    // Walks the segments between slashes: "a/../b" gives "a", then "..", and is refused; "a/"
    // gives "a", then an empty part, and is refused too.
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == ".." || part == ".") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::string> BundlePath::Resolve(const std::string& root, const std::string& name, const char* tag) {
    if (!IsSafeRelative(name)) {
        engine::Debug::LogError(std::string(tag) + " refused the name '" + name + "'");
        return std::nullopt;
    }
    namespace fs = std::filesystem;
    fs::path base = fs::path(root).lexically_normal();
    fs::path full = (base / name).lexically_normal();
    auto rel = full.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") {
        engine::Debug::LogError(std::string(tag) + " refused the name '" + name + "': it leaves " + root);
        return std::nullopt;
    }
    // The normalized paths serve only the check; the result keeps root as spelled, so "/data" and
    // "/data/" both give "/data/a" for "a".
    std::string out = root;
    if (!out.empty() && out.back() != '/') out += '/';
    return out + name;
}

std::string BundlePath::Lower(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

bool BundlePath::EndsWith(const std::string& name, const std::string& tail) {
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace qv
