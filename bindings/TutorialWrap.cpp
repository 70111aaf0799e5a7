// The tutorial for scripts: the pointer with its fit, arrow, searches, waits, forwarding and
// copies and its three script functions; the yaw-only look; the navigation arrow trail; and
// the arrow side enumeration.
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "cinematics/TutorialHelper.h"
#include "cinematics/TutorialNav.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/RectTransform.h"

namespace qv {

// Registers the arrow side enumeration and three tutorial components: the helper that points at UI
// elements, a look-at and a navigation trail. The helper works with callbacks, which a script
// stores on it as properties or passes to Wait. The other two are given a target by name or as a
// Transform, and both also expose the handle that holds it.
void BindTutorial(lua_State* L) {
    // ArrowFollow takes its side as an integer and casts it back to this enumeration, so scripts
    // should pass these named values. They run clockwise from Top.
    engine::lua::Enum(L, "ElementSide")
        .Value("Top", ElementSide::Top)
        .Value("RightTop", ElementSide::RightTop)
        .Value("Right", ElementSide::Right)
        .Value("RightBottom", ElementSide::RightBottom)
        .Value("Bottom", ElementSide::Bottom)
        .Value("LeftBottom", ElementSide::LeftBottom)
        .Value("Left", ElementSide::Left)
        .Value("LeftTop", ElementSide::LeftTop);

    using H = TutorialHelper;
    using F = engine::lua::LuaFunction;
    // CoypBatch receives its name list by value and passes the address of that local copy, so the
    // pointer is valid only during the call and must not be kept by the helper. FindAction,
    // AnyClickAction and EventAction stay set until a script replaces them, while the function
    // given to Wait belongs to that one call.
    engine::lua::Class<H>(L, "TutorialHelper")
        .Base<engine::Component>()
        .Method("SetTarget", [](H& h, engine::RectTransform* t, bool holeEvent) { h.SetTarget(t, holeEvent); })
        .Method("ArrowFollow", [](H& h, int32_t side) { h.ArrowFollow(static_cast<ElementSide>(side)); })
        .Method("ReleaseFollow", [](H& h) { h.ReleaseFollow(); })
        .Method("FindGameObject", [](H& h, const std::string& name, float waitTime, float timeOut,
                                     bool ignoreActive) { h.FindGameObject(name, waitTime, timeOut, ignoreActive); })
        .Method("Wait", [](H& h, float seconds, F f) { h.Wait(seconds, std::move(f)); })
        .Method("ForwardEvent", [](H& h, engine::GameObject* o) { h.ForwardEvent(o); })
        .Method("CoypBatch",
                [](H& h, std::vector<std::string> names, engine::Transform* parent) { h.CoypBatch(&names, parent); })
        .Property("FindAction", [](const H& h) { return h.FindAction; }, [](H& h, F f) { h.FindAction = std::move(f); })
        .Property(
            "AnyClickAction", [](const H& h) { return h.AnyClickAction; },
            [](H& h, F f) { h.AnyClickAction = std::move(f); })
        .Property(
            "EventAction", [](const H& h) { return h.EventAction; }, [](H& h, F f) { h.EventAction = std::move(f); });

    // LookAt takes an object's name; writing Target instead sets the handle directly, without
    // passing through LookAt.
    engine::lua::Class<TutorialLookAt>(L, "TutorialLookAt")
        .Base<engine::Component>()
        .Method("LookAt", [](TutorialLookAt& l, const std::string& name) { l.LookAt(name); })
        .Method("StopLookAt", [](TutorialLookAt& l) { l.StopLookAt(); })
        .Method("ResetTransform", [](TutorialLookAt& l) { l.ResetTransform(); })
        .Property(
            "Target", [](const TutorialLookAt& l) { return l.Target.get(); },
            [](TutorialLookAt& l, engine::Transform* t) { l.Target = t; });

    // The two SetTarget forms differ only in the type of the second argument, a name or a
    // Transform; the first is a string in both. Writing _target changes just the handle and does
    // not run SetTarget. Instance can be read but not assigned.
    engine::lua::Class<TutorialNav>(L, "TutorialNav")
        .Base<engine::Component>()
        .StaticProperty("Instance", [] { return TutorialNav::Instance(); })
        .Method("SetTarget",
                [](TutorialNav& n, const std::string& tmpl, const std::string& name) { n.SetTarget(tmpl, name); })
        .Method("SetTarget", [](TutorialNav& n, const std::string& tmpl, engine::Transform* t) { n.SetTarget(tmpl, t); })
        .Method("Hide", [](TutorialNav& n) { n.Hide(); })
        .Property(
            "_target", [](const TutorialNav& n) { return n._target.get(); },
            [](TutorialNav& n, engine::Transform* t) { n._target = t; })
        .Field("Distance", &TutorialNav::Distance)
        .Field("ArrowHeight", &TutorialNav::ArrowHeight);
}

}  // namespace qv
