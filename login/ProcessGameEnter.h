// The game-entry step of one login: waits behind the connecting overlay for the game server's
// ready notice, or shows the queue panel with the wait number while the server queues the
// login (asking for queue news every 2000 ms, refreshing the text every 1000 ms, on the
// engine's monotonic clock), then asks for the role list. The login manager makes it, feeds it
// from the message handlers and closes it on logout. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Task.h"

namespace engine {
class GameObject;
}

namespace qv {

class ProcessGameEnter : public std::enable_shared_from_this<ProcessGameEnter> {
public:
    enum class EnterState { NONE = 0, WAIT = 1, QUEUE = 2, READY = 3, CANCEL = 4 };
    static constexpr uint64_t QUEUE_REQ_INTERVAL_MS = 2000;
    static constexpr uint64_t QUEUE_TEXT_INTERVAL_MS = 1000;

    void Wait();
    void Queue(int32_t waitnum);
    void Ready();
    void Close() { m_State = EnterState::CANCEL; }
    engine::Task Start();

    EnterState state() const { return m_State; }
    int32_t waitNum() const { return m_WaitNum; }
    // How many queue and ready notices the server sent this step: each is news that the link
    // is answering, even when the wait number stays.
    uint64_t notices() const { return m_Notices; }

private:
    engine::Task WaitTask();
    engine::Task QueueTask();
    void SendQueueInfoReq();
    void OnQueueCancel(engine::GameObject* panel);

    uint64_t m_LastQueueReqTick = 0;
    uint64_t m_LastQueueTextTick = 0;
    int32_t m_WaitNum = 0;
    EnterState m_State = EnterState::NONE;
    uint64_t m_Notices = 0;
};

}  // namespace qv
