// The head-look camera configurations for scripts: every field of a configuration and its two
// properties, configurations made by scripts, and a holder's configuration and target switch.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "render/HeadLookCameraConfig.h"

namespace qv {

void BindHeadLookCameraConfig(lua_State* L) {
    using C = HeadLookCameraConfig;
    engine::lua::Enum(L, "HeadLookCameraType")
        .Value("None", HeadLookCameraType::None)
        .Value("Player", HeadLookCameraType::Player)
        .Value("Point", HeadLookCameraType::Point)
        .Value("Area", HeadLookCameraType::Area);
    engine::lua::Class<C>(L, "HeadLookCameraConfig")
        .Static("New", [] { return C::NewForScripts(); })
        .Field("m_Name", &C::m_Name)
        .Field("m_HeadLookCameraType", &C::m_HeadLookCameraType)
        .Field("m_Level", &C::m_Level)
        .Field("m_CameraFOV", &C::m_CameraFOV)
        .Field("m_Distance", &C::m_Distance)
        .Field("m_YawAngle", &C::m_YawAngle)
        .Field("m_PitchAngle", &C::m_PitchAngle)
        .Field("m_CameraSpeed", &C::m_CameraSpeed)
        .Field("m_ChangeSpeed", &C::m_ChangeSpeed)
        .Field("m_DistancePectMin", &C::m_DistancePectMin)
        .Field("m_CameraLookOffset", &C::m_CameraLookOffset)
        .Field("m_ActionTimeDelay", &C::m_ActionTimeDelay)
        .Field("m_AudioID", &C::m_AudioID)
        .Field("m_MaxDis", &C::m_MaxDis)
        .Field("CurvePoints", &C::CurvePoints)
        .Field("m_DistancePect", &C::m_DistancePect)
        .Field("m_HasCurve", &C::m_HasCurve)
        .Property(
            "CameraSpeed", [](const C& c) { return c.CameraSpeed(); }, [](C& c, float v) { c.SetCameraSpeed(v); })
        .Property(
            "CameraLookOffset", [](const C& c) { return c.CameraLookOffset(); },
            [](C& c, const glm::vec3& v) { c.SetCameraLookOffset(v); });

    using O = HeadLookCameraConfigObj;
    engine::lua::Class<O>(L, "HeadLookCameraConfigObj")
        .Base<engine::Component>()
        .Field("m_IsSetConfigToTarget", &O::m_IsSetConfigToTarget)
        // The holder keeps its own record: a script's configuration is copied into it.
        .Property(
            "m_Config", [](O& o) { return o.m_Config.get(); },
            [](O& o, C* config) {
                if (config) *o.m_Config = *config;
            });
}

}  // namespace qv
