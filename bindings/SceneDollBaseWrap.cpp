// The scene doll base and the character controller for scripts: ReleaseAll and the three timer
// operations (script functions without arguments; the repeating timer comes back opaque),
// and the bubbles and quick chats with their offset (the bubble class is its own unit).
#include <memory>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "foundation/Timer.h"
#include "scenes/controllers/SceneCharCtrl.h"
#include "widgets/BubbleInfo.h"

namespace qv {
namespace {

// What scripts get back for a repeating timer: a value they may keep and compare with nil, with
// nothing to call; it does not keep the timer alive.
struct ScriptTimer {
    std::weak_ptr<Timer> timer;
};

}  // namespace

void BindSceneDollBase(lua_State* L) {
    engine::lua::Class<ScriptTimer>(L, "Timer");
    using B = SceneDollBase;
    engine::lua::Class<B>(L, "SceneDollBase")
        .Base<engine::Component>()
        .Method("ReleaseAll", &B::ReleaseAll)
        .Method("SetDelayTimeCallback", [](B& b, float delay, std::function<void()> f) {
            b.SetDelayTimeCallback(delay, std::move(f));
        })
        .Method("SetCDTimeCallback", [](B& b, float interval, std::function<void()> f) {
            return ScriptTimer{b.SetCDTimeCallback(interval, std::move(f))};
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
