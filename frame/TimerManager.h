// The interval-timer manager (registered as "TimeManager"): once per interval (1 s from its
// start) it calls TimerUpdate on every registered timer that is neither stopped nor marked for
// removal, counts its calls, then drops the marked ones. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "frame/Base.h"

namespace qv {

class ITimerBehaviour {
public:
    virtual ~ITimerBehaviour() = default;
    virtual void TimerUpdate() = 0;
};

struct TimerInfo {
    // REQUIRES: target implements ITimerBehaviour (checked when its turn comes).
    TimerInfo(std::string className, engine::Object* target) : target(target), className(std::move(className)) {}
    int64_t tick = 0;
    bool stop = false;
    bool delete_ = false;  // marked for removal at the end of the pass
    engine::Ref<engine::Object> target;
    std::string className;
};

class TimerManager : public Manager {
public:
    std::string TypeName() const override { return "TimerManager"; }

    float Interval() const { return interval_; }
    void SetInterval(float seconds) { interval_ = seconds; }

    // Calls RunTimers at once and then every `interval` seconds of game time.
    void StartTimer(float interval);
    void StopTimer();
    // Appends unless listed already; a null timer is ignored.
    void AddTimerEvent(const std::shared_ptr<TimerInfo>& timer);
    void RemoveTimerEvent(const std::shared_ptr<TimerInfo>& timer);
    void StopTimerEvent(const std::shared_ptr<TimerInfo>& timer);
    // Clears the removal mark (not the stop mark).
    void ResumeTimerEvent(const std::shared_ptr<TimerInfo>& timer);

    // One pass. Throws std::runtime_error when a due timer's target is gone or has no
    // TimerUpdate; the repeated calls log it and go on.
    void RunTimers();

    const std::vector<std::shared_ptr<TimerInfo>>& timers() const { return timers_; }

protected:
    void Start() override;

private:
    bool Has(const std::shared_ptr<TimerInfo>& timer) const;

    float interval_ = 0;
    std::vector<std::shared_ptr<TimerInfo>> timers_;
    engine::Coroutine repeating_;
};

}  // namespace qv
