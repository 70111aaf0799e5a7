#include "foundation/Timer.h"

namespace qv {

Timer::Timer(float triggerTime, float holdTime, float stepTime) { Restart(triggerTime, holdTime, stepTime); }

void Timer::Restart(float triggerTime, float holdTime, float stepTime) {
    IsRunning = true;
    TriggerPassTime = 0;
    TriggerTime = triggerTime;
    HoldTime = holdTime;
    HoldPassTime = 0;
    StepTime = stepTime;
    // Equal to the step, so that the first step falls due on the first ticking update.
    StepPassTime = stepTime;
    IsInited = false;
    IsEnded = false;
}

void Timer::ResetTriggerTime(float triggerTime) {
    TriggerPassTime = 0;
    TriggerTime = triggerTime;
}

void Timer::ResetHoldTime(float holdTime) {
    HoldTime = holdTime;
    HoldPassTime = 0;
}

void Timer::Do(float tick) {
    if (!IsInited) {
        IsInited = true;
        OnTimerInit();
        EventInit();
    }
    OnTimerUpdate(tick);
    EventUpdate();
    EventUpdatePara(ParaObject);
    if (!IsEnded && !IsRunning) {
        IsEnded = true;
        OnTimerEnd();
        EventEnd();
    }
}

void Timer::Update(float dt) {
    if (!IsRunning) return;
    // Every test reads the counters as they stood before this update's time is added. The trigger
    // test alone is made in double precision.
    if (static_cast<double>(TriggerPassTime) + 0.00001 >= static_cast<double>(TriggerTime)) {
        if (HoldTime + 0.0001f >= 0.0f) {
            if (HoldPassTime + 0.0001f >= HoldTime) {
                IsRunning = false;
                StepPassTime -= HoldPassTime - HoldTime;
            }
            HoldPassTime += dt;
        }
        if (StepTime > 0.0001f) {
            // The step is read again after each tick (a tick may restart the timer); leaving step
            // mode inside the loop ends it instead of spinning for ever.
            while (StepTime > 0.0001f && StepPassTime + 0.0001f >= StepTime) {
                StepPassTime -= StepTime;
                Do(StepTime);
            }
            StepPassTime += dt;
        } else {
            Do(dt);
        }
    }
    TriggerPassTime += dt;
}

}  // namespace qv
