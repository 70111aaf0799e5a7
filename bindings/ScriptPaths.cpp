/*
 * Asks the engine's rule about a script's path and, on refusal, logs the operation and the path
 * before returning that answer.
 */
#include "bindings/ScriptPaths.h"

#include "engine/core/Debug.h"
#include "engine/io/ScriptPaths.h"

namespace qv {

bool ScriptPathAllowed(const std::string& path, bool write, const char* operation) {
    // The engine qualifier is needed: unqualified, the name finds this namespace's three-argument
    // function and the two-argument call does not compile.
    const bool ok = engine::ScriptPathAllowed(path, write);
    if (!ok) engine::Debug::LogError(std::string("[Util] ") + operation + ": path outside the data folders: " + path);
    return ok;
}

}  // namespace qv
