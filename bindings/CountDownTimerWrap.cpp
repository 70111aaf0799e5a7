// CountDownTimer for scripts: start (the finish value defaults to 0), show, pause, the saved
// time, the self table and the two callbacks.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/CountDownTimer.h"

namespace qv {

// Registers the CountDownTimer component, which a script sets up by assigning its two callbacks
// and, if wanted, a self table, and then runs through StartTimer. The callbacks are script
// functions held by the component itself, and reading either property gives back the function
// stored there.
void BindCountDownTimer(lua_State* L) {
    // StartTimer is registered twice, and the number of arguments tells the two apart:
    // StartTimer(30) leaves the finish value to the C++ default, StartTimer(30, 7) passes 7. An
    // Args call describes the Method just before it, so the pair must stay together.
    engine::lua::Class<CountDownTimer>(L, "CountDownTimer")
        .Base<engine::Component>()
        .Method("StartTimer", [](CountDownTimer& c, int32_t time) { c.StartTimer(time); })
        .Args({"seconds"}, "counts down whole seconds; OnTimerFinished receives 0")
        .Method("StartTimer", [](CountDownTimer& c, int32_t time, int32_t value) { c.StartTimer(time, value); })
        .Args({"seconds", "value"}, "OnTimerFinished receives value")
        .Method("SetTime", [](CountDownTimer& c, int32_t time) { c.SetTime(time); })
        .Args({"seconds"})
        .Method("PauseTimer", [](CountDownTimer& c) { c.PauseTimer(); })
        .Method("GetSavedTime", [](const CountDownTimer& c) { return c.GetSavedTime(); })
        .Method("SetSelf", [](CountDownTimer& c, engine::lua::LuaTable self) { c.SetSelf(std::move(self)); })
        .Property(
            "OnTimerFinished", [](const CountDownTimer& c) { return c.OnTimerFinished; },
            [](CountDownTimer& c, engine::lua::LuaFunction f) { c.OnTimerFinished = std::move(f); })
        .Property(
            "OnTimerProgressUpdated", [](const CountDownTimer& c) { return c.OnTimerProgressUpdated; },
            [](CountDownTimer& c, engine::lua::LuaFunction f) { c.OnTimerProgressUpdated = std::move(f); });
}

}  // namespace qv
