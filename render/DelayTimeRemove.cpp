#include "render/DelayTimeRemove.h"

#include "engine/core/Time.h"

namespace qv {

void DelayTimeRemove::SetDelayCallBack(float delay, std::function<void()> callback) {
    Func = callback;
    // The timer keeps its own copy: a later request changing Func leaves this one as it was.
    m_timerMgr.Wait(delay, [callback = std::move(callback)] {
        if (callback) callback();
    });
}

void DelayTimeRemove::SetDelayCallBackById(float delay, std::function<void()> callback, int id) {
    if (auto it = m_timersById.find(id); it != m_timersById.end() && it->second) m_timerMgr.Clear(it->second);
    Func = callback;
    m_timersById[id] = m_timerMgr.Wait(delay, [callback = std::move(callback)] {
        if (callback) callback();
    });
}

void DelayTimeRemove::Update() { m_timerMgr.OnUpdate(engine::Time::deltaTime); }

}  // namespace qv
