// The single command controller: command classes by message name and the message names each
// view listens to. Its tables are guarded by a lock of its own, held only while they are read
// or changed, so a command or view may register and remove commands while it runs. Any thread
// may call it; commands and views run on the calling thread (the main thread in this client).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/Message.h"

namespace qv {

// Makes a fresh command object for one dispatch.
using CommandClass = std::function<std::unique_ptr<ICommand>()>;

template <class T>
CommandClass CommandClassOf() {
    return [] { return std::unique_ptr<ICommand>(new T()); };
}

class IController {
public:
    virtual ~IController() = default;
    virtual void RegisterCommand(const std::string& name, CommandClass commandClass) = 0;
    virtual void RegisterViewCommand(IView* view, const std::vector<std::string>& names) = 0;
    virtual void ExecuteCommand(const IMessage& message) = 0;
    virtual void RemoveCommand(const std::string& name) = 0;
    virtual void RemoveViewCommand(IView* view, const std::vector<std::string>& names) = 0;
    virtual bool HasCommand(const std::string& name) = 0;
};

class Controller : public IController {
public:
    // The single controller, created on first use; dropped by the runtime reset.
    static Controller& Instance();

    // A message with a command never reaches a view; the command is created and run after the
    // lock is released, then the listening views in registration order.
    void ExecuteCommand(const IMessage& message) override;
    bool HasCommand(const std::string& name) override;
    // A second registration of a name replaces the first.
    void RegisterCommand(const std::string& name, CommandClass commandClass) override;
    // A view already registered gains the names it lacks; a new view keeps the whole list,
    // duplicates included.
    void RegisterViewCommand(IView* view, const std::vector<std::string>& names) override;
    // Removes the first occurrence of each name; the view's (possibly empty) entry stays.
    void RemoveViewCommand(IView* view, const std::vector<std::string>& names) override;
    void RemoveCommand(const std::string& name) override;

    // Forgets the view entirely; views call it when they are destroyed, so no dispatch reaches
    // a freed view.
    void RemoveView(IView* view);

protected:
    Controller();
    virtual void InitializeMaps();

private:
    std::mutex syncRoot;
    std::unordered_map<std::string, CommandClass> commandTypes;
    // In registration order of the views.
    std::vector<std::pair<IView*, std::vector<std::string>>> viewCommands;
};

}  // namespace qv
