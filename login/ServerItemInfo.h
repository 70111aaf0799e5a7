// One server entry as the login screen groups them: id, name and state. A plain value.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace qv {

class ServerItemInfo {
public:
    ServerItemInfo(int32_t id, std::string name, int32_t state) : id_(id), name_(std::move(name)), state_(state) {}
    int32_t serverId() const { return id_; }
    const std::string& serverName() const { return name_; }
    int32_t serverState() const { return state_; }

private:
    int32_t id_;
    std::string name_;
    int32_t state_;
};

}  // namespace qv
