#include "frame/Facade.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "frame/AppConst.h"
#include "frame/StartUpCommand.h"

namespace qv {
namespace {

struct ManagerTable {
    std::vector<std::pair<std::string, engine::Ref<engine::Object>>> entries;
    engine::Ref<engine::GameObject> host;
};

ManagerTable& Managers() {
    static auto* table = new ManagerTable();
    return *table;
}

AppFacade*& InstanceSlot() {
    static AppFacade* instance = nullptr;
    return instance;
}

void HookReset() {
    static const bool hooked = [] {
        engine::Runtime::AddResetHandler([] {
            delete InstanceSlot();
            InstanceSlot() = nullptr;
            Managers().entries.clear();
            Managers().host.Reset();
            AppConst::ResetStatics();
        });
        return true;
    }();
    (void)hooked;
}

}  // namespace

namespace detail {
void RegisterManagerEntry(const std::string& name, engine::Object* manager) {
    HookReset();
    auto& entries = Managers().entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
    if (it == entries.end()) {
        entries.emplace_back(name, engine::Ref<engine::Object>(manager));
    } else if (!it->second) {
        // The earlier object is gone: the name is free again.
        it->second = engine::Ref<engine::Object>(manager);
    }
}
}  // namespace detail

void Facade::InitializeFacade() {
    if (!controller) controller = &Controller::Instance();
}

void Facade::RemoveCommand(const std::string& name) { controller->RemoveCommand(name); }
bool Facade::HasCommand(const std::string& name) { return controller->HasCommand(name); }
void Facade::RegisterCommand(const std::string& name, CommandClass commandClass) {
    controller->RegisterCommand(name, std::move(commandClass));
}

void Facade::RegisterMultiCommand(const CommandClass& commandClass, const std::vector<std::string>& names) {
    for (const std::string& name : names) RegisterCommand(name, commandClass);
}

void Facade::RemoveMultiCommand(const std::vector<std::string>& names) {
    for (const std::string& name : names) RemoveCommand(name);
}

void Facade::SendMessageCommand(const std::string& name, std::any body) {
    controller->ExecuteCommand(Message(name, std::move(body)));
}

void Facade::AddManager(const std::string& name, engine::Object* manager) {
    if (Lookup(name)) return;
    detail::RegisterManagerEntry(name, manager);
}

engine::Object* Facade::Lookup(const std::string& name) const {
    for (const auto& [key, ref] : Managers().entries) {
        if (key == name) return ref.get();
    }
    return nullptr;
}

void Facade::RemoveManager(const std::string& name) {
    auto& entries = Managers().entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
    if (it == entries.end()) return;
    if (auto* component = dynamic_cast<engine::Component*>(it->second.get())) engine::Object::Destroy(component);
    entries.erase(it);
}

std::vector<std::string> Facade::ManagerNames() const {
    std::vector<std::string> names;
    for (const auto& [key, ref] : Managers().entries) names.push_back(key);
    return names;
}

engine::GameObject* Facade::ManagerHost() {
    HookReset();
    auto& host = Managers().host;
    if (!host) host = engine::GameObject::Find("GameManager");
    return host.get();
}

AppFacade& AppFacade::Instance() {
    HookReset();
    AppFacade*& slot = InstanceSlot();
    if (!slot) {
        slot = new AppFacade();
        slot->InitializeFacade();
    }
    return *slot;
}

void AppFacade::InitializeFacade() {
    Facade::InitializeFacade();
    RegisterCommand(NotiConst::START_UP, CommandClassOf<StartUpCommand>());
}

void AppFacade::StartUp() {
    SendMessageCommand(NotiConst::START_UP);
    RemoveMultiCommand({NotiConst::START_UP});
}

}  // namespace qv
