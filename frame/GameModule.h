// Base of the game modules that the game manager owns and ticks: once at start, per frame,
// per late frame, per fixed step of the unscaled and of the scaled clock (with the 64-bit step
// counter after its increase), and at quit. Every hook does nothing here. Scripts hold modules
// by reference; a released module reads nil-like to them. Main thread only.
#pragma once

#include <cstdint>

#include "engine/lua/LuaObjects.h"

namespace qv {

class GameModule : public engine::lua::Referenced {
public:
    virtual ~GameModule() = default;
    virtual void OnStart() {}
    virtual void OnLateUpdate() {}
    virtual void Close() {}
    virtual void OnUpdate() {}
    virtual void OnUnscaledFixedUpdate(uint64_t /*step*/) {}
    virtual void OnScaledFixedUpdate(uint64_t /*step*/) {}
};

}  // namespace qv
