/*
 * Counts logic frames from fixed clock steps and passes due points, smallest first, to one shared
 * callback.
 */
#include "frame/ScriptTimer.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"

namespace qv {
namespace {

ScriptTimer::OnTimeCallback& Callback() {
    // Allocated once and not freed; a runtime reset empties the function but keeps its storage.
    static auto* callback = [] {
        engine::Runtime::AddResetHandler([] { Callback() = nullptr; });
        return new ScriptTimer::OnTimeCallback();
    }();
    return *callback;
}

}  // namespace

uint64_t ScriptTimer::Register(uint64_t point) {
    timePoints.insert(point);
    return point;
}

uint64_t ScriptTimer::RegisterAfter(int32_t count) {
    // The sum is formed in 64 bits, so a large count cannot overflow. At frame 10, a count of -4
    // gives 6, which is raised to 10.
    int64_t target = std::max<int64_t>(int64_t{logicFrame} + count, logicFrame);
    return Register(static_cast<uint64_t>(std::max<int64_t>(target, 0)));
}

void ScriptTimer::RegisterOnTimeCallback(OnTimeCallback callback) { Callback() = std::move(callback); }

void ScriptTimer::OnUpdate(uint64_t now) {
    for (;;) {
        if (!Callback()) return;
        auto due = std::find_if(timePoints.begin(), timePoints.end(), [now](uint64_t p) { return p <= now; });
        if (due == timePoints.end()) return;
        uint64_t point = *due;
        // Copy: the callback may replace itself.
        OnTimeCallback callback = Callback();
        callback(static_cast<double>(point), isScalable);
        timePoints.erase(point);
    }
}

void ScriptTimer::Reset() { timePoints.clear(); }

void ScriptTimer::Advance(uint64_t step) {
    // With steps 1, 2, 3 the third makes logic frame 1. One call adds at most one frame, even when
    // step has jumped further.
    if (step - lastStep < INTERVAL) return;
    lastStep += INTERVAL;
    ++logicFrame;
    OnUpdate(static_cast<uint64_t>(static_cast<int64_t>(logicFrame)));
}

}  // namespace qv
