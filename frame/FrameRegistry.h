// How the frame creates the managers and game modules of higher subsystems without including
// them: each subsystem registers, at start-up, a factory per manager or module name (one
// registration function per folder, called by the executable). A name that no subsystem has
// claimed yet still gets its place: a bare UnclaimedManager or GameModule holds it, so the
// start-up order and the module order never depend on which subsystems are linked. The runtime
// reset clears the table. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "frame/Base.h"
#include "frame/Facade.h"
#include "frame/GameModule.h"

namespace qv {

// Holds the name of a manager whose subsystem is not part of this build.
class UnclaimedManager : public Manager {
public:
    std::string TypeName() const override { return "UnclaimedManager"; }
};

class FrameRegistry {
public:
    // Adds the manager under the name through the facade (AddManager of its class) and returns it.
    using ManagerFactory = std::function<engine::Object*(const std::string& name)>;
    using ModuleFactory = std::function<std::shared_ptr<GameModule>()>;

    static void RegisterManager(const std::string& name, ManagerFactory factory);
    template <class T>
    static void RegisterManager(const std::string& name) {
        RegisterManager(name,
                        [](const std::string& n) -> engine::Object* { return AppFacade::Instance().AddManager<T>(n); });
    }
    static void RegisterGameModule(const std::string& name, ModuleFactory factory);

    // The manager registered under the name, made by the subsystem's factory; for a name no
    // subsystem claimed, an UnclaimedManager on "GameManager" (logged with "[StartUpCommand]").
    // Null only when there is no "GameManager" object.
    static engine::Object* AddManager(const std::string& name);
    // A new module from the subsystem's factory; for a name no subsystem claimed, a bare
    // GameModule whose hooks do nothing (logged with "[GameManager]").
    static std::shared_ptr<GameModule> CreateGameModule(const std::string& name);
    static bool HasManager(const std::string& name);
    static bool HasGameModule(const std::string& name);
};

}  // namespace qv
