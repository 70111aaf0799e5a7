/*
 * Draws a fade as a colour tween on a black image, while a separate timer of the same duration
 * delivers the callbacks. Update advances the timers by the frame time, and CloseUI clears them
 * before it closes the panel, so a fade cut short does not call back.
 */
#include "ui/UI_FadeInOut_Update.h"

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenComponent.h"
#include "ui/PanelManager.h"

namespace qv {

void UI_FadeInOut_Update::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["m_Image_Black"] = w.WriteRef(m_Image_Black.get());
}

void UI_FadeInOut_Update::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    m_Image_Black = r.ReadRef<engine::Image>(in, "m_Image_Black");
}

void UI_FadeInOut_Update::FadeIn(float duration, const engine::lua::LuaFunction& luaFunc, Action action) {
    Fade(duration, 0, 1, luaFunc, std::move(action));
}

void UI_FadeInOut_Update::FadeOut(float duration, const engine::lua::LuaFunction& luaFunc, Action action) {
    Fade(duration, 1, 0, luaFunc, std::move(action));
}

void UI_FadeInOut_Update::Fade(float duration, float fromAlpha, float toAlpha,
                               const engine::lua::LuaFunction& luaFunc, Action action) {
    engine::Image* image = m_Image_Black.get();
    if (!image) return;
    auto* tween = engine::TweenColor::Begin(image->gameObject(), duration, engine::Color(0, 0, 0, toAlpha));
    if (tween) {
        tween->from = engine::Color(0, 0, 0, fromAlpha);
        tween->to = engine::Color(0, 0, 0, toAlpha);
        // Puts the starting colour on the image now, so its old alpha does not stay visible until
        // the tween's first step.
        tween->Sample(0, false);
        // The tween keeps a Ref and tests it at the end, because the image may be gone by then.
        engine::Ref<engine::Image> target(image);
        tween->onFinished.Add([target] {
            if (engine::Image* i = target.get()) i->raycastTarget = false;
        });
    }
    image->raycastTarget = true;
    // The timer needs its own copy, as the caller's reference need not last that long. Whether the
    // function is still alive is asked only when the time is up.
    engine::lua::LuaFunction f = luaFunc;
    timers_.Wait(duration, [f, action] {
        if (f.IsAlive()) f.Call();
        if (action) action();
    });
}

void UI_FadeInOut_Update::CloseUI() {
    timers_.Clear();
    PanelManager::ClosePanelUI(gameObject());
}

void UI_FadeInOut_Update::Update() { timers_.OnUpdate(engine::Time::deltaTime); }

}  // namespace qv
