// The confinement of file paths that scripts give: they come from downloaded bundles, so files
// are read only under the writable data folder or the package, and written or deleted only
// under the writable data folder. The folders are the Application's. Main thread only.
#pragma once

#include <string>

namespace engine {

// True when a script may read (or, with `write`, write or delete) the path. Paths are compared
// after resolving "." and ".." and the symbolic links that exist, so neither leads outside.
bool ScriptPathAllowed(const std::string& path, bool write);

}  // namespace engine
