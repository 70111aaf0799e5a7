// The product file named by "package_config.json": local item keys mapped to the store's product
// ids. One record for the process; the engine's reset drops it. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "foundation/JsonConfigBase.h"

namespace qv {

class ProductConfig : public JsonConfigBase {
public:
    static ProductConfig& Instance();
    // True once a product file was loaded: product ids are then mapped.
    static bool& hasSeverConfig();

    std::optional<std::map<std::string, std::string>> productIds;

    // The mapped id; the key itself when unmapped or mapped to "".
    std::string GetProductId(const std::string& key) const;
    // Empties the map in place when there is one.
    void Clear() {
        if (productIds) productIds->clear();
    }

protected:
    RootKind Root() const override { return RootKind::TextMap; }
    void Parse(const nlohmann::json& root) override;
};

}  // namespace qv
