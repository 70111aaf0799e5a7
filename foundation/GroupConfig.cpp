/*
 * Builds the list of server groups from JSON and picks the first one that fits a client version
 * and a channel.
 */
#include "foundation/GroupConfig.h"

#include <stdexcept>

#include "foundation/Util.h"

namespace qv {

const GroupConfig::Group* GroupConfig::FindGroup(const std::string& version, int32_t channel) const {
    if (!groups) return nullptr;
    for (const Group& g : *groups) {
        // Only two fields count: version "1.4.9" fits a group of "1.4.0" but not one of "1.3.9".
        // An empty result means the texts could not be compared, which skips the group.
        const std::optional<int> order = Util::VersionCompare(version, g.version, 2);
        if (order && *order <= 0 && g.HasChannel(channel)) return &g;
    }
    return nullptr;
}

void GroupConfig::Parse(const nlohmann::json& root) {
    groups.emplace();
    ForEachElement(root, [this](const nlohmann::json& e) {
        Group g;
        g.id = RequiredInt(e, "id");
        g.name = OptionalString(e, "name");
        g.version = OptionalString(e, "version");
        g.group = OptionalString(e, "group");
        auto channels = e.find("channels");
        if (channels == e.end() || !channels->is_array())
            throw std::runtime_error("member \"channels\" is missing or not a list");
        ForEachElement(*channels, [&g](const nlohmann::json& c) {
            Group::Channel channel;
            channel.id = RequiredInt(c, "id");
            channel.urls = RequiredStrings(c, "urls");
            // A later channel with the same number replaces the earlier one.
            g.channels[channel.id] = std::move(channel);
        });
        // Added last, so an entry that throws on a member leaves no half-filled group behind.
        groups->push_back(std::move(g));
    });
}

}  // namespace qv
