// The UI helpers scripts drive directly: the hollow mask, the bar follower and the tween
// additions, with the engine classes their signatures name (rectangle transforms, scrollbars).
#include <lua.hpp>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "ui/HollowOutMask.h"
#include "ui/HpBarFollow3DGameObject.h"
#include "ui/TweenAdditions.h"

namespace qv {

// Registers the UI helpers and tween components, after the two engine classes that their
// signatures use. The tweens share one pattern: a static Begin starts one on an object or
// scrollbar, with duration and delay as its last arguments, and the properties then let a script
// read or set its current state. Targets and cached components come back as engine objects.
void BindTweenAdditions(lua_State* L) {
    using engine::GameObject;
    using glm::vec3;
    // No members of its own are added: the entry gives rectangle transforms a script type of their
    // own, and the hierarchy and pose functions come from Transform.
    engine::lua::Class<engine::RectTransform>(L, "RectTransform").Base<engine::Transform>();
    // Only the size is exposed, and without a setter, so a script can read it here but not write
    // it.
    engine::lua::Class<engine::Scrollbar>(L, "Scrollbar")
        .Base<engine::Component>()
        .Property("size", [](engine::Scrollbar& s) { return s.size(); });

    // SetTarget takes a rectangle transform, which is why that class is registered above.
    // IsHollowEvent is a plain field and can be switched at any time.
    engine::lua::Class<HollowOutMask>(L, "HollowOutMask")
        .Base<engine::Component>()
        .Method("SetTarget", [](HollowOutMask& m, engine::RectTransform* t) { m.SetTarget(t); })
        .Field("IsHollowEvent", &HollowOutMask::IsHollowEvent)
        .Constant("Sqrt2", HollowOutMask::Sqrt2);

    engine::lua::Class<HpBarFollow3DGameObject>(L, "HpBarFollow3DGameObject")
        .Base<engine::Component>()
        .Method("SetTransformOffset", &HpBarFollow3DGameObject::SetTransformOffset);

    // The value property is bound with member functions for both directions, so writing it runs
    // SetValue.
    engine::lua::Class<TweenObjectTranslate>(L, "TweenObjectTranslate")
        .Base<engine::Component>()
        .Static("Begin", &TweenObjectTranslate::Begin)
        .Args({"go", "from", "to", "duration", "delay"},
              "moves go from from's position to to's over duration seconds, after delay seconds")
        .Property("value", &TweenObjectTranslate::value, &TweenObjectTranslate::SetValue);
    // Inherits the value property from TweenObjectTranslate but registers its own Begin, since a
    // static belongs to the class it is called on and the base's Begin starts the base tween.
    engine::lua::Class<TweenObjectTranslatePosToScreen>(L, "TweenObjectTranslatePosToScreen")
        .Base<TweenObjectTranslate>()
        .Static("Begin", &TweenObjectTranslatePosToScreen::Begin)
        .Args({"go", "from", "to", "duration", "delay"}, "duration and delay in seconds");

    // SetPath is chosen by the number of points: three describe a quadratic curve and four a cubic
    // one, matching the two static point functions. Those statics need no tween object, whereas
    // GetBezierPoint works on the path of the instance. The target is a handle, unwrapped on
    // reading.
    engine::lua::Class<TweenBezierPath>(L, "TweenBezierPath")
        .Base<engine::Component>()
        .Static("Begin", &TweenBezierPath::Begin)
        .Args({"go", "isUIRT", "duration", "delay"}, "duration and delay in seconds")
        .Static("GetQuadraticPoint", &TweenBezierPath::GetQuadraticPoint)
        .Static("GetCubicPoint", &TweenBezierPath::GetCubicPoint)
        .Method("SetPath", [](TweenBezierPath& t, vec3 a, vec3 b, vec3 c) { t.SetPath(a, b, c); })
        .Method("SetPath", [](TweenBezierPath& t, vec3 a, vec3 b, vec3 c, vec3 d) { t.SetPath(a, b, c, d); })
        .Method("GetBezierPoint", &TweenBezierPath::GetBezierPoint)
        .Property(
            "target", [](TweenBezierPath& t) { return t.target.get(); },
            [](TweenBezierPath& t, engine::Transform* v) { t.target = v; })
        .Field("isWorld", &TweenBezierPath::isWorld)
        .Field("isUIRT", &TweenBezierPath::isUIRT)
        .Property("cachedRectTransform", [](TweenBezierPath& t) { return t.cachedRectTransform(); })
        .Property("value", &TweenBezierPath::value, &TweenBezierPath::SetValue);

    // ScrollbarValue reads through value() but writes through SetScrollbarValue, so the two
    // directions use differently named functions of the tween.
    engine::lua::Class<TweenScrollbarSize>(L, "TweenScrollbarSize")
        .Base<engine::Component>()
        .Static("Begin", &TweenScrollbarSize::Begin)
        .Args({"scrollbar", "from", "to", "duration", "delay"}, "duration and delay in seconds")
        .Field("NeedCarry", &TweenScrollbarSize::NeedCarry)
        .Property("cacheScrollbar", [](TweenScrollbarSize& t) { return t.cacheScrollbar(); })
        .Property(
            "ScrollbarValue", [](TweenScrollbarSize& t) { return t.value(); },
            [](TweenScrollbarSize& t, float v) { t.SetScrollbarValue(v); });

    // Both enumerations cross into Lua as integers and are cast back on writing, so a script must
    // use the numbers of the C++ enumerators. Changing the order of those enumerators would change
    // what existing scripts mean.
    engine::lua::Class<TweenShake>(L, "TweenShake")
        .Base<engine::Component>()
        .Static("Begin", [](GameObject* go, vec3 limit, float duration,
                            float delay) { return TweenShake::Begin(go, limit, duration, delay); })
        .Args(
            {"go", "limit", "duration", "delay"},
            "waits delay seconds, then shakes go for duration seconds by offsets that fall from limit (per axis) to 0")
        .Method("SetShakeType", &TweenShake::SetShakeType)
        .Property(
            "space", [](TweenShake& t) { return static_cast<int>(t.space); },
            [](TweenShake& t, int v) { t.space = static_cast<TweenShake::Space>(v); })
        .Property(
            "shakeType", [](TweenShake& t) { return static_cast<int>(t.shakeType); },
            [](TweenShake& t, int v) { t.shakeType = static_cast<TweenShake::eShake>(v); })
        .Property("target", [](TweenShake& t) { return t.target(); })
        .Property(
            "value", [](TweenShake& t) { return t.value(); }, [](TweenShake& t, vec3 v) { t.SetValue(v); });
}

}  // namespace qv
