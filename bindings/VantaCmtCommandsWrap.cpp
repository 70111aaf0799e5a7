// The timeline commands for scripts: each command class with its settings (the fields the
// templates carry) and its enumerations, so a script can read or adjust a spawned timeline's
// commands before they play. Settings only: the player drives the commands.
#include "bindings/Bindings.h"
#include "cinematics/VantaCmtActorCommands.h"
#include "cinematics/VantaCmtCameraAnim.h"
#include "cinematics/VantaCmtCameraMotion.h"
#include "cinematics/VantaCmtHideQuorvels.h"
#include "engine/lua/LuaClass.h"

namespace qv {

// Each class names its base, which supplies the shared settings: Start and End come from
// VantaCmtBase, bound in BindVantaBattleEngine. A setting added to a command in C++ stays out of
// scripts' reach until it gets a line here.
void BindVantaCmtCommands(lua_State* L) {
    using lua_enum = engine::lua::Enum;
    // The C++ type is nested in VantaCmtMove, but scripts get it under the short name alone. The
    // enumeration names registered here must therefore differ from one another, while value names
    // such as SELF may repeat between them.
    lua_enum(L, "MovePosType")
        .Value("SELF", VantaCmtMove::MovePosType::SELF)
        .Value("TARGET", VantaCmtMove::MovePosType::TARGET)
        .Value("FORMATION", VantaCmtMove::MovePosType::FORMATION)
        .Value("TARGET_FRONT", VantaCmtMove::MovePosType::TARGET_FRONT);
    // Shares four value names with CameraTargetPos below but is a separate C++ type, so the same
    // name need not carry the same number in both. Take the value from the enumeration that
    // belongs to the field.
    lua_enum(L, "CameraStartPos")
        .Value("SELF", VantaCmtCameraAnim::CameraStartPos::SELF)
        .Value("TARGET", VantaCmtCameraAnim::CameraStartPos::TARGET)
        .Value("SELF_CENTER", VantaCmtCameraAnim::CameraStartPos::SELF_CENTER)
        .Value("TARGET_CENTER", VantaCmtCameraAnim::CameraStartPos::TARGET_CENTER)
        .Value("SELF_NO_ROTATE", VantaCmtCameraAnim::CameraStartPos::SELF_NO_ROTATE);
    lua_enum(L, "CameraTargetPos")
        .Value("SELF", VantaCmtCameraFocus::CameraTargetPos::SELF)
        .Value("TARGET", VantaCmtCameraFocus::CameraTargetPos::TARGET)
        .Value("SELF_CENTER", VantaCmtCameraFocus::CameraTargetPos::SELF_CENTER)
        .Value("TARGET_CENTER", VantaCmtCameraFocus::CameraTargetPos::TARGET_CENTER);
    lua_enum(L, "CameraRotateType")
        .Value("ROTATE_TO", VantaCmtCameraRotate::CameraRotateType::ROTATE_TO)
        .Value("ROTATE_BY", VantaCmtCameraRotate::CameraRotateType::ROTATE_BY)
        .Value("ROTATE_TO_TARGET", VantaCmtCameraRotate::CameraRotateType::ROTATE_TO_TARGET);
    // These value names are in mixed case, unlike those of the other enumerations here, and Lua
    // names are case-sensitive: a script writes Camera, not CAMERA.
    lua_enum(L, "RotationAxisType")
        .Value("Camera", VantaCmtCameraRotate::RotationAxisType::Camera)
        .Value("Self", VantaCmtCameraRotate::RotationAxisType::Self)
        .Value("Target", VantaCmtCameraRotate::RotationAxisType::Target);
    {
        using H = VantaCmtHideQuorvels::HideQuorvelType;
        // The alias H lives in its own block so that the short name does not spread over the rest
        // of the function. Each value is taken from its enumerator, so the order of these lines
        // has no effect on the numbers.
        lua_enum(L, "HideQuorvelType")
            .Value("SELF_OTHER", H::SELF_OTHER)
            .Value("TARGET_FORCE", H::TARGET_FORCE)
            .Value("BOTH", H::BOTH)
            .Value("TARGET_OTHER", H::TARGET_OTHER)
            .Value("SELF", H::SELF)
            .Value("TARGET", H::TARGET)
            .Value("TARGET_OTHER_ROW", H::TARGET_OTHER_ROW)
            .Value("TARGET_OTHER_COL", H::TARGET_OTHER_COL);
    }

    // The script name m_Anim keeps the C++ spelling, prefix included, as it does in
    // VantaCmtPauseAnimation.
    engine::lua::Class<VantaCmtAnimation>(L, "VantaCmtAnimation")
        .Base<VantaCmtBase>()
        .Field("m_Anim", &VantaCmtAnimation::m_Anim)
        .Field("FadeToNone", &VantaCmtAnimation::FadeToNone)
        .Field("PlayForTarget", &VantaCmtAnimation::PlayForTarget);
    // GetEndPos is the one method bound among these commands; the other entries are settings.
    engine::lua::Class<VantaCmtMove>(L, "VantaCmtMove")
        .Base<VantaCmtBase>()
        .Field("PosType", &VantaCmtMove::PosType)
        .Field("OffsetPos", &VantaCmtMove::OffsetPos)
        .Field("Acceleration", &VantaCmtMove::Acceleration)
        .Method("GetEndPos", &VantaCmtMove::GetEndPos);
    // Acceleration is not inherited: Move, Return, Rotate and CameraShake each have a member of
    // that name and bind it themselves.
    engine::lua::Class<VantaCmtReturn>(L, "VantaCmtReturn")
        .Base<VantaCmtBase>()
        .Field("Acceleration", &VantaCmtReturn::Acceleration);
    engine::lua::Class<VantaCmtRotate>(L, "VantaCmtRotate")
        .Base<VantaCmtBase>()
        .Field("RotateSpeed", &VantaCmtRotate::RotateSpeed)
        .Field("Acceleration", &VantaCmtRotate::Acceleration);
    // FirstTime and ThirdTime are this class's own members, not those of VantaCmtCameraRamp.
    // VantaCmtCameraAnim and VantaCmtTimeScale likewise bind their own pair.
    engine::lua::Class<VantaCmtTurnTo>(L, "VantaCmtTurnTo")
        .Base<VantaCmtBase>()
        .Field("FirstTime", &VantaCmtTurnTo::FirstTime)
        .Field("ThirdTime", &VantaCmtTurnTo::ThirdTime);
    engine::lua::Class<VantaCmtPauseAnimation>(L, "VantaCmtPauseAnimation")
        .Base<VantaCmtBase>()
        .Field("m_Anim", &VantaCmtPauseAnimation::m_Anim);
    engine::lua::Class<VantaCmtCameraAnim>(L, "VantaCmtCameraAnim")
        .Base<VantaCmtBase>()
        .Field("StartPos", &VantaCmtCameraAnim::StartPos)
        .Field("MirrorCamera", &VantaCmtCameraAnim::MirrorCamera)
        .Field("FirstTime", &VantaCmtCameraAnim::FirstTime)
        .Field("ThirdTime", &VantaCmtCameraAnim::ThirdTime);
    // Bound as the common base of the focus, near-far and rotate commands, which get FirstTime and
    // ThirdTime through it. RegisterCinematicsWithFrame registers those three as components but
    // not this class.
    engine::lua::Class<VantaCmtCameraRamp>(L, "VantaCmtCameraRamp")
        .Base<VantaCmtBase>()
        .Field("FirstTime", &VantaCmtCameraRamp::FirstTime)
        .Field("ThirdTime", &VantaCmtCameraRamp::ThirdTime);
    engine::lua::Class<VantaCmtCameraFocus>(L, "VantaCmtCameraFocus")
        .Base<VantaCmtCameraRamp>()
        .Field("TargetPos", &VantaCmtCameraFocus::TargetPos);
    engine::lua::Class<VantaCmtCameraNearFar>(L, "VantaCmtCameraNearFar")
        .Base<VantaCmtCameraRamp>()
        .Field("OffsetY", &VantaCmtCameraNearFar::OffsetY)
        .Field("Distance", &VantaCmtCameraNearFar::Distance);
    using R = VantaCmtCameraRotate;
    // Rotate, RotationAxis and EffectNode go through accessors, so writes must use the setters.
    // The Rotate getter returns a copy: changing x on the value read leaves the command as it was,
    // so a script must change the copy and assign the whole vector back.
    engine::lua::Class<R>(L, "VantaCmtCameraRotate")
        .Base<VantaCmtCameraRamp>()
        .Field("RotateType", &R::RotateType)
        .Property(
            "Rotate", [](const R& r) { return r.Rotate(); }, [](R& r, const glm::vec3& v) { r.SetRotate(v); })
        .Property(
            "RotationAxis", [](const R& r) { return r.RotationAxis(); },
            [](R& r, R::RotationAxisType a) { r.SetRotationAxis(a); })
        .Property(
            "EffectNode", [](const R& r) { return r.EffectNode(); }, [](R& r, int n) { r.SetEffectNode(n); });
    // Has no settings of its own; the binding gives scripts the type with the window and state
    // calls of VantaCmtBase.
    engine::lua::Class<VantaCmtCameraFollow>(L, "VantaCmtCameraFollow").Base<VantaCmtBase>();
    // The duration fields have other names here than on the ramp commands, so script code that
    // sets FirstTime and ThirdTime on camera commands does not fit this one.
    engine::lua::Class<VantaCmtCameraScale>(L, "VantaCmtCameraScale")
        .Base<VantaCmtBase>()
        .Field("Fov", &VantaCmtCameraScale::Fov)
        .Field("FirstMotionDuration", &VantaCmtCameraScale::FirstMotionDuration)
        .Field("LastMotionDuration", &VantaCmtCameraScale::LastMotionDuration);
    engine::lua::Class<VantaCmtCameraShake>(L, "VantaCmtCameraShake")
        .Base<VantaCmtBase>()
        .Field("ShakeType", &VantaCmtCameraShake::ShakeType)
        .Field("Amplitude", &VantaCmtCameraShake::Amplitude)
        .Field("Frequency", &VantaCmtCameraShake::Frequency)
        .Field("Acceleration", &VantaCmtCameraShake::Acceleration);
    engine::lua::Class<VantaCmtHideQuorvels>(L, "VantaCmtHideQuorvels")
        .Base<VantaCmtBase>()
        .Field("HideType", &VantaCmtHideQuorvels::HideType);
    engine::lua::Class<VantaCmtTimeScale>(L, "VantaCmtTimeScale")
        .Base<VantaCmtBase>()
        .Field("TimeScaleRate", &VantaCmtTimeScale::TimeScaleRate)
        .Field("FirstTime", &VantaCmtTimeScale::FirstTime)
        .Field("ThirdTime", &VantaCmtTimeScale::ThirdTime);
}

}  // namespace qv
