/*
 * Maps type names to factories in one shared table that Register fills and Create reads.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>

#include "engine/core/Component.h"

namespace engine {
namespace {
std::map<std::string, ComponentRegistry::Factory>& Table() {
    // Never deleted, so the table stays usable while static objects are destroyed at exit.
    static auto* table = new std::map<std::string, ComponentRegistry::Factory>();
    return *table;
}
}  // namespace

void ComponentRegistry::Register(const std::string& typeName, Factory factory) {
    // Registering a name again replaces its factory.
    Table()[typeName] = std::move(factory);
}

bool ComponentRegistry::Has(const std::string& typeName) { return Table().count(typeName) > 0; }

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    auto it = Table().find(typeName);
    if (it == Table().end()) return nullptr;
    return it->second();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    // The map is ordered, so names come out sorted.
    for (auto& [name, f] : Table()) out.push_back(name);
    return out;
}

}  // namespace engine
