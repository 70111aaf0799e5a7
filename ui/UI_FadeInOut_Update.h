// The view on the fade panel: tweens the colour of the full-screen black image from clear to
// opaque (FadeIn) or back (FadeOut), catching pointer events while it tweens, and calls the
// caller back once the duration has passed on the scaled game clock (its own timer list,
// advanced each frame). Main thread only.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/Image.h"
#include "foundation/TimerMgr.h"

namespace qv {

class UI_FadeInOut_Update : public engine::Component {
public:
    using Action = std::function<void()>;

    std::string TypeName() const override { return "UI_FadeInOut_Update"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    engine::Ref<engine::Image> m_Image_Black;

    void FadeIn(float duration, const engine::lua::LuaFunction& luaFunc, Action action);
    void FadeOut(float duration, const engine::lua::LuaFunction& luaFunc, Action action);
    // Drops pending callbacks and closes the panel (template released).
    void CloseUI();

protected:
    void Update() override;

private:
    void Fade(float duration, float fromAlpha, float toAlpha, const engine::lua::LuaFunction& luaFunc,
              Action action);

    TimerMgr timers_;
};

}  // namespace qv
