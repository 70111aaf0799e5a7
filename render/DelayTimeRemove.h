// Runs callbacks once after a delay, on the component's own timer manager ticked each frame
// (scaled time) while its object is active; one pending callback may be kept per id, a newer
// request replacing the older. Pending callbacks are dropped with the component. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "foundation/TimerMgr.h"

namespace qv {

class DelayTimeRemove : public engine::Component {
public:
    std::string TypeName() const override { return "DelayTimeRemove"; }

    // The callback of the most recent request (the timers keep their own).
    std::function<void()> Func;

    void SetDelayCallBack(float delay, std::function<void()> callback);
    // Replaces the id's pending callback, if any, with this one.
    void SetDelayCallBackById(float delay, std::function<void()> callback, int id);

    size_t pendingCount() const { return m_timerMgr.TimerList.size(); }

protected:
    void Update() override;

private:
    TimerMgr m_timerMgr;
    std::map<int, TimerMgr::TimerPtr> m_timersById;
};

}  // namespace qv
