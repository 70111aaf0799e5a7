// UIEvent<Args...>: a control's event (onClick, onValueChanged, ...). Listeners configured in a
// template ("persistent" listeners: callbacks added as such, and calls read from template data
// naming a target object, a method and an argument) are kept apart from listeners added by code:
// RemoveAllListeners removes only the latter, as the engine's unbinding operations expect.
// Invoke runs the persistent listeners first, then the code listeners, each in order; changes
// made during an invocation take effect from the next one. Main thread only.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/MulticastEvent.h"

namespace engine {

class Component;
class SerializeReader;
class SerializeWriter;

// One template call: `method` on `target` with a fixed argument (null: none).
// Built in: "SetActive" on a game object and "SetEnabled" on a component, with a boolean
// argument; then the methods registered for the target component's type name; other methods
// go to the invoker installed by the scripting layer.
struct PersistentCall {
    Ref<Object> target;
    std::string method;
    nlohmann::json argument;
};

class PersistentCalls {
public:
    // Resolves methods the engine does not know; returns whether it handled the call.
    using Invoker = std::function<bool(Object* target, const std::string& method, const nlohmann::json& argument)>;
    static void SetInvoker(Invoker invoker);
    // A method that template calls may name on components of type `typeName` (the component's
    // TypeName). Registering the same pair again replaces the earlier method. Process-wide, like
    // the component registry.
    using Method = std::function<void(Component& target, const nlohmann::json& argument)>;
    static void RegisterMethod(const std::string& typeName, const std::string& method, Method fn);
    // Runs the call; a dead target is skipped, an unknown method is logged ([UIEvent]).
    static void Invoke(const PersistentCall& call);
    static nlohmann::json Write(const std::vector<PersistentCall>& calls, SerializeWriter& writer);
    static std::vector<PersistentCall> Read(const nlohmann::json& data, SerializeReader& reader);
};

template <class... Args>
class UIEvent {
public:
    using Callback = std::function<void(Args...)>;

    // A listener added by code; returns a handle for RemoveListener.
    int AddListener(Callback cb) { return runtime_.Add(std::move(cb)); }
    bool RemoveListener(int handle) { return runtime_.Remove(handle); }
    // Removes every listener added by code; template listeners stay.
    void RemoveAllListeners() { runtime_.Clear(); }
    int GetListenerCount() const { return runtime_.Count(); }

    // Template listeners (set up when a template is built).
    int AddPersistentListener(Callback cb) { return persistent_.Add(std::move(cb)); }
    bool RemovePersistentListener(int handle) { return persistent_.Remove(handle); }
    int GetPersistentEventCount() const { return persistent_.Count() + static_cast<int>(calls_.size()); }
    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
    void SetPersistentCalls(std::vector<PersistentCall> calls) { calls_ = std::move(calls); }

    void Invoke(Args... args) const {
        auto calls = calls_;
        for (const auto& c : calls) PersistentCalls::Invoke(c);
        persistent_.Invoke(args...);
        runtime_.Invoke(args...);
    }

private:
    MulticastEvent<Args...> persistent_;
    MulticastEvent<Args...> runtime_;
    std::vector<PersistentCall> calls_;
};

}  // namespace engine
