// "package_config.json": which product file (by URL) serves which packages. One record for the
// process, loaded again by every launch chain; the engine's reset drops it. Main thread only.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/JsonConfigBase.h"

namespace qv {

class EnhancedPackageConfig : public JsonConfigBase {
public:
    struct ProductUrlGroup {
        std::string productUrl;
        std::set<std::string> packages;
        bool HasPackage(const std::string& identifier) const { return packages.count(identifier) != 0; }
    };

    static EnhancedPackageConfig& Instance();

    std::vector<ProductUrlGroup> urlGroups;

    // The group of this package (engine::Application::identifier), preferring "<id>@<build>".
    const ProductUrlGroup* FindProductPackage() const;
    // The text of the last load from bytes; none before.
    const std::optional<std::string>& ConfigStr() const { return configStr_; }

protected:
    RootKind Root() const override { return RootKind::List; }
    void Parse(const nlohmann::json& root) override;
    void OnLoadBytes(std::span<const uint8_t> bytes) override { configStr_ = std::string(bytes.begin(), bytes.end()); }

private:
    std::optional<std::string> configStr_;
};

}  // namespace qv
