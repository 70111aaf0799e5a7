/*
 * Reads the server list JSON into one held list and answers lookups by id and questions about the
 * client version from it. Parse fills a local list and moves it into serverList as its last step,
 * while the getters fall back to an empty or fixed value when no list is held. The version
 * questions go through Compare, which gives no result for a version it cannot read, so they come
 * out false then.
 */
#include "login/ServerListConfig.h"

#include <memory>
#include <stdexcept>

#include "engine/core/SessionSlot.h"
#include "foundation/Util.h"

namespace qv {
namespace {

constexpr int kVersionParts = 3;

// Dot-separated decimal integers, at least one part.
bool IsDottedVersion(const std::string& text) {
    // A dot needs a digit before it in its own part, which the flag tracks: "1.20.3" passes, while
    // "1..2" fails at the second dot.
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    bool digit = false;
    for (char c : text) {
        if (c == '.') {
            if (!digit) return false;
            digit = false;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::string RequiredString(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null())
        throw std::runtime_error(std::string("member \"") + name + "\" is missing");
    if (!it->is_string()) throw std::runtime_error(std::string("member \"") + name + "\" is not a text");
    return it->get<std::string>();
}

// The static vector gives GetServerList something to return by reference that outlives the call
// when no list is held.
const std::vector<ServerListConfig::Server>& NoServers() {
    static const std::vector<ServerListConfig::Server> none;
    return none;
}

}  // namespace

ServerListConfig& ServerListConfig::Instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<ServerListConfig>>();
    if (!slot) slot = std::make_unique<ServerListConfig>();
    return *slot;
}

void ServerListConfig::Parse(const nlohmann::json& root) {
    if (!root.is_object()) throw std::runtime_error("the server list is not an object");
    // A throw further down drops this local copy, so serverList keeps what it held before.
    ServerList list;
    list.id = RequiredInt(root, "id");
    list.name = RequiredString(root, "name");
    list.version_min = RequiredString(root, "version_min");
    list.version_max = RequiredString(root, "version_max");
    // A list whose bounds cannot be compared would answer every version question wrongly.
    for (const std::string* v : {&list.version_min, &list.version_max}) {
        if (!IsDottedVersion(*v)) throw std::runtime_error("version bound \"" + *v + "\" is not a dotted version");
    }
    list.patch_url = OptionalString(root, "patch_url");
    auto servers = root.find("servers");
    if (servers == root.end() || !servers->is_array()) throw std::runtime_error("member \"servers\" is not a list");
    ForEachElement(*servers, [&list](const nlohmann::json& e) {
        Server s;
        s.id = RequiredInt(e, "id");
        s.name = OptionalString(e, "name");
        s.state = RequiredInt(e, "state");
        s.urls_login = RequiredStrings(e, "urls_login");
        s.urls_game = RequiredStrings(e, "urls_game");
        list.servers.push_back(std::move(s));
    });
    serverList = std::move(list);
}

const std::vector<ServerListConfig::Server>& ServerListConfig::GetServerList() const {
    return serverList ? serverList->servers : NoServers();
}

// The pointer leads into the held list and is valid only until the next Parse or Clear, so use it
// at once and do not store it.
const ServerListConfig::Server* ServerListConfig::GetServerConfig(int32_t id) const {
    for (const Server& s : GetServerList()) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

int32_t ServerListConfig::GetServerState(int32_t id) const {
    const Server* s = GetServerConfig(id);
    // 0 lies outside ServerState, so an unknown id never compares equal to MAINTAIN or HIDE.
    return s ? s->state : 0;
}

std::string ServerListConfig::GetServerNameByID(int32_t id) const {
    const Server* s = GetServerConfig(id);
    return s ? s->name : "Error";
}

std::string ServerListConfig::GetPatchServerUrl() const { return serverList ? serverList->patch_url : ""; }
std::string ServerListConfig::GetServerMinVersoin() const { return serverList ? serverList->version_min : ""; }
std::string ServerListConfig::GetServerMaxVersoin() const { return serverList ? serverList->version_max : ""; }

std::optional<int> ServerListConfig::Compare(const std::string& version, const std::string& bound) const {
    // Parse has already checked both bounds, so only the version is tested here. An empty result
    // is kept apart from 0, which means equal.
    if (!serverList || !IsDottedVersion(version)) return std::nullopt;
    return Util::VersionCompare(version, bound, kVersionParts);
}

bool ServerListConfig::InVersion(const std::string& version) const {
    if (!serverList) return false;
    auto low = Compare(version, serverList->version_min);
    auto high = Compare(version, serverList->version_max);
    return low && high && *low >= 0 && *high <= 0;
}

bool ServerListConfig::IsLatestVersion(const std::string& version) const {
    if (!serverList) return false;
    auto c = Compare(version, serverList->version_max);
    // A version above the upper bound counts as latest too; ClientVersionNewThenServer is the
    // strict form.
    return c && *c >= 0;
}

bool ServerListConfig::ClientVersionNewThenServer(const std::string& version) const {
    if (!serverList) return false;
    auto c = Compare(version, serverList->version_max);
    return c && *c > 0;
}

}  // namespace qv
