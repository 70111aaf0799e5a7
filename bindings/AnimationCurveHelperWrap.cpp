// AnimationCurveHelper for scripts, with the curve it reads (AnimationCurve as a value: keys
// added by time and value, evaluated by time).
#include "actors/AnimationCurveHelper.h"
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"

namespace qv {

void BindAnimationCurveHelper(lua_State* L) {
    using engine::AnimationCurve;
    engine::lua::Class<AnimationCurve>(L, "AnimationCurve")
        .Constructor<>()
        .Method("AddKey", [](AnimationCurve& c, float time, float value) { return c.AddKey(time, value); })
        .Method("Evaluate", [](const AnimationCurve& c, float time) { return c.Evaluate(time); })
        .Property("length", [](const AnimationCurve& c) { return c.length(); });
    using H = AnimationCurveHelper;
    engine::lua::Class<H>(L, "AnimationCurveHelper")
        .Base<engine::Component>()
        .Method("SetAnimationCurveData", [](H& h, engine::GameObject* center) { h.SetAnimationCurveData(center); })
        .Method("OpenDebugMode", [](H& h, bool on) { h.OpenDebugMode(on); })
        .Property(
            "positionCurve", [](H& h) { return h.positionCurve; },
            [](H& h, const engine::AnimationCurve& curve) { h.positionCurve = curve; });
}

}  // namespace qv
