// The interface effects for scripts: the effect player's play and the sorting controller's
// re-apply.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "render/EffectPlayer.h"
#include "render/SortingLayerController.h"

namespace qv {

void BindEffectPlayer(lua_State* L) {
    engine::lua::Class<EffectPlayer>(L, "EffectPlayer")
        .Base<engine::Component>()
        .Method("PlayEffect", [](EffectPlayer& p, float x, float y, float z, float playTime, float delayTime,
                                 float highlightTime) { p.PlayEffect(x, y, z, playTime, delayTime, highlightTime); });
    engine::lua::Class<SortingLayerController>(L, "SortingLayerController")
        .Base<engine::Component>()
        .Method("SetLayerSelf", [](SortingLayerController& s) { s.SetLayerSelf(); });
}

}  // namespace qv
