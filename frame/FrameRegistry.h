// How the frame creates the managers and game modules of higher subsystems without including
// them: each subsystem registers, at start-up, a factory per manager or module name (one
// registration function per folder, called by the executable). The runtime reset clears the
// table. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "frame/Facade.h"
#include "frame/GameModule.h"

namespace qv {

class FrameRegistry {
public:
    // Adds the manager under the name through the facade (AddManager of its class) and returns it.
    using ManagerFactory = std::function<engine::Object*(const std::string& name)>;
    using ModuleFactory = std::function<std::shared_ptr<GameModule>()>;

    static void RegisterManager(const std::string& name, ManagerFactory factory);
    template <class T>
    static void RegisterManager(const std::string& name) {
        RegisterManager(name, [](const std::string& n) -> engine::Object* { return AppFacade::Instance().AddManager<T>(n); });
    }
    static void RegisterGameModule(const std::string& name, ModuleFactory factory);

    // Null, logged with "[StartUpCommand]", when no subsystem registered the name.
    static engine::Object* AddManager(const std::string& name);
    // Null, logged with "[GameManager]", when no subsystem registered the name.
    static std::shared_ptr<GameModule> CreateGameModule(const std::string& name);
    static bool HasManager(const std::string& name);
    static bool HasGameModule(const std::string& name);
};

}  // namespace qv
