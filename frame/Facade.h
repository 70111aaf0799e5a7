// The application facade: the process-wide table of named managers (components on the engine
// object "GameManager") and the front of the command controller. AppFacade is the single
// facade, which knows the start-up command. Main thread only (the controller itself is locked).
#pragma once

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "frame/Controller.h"

namespace qv {

class Facade {
public:
    virtual ~Facade() = default;

    virtual void RemoveCommand(const std::string& name);
    virtual bool HasCommand(const std::string& name);
    virtual void RegisterCommand(const std::string& name, CommandClass commandClass);
    template <class T>
    void RegisterCommand(const std::string& name) {
        RegisterCommand(name, CommandClassOf<T>());
    }
    // REQUIRES: names in order; an empty list does nothing.
    void RegisterMultiCommand(const CommandClass& commandClass, const std::vector<std::string>& names);
    void RemoveMultiCommand(const std::vector<std::string>& names);
    // Dispatches a message of that name and body (no type) through the controller.
    void SendMessageCommand(const std::string& name, std::any body = {});

    // Registers the object unless the name is taken (the existing entry stays).
    void AddManager(const std::string& name, engine::Object* manager);
    // The manager under the name: the one registered already, else an existing component of
    // type T elsewhere moved under "GameManager", else a new component on "GameManager".
    // Null (logged) when there is no "GameManager" object. Throws std::bad_cast when the name
    // holds an object of another type.
    template <class T>
    T* AddManager(const std::string& name);
    // Null when the name is not registered (or its object was destroyed); throws
    // std::bad_cast when the object is not a T.
    template <class T>
    T* GetManager(const std::string& name) const;
    // Destroys a registered component, then forgets the name.
    void RemoveManager(const std::string& name);
    // The registered names in registration order.
    std::vector<std::string> ManagerNames() const;

    // The engine object "GameManager", looked up by name when the cached one is missing.
    static engine::GameObject* ManagerHost();

protected:
    Facade() = default;
    virtual void InitializeFacade();
    IController* controller = nullptr;

private:
    engine::Object* Lookup(const std::string& name) const;
};

class AppFacade : public Facade {
public:
    // The single facade, created on first use; dropped by the runtime reset together with the
    // manager table, so every test starts afresh.
    static AppFacade& Instance();
    // Runs the start-up command once, then removes it: later calls change nothing.
    void StartUp();

protected:
    void InitializeFacade() override;

private:
    AppFacade() = default;
};

namespace detail {
void RegisterManagerEntry(const std::string& name, engine::Object* manager);
}

template <class T>
T* Facade::AddManager(const std::string& name) {
    if (engine::Object* existing = Lookup(name)) {
        T* typed = dynamic_cast<T*>(existing);
        if (!typed) throw std::bad_cast();
        return typed;
    }
    engine::GameObject* host = ManagerHost();
    if (!host) {
        engine::Debug::LogError("[AppFacade] no \"GameManager\" object to hold manager " + name);
        return nullptr;
    }
    T* manager = engine::GameObject::FindObjectOfType<T>();
    if (manager && manager->gameObject() != host) {
        manager->transform()->SetParent(host->transform());
    } else if (!manager) {
        manager = host->AddComponent<T>();
    }
    detail::RegisterManagerEntry(name, manager);
    return manager;
}

template <class T>
T* Facade::GetManager(const std::string& name) const {
    engine::Object* object = Lookup(name);
    if (!object) return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (!typed) throw std::bad_cast();
    return typed;
}

}  // namespace qv
