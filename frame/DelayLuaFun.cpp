#include "frame/DelayLuaFun.h"

#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"

namespace qv {
namespace {

struct Throttle {
    float lastInvokeTime = 0;
    // Every wrapper ever made (the pool never shrinks) and the free ones, most recent on top.
    std::vector<std::unique_ptr<DelayLuaFun>> all;
    std::vector<DelayLuaFun*> free;
    void reset() { *this = Throttle(); }
};

Throttle& State() { return engine::SessionSlot<Throttle>(); }

// The scaled game time at the start of the frame: every call within a frame sees one value.
float Now() { return engine::Time::time; }

// A call whose error was logged by the function handle counts as not made.
bool CallFunc(const engine::lua::LuaFunction& func, std::span<const engine::lua::LuaValue> args) {
    if (!func.IsAlive()) return true;
    return func.Call(args).has_value();
}

}  // namespace

DelayLuaFun* DelayLuaFun::Get() {
    Throttle& s = State();
    if (s.free.empty()) {
        s.all.push_back(std::make_unique<DelayLuaFun>());
        return s.all.back().get();
    }
    DelayLuaFun* wrapper = s.free.back();
    s.free.pop_back();
    wrapper->free_ = false;
    return wrapper;
}

void DelayLuaFun::Release() {
    if (free_) {
        engine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
        return;
    }
    Func.Dispose();
    Func = engine::lua::LuaFunction();
    EnableDelay = true;
    free_ = true;
    State().free.push_back(this);
}

void DelayLuaFun::SetNow() { State().lastInvokeTime = Now(); }

bool DelayLuaFun::IsInCountDown() {
    float elapsed = Now() - State().lastInvokeTime;
    return elapsed < Interval;
}

void DelayLuaFun::ClearTime() { State().lastInvokeTime = 0; }

float DelayLuaFun::LastInvokeTime() { return State().lastInvokeTime; }

bool DelayLuaFun::CanInvoke() const { return !EnableDelay || !IsInCountDown(); }

bool DelayLuaFun::Invoke(std::span<const engine::lua::LuaValue> args) {
    if (!CanInvoke()) return false;
    if (!CallFunc(Func, args)) return false;
    SetNow();
    return true;
}

bool DelayLuaFun::CanInvokeToggle() const {
    if (!EnableDelay) return true;
    float elapsed = Now() - LastToggleTime;
    return elapsed > Interval;
}

bool DelayLuaFun::InvokeToggle(std::span<const engine::lua::LuaValue> args) {
    if (!CanInvokeToggle()) return false;
    if (!CallFunc(Func, args)) return false;
    LastToggleTime = Now();
    return true;
}

}  // namespace qv
