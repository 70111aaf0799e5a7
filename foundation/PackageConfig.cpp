/*
 * Reads the package groups and matches an identifier against them, trying the form with the build
 * number across all groups before the plain one.
 */
#include "foundation/PackageConfig.h"

#include "foundation/Util.h"

namespace qv {

std::array<std::string, 2> PackageConfig::Candidates(const std::string& identifier) {
    return {identifier + "@" + Util::GetVersionCodeOrBuildNumber(), identifier};
}

const PackageConfig::Group* PackageConfig::FindPackage(const std::string& identifier) const {
    return groups ? FindByIdentifier(*groups, identifier) : nullptr;
}

void PackageConfig::Parse(const nlohmann::json& root) {
    // Begins with an empty list, so parsing again replaces the groups instead of adding to them.
    groups.emplace();
    ForEachElement(root, [this](const nlohmann::json& e) {
        Group g;
        g.id = RequiredInt(e, "id");
        g.name = OptionalString(e, "name");
        for (std::string& p : RequiredStrings(e, "packages")) g.packages.insert(std::move(p));
        groups->push_back(std::move(g));
    });
}

}  // namespace qv
