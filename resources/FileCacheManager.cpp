/*
 * Stores small text files under the persistent data folder and guards each access to them. Calls
 * that take a folder go through BundlePath::Resolve, while those that take a full path go through
 * InsideRoot. Scripts normally call GetFilePath first, which creates the file, and pass its result
 * to GetContent or WriteContent.
 */
#include "resources/FileCacheManager.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "resources/BundlePath.h"

namespace qv {

FileCacheManager& FileCacheManager::Instance() {
    // Allocated once and never deleted, so it stays usable while other statics are being destroyed
    // at exit.
    static auto* instance = new FileCacheManager();
    return *instance;
}

std::string FileCacheManager::Root() { return engine::Application::persistentDataPath(); }

bool FileCacheManager::InsideRoot(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(Root()).lexically_normal();
    // Normalizing first folds ".." away, so root/a/../../x shows up as a path that starts with
    // ".." and is refused.
    auto rel = fs::path(path).lexically_normal().lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") {
        engine::Debug::LogError("[FileCacheManager] refused the path '" + path + "'");
        return false;
    }
    return true;
}

std::string FileCacheManager::GetFilePath(const std::string& folder, const std::string& name) {
    auto folderPath = BundlePath::Resolve(Root(), folder, "[FileCacheManager]");
    // A folder may be nested, as in "a/b", but the name must be a single segment, so the file
    // lands directly in that folder.
    if (!folderPath || !BundlePath::IsSafeRelative(name) || name.find('/') != std::string::npos) {
        // Resolve has already logged a refused folder; only a bad name still needs its own line.
        if (folderPath) engine::Debug::LogError("[FileCacheManager] refused the name '" + name + "'");
        return {};
    }
    std::string path = *folderPath + "/" + name + ".txt";
    if (!engine::Files::DirectoryExists(*folderPath)) engine::Files::CreateDirectories(*folderPath);
    // An existing file is left alone, so asking for a path never wipes its content.
    if (!engine::Files::FileExists(path)) engine::Files::WriteFileAtomic(path, std::string_view());
    return path;
}

std::optional<std::string> FileCacheManager::GetContent(const std::string& path) {
    if (!InsideRoot(path)) return std::nullopt;
    auto text = engine::Files::ReadAllText(path);
    if (!text) return std::nullopt;
    std::string out;
    out.reserve(text->size());
    // Drops both line-end characters wherever they stand: "a\r\nb" comes back as "ab".
    for (char c : *text) {
        if (c != '\n' && c != '\r') out += c;
    }
    return out;
}

bool FileCacheManager::WriteContent(const std::string& path, const std::string& content) {
    if (!InsideRoot(path)) return false;
    return engine::Files::WriteFileAtomic(path, std::string_view(content));
}

void FileCacheManager::DeleteFile(const std::string& folder, const std::string& name) {
    auto folderPath = BundlePath::Resolve(Root(), folder, "[FileCacheManager]");
    if (!folderPath || !BundlePath::IsSafeRelative(name) || name.find('/') != std::string::npos) return;
    std::string path = *folderPath + "/" + name + ".txt";
    if (engine::Files::FileExists(path)) engine::Files::Delete(path);
}

std::optional<std::vector<std::string>> FileCacheManager::GetChildFolders(const std::string& folder) {
    auto folderPath = BundlePath::Resolve(Root(), folder, "[FileCacheManager]");
    if (!folderPath || !engine::Files::DirectoryExists(*folderPath)) return std::nullopt;
    return engine::Files::List(*folderPath, engine::ListMode::DirectoriesOnly);
}

void FileCacheManager::DeleteFolder(const std::string& folder) {
    auto folderPath = BundlePath::Resolve(Root(), folder, "[FileCacheManager]");
    if (folderPath && engine::Files::DirectoryExists(*folderPath)) engine::Files::DeleteDirectory(*folderPath);
}

}  // namespace qv
