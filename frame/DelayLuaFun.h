// The process-wide click throttle and the pooled wrapper through which bound controls run their
// script functions. The throttle is one shared stamp of scaled game time: a delayed click is
// held back while less than `Interval` has passed since the last stamp; every click that goes
// through stamps it, delayed or not. Toggles keep their own stamp per wrapper and need more than
// `Interval` since their last call. All times and differences are 32-bit floats, so the edges
// fall where single precision puts them. Wrappers come from one free stack that grows as needed;
// the runtime reset empties the pool and the stamp. Main thread only.
#pragma once

#include <span>

#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaValue.h"

namespace qv {

class DelayLuaFun {
public:
    // Seconds between two delayed clicks (the float nearest 0.2).
    static constexpr float Interval = 0.2f;

    // The most recently released wrapper, or a new one.
    static DelayLuaFun* Get();
    // Disposes the function, sets EnableDelay again and returns the wrapper to the pool; the
    // toggle stamp stays. A wrapper that is already free is refused with "Internal error.
    // Trying to destroy object that is already released to pool." and stays free once.
    void Release();

    static void SetNow();
    static bool IsInCountDown();
    static void ClearTime();
    // The shared stamp, in seconds of game time.
    static float LastInvokeTime();

    bool CanInvoke() const;
    // When allowed: calls Func with the arguments, then stamps the shared throttle. False when
    // held back or when the function raised (logged with its traceback; nothing is stamped).
    bool Invoke(std::span<const engine::lua::LuaValue> args);
    bool CanInvokeToggle() const;
    // When allowed: calls Func, then sets LastToggleTime. True when the call went through.
    bool InvokeToggle(std::span<const engine::lua::LuaValue> args);

    bool IsFree() const { return free_; }

    engine::lua::LuaFunction Func;
    bool EnableDelay = true;
    float LastToggleTime = 0;

private:
    bool free_ = false;
};

}  // namespace qv
