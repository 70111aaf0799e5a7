// The scripts' file calls of Util and DESHelper under the engine's rule for script paths
// (engine/io/ScriptPaths.h), refusals logged with "[Util]". Main thread only.
#pragma once

#include <string>

namespace qv {

// True when a script may touch the path; logged with "[Util]" when not.
bool ScriptPathAllowed(const std::string& path, bool write, const char* operation);

}  // namespace qv
