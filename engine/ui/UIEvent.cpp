/*
 * Stores, loads and runs the calls that templates attach to events. Invoke tries the built-in
 * methods, then the process-wide table filled by RegisterMethod, then the installed invoker, and
 * logs an error when none takes the call. Write and Read turn a call list into a JSON array and
 * back, keeping its order.
 */
#include "engine/ui/UIEvent.h"

#include <map>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

namespace engine {
namespace {
// Created on first use and never destroyed, like the method table below, so code running during
// static initialisation or exit can still use it.
PersistentCalls::Invoker& TheInvoker() {
    static auto* invoker = new PersistentCalls::Invoker();
    return *invoker;
}
std::map<std::pair<std::string, std::string>, PersistentCalls::Method>& Methods() {
    static auto* methods = new std::map<std::pair<std::string, std::string>, PersistentCalls::Method>();
    return *methods;
}
}  // namespace

void PersistentCalls::RegisterMethod(const std::string& typeName, const std::string& method, Method fn) {
    Methods()[{typeName, method}] = std::move(fn);
}

void PersistentCalls::SetInvoker(Invoker invoker) { TheInvoker() = std::move(invoker); }

void PersistentCalls::Invoke(const PersistentCall& call) {
    Object* target = call.target.get();
    if (!target) return;
    // A missing or non-boolean argument counts as false, so SetActive without one deactivates the
    // target.
    bool flag = call.argument.is_boolean() && call.argument.get<bool>();
    if (call.method == "SetActive") {
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            go->SetActive(flag);
            return;
        }
    }
    if (call.method == "SetEnabled") {
        if (auto* c = dynamic_cast<Component*>(target)) {
            c->SetEnabled(flag);
            return;
        }
    }
    if (auto* c = dynamic_cast<Component*>(target)) {
        // The lookup uses the exact TypeName with no fallback to a base class: a method registered
        // for "Selectable" is not found on a "Toggle".
        auto it = Methods().find({c->TypeName(), call.method});
        if (it != Methods().end() && it->second) {
            it->second(*c, call.argument);
            return;
        }
    }
    // An empty std::function would throw when called, so it is tested first.
    if (TheInvoker() && TheInvoker()(target, call.method, call.argument)) return;
    Debug::LogError("[UIEvent] no method '" + call.method + "' on '" + target->name() + "'");
}

nlohmann::json PersistentCalls::Write(const std::vector<PersistentCall>& calls, SerializeWriter& w) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& c : calls) {
        out.push_back({{"target", w.WriteRef(c.target.get())}, {"method", c.method}, {"argument", c.argument}});
    }
    return out;
}

std::vector<PersistentCall> PersistentCalls::Read(const nlohmann::json& data, SerializeReader& r) {
    std::vector<PersistentCall> calls;
    if (!data.is_array()) return calls;
    for (const auto& item : data) {
        if (!item.is_object() || !item.contains("method") || !item["method"].is_string()) {
            Debug::LogError("[UIEvent] template call without a method");
            continue;
        }
        PersistentCall c;
        // Without a target the reference stays empty and Invoke skips the call; without an
        // argument it stays null.
        if (item.contains("target")) c.target = r.ReadRefObject(item["target"]);
        c.method = item["method"].get<std::string>();
        if (item.contains("argument")) c.argument = item["argument"];
        calls.push_back(std::move(c));
    }
    return calls;
}

}  // namespace engine
