// DramaWordPlay for scripts: play a line at a speed, show it whole, the speed, the finish delay
// and the finish callback.
#include "bindings/Bindings.h"
#include "cinematics/DramaWordPlay.h"
#include "engine/lua/LuaClass.h"

namespace qv {

void BindDramaWordPlay(lua_State* L) {
    engine::lua::Class<DramaWordPlay>(L, "DramaWordPlay")
        .Base<engine::Component>()
        .Method("PlayDrama", [](DramaWordPlay& d, const std::string& text, int32_t speed) { d.PlayDrama(text, speed); })
        .Method("ShowAllText", [](DramaWordPlay& d) { d.ShowAllText(); })
        .Field("speed", &DramaWordPlay::speed)
        .Field("CallFinishedTime", &DramaWordPlay::CallFinishedTime)
        .Property(
            "onPlayFinishedLua", [](const DramaWordPlay& d) { return d.onPlayFinishedLua; },
            [](DramaWordPlay& d, engine::lua::LuaFunction f) { d.onPlayFinishedLua = std::move(f); });
}

}  // namespace qv
