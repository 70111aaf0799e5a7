// qvserver: a local file server, login server and game server for the demo.
//   qvserver [--files DIR [--file-port N]] [(--key HEX | --config ClientConfig.json) [--login-port N]
//            [--game-port N] [--roles N]]
// The file server serves DIR read-only. The key must be the client configuration's NetCipherKey:
// given as text, or read from the package's configuration file (the demo does that); without one
// only the file server runs. Ports default to ephemeral ones; the chosen ones are printed. Runs
// until SIGINT or SIGTERM.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "net/NetSettings.h"
#include "tools/qvserver/FileServer.h"
#include "tools/qvserver/ProtocolServer.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int Usage() {
    std::cerr << "usage: qvserver [--files DIR [--file-port N]] [(--key HEX | --config ClientConfig.json) "
                 "[--login-port N] [--game-port N] [--roles N]]\n";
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

}  // namespace

int main(int argc, char** argv) {
    std::string keyText;
    std::string filesDir;
    int loginPort = 0, gamePort = 0, filePort = 0, roles = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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
        else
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
        role.set_id(static_cast<uint64_t>(500 + r));
        role.set_nickname("Hero" + std::to_string(r + 1));
        role.set_role(r % 3 + 1);
        script.roles.push_back(role);
    }
    script.values = {{1, 100}, {2, 5000}, {5, 12}, {17, 1}};

    qvserver::ProtocolServer login(qvserver::ProtocolServer::Kind::Login, *key, script);
    qvserver::ProtocolServer game(qvserver::ProtocolServer::Kind::Game, *key, script);
    if (!login.Start(static_cast<uint16_t>(loginPort)) || !game.Start(static_cast<uint16_t>(gamePort))) return 1;
    std::cout << "login server on 127.0.0.1:" << login.port() << "\n"
              << "game server on 127.0.0.1:" << game.port() << std::endl;

    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    game.Stop();
    login.Stop();
    return 0;
}
