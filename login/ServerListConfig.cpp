#include "login/ServerListConfig.h"

#include <memory>

#include "engine/runtime/SessionSlot.h"

namespace qv {

ServerListConfig& ServerListConfig::Instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<ServerListConfig>>();
    if (!slot) slot = std::make_unique<ServerListConfig>();
    return *slot;
}

std::string ServerListConfig::GetServerNameByID(int id) const {
    for (const Entry& e : entries_) {
        if (e.id == id) return e.name;
    }
    return "Error";
}

}  // namespace qv
