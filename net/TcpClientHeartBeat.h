// Keeps the link alive: a ping when nothing was received or sent for more than 10000 ms, and
// the link dropped when no packet answers the ping within 5000 ms. A cooperative task run on
// the link object each frame (main thread only); intervals come from the engine's monotonic
// clock, so a wall-clock jump never drops the link or skips a ping.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace qv {

class Net;

class TcpClientHeartBeat : public std::enable_shared_from_this<TcpClientHeartBeat> {
public:
    enum class HeartBeatState { NONE = 0, PING_WAIT = 1, PING_REPLY_WAIT = 2 };
    static constexpr uint64_t PING_INTERVAL = 10000;
    static constexpr uint64_t PING_REPLY_TIMEOUT = 5000;

    explicit TcpClientHeartBeat(Net& net);

    // The heartbeat's task; the object must be owned by a shared_ptr (the task keeps it).
    engine::Task Start();
    // Every packet the link sends, resends and pings included.
    void OnSendPacket();
    // Every packet the link takes from the receive queue, before it is parsed: any packet
    // answers a ping.
    void OnRecvPacket();
    // The task ends at its next check.
    void Close() { _closed = true; }

    HeartBeatState state() const { return _state; }
    bool closed() const { return _closed; }
    bool finished() const { return finished_; }

private:
    static engine::Task Run(std::shared_ptr<TcpClientHeartBeat> self);
    void SendPing();

    engine::Ref<Net> net_;
    uint64_t _lastSendTick = 0;
    uint64_t _lastRecvTick = 0;
    uint64_t _pingSentTick = 0;
    bool _closed = false;
    bool finished_ = false;
    HeartBeatState _state = HeartBeatState::NONE;
};

}  // namespace qv
