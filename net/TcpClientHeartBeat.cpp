/*
 * Once per frame the loop compares the clock with the last send, receive and ping times and
 * switches between waiting to ping and waiting for a reply. The packet callbacks only update those
 * times and the state; the loop acts on them. Close, a disconnect or a missed reply ends it, and
 * all three pass through the same cleanup.
 */
#include "net/TcpClientHeartBeat.h"

#include "engine/core/Debug.h"
#include "net/Net.h"
#include "net/NetUtil.h"
#include "net/proto/Packet.pb.h"

namespace qv {
namespace {

const Packet::ClientPing& PingMessage() {
    static const Packet::ClientPing ping;
    return ping;
}

}  // namespace

TcpClientHeartBeat::TcpClientHeartBeat(Net& net) : net_(&net) {}

engine::Task TcpClientHeartBeat::Start() { return Run(shared_from_this()); }

void TcpClientHeartBeat::OnSendPacket() { _lastSendTick = NetUtil::MonotonicMs(); }

void TcpClientHeartBeat::OnRecvPacket() {
    _lastRecvTick = NetUtil::MonotonicMs();
    // Leaving the reply wait here is what calls off the pending timeout.
    _state = HeartBeatState::PING_WAIT;
}

void TcpClientHeartBeat::SendPing() {
    if (Net* net = net_.get()) net->Send(Packet::CLIENT_PING, PingMessage(), false);
    _state = HeartBeatState::PING_REPLY_WAIT;
    _pingSentTick = _lastSendTick = NetUtil::MonotonicMs();
}

engine::Task TcpClientHeartBeat::Run(std::shared_ptr<TcpClientHeartBeat> self) {
    engine::Debug::Log("心跳检测开始");
    self->_state = HeartBeatState::PING_WAIT;
    self->_lastSendTick = self->_lastRecvTick = NetUtil::MonotonicMs();
    int subscription = 0;
    if (Net* net = self->net_.get()) {
        // The handler holds a weak pointer, so a subscription left behind does not keep the
        // heartbeat alive.
        std::weak_ptr<TcpClientHeartBeat> weak = self;
        subscription = net->OnDisconnectHandler.Add([weak] {
            if (auto hb = weak.lock()) hb->_closed = true;
        });
    }
    for (;;) {
        if (self->_closed) break;
        uint64_t now = NetUtil::MonotonicMs();
        // Strictly later: a ping sent at 20000 still has its reply accepted at 25000.
        if (self->_state == HeartBeatState::PING_REPLY_WAIT && now > self->_pingSentTick + PING_REPLY_TIMEOUT) {
            if (Net* net = self->net_.get()) net->Disconnect();
            break;
        }
        if (self->_state == HeartBeatState::PING_WAIT && now > self->_lastRecvTick + PING_INTERVAL) self->SendPing();
        // A ping is itself a send, so this never sends a second one in the same frame.
        if (now > self->_lastSendTick + PING_INTERVAL) self->SendPing();
        co_await engine::NextFrame{};
    }
    // The link is looked up again because it may have gone while the task was suspended.
    if (Net* net = self->net_.get()) {
        net->OnDisconnectHandler.Remove(subscription);
        net->OnHeartBeatEnded(self.get());
    }
    self->finished_ = true;
    engine::Debug::Log("心跳检测结束");
}

}  // namespace qv
