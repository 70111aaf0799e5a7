// Small UTF-8 text files for the scripts, each named by a folder and a name under the
// persistent data folder: root/folder/name + ".txt". Folder and file names come from scripts,
// so one that is absolute, holds "..", a backslash or an empty segment, or leaves the root is
// refused and logged ("[FileCacheManager]"). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qv {

class FileCacheManager {
public:
    static FileCacheManager& Instance();

    // The file's path, the folder and an empty file created when missing; "" when refused.
    std::string GetFilePath(const std::string& folder, const std::string& name);
    // The file's lines joined with no separator; empty when the file can't be read (logged).
    std::optional<std::string> GetContent(const std::string& path);
    // Replaces the whole file (no byte-order mark), atomically; false when refused or failed.
    bool WriteContent(const std::string& path, const std::string& content);
    void DeleteFile(const std::string& folder, const std::string& name);
    // Names of the direct subfolders; empty when the folder is missing or refused.
    std::optional<std::vector<std::string>> GetChildFolders(const std::string& folder);
    void DeleteFolder(const std::string& folder);

private:
    static std::string Root();
    static bool InsideRoot(const std::string& path);
};

}  // namespace qv
