/*
 * Answers calls on behalf of other subsystems: each wrapper runs the function installed in its
 * slot, or a local fallback while the slot is empty. The slots live in one shared object and are
 * looked up at every call, so filling one later takes effect from the next call.
 */
#include "resources/ResourcesLinks.h"

#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace qv {
namespace {

// Looks the object up by name before creating it, so repeated calls share one root;
// DontDestroyOnLoad keeps a created root across scene changes.
engine::GameObject* PersistentRoot(const char* name) {
    if (engine::GameObject* found = engine::GameObject::Find(name)) return found;
    engine::GameObject* created = engine::GameObject::Create(name);
    engine::Object::DontDestroyOnLoad(created);
    return created;
}

}  // namespace

ResourcesLinks& ResourcesLinks::Get() {
    // Allocated once and never deleted, so the slots stay usable while other statics are destroyed
    // at exit.
    static auto* links = new ResourcesLinks();
    return *links;
}

std::string ResourcesLinks::GetText(int id) {
    if (Get().getText) return Get().getText(id);
    switch (id) {
        case 104:
            return "Connecting...";
        case 108:
            return "Can't update, try again please?";
        case 202:
            return "Updating configuration file ({0})";
        case 205:
            return "Loading...";
        default:
            return {};
    }
}

DeviceLevel ResourcesLinks::MemoryLevel() {
    if (Get().memoryLevel) return Get().memoryLevel();
    // Measured and logged on the first call that finds the slot empty, then reused.
    static const DeviceLevel level = [] {
        long pages = sysconf(_SC_PHYS_PAGES);
        long pageSize = sysconf(_SC_PAGE_SIZE);
        // Widened before multiplying, because a 32-bit long would overflow. 524288 pages of 4096
        // bytes give 2048 MB, which is Medium, as High needs more. If sysconf fails with -1, the
        // result is 0 MB and so Low.
        long long mb = pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize / (1024 * 1024) : 0;
        DeviceLevel l = mb > 2048 ? DeviceLevel::High : mb >= 1025 ? DeviceLevel::Medium : DeviceLevel::Low;
        engine::Debug::Log("[DeviceTool]DeviceLevel:" + std::to_string(static_cast<int>(l)) +
                           ", memory:" + std::to_string(mb));
        return l;
    }();
    return level;
}

bool ResourcesLinks::IsGCInThisLoading() { return Get().isGCInThisLoading ? Get().isGCInThisLoading() : false; }

void ResourcesLinks::LogScriptStack(bool asError) {
    if (Get().doString)
        Get().doString(asError ? "Debug.LogError(debug.traceback())" : "Debug.LogWarning(debug.traceback())");
}

bool ResourcesLinks::LuaIs64() { return Get().luaIs64 ? Get().luaIs64() : false; }

bool ResourcesLinks::IsBattlePaused() { return Get().isBattlePaused ? Get().isBattlePaused() : false; }

engine::GameObject* ResourcesLinks::ActorRoot() {
    return Get().getActorRoot ? Get().getActorRoot() : PersistentRoot("ActorRoot");
}

engine::GameObject* ResourcesLinks::SkillRoot() {
    return Get().getSkillRoot ? Get().getSkillRoot() : PersistentRoot("SkillRoot");
}

}  // namespace qv
