/*
 * Maps local item keys to store product ids, using a record and a load flag that share one session
 * slot. Parse replaces the map and then raises the flag; GetProductId falls back to the key
 * itself, so it also works before a load.
 */
#include "foundation/ProductConfig.h"

#include <memory>

#include "engine/core/SessionSlot.h"

namespace qv {
namespace {

struct ProductSlot {
    std::unique_ptr<ProductConfig> instance;
    bool hasSeverConfig = false;
    void reset() {
        instance.reset();
        hasSeverConfig = false;
    }
};

}  // namespace

ProductConfig& ProductConfig::Instance() {
    auto& slot = engine::SessionSlot<ProductSlot>();
    if (!slot.instance) slot.instance = std::make_unique<ProductConfig>();
    return *slot.instance;
}

bool& ProductConfig::hasSeverConfig() { return engine::SessionSlot<ProductSlot>().hasSeverConfig; }

std::string ProductConfig::GetProductId(const std::string& key) const {
    if (!productIds) return key;
    auto it = productIds->find(key);
    return it == productIds->end() || it->second.empty() ? key : it->second;
}

void ProductConfig::Parse(const nlohmann::json& root) {
    Clear();
    if (root.is_null()) {
        productIds.reset();
    } else {
        // Filled aside and moved in at the end: a value that is neither text nor null throws here,
        // leaving the old map emptied, not half filled, and the flag as it was.
        std::map<std::string, std::string> ids;
        for (const auto& [key, value] : root.items())
            ids[key] = value.is_null() ? std::string() : value.get<std::string>();
        productIds = std::move(ids);
    }
    hasSeverConfig() = true;
}

}  // namespace qv
