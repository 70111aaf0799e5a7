// A list of timers that its owner ticks once per frame with OnUpdate; there is no global timer
// manager. Stopped timers are dropped on the pass after they stop. Callbacks may add or clear
// timers during a pass. Main thread only (the owner's per-frame callback).
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/Timer.h"

namespace qv {

class TimerMgr {
public:
    using ForeachFunc = std::function<void(Timer&)>;
    using TimerPtr = std::shared_ptr<Timer>;

    TimerMgr() = default;

    // Appends the timer (null is ignored; a timer added twice is ticked twice per pass).
    void AddTimer(TimerPtr timer);

    TimerPtr Wait(float trigger, float hold, float step, Timer::EventHandler callback);
    // Once, trigger seconds later.
    TimerPtr Wait(float trigger, Timer::EventHandler callback);
    // Every update from the trigger until the hold has passed.
    TimerPtr Wait(float trigger, float hold, Timer::EventHandler callback);
    TimerPtr Wait(float trigger, float hold, float step, std::any obj, Timer::EventHandlerPara callback);
    TimerPtr Wait(float trigger, float hold, std::any obj, Timer::EventHandlerPara callback);
    TimerPtr Wait(float trigger, std::any obj, Timer::EventHandlerPara callback);

    // Empties the list without stopping or notifying the timers.
    void Clear();
    // Removes the first entry that is this timer (not stopped).
    void Clear(const TimerPtr& timer);
    // Stops and removes every timer with at least `remaining` seconds left before its trigger.
    void Clear(float remaining);

    // Calls func on each non-null entry from index 0, re-reading the count before each step.
    void Foreach(const ForeachFunc& func);
    // One tick of 9999 s on every timer.
    void ForceExecuteNow();

    // One pass: ticks running timers, drops stopped ones, reports null entries
    // ("Update kTimer == null") and leaves them.
    void OnUpdate(float dt);

    std::vector<TimerPtr> TimerList;
};

}  // namespace qv
