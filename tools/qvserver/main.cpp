// qvserver: a local file server, login server and game server for the demo.
//   qvserver [--files DIR [--file-port N]] [(--key HEX | --config ClientConfig.json) [--login-port N]
//            [--game-port N] [--roles N] [--queue N,N...]] [--help]
// The file server serves DIR read-only. The key must be the client configuration's NetCipherKey:
// given as text, or read from the package's configuration file (the demo does that); without one
// only the file server runs. Ports default to ephemeral ones; the chosen ones are printed. With
// all three servers, the served server lists name the login and game servers' ports in place of
// the sample tree's "127.0.0.1:4000" and "127.0.0.1:5000". --queue makes the game server hold
// the first login in its queue at these positions, one per queue request, before the game is
// ready. Runs until SIGINT or SIGTERM.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "net/NetSettings.h"
#include "tools/qvserver/FileServer.h"
#include "tools/qvserver/ProtocolServer.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr const char* kUsage =
    "usage: qvserver [--files DIR [--file-port N]] [(--key HEX | --config ClientConfig.json) [--login-port N]\n"
    "                [--game-port N] [--roles N] [--queue N,N...]] [--help]\n"
    "  --files DIR      serve DIR read-only as the file server (the client's --file-server)\n"
    "  --file-port N    the file server's port (default 0: an ephemeral one, printed)\n"
    "  --key HEX        the client configuration's NetCipherKey: runs the login and game servers too\n"
    "  --config FILE    read that key from a client configuration file (ClientConfig.json)\n"
    "  --login-port N   the login server's port (default 0: an ephemeral one, printed)\n"
    "  --game-port N    the game server's port (default 0: an ephemeral one, printed)\n"
    "  --roles N        roles on the account (default 1)\n"
    "  --queue N,N...   hold the first login in the game server's queue at these positions\n"
    "  --help           print this and exit\n"
    "At least --files or a key. Runs until SIGINT or SIGTERM.\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

// The NetCipherKey member of a client configuration file; empty when it has none.
std::string KeyFromConfig(const std::string& path) {
    std::ifstream in(path);
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("NetCipherKey") || !json["NetCipherKey"].is_string()) {
        std::cerr << "qvserver: " << path << " holds no NetCipherKey\n";
        return {};
    }
    return json["NetCipherKey"].get<std::string>();
}

// "2,1" as positions; false on anything but a comma list of numbers from 1 to 1000000.
bool ParseQueue(const std::string& text, std::vector<int32_t>& out) {
    out.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        if (item.empty() || item.size() > 7 || item.find_first_not_of("0123456789") != std::string::npos) return false;
        const long value = std::stol(item);
        if (value < 1 || value > 1000000) return false;
        out.push_back(static_cast<int32_t>(value));
        start = end + 1;
    }
    return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string keyText;
    std::string filesDir;
    int loginPort = 0, gamePort = 0, filePort = 0, roles = 1;
    std::vector<int32_t> queue;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        if (arg == "--key")
            keyText = value;
        else if (arg == "--config")
            keyText = KeyFromConfig(value);
        else if (arg == "--login-port")
            loginPort = std::atoi(value.c_str());
        else if (arg == "--game-port")
            gamePort = std::atoi(value.c_str());
        else if (arg == "--files")
            filesDir = value;
        else if (arg == "--file-port")
            filePort = std::atoi(value.c_str());
        else if (arg == "--roles")
            roles = std::atoi(value.c_str());
        else if (arg == "--queue") {
            if (!ParseQueue(value, queue)) return Usage();
        } else
            return Usage();
    }
    if (filePort < 0 || filePort > 65535 || (filesDir.empty() && keyText.empty())) return Usage();
    std::unique_ptr<qvserver::FileServer> files;
    if (!filesDir.empty()) {
        files = std::make_unique<qvserver::FileServer>(filesDir);
        if (!files->Start(filePort)) {
            std::cerr << "qvserver: cannot bind the file server\n";
            return 1;
        }
        std::cout << "file server on 127.0.0.1:" << files->port() << std::endl;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (keyText.empty()) {
        while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return 0;
    }

    auto key = qv::NetSettings::ParseHexKey(keyText);
    if (!key || loginPort < 0 || loginPort > 65535 || gamePort < 0 || gamePort > 65535) return Usage();

    qvserver::ServerScript script;
    script.token.set_accid(10001);
    script.token.set_expirytime(4102444800000ULL);
    for (int r = 0; r < roles; ++r) {
        Packet::ListRoleRep::RoleInfo role;
        role.set_id(static_cast<uint64_t>(1000 + r));
        role.set_nickname(r == 0 ? std::string("Hero") : "Hero" + std::to_string(r + 1));
        role.set_role(r % 3 + 1);
        script.roles.push_back(role);
    }
    script.values = {{1, 100}, {2, 5000}, {5, 12}, {17, 1}};
    script.queue = queue;
    script.queuedLogins = 1;

    qvserver::ProtocolServer login(qvserver::ProtocolServer::Kind::Login, *key, script);
    qvserver::ProtocolServer game(qvserver::ProtocolServer::Kind::Game, *key, script);
    if (!login.Start(static_cast<uint16_t>(loginPort)) || !game.Start(static_cast<uint16_t>(gamePort))) return 1;
    if (files) {
        files->AddJsonSubstitution("127.0.0.1:4000", "127.0.0.1:" + std::to_string(login.port()));
        files->AddJsonSubstitution("127.0.0.1:5000", "127.0.0.1:" + std::to_string(game.port()));
    }
    std::cout << "login server on 127.0.0.1:" << login.port() << "\n"
              << "game server on 127.0.0.1:" << game.port() << std::endl;

    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    game.Stop();
    login.Stop();
    return 0;
}
