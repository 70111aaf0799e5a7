// The script timer modules: a logic frame is three fixed steps of one of the game manager's
// clocks (NormalScriptTimer: unscaled, ScalableScriptTimer: scaled). Scripts register logic-
// frame points; each fires once, in the first logic frame at least as large, into the one
// script callback both timers share. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "frame/GameModule.h"

namespace qv {

class ScriptTimer : public GameModule {
public:
    // (point, isScalable); shared by both timers, the last registration wins.
    using OnTimeCallback = std::function<void(double, bool)>;

    static constexpr uint64_t INTERVAL = 3;

    explicit ScriptTimer(bool scalable) : isScalable(scalable) {}

    // Adds a point (a pending point is held once); returns it.
    uint64_t Register(uint64_t point);
    // Registers the current logic frame plus `count`. A target below the current frame (a
    // negative count) is taken as the current frame, so it fires at the next logic frame
    // instead of wrapping to a point that never comes.
    uint64_t RegisterAfter(int32_t count);
    static void RegisterOnTimeCallback(OnTimeCallback callback);
    // Fires every pending point not greater than `now`, rescanning after each callback so that
    // a point the callback registers and that is already due fires too. While no callback is
    // registered the points stay pending.
    void OnUpdate(uint64_t now);
    using GameModule::OnUpdate;
    // Drops the pending points; the logic frame and the callback stay.
    void Reset();

    size_t PendingCount() const { return timePoints.size(); }

protected:
    // One fixed step of this timer's clock.
    void Advance(uint64_t step);
    int32_t logicFrame = 0;

private:
    std::set<uint64_t> timePoints;
    bool isScalable;
    uint64_t lastStep = 0;
};

class NormalScriptTimer : public ScriptTimer {
public:
    NormalScriptTimer() : ScriptTimer(false) {}
    void OnUnscaledFixedUpdate(uint64_t step) override { Advance(step); }
    int32_t GetLogicFrame() const { return logicFrame; }
};

class ScalableScriptTimer : public ScriptTimer {
public:
    ScalableScriptTimer() : ScriptTimer(true) {}
    void OnScaledFixedUpdate(uint64_t step) override { Advance(step); }
    int32_t GetBattleLogicFrame() const { return logicFrame; }
};

}  // namespace qv
