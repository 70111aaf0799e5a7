// Up to five connect attempts for one TcpClient, waiting 0, 1, 2, 4 and 8 s before them and
// giving each 2000 ms. A cooperative task on the main thread; it reads the engine's monotonic
// clock, so a clock jump neither cuts an attempt short nor stretches a wait.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Task.h"

namespace qv {

class TcpClient;

class TcpClientConnector : public std::enable_shared_from_this<TcpClientConnector> {
public:
    static constexpr uint64_t CONNECT_TIMEOUT = 2000;
    static constexpr std::array<uint64_t, 5> RetryDelays = {0, 1, 2, 4, 8};

    explicit TcpClientConnector(std::shared_ptr<TcpClient> client) : client_(std::move(client)) {}

    // The task of the attempts; run it to its end, then read Connected. The connector must be
    // owned by a shared_ptr (the task keeps it alive).
    engine::Task Connect();
    bool Connected() const { return connected_; }
    int attempt() const { return _attempt; }
    // Ends the attempts at the next check; the link that gave the client up closes it.
    void Cancel() { cancelled_ = true; }

private:
    static engine::Task Run(std::shared_ptr<TcpClientConnector> self);

    std::shared_ptr<TcpClient> client_;
    uint64_t _waitStart = 0;
    int _attempt = 0;
    bool connected_ = false;
    bool cancelled_ = false;
};

}  // namespace qv
