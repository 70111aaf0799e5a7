// The confinement of file paths that scripts give: they come from downloaded bundles, so files
// are read only under the writable data folder or the package, and written or deleted only
// under the writable data folder. Main thread only.
#pragma once

#include <string>

namespace qv {

// True when a script may touch the path; logged with "[Util]" when not.
bool ScriptPathAllowed(const std::string& path, bool write, const char* operation);

}  // namespace qv
