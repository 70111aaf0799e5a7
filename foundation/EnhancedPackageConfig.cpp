/*
 * Turns a JSON list into groups that pair one product URL with a set of package names, from which
 * the running application's group is looked up.
 */
#include "foundation/EnhancedPackageConfig.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/SessionSlot.h"
#include "foundation/PackageConfig.h"

namespace qv {

EnhancedPackageConfig& EnhancedPackageConfig::Instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<EnhancedPackageConfig>>();
    if (!slot) slot = std::make_unique<EnhancedPackageConfig>();
    return *slot;
}

// The result points into urlGroups, so it is good only until the next Parse clears and refills
// that vector.
const EnhancedPackageConfig::ProductUrlGroup* EnhancedPackageConfig::FindProductPackage() const {
    return PackageConfig::FindByIdentifier(urlGroups, engine::Application::identifier);
}

void EnhancedPackageConfig::Parse(const nlohmann::json& root) {
    urlGroups.clear();
    ForEachElement(root, [this](const nlohmann::json& e) {
        // Elements without a product URL are other kinds of entries: skipped.
        if (!e.contains("surl")) return;
        ProductUrlGroup g;
        g.productUrl = OptionalString(e, "surl");
        // The set drops package names repeated within one entry.
        for (std::string& p : RequiredStrings(e, "ids")) g.packages.insert(std::move(p));
        urlGroups.push_back(std::move(g));
    });
}

}  // namespace qv
