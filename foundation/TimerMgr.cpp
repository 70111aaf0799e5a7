/*
 * Keeps a vector of shared timers and walks it by index with a local reference to the current one,
 * so that callbacks may add or drop timers in mid-walk. The Wait overloads end in two that build a
 * Timer, hook the callback to its tick event and list it. OnUpdate drives the timers and erases a
 * stopped one on a later visit.
 */
#include "foundation/TimerMgr.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace qv {

void TimerMgr::AddTimer(TimerPtr timer) {
    if (timer) TimerList.push_back(std::move(timer));
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, float hold, float step, Timer::EventHandler callback) {
    auto timer = std::make_shared<Timer>(trigger, hold, step);
    timer->EventUpdate += std::move(callback);
    AddTimer(timer);
    return timer;
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, Timer::EventHandler callback) {
    // A hold of 0 gives a single call: the first update past the trigger clears IsRunning and
    // still ticks once. With trigger 1 and dt 0.5 that is the third update, since the counter is
    // tested before dt is added.
    return Wait(trigger, 0.0f, -1.0f, std::move(callback));
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, float hold, Timer::EventHandler callback) {
    return Wait(trigger, hold, -1.0f, std::move(callback));
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, float hold, float step, std::any obj,
                                  Timer::EventHandlerPara callback) {
    auto timer = std::make_shared<Timer>(trigger, hold, step);
    timer->ParaObject = std::move(obj);
    timer->EventUpdatePara += std::move(callback);
    AddTimer(timer);
    return timer;
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, float hold, std::any obj, Timer::EventHandlerPara callback) {
    return Wait(trigger, hold, -1.0f, std::move(obj), std::move(callback));
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, std::any obj, Timer::EventHandlerPara callback) {
    return Wait(trigger, 0.0f, -1.0f, std::move(obj), std::move(callback));
}

void TimerMgr::Clear() { TimerList.clear(); }

void TimerMgr::Clear(const TimerPtr& timer) {
    auto it = std::find(TimerList.begin(), TimerList.end(), timer);
    if (it != TimerList.end()) TimerList.erase(it);
}

void TimerMgr::Clear(float remaining) {
    for (size_t i = TimerList.size(); i-- > 0;) {
        if (i >= TimerList.size()) continue;  // a Stop override cleared entries behind us
        TimerPtr timer = TimerList[i];
        // A trigger of 5 with 2 passed leaves 3, so Clear(3) removes the timer and Clear(4) keeps
        // it. Timers past their trigger are negative here, so Clear(0) spares them.
        if (timer && timer->TriggerTime - timer->TriggerPassTime >= remaining) {
            timer->Stop();
            // Stop is virtual and may have changed the list, so the index is checked again before
            // it is used to erase.
            if (i < TimerList.size() && TimerList[i] == timer) {
                TimerList.erase(TimerList.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (auto it = std::find(TimerList.begin(), TimerList.end(), timer); it != TimerList.end()) {
                TimerList.erase(it);
            }
        }
    }
}

void TimerMgr::Foreach(const ForeachFunc& func) {
    if (!func) return;
    for (size_t i = 0; i < TimerList.size(); ++i) {
        TimerPtr timer = TimerList[i];  // the callback may drop the list's reference
        if (timer) func(*timer);
    }
}

void TimerMgr::ForceExecuteNow() {
    // Do bypasses Update, so no counter moves and a waiting timer still fires later at its own
    // time.
    static const ForeachFunc kExecute = [](Timer& timer) { timer.Do(9999.0f); };
    Foreach(kExecute);
}

void TimerMgr::OnUpdate(float dt) {
    size_t i = 0;
    while (i < TimerList.size()) {
        TimerPtr timer = TimerList[i];  // kept alive while its callbacks change the list
        if (!timer) {
            engine::Debug::LogError("Update kTimer == null");
            ++i;
        } else if (timer->IsRunning) {
            timer->Update(dt);
            ++i;
        } else {
            // The index stays put because the next timer has just moved into this slot.
            TimerList.erase(TimerList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace qv
