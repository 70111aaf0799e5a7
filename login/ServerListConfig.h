// The server-list record: the entries of the group's server list by id. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace qv {

class ServerListConfig {
public:
    struct Entry {
        int id = 0;
        std::string name;
    };

    // Created empty on first use; dropped by the runtime reset.
    static ServerListConfig& Instance();

    // "Error" when no entry has the id.
    std::string GetServerNameByID(int id) const;
    void SetEntries(std::vector<Entry> entries) { entries_ = std::move(entries); }

private:
    std::vector<Entry> entries_;
};

}  // namespace qv
