/*
 * Drives all timers from one coroutine: Start launches Repeat, which calls RunTimers, logs a
 * failure and waits. The add, remove, stop and resume calls only change the list or a timer's
 * flags; RunTimers acts on them when a pass reaches the timer.
 */
#include "frame/TimerManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/Debug.h"

namespace qv {
namespace {

engine::Task Repeat(TimerManager* manager, float interval) {
    for (;;) {
        try {
            manager->RunTimers();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
        // Reached after a logged failure too, so a failing pass is tried again only after the
        // interval. The interval is a copy, so a running task keeps the rate it started with.
        co_await engine::WaitForSeconds{interval};
    }
}

}  // namespace

void TimerManager::Start() { StartTimer(1.0f); }

void TimerManager::StartTimer(float interval) {
    // Ends the earlier task first, otherwise two would run the same timers side by side.
    StopTimer();
    interval_ = interval;
    // The task stops with this component, so the pointer stays valid while it runs.
    repeating_ = StartCoroutine(Repeat(this, interval));
}

void TimerManager::StopTimer() {
    if (repeating_) StopCoroutine(repeating_);
    repeating_ = engine::Coroutine{};
}

bool TimerManager::Has(const std::shared_ptr<TimerInfo>& timer) const {
    return timer && std::find(timers_.begin(), timers_.end(), timer) != timers_.end();
}

void TimerManager::AddTimerEvent(const std::shared_ptr<TimerInfo>& timer) {
    if (timer && !Has(timer)) timers_.push_back(timer);
}

void TimerManager::RemoveTimerEvent(const std::shared_ptr<TimerInfo>& timer) {
    if (Has(timer)) timer->delete_ = true;
}

void TimerManager::StopTimerEvent(const std::shared_ptr<TimerInfo>& timer) {
    if (Has(timer)) timer->stop = true;
}

void TimerManager::ResumeTimerEvent(const std::shared_ptr<TimerInfo>& timer) {
    if (Has(timer)) timer->delete_ = false;
}

void TimerManager::RunTimers() {
    // By index over a copy: a timer may add or remove timers from its update.
    std::vector<std::shared_ptr<TimerInfo>> pass = timers_;
    std::exception_ptr failure;
    for (const auto& timer : pass) {
        // The flags are read when the timer's turn comes, so a timer stopped or removed by an
        // earlier one in this pass is already skipped.
        if (timer->delete_ || timer->stop) continue;
        auto* behaviour = dynamic_cast<ITimerBehaviour*>(timer->target.get());
        if (!behaviour) {
            if (!failure) {
                // Only the first missing target is kept, and it is thrown after the loop, so the
                // remaining timers still run and the marked ones are still erased.
                failure = std::make_exception_ptr(
                    std::runtime_error("[TimerManager] timer " + timer->className + " has no live TimerUpdate target"));
            }
            continue;
        }
        behaviour->TimerUpdate();
        ++timer->tick;
    }
    std::erase_if(timers_, [](const std::shared_ptr<TimerInfo>& t) { return t->delete_; });
    if (failure) std::rethrow_exception(failure);
}

}  // namespace qv
