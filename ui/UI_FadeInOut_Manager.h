// The fade service: FadeIn darkens the whole screen over a duration, FadeOut lightens it, each
// calling back (script function, then native action) once the duration has passed on the
// scaled game clock. The fade panel loads from the bundles when the instance is created; a
// request made before it arrives waits, one per kind with its own callbacks, and on arrival the
// waiting fades run in request order, the second starting when the first has called back. A
// panel destroyed by other means is loaded again. A panel that cannot be loaded is logged once;
// the waiting fades and every later one of this instance call back at once, drawing nothing. One instance per runtime
// session. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "ui/UI_FadeInOut_Update.h"

namespace qv {

class UI_FadeInOut_Manager {
public:
    using Action = std::function<void()>;

    // Created (and its panel requested) on first use.
    static UI_FadeInOut_Manager& GetInst();
    static bool IsExist();

    // "UI_Review_FadeInOut_Panel_" + the review suffix in review mode, else "UI_FadeInOut_Panel".
    const std::string& PanelName();

    void FadeIn(float _kDuration, const engine::lua::LuaFunction& _kluaFunc, Action _kAction);
    void FadeOut(float _kDuration, const engine::lua::LuaFunction& _kluaFunc, Action _kAction);
    // Releases the waiting callbacks, closes the panel and drops the instance.
    void CloseUI();

    UI_FadeInOut_Update* View() const { return view_.get(); }

private:
    struct Pending {
        float duration = -1;  // negative: none waiting
        engine::lua::LuaFunction luaFunc;
        Action action;
        int order = 0;
    };
    enum class Kind { In, Out };

    void LoadPanel();
    void OnPanelLoaded(engine::GameObject* panel);
    void OnPanelFailed();
    static void Complete(Pending pending);
    void Request(Kind kind, float duration, const engine::lua::LuaFunction& luaFunc, Action action);
    void Run(Kind kind, float duration, const engine::lua::LuaFunction& luaFunc, Action action);

    std::string panelName_;
    engine::Ref<UI_FadeInOut_Update> view_;
    bool loading_ = false;
    bool failed_ = false;  // the panel could not be loaded
    Pending pendingIn_;
    Pending pendingOut_;
    int requests_ = 0;
};

}  // namespace qv
