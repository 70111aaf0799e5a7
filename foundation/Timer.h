// A timer that waits a trigger delay, then ticks for a hold duration (or without end, hold < 0),
// once per update or in fixed steps (step > 0), reporting its start, ticks and end through virtual
// hooks and multicast events. Ticked by its owner (usually through a TimerMgr). Main thread only.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qv {

// A multicast callback list: handlers run in the order they were added. Invoking runs the handlers
// present when the call began, so a handler may add others without disturbing the call.
template <class... Args>
class TimerEvent {
public:
    using Handler = std::function<void(Args...)>;

    TimerEvent& operator+=(Handler handler) {
        if (!handler) return *this;
        auto next = std::make_shared<std::vector<Handler>>(handlers_ ? *handlers_ : std::vector<Handler>{});
        next->push_back(std::move(handler));
        handlers_ = std::move(next);
        return *this;
    }
    void Clear() { handlers_.reset(); }
    explicit operator bool() const { return handlers_ && !handlers_->empty(); }

    template <class... CallArgs>
    void operator()(CallArgs&&... args) const {
        auto snapshot = handlers_;  // no allocation: shares the current list
        if (!snapshot) return;
        for (const auto& h : *snapshot) h(args...);
    }

private:
    std::shared_ptr<const std::vector<Handler>> handlers_;
};

class Timer {
public:
    using EventHandler = std::function<void()>;
    using EventHandlerPara = std::function<void(const std::any&)>;

    Timer(float triggerTime, float holdTime, float stepTime);
    Timer(float triggerTime, float holdTime) : Timer(triggerTime, holdTime, -1.0f) {}
    virtual ~Timer() = default;

    // Back to waiting with fresh init and end notifications; events and ParaObject stay.
    void Restart(float triggerTime, float holdTime, float stepTime);
    void ResetTriggerTime(float triggerTime);
    void ResetHoldTime(float holdTime);
    float GetTriggerTime() const { return TriggerTime; }
    // Negative once the trigger is past.
    float GetTriggerReleaseTime() const { return TriggerTime - TriggerPassTime; }
    float GetHoldReleaseTime() const { return HoldTime - HoldPassTime; }
    bool IsFinish() const { return !IsRunning; }

    virtual void OnTimerEnd() {}
    virtual void Stop() { IsRunning = false; }
    virtual void OnTimerUpdate(float /*tick*/) {}
    virtual void OnTimerInit() {}

    // One tick: init notifications before the first, then the update hook and events, then the end
    // notifications once the timer has stopped.
    void Do(float tick);
    // Advances the timer by one frame of dt seconds.
    void Update(float dt);

    bool IsRunning = true;
    float TriggerPassTime = 0;
    float TriggerTime = 0;
    float HoldTime = 0;
    float HoldPassTime = 0;
    float StepTime = -1;
    float StepPassTime = -1;
    bool IsInited = false;
    bool IsEnded = false;
    TimerEvent<> EventInit;
    TimerEvent<> EventEnd;
    TimerEvent<> EventUpdate;
    TimerEvent<const std::any&> EventUpdatePara;
    std::any ParaObject;
};

}  // namespace qv
