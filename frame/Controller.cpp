#include "frame/Controller.h"

#include <algorithm>
#include <atomic>

#include "engine/runtime/Runtime.h"

namespace qv {
namespace {

std::mutex instanceLock;
std::atomic<Controller*> instance{nullptr};

}  // namespace

Controller& Controller::Instance() {
    Controller* c = instance.load(std::memory_order_acquire);
    if (c) return *c;
    std::lock_guard<std::mutex> lock(instanceLock);
    c = instance.load(std::memory_order_relaxed);
    if (!c) {
        struct Made : Controller {};
        c = new Made();
        instance.store(c, std::memory_order_release);
        static const bool hooked = [] {
            // Each test run starts without commands or views.
            engine::Runtime::AddResetHandler([] {
                std::lock_guard<std::mutex> relock(instanceLock);
                delete instance.exchange(nullptr);
            });
            return true;
        }();
        (void)hooked;
    }
    return *c;
}

Controller::Controller() { InitializeMaps(); }

void Controller::InitializeMaps() {
    commandTypes.clear();
    viewCommands.clear();
}

void Controller::ExecuteCommand(const IMessage& message) {
    CommandClass commandClass;
    std::vector<IView*> views;
    {
        std::lock_guard<std::mutex> lock(syncRoot);
        auto it = commandTypes.find(message.Name());
        if (it != commandTypes.end()) {
            commandClass = it->second;
        } else {
            for (auto& [view, names] : viewCommands) {
                if (std::find(names.begin(), names.end(), message.Name()) != names.end()) views.push_back(view);
            }
        }
    }
    if (commandClass) {
        if (std::unique_ptr<ICommand> command = commandClass()) command->Execute(message);
    }
    for (IView* view : views) view->OnMessage(message);
}

bool Controller::HasCommand(const std::string& name) {
    std::lock_guard<std::mutex> lock(syncRoot);
    return commandTypes.count(name) != 0;
}

void Controller::RegisterCommand(const std::string& name, CommandClass commandClass) {
    std::lock_guard<std::mutex> lock(syncRoot);
    commandTypes[name] = std::move(commandClass);
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& names) {
    std::lock_guard<std::mutex> lock(syncRoot);
    for (auto& [v, list] : viewCommands) {
        if (v != view) continue;
        for (const std::string& name : names) {
            if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
        }
        return;
    }
    viewCommands.emplace_back(view, names);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& names) {
    std::lock_guard<std::mutex> lock(syncRoot);
    for (auto& [v, list] : viewCommands) {
        if (v != view) continue;
        for (const std::string& name : names) {
            auto it = std::find(list.begin(), list.end(), name);
            if (it != list.end()) list.erase(it);
        }
        return;
    }
}

void Controller::RemoveCommand(const std::string& name) {
    std::lock_guard<std::mutex> lock(syncRoot);
    commandTypes.erase(name);
}

void Controller::RemoveView(IView* view) {
    std::lock_guard<std::mutex> lock(syncRoot);
    std::erase_if(viewCommands, [view](const auto& entry) { return entry.first == view; });
}

}  // namespace qv
