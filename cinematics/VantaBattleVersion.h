// Folder listing for the battle scripts: the files directly inside a folder of the
// application's package or of its writable data folder. Scripts arrive by hot update, so a
// path outside those two folders (after resolving "..", links included) is refused.
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qv {

class VantaBattleVersion {
public:
    // The paths of the folder's files, sorted (the platform gives no order). None, logged with
    // "[GetPathFileList]", for a folder outside the package and data folders or missing.
    static std::optional<std::vector<std::string>> GetPathFileList(const std::string& path);
};

}  // namespace qv
