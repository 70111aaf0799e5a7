// A login or game server on loopback that speaks the client's protocol, for the demo and the
// tests: RC4 per direction, frames, its own sequence numbers and acknowledgements of the
// client's, per-token sessions that outlive a connection (so a restore can be exercised),
// scripted replies and fault switches. Test equipment: one accept thread and one thread per
// connection; every public method may be called from any thread.
#pragma once

#include <google/protobuf/message.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/proto/Packet.pb.h"

namespace qvserver {

// What the server answers. Fields left alone give a successful, plain exchange.
struct ServerScript {
    // Login server.
    Packet::LoginRep::ErrorCode loginResult = Packet::LoginRep::SUCCESS;
    Packet::Token token;  // accname is the account of the request; signature "sig-" + account when empty
    std::string username = "Hero", usertoken = "user-token", userid = "user-1";

    // Game server.
    Packet::TokenLoginRep::ErrorCode tokenLoginResult = Packet::TokenLoginRep::SUCCESS;
    // Queue positions announced before the game is ready, one per QueueInfoReq after the first.
    std::vector<int32_t> queue;
    // How many first logins (a token login that is no restore) the server queues, in the order
    // they come; the later ones get the ready notice at once. -1: every one.
    int queuedLogins = -1;
    Packet::ListRoleRep::ErrorCode listRoleResult = Packet::ListRoleRep::SUCCESS;
    std::vector<Packet::ListRoleRep::RoleInfo> roles;
    Packet::CreateRoleRep::ErrorCode createRoleResult = Packet::CreateRoleRep::SUCCESS;
    Packet::EnterRoleRep::ErrorCode enterRoleResult = Packet::EnterRoleRep::SUCCESS;
    // Pushed after a successful role entry, with the server time and the role's base info.
    std::vector<std::pair<uint32_t, int64_t>> values;
    std::vector<std::pair<uint64_t, int64_t>> vars;
    // Script calls are answered with a call whose payload is this prefix + the client's payload.
    std::string scriptReplyPrefix = "re:";

    // Bytes sent as the body of every answer with that message id instead of the encoded
    // message (a code outside an enumeration, a body that does not decode).
    std::map<uint16_t, std::vector<uint8_t>> rawBodies;
    // GameReadyNtf stays with the server until ReleaseGameReady.
    bool holdGameReady = false;
};

struct Faults {
    bool silent = false;          // read everything, answer nothing
    int64_t dropAfterBytes = -1;  // close a connection once it has written this many bytes
                                  // since the faults were set (mid-frame when it falls there)
    bool garbleNext = false;      // flip the last byte of the next frame written
    int delayMs = 0;              // wait before each answer
};

// One packet as the server received it.
struct ReceivedPacket {
    int connection;
    uint16_t id, seq, ack;
    std::vector<uint8_t> body;
};

class ProtocolServer {
public:
    enum class Kind { Login, Game };

    ProtocolServer(Kind kind, std::vector<uint8_t> key, ServerScript script = {});
    ~ProtocolServer();
    ProtocolServer(const ProtocolServer&) = delete;
    ProtocolServer& operator=(const ProtocolServer&) = delete;

    // Listens on 127.0.0.1 (port 0: an ephemeral one). False, logged, when it cannot.
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t port() const { return port_; }

    void SetFaults(const Faults& faults);
    void SetScript(const ServerScript& script);
    // Sends a message to every open connection (numbered like any answer).
    void Push(uint16_t id, const google::protobuf::Message& message);
    // Pushes the body bytes as given, unchecked, so tests can send what no message encodes.
    void PushRaw(uint16_t id, std::vector<uint8_t> body);
    // Closes every open connection; sessions stay.
    void DropConnections();
    // Sends the held GameReadyNtf and stops holding it.
    void ReleaseGameReady();
    // How many GameReadyNtf are held.
    int HeldGameReady() const;

    std::vector<ReceivedPacket> Received() const;
    int Accepted() const;
    int OpenConnections() const;
    // Waits (real time, at most capMs) until the predicate holds; true when it did.
    bool WaitFor(const std::function<bool()>& predicate, int capMs = 5000) const;

private:
    struct Session;
    struct Connection;
    void AcceptLoop();
    void Serve(std::shared_ptr<Connection> c);
    void Handle(Connection& c, const std::vector<uint8_t>& packet);
    void Answer(Connection& c, uint16_t id, const google::protobuf::Message& message);
    bool Flush(Connection& c);
    // The connections as they stand, copied under the lock so they can be worked on without it.
    std::vector<std::shared_ptr<Connection>> Connections() const;

    Kind kind_;
    std::vector<uint8_t> key_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    ServerScript script_;
    Faults faults_;
    std::map<std::string, std::shared_ptr<Session>> sessions_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::vector<ReceivedPacket> received_;
    int accepted_ = 0;
    uint64_t nextRoleId_ = 1000;
    int queuedSoFar_ = 0;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptThread_;
};

}  // namespace qvserver
