/*
 * Runs one entry as a small state machine that outside calls drive and a coroutine polls once a
 * frame. Start passes through the connecting wait and then the queue loop; each ends when m_State
 * leaves the value it stands for, and roles are requested only if the state is then READY. Wait,
 * Queue or Ready must come before Start, because a start in NONE ends at once. CANCEL is final: no
 * later notice leaves it.
 */
#include "login/ProcessGameEnter.h"

#include <vector>

#include "engine/core/Debug.h"
#include "foundation/LanguageService.h"
#include "login/LoginManager.h"
#include "login/LoginQueueManager.h"
#include "login/RoleController.h"
#include "net/Net.h"
#include "net/NetUtil.h"
#include "net/proto/Packet.pb.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace qv {
namespace {

constexpr int32_t kQueueText = 39;

std::string QueueText(int32_t waitNum) {
    const std::vector<FormatArg> args = {FormatArg(std::to_string(waitNum))};
    return LanguageService::Instance().GetFromFileWithParam(TextType::HINT, kQueueText, args);
}

}  // namespace

void ProcessGameEnter::Wait() {
    if (m_State == EnterState::NONE) m_State = EnterState::WAIT;
}

// A repeated notice while queued changes only the number, which QueueTask shows at its next text
// refresh. After READY or CANCEL the state stays, so a late queue notice cannot bring the panel
// back.
void ProcessGameEnter::Queue(int32_t waitnum) {
    ++m_Notices;
    m_WaitNum = waitnum;
    if (m_State == EnterState::NONE || m_State == EnterState::WAIT) m_State = EnterState::QUEUE;
}

void ProcessGameEnter::Ready() {
    ++m_Notices;
    if (m_State != EnterState::CANCEL) m_State = EnterState::READY;
}

engine::Task ProcessGameEnter::Start() {
    // Holds the object for as long as the coroutine is suspended, even if the owner drops its
    // pointer meanwhile.
    auto keep = shared_from_this();
    if (m_State == EnterState::WAIT) {
        engine::Task wait = WaitTask();
        co_await wait;
    }
    // Tested afresh after the wait, not as an else branch: WAIT can turn into QUEUE, or go
    // straight to READY and skip the panel.
    if (m_State == EnterState::QUEUE) {
        engine::Task queue = QueueTask();
        co_await queue;
    }
    if (m_State == EnterState::READY) RoleController::Instance()->ListRole();
}

engine::Task ProcessGameEnter::WaitTask() {
    auto keep = shared_from_this();
    engine::Debug::Log("游戏等待开始");
    using Float = UI_Waiting_Panel_Manager::FloatType;
    UI_Waiting_Panel_Manager::GetInstance().ShowUI(Float::NETCONNECTING);
    while (m_State == EnterState::WAIT) co_await engine::NextFrame{};
    // The overlay may have been closed outright by a return to the launcher meanwhile.
    if (UI_Waiting_Panel_Manager::IsExist()) UI_Waiting_Panel_Manager::GetInstance().HideUI(Float::NETCONNECTING);
    engine::Debug::Log("游戏等待结束");
}

engine::Task ProcessGameEnter::QueueTask() {
    auto keep = shared_from_this();
    engine::Debug::Log("游戏排队开始");
    // The panel's callback holds only a weak pointer, so a panel that outlives this step neither
    // keeps it alive nor calls into a dead object.
    std::weak_ptr<ProcessGameEnter> weak = keep;
    LoginQueueManager::Instance().ShowLoginQueueUI(QueueText(m_WaitNum), [weak](engine::GameObject* panel) {
        if (auto self = weak.lock()) self->OnQueueCancel(panel);
    });
    m_LastQueueReqTick = m_LastQueueTextTick = NetUtil::MonotonicMs();
    while (true) {
        if (m_State != EnterState::QUEUE) {
            LoginQueueManager::Instance().CloseNoticeUI();
            engine::Debug::Log("游戏排队结束");
            co_return;
        }
        // Both timers share one reading and compare strictly. Started at 5000, the text is
        // refreshed on the first frame from 6001 and the request goes out from 7001; each then
        // counts from the frame it fired on, so a long stall causes one send, not a burst.
        const uint64_t now = NetUtil::MonotonicMs();
        if (now > m_LastQueueTextTick + QUEUE_TEXT_INTERVAL_MS) {
            LoginQueueManager::Instance().UpdateContent(QueueText(m_WaitNum));
            m_LastQueueTextTick = now;
        }
        if (now > m_LastQueueReqTick + QUEUE_REQ_INTERVAL_MS) {
            SendQueueInfoReq();
            m_LastQueueReqTick = now;
        }
        co_await engine::NextFrame{};
    }
}

void ProcessGameEnter::SendQueueInfoReq() { Net::Instance().Send(Packet::QUEUEINFO_REQ, Packet::QueueInfoReq(), true); }

void ProcessGameEnter::OnQueueCancel(engine::GameObject*) {
    // Set before UnLogin, so the queue loop closes the panel on its next frame and Start does not
    // go on to the role list.
    m_State = EnterState::CANCEL;
    if (LoginManager* login = LoginManager::Instance()) login->UnLogin();
}

}  // namespace qv
