// The scene doll base and the character controller for scripts: ReleaseAll and the three timer
// operations (script functions without arguments; the repeating timer is opaque to scripts),
// and the bubbles and quick chats with their offset (the bubble class is its own unit).
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "scenes/controllers/SceneCharCtrl.h"
#include "widgets/BubbleInfo.h"

namespace qv {

void BindSceneDollBase(lua_State* L) {
    using B = SceneDollBase;
    engine::lua::Class<B>(L, "SceneDollBase")
        .Base<engine::Component>()
        .Method("ReleaseAll", &B::ReleaseAll)
        .Method("SetDelayTimeCallback", [](B& b, float delay, std::function<void()> f) {
            b.SetDelayTimeCallback(delay, std::move(f));
        })
        .Method("SetCDTimeCallback", [](B& b, float interval, std::function<void()> f) {
            b.SetCDTimeCallback(interval, std::move(f));
        })
        .Method("SetCDTimeCallbackWithDelay", [](B& b, float delay, float interval, std::function<void()> f) {
            b.SetCDTimeCallbackWithDelay(delay, interval, std::move(f));
        });
    using C = SceneCharCtrl;
    engine::lua::Class<C>(L, "SceneCharCtrl")
        .Base<SceneDollBase>()
        .Method("GetBubbleInfo", &C::GetBubbleInfo)
        .Method("RemoveBubbleInfo", &C::RemoveBubbleInfo)
        .Method("ShowPlayerQuickChat", &C::ShowPlayerQuickChat)
        .Method("Clear", &C::Clear)
        .Field("BubbleUIOffset", &C::BubbleUIOffset);
}

}  // namespace qv
