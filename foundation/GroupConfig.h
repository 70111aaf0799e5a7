// "group.json": server groups by client version and channel; the found group's folder holds the
// server list and the debug switches. One object per load. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/JsonConfigBase.h"

namespace qv {

class GroupConfig : public JsonConfigBase {
public:
    struct Group {
        struct Channel {
            int32_t id = 0;
            std::vector<std::string> urls;
        };
        int32_t id = 0;
        std::string name;
        std::string version;
        std::string group;
        std::map<int32_t, Channel> channels;
        bool HasChannel(int32_t channel) const { return channels.count(channel) != 0; }
    };

    std::optional<std::vector<Group>> groups;

    // The first group, in file order, whose version is not older than `version` in its first two
    // fields and which lists the channel. A group whose version text is not numeric is logged
    // and does not match.
    const Group* FindGroup(const std::string& version, int32_t channel) const;
    void Clear() { groups.reset(); }

protected:
    RootKind Root() const override { return RootKind::List; }
    void Parse(const nlohmann::json& root) override;
};

}  // namespace qv
