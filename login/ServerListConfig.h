// The group's server list ("server_list.json"): the game servers a player may pick, the range of
// client versions they accept and the base URL of content patches. One instance, made on first
// use; a load replaces the held list only when the whole file was read, so a broken download
// leaves the earlier list in place. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/JsonConfigBase.h"

namespace qv {

// The state of a server as the list gives it; a value outside the table is held as read.
enum class ServerState : int32_t { NEW = 1, BURST = 2, HOT = 3, MAINTAIN = 4, HIDE = 5 };

// The stored setting holding the id of the server the player last entered with (0: none).
inline constexpr const char* kLastServerKey = "LastServer";

class ServerListConfig : public JsonConfigBase {
public:
    struct ServerList {
        struct Server {
            int32_t id = 0;
            std::string name;  // empty when the file has none
            int32_t state = 0;
            std::vector<std::string> urls_login;
            std::vector<std::string> urls_game;
        };
        int32_t id = 0;
        std::string name;
        std::string version_min;
        std::string version_max;
        std::string patch_url;
        std::vector<Server> servers;
    };
    using Server = ServerList::Server;

    // Created empty on first use; dropped by the runtime reset.
    static ServerListConfig& Instance();

    // The servers in file order; empty before the first load.
    const std::vector<Server>& GetServerList() const;
    // The first server in file order with the id, or null.
    const Server* GetServerConfig(int32_t id) const;
    // 0 when the list holds no such server.
    int32_t GetServerState(int32_t id) const;
    // "Error" when the list holds no such server.
    std::string GetServerNameByID(int32_t id) const;
    // "" when the file had no "patch_url".
    std::string GetPatchServerUrl() const;
    std::string GetServerMinVersoin() const;
    std::string GetServerMaxVersoin() const;
    // Over the first three dotted parts. False while no list is loaded.
    bool InVersion(const std::string& version) const;
    bool IsLatestVersion(const std::string& version) const;
    bool ClientVersionNewThenServer(const std::string& version) const;
    void Clear() { serverList.reset(); }
    bool IsLoaded() const { return serverList.has_value(); }

protected:
    RootKind Root() const override { return RootKind::ValueMap; }
    void Parse(const nlohmann::json& root) override;

private:
    // compare(version, bound) on three parts; empty when no list is loaded or a text is no
    // dotted decimal version.
    std::optional<int> Compare(const std::string& version, const std::string& bound) const;

    std::optional<ServerList> serverList;
};

}  // namespace qv
