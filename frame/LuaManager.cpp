#include "frame/LuaManager.h"

#include "engine/core/Debug.h"

namespace qv {

void LuaManager::InitStart() {
    started_ = true;
    engine::Debug::LogWarning("[LuaManager] no script engine in this build: scripts are not run");
}

bool LuaManager::DoFile(const std::string& /*name*/) { return false; }

bool LuaManager::CallMethod(const std::string& /*module*/, const std::string& /*function*/) { return false; }

void LuaManager::Close() { started_ = false; }

}  // namespace qv
