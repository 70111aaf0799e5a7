/*
 * Keeps two name-to-factory maps, one for managers and one for game modules, and creates objects
 * from them on request. Registering only stores a factory; a later AddManager or CreateGameModule
 * call looks the name up and runs it, or falls back to a placeholder. Both maps live in one shared
 * table that the runtime reset empties, so names must be registered again after it.
 */
#include "frame/FrameRegistry.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"

namespace qv {
namespace {

struct Tables {
    std::map<std::string, FrameRegistry::ManagerFactory> managers;
    std::map<std::string, FrameRegistry::ModuleFactory> modules;
};

Tables& T() {
    static auto* tables = [] {
        engine::Runtime::AddResetHandler([] {
            T().managers.clear();
            T().modules.clear();
        });
        return new Tables();
    }();
    return *tables;
}

}  // namespace

void FrameRegistry::RegisterManager(const std::string& name, ManagerFactory factory) {
    // Registering a name twice keeps the later factory; what the earlier one already made is
    // untouched.
    T().managers[name] = std::move(factory);
}

void FrameRegistry::RegisterGameModule(const std::string& name, ModuleFactory factory) {
    T().modules[name] = std::move(factory);
}

engine::Object* FrameRegistry::AddManager(const std::string& name) {
    auto it = T().managers.find(name);
    if (it != T().managers.end()) return it->second(name);
    AppFacade& facade = AppFacade::Instance();
    // A manager already held under this name is returned as it is, so a repeated call adds no
    // second placeholder.
    if (auto* existing = facade.GetManager<engine::Object>(name)) return existing;
    engine::GameObject* host = Facade::ManagerHost();
    if (!host) {
        engine::Debug::LogError("[StartUpCommand] no \"GameManager\" object to hold manager " + name);
        return nullptr;
    }
    engine::Debug::LogWarning("[StartUpCommand] no subsystem provides manager \"" + name +
                              "\" in this build: an empty manager holds its name");
    auto* placeholder = host->AddComponent<UnclaimedManager>();
    facade.AddManager(name, placeholder);
    return placeholder;
}

std::shared_ptr<GameModule> FrameRegistry::CreateGameModule(const std::string& name) {
    auto it = T().modules.find(name);
    if (it == T().modules.end()) {
        engine::Debug::LogWarning("[GameManager] no subsystem provides game module \"" + name +
                                  "\" in this build: an empty module holds its place");
        return std::make_shared<GameModule>();
    }
    return it->second();
}

bool FrameRegistry::HasManager(const std::string& name) { return T().managers.count(name) != 0; }
bool FrameRegistry::HasGameModule(const std::string& name) { return T().modules.count(name) != 0; }

}  // namespace qv
