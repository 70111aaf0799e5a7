// The per-frame pump of a script state and the support for scripts that wait across frames.
// OpenLooper installs, in a state:
//   coroutine.start(f, ...)   runs f as a coroutine at once; it may wait:
//   coroutine.wait(seconds)   resumes once that much scaled time has passed
//   coroutine.step([frames])  resumes after that many frames (default 1)
//   coroutine.stop(co)        forgets a waiting coroutine
//   UpdateBeat, LateUpdateBeat   events: Add(fn [, self]), Remove(fn [, self]), called each frame
//   require "LuaProfiler"     call counts by function: start(self), stop(self), report(self)
// The LuaLooper component drives them from its Update and LateUpdate. A failing coroutine or
// handler is logged with its traceback and the others go on. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"

struct lua_State;

namespace engine::lua {

class LuaState;

void OpenLooper(lua_State* L);

class LuaLooper : public Component {
public:
    std::string TypeName() const override { return "LuaLooper"; }
    // The state to pump (not owned); null stops the pump.
    void SetState(LuaState* state) { state_ = state; }
    LuaState* state() const { return state_; }

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void Pump(const char* phase);
    LuaState* state_ = nullptr;
};

}  // namespace engine::lua
