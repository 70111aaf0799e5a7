// The relogin pieces: the watch that calls LoginManager.Relogin once when the game-server link
// drops after a login (ProcessAutoReloginWait), and the resending of every request the server
// had not acknowledged once the token was verified again (ProcessDataRetrans). Main thread only.
#pragma once

#include <memory>

#include "engine/core/Task.h"

namespace qv {

class ProcessAutoReloginWait : public std::enable_shared_from_this<ProcessAutoReloginWait> {
public:
    ~ProcessAutoReloginWait();
    engine::Task Start();
    void Close() { m_IsClosed = true; }
    bool closed() const { return m_IsClosed; }

private:
    void Detach();
    bool m_IsClosed = false;
    bool m_IsDisconnected = false;
    int disconnectId_ = 0;
};

class ProcessDataRetrans {
public:
    engine::Task Start();
    bool Success = false;
};

}  // namespace qv
