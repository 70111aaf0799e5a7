// The map scenes for scripts: the adventure map's curve camera, the challenge view, the generic
// map's tap and pan actions, and the node ranges and dungeon map aspect of the levels.
#include <tuple>

#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "render/MapCameraCtrl.h"
#include "scenes/controllers/AdvChallengeCtrl.h"
#include "scenes/controllers/AdventureMapCtrl.h"
#include "scenes/controllers/GenericMapSceneCtrl.h"
#include "scenes/controllers/NodeRange.h"

namespace qv {

// Registers the scene classes on the given state. Most entries are thin lambdas that fix the
// argument types a script may pass and forward to the C++ member.
void BindMapScenes(lua_State* L) {
    using engine::lua::LuaFunction;
    using engine::lua::LuaTable;
    using M = AdventureMapCtrl;
    // InitCallback is registered twice under one name: with a self table, or with the function
    // alone, in which case an empty LuaTable is passed on.
    engine::lua::Class<M>(L, "AdventureMapCtrl")
        .Base<engine::Component>()
        .Method("InitCallback", [](M& m, LuaFunction f, LuaTable self) { m.InitCallback(std::move(f), std::move(self)); })
        .Method("InitCallback", [](M& m, LuaFunction f) { m.InitCallback(std::move(f), LuaTable()); })
        .Method("GetCurrentCamPosAndRot",
                [](M& m) {
                    // Position and rotation are output parameters in C++. They start as the origin
                    // and the identity rotation (glm takes w first), so both hold defined values
                    // before the call, and they go back to the script together as a tuple.
                    glm::vec3 p(0);
                    glm::quat r(1, 0, 0, 0);
                    m.GetCurrentCamPosAndRot(p, r);
                    return std::make_tuple(p, r);
                })
        .Property("CurvePect", [](M& m) { return m.CurvePect(); }, [](M& m, float v) { m.SetCurvePect(v); })
        .Field("IsCanMoveCamera", &M::IsCanMoveCamera);

    using C = AdvChallengeCtrl;
    // EnableCtrl is meant for writing: the setter forwards to the C++ call, while a read gives
    // false whatever was set. LuaSelf and TapAction are bound as plain members, so a script
    // assigns them directly.
    engine::lua::Class<C>(L, "AdvChallengeCtrl")
        .Base<engine::Component>()
        .Property("EnableCtrl", [](C&) { return false; }, [](C& c, bool on) { c.EnableCtrl(on); })
        .Method("Focus", [](C& c, int index, bool immediate) { c.Focus(index, immediate); })
        .Method("Back", [](C& c) { c.Back(); })
        .Method("Reset", [](C& c) { c.Reset(); })
        .Method("GetBossAnchor", [](C& c, int index) { return c.GetBossAnchor(index); })
        .Field("LuaSelf", &C::LuaSelf)
        .Field("TapAction", &C::TapAction);

    using G = GenericMapSceneCtrl;
    // CameraCtrl and ModelRoot have no setter; scripts get the raw pointer the member holds at
    // that moment.
    engine::lua::Class<G>(L, "GenericMapSceneCtrl")
        .Base<engine::Component>()
        .Method("SetRayActions",
                [](G& g, std::function<void(engine::GameObject*)> onTap, std::function<void(float, float)> onPan) {
                    // Both callbacks arrive by value, so moving them hands over the script
                    // functions without another copy.
                    g.SetRayActions(std::move(onTap), std::move(onPan));
                })
        .Property("CameraCtrl", [](G& g) { return g.CameraCtrl.get(); })
        .Property("ModelRoot", [](G& g) { return g.ModelRoot.get(); });

    // These are the names a script uses for the argument of NodeRange's SetRangeType.
    engine::lua::Enum(L, "eNodeRangeType").Value("Circle", eNodeRangeType::Circle).Value("Box", eNodeRangeType::Box);
    using N = NodeRange;
    // m_fForwardAngle is bound as a field beside SetForwardAngle. Writing the field changes only
    // the member and does not run the setter.
    engine::lua::Class<N>(L, "NodeRange")
        .Base<engine::Component>()
        .Method("SetRangeType", [](N& n, eNodeRangeType type) { n.SetRangeType(type); })
        .Method("SetRangeLength", [](N& n, float l, float y, float z) { n.SetRangeLength(l, y, z); })
        .Method("GetRangeLength", [](N& n) { return n.GetRangeLength(); })
        .Method("SetForwardAngle", [](N& n, float a) { n.SetForwardAngle(a); })
        .Method("RemoveCollider", [](N& n) { n.RemoveCollider(); })
        .Method("ReCreateCollider", [](N& n) { n.ReCreateCollider(); })
        .Field("m_Color", &N::m_Color)
        .Field("m_fForwardAngle", &N::m_fForwardAngle);
    // AreaPect is computed by a call on each read and cannot be assigned.
    engine::lua::Class<DungeonMapPect>(L, "DungeonMapPect")
        .Base<engine::Component>()
        .Property("AreaPect", [](DungeonMapPect& d) { return d.AreaPect(); });
}

}  // namespace qv
