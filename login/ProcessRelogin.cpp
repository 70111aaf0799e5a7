/*
 * Turns a link drop into a single Relogin call by polling two flags each frame, one set by Close
 * and one by the drop handler, and separately triggers the resending of unacknowledged requests.
 */
#include "login/ProcessRelogin.h"

#include "engine/core/Debug.h"
#include "login/LoginManager.h"
#include "net/Net.h"

namespace qv {

ProcessAutoReloginWait::~ProcessAutoReloginWait() { Detach(); }

// Zero means no handler is held, so repeated calls, such as the destructor's after Start's own, do
// nothing.
void ProcessAutoReloginWait::Detach() {
    if (disconnectId_) Net::Instance().OnDisconnectHandler.Remove(disconnectId_);
    disconnectId_ = 0;
}

engine::Task ProcessAutoReloginWait::Start() {
    auto keep = shared_from_this();
    m_IsClosed = false;
    m_IsDisconnected = false;
    engine::Debug::Log("等待自动重登开始");
    std::weak_ptr<ProcessAutoReloginWait> weak = keep;
    disconnectId_ = Net::Instance().OnDisconnectHandler.Add([weak] {
        if (auto self = weak.lock()) self->m_IsDisconnected = true;
    });
    while (!m_IsClosed && !m_IsDisconnected) co_await engine::NextFrame{};
    // Removed before Relogin, so drops during the relogin no longer reach this watch.
    Detach();
    engine::Debug::Log("等待自动重登结束");
    // Close wins when both flags are set in the same frame: no relogin follows.
    if (!m_IsClosed) {
        if (LoginManager* login = LoginManager::Instance()) login->Relogin();
    }
}

engine::Task ProcessDataRetrans::Start() {
    Net::Instance().RetransCmd();
    Success = true;
    co_await engine::NextFrame{};
}

}  // namespace qv
