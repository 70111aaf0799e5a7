// Component types by name, so templates and scenes can create components from data.
// Types register explicitly (static registration does not survive static linking).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void Register(const std::string& typeName, Factory factory);
    template <class T>
    static void Register(const std::string& typeName) {
        Register(typeName, [] { return std::unique_ptr<Component>(new T()); });
    }
    static bool Has(const std::string& typeName);
    // Null when the type is unknown.
    static std::unique_ptr<Component> Create(const std::string& typeName);
    static std::vector<std::string> Names();
};

}  // namespace engine
