/*
 * Drives the attempts as one coroutine that checks its state once per frame: it waits out the
 * delay, starts a connect on the client, then polls the handle until it completes, its time runs
 * out or a cancel is seen.
 */
#include "net/TcpClientConnector.h"

#include <string>

#include "engine/core/Debug.h"
#include "net/NetUtil.h"
#include "net/TcpClient.h"

namespace qv {

engine::Task TcpClientConnector::Connect() { return Run(shared_from_this()); }

engine::Task TcpClientConnector::Run(std::shared_ptr<TcpClientConnector> self) {
    for (size_t k = 1; k <= RetryDelays.size(); ++k) {
        // Delays are in seconds and the clock in milliseconds: attempt 4 takes RetryDelays[3] = 4
        // and waits 4000 ms.
        uint64_t wait = RetryDelays[k - 1] * 1000;
        self->_attempt = static_cast<int>(k);
        self->_waitStart = NetUtil::MonotonicMs();
        while (!self->cancelled_ && NetUtil::MonotonicMs() < self->_waitStart + wait) co_await engine::NextFrame{};
        if (self->cancelled_) break;
        engine::Debug::Log("第" + std::to_string(k) + "次尝试连接...");
        std::shared_ptr<PendingConnect> pending = self->client_->ConnectAsync();
        if (pending) {
            self->_waitStart = NetUtil::MonotonicMs();
            while (!self->cancelled_ && !pending->IsCompleted() &&
                   NetUtil::MonotonicMs() < self->_waitStart + CONNECT_TIMEOUT) {
                co_await engine::NextFrame{};
            }
            // The client's own state decides, not the handle, so a link that connected and dropped
            // again counts as a failed attempt.
            if (!self->cancelled_ && self->client_->Connected()) {
                self->connected_ = true;
                co_return;
            }
            // Also stops a receive thread that a completion arriving just now has started.
            self->client_->Close();
        }
        if (self->cancelled_) break;
    }
}

}  // namespace qv
