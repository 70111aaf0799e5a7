// "package.json": the groups of application packages; the launcher looks up which group this
// package belongs to. One object per load. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/JsonConfigBase.h"

namespace qv {

class PackageConfig : public JsonConfigBase {
public:
    struct Group {
        int32_t id = 0;
        std::string name;
        std::set<std::string> packages;
        bool HasPackage(const std::string& identifier) const { return packages.count(identifier) != 0; }
    };

    // None before a load and after Clear.
    std::optional<std::vector<Group>> groups;

    // The first group listing identifier + "@" + the build number, else the first listing the
    // identifier alone; null when neither is listed.
    const Group* FindPackage(const std::string& identifier) const;
    void Clear() { groups.reset(); }

    // The lookup shared with the product-URL groups: entries with the build number win.
    template <class G>
    static const G* FindByIdentifier(const std::vector<G>& list, const std::string& identifier);
    // identifier + "@" + the build number, then the identifier alone.
    static std::array<std::string, 2> Candidates(const std::string& identifier);

protected:
    RootKind Root() const override { return RootKind::List; }
    void Parse(const nlohmann::json& root) override;
};

template <class G>
const G* PackageConfig::FindByIdentifier(const std::vector<G>& list, const std::string& identifier) {
    for (const std::string& candidate : Candidates(identifier)) {
        for (const G& group : list) {
            if (group.HasPackage(candidate)) return &group;
        }
    }
    return nullptr;
}

}  // namespace qv
