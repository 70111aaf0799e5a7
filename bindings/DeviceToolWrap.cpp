// DeviceTool and the push manager for scripts. DeviceTool's members are static; the levels go
// out as their numbers, the resolutions as copied values with width and height. The push
// manager is reached through LuaHelper.GetPushManager.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "platform/DeviceTool.h"
#include "platform/SDKPushXG.h"

namespace qv {

// Registers the device settings and the push manager, in two units. DeviceTool is static: its
// functions apply graphics and resolution settings, and its properties report what the device and
// the current settings are. SDKPushXG is a component, so its methods need the instance a script
// has obtained, and they schedule, cancel and toggle notifications.
void BindDeviceTool(lua_State* L) {
    using D = DeviceTool;
    // RelResolution and RawResolution hand out values with these two members. Since those getters
    // return by value, writing width or height on a result changes the script's own value and not
    // the screen; SetResolution is the call for that.
    engine::lua::Class<Resolution>(L, "Resolution")
        .Field("width", &Resolution::width)
        .Field("height", &Resolution::height);
    // MemoryLevel is cast to int so that scripts can compare it with plain numbers.
    // MaxResolutionLv is the one property here with a setter; the others are read-only for
    // scripts, and settings are changed through the functions above them.
    engine::lua::Class<DeviceTool>(L, "DeviceTool")
        .Static("ApplyGraphicLevel", [](int level) { D::ApplyGraphicLevel(level); })
        .Static("ResolutionLevel", [](int level) { D::ResolutionLevel(level); })
        .Static("SetResolution", [](int w, int h) { D::SetResolution(w, h); })
        .Static("KeepResolution", [] { D::KeepResolution(); })
        .Static("SetShaerLodLevel", [](int lod) { D::SetShaerLodLevel(lod); })
        .Static("SetTextureQuality", [](int quality) { D::SetTextureQuality(quality); })
        .Static("SetAntiAliasing", [](int level) { D::SetAntiAliasing(level); })
        .Static("EnableAntiAliasing", [](bool on) { D::EnableAntiAliasing(on); })
        .Static("PowerSaveMode", [](bool on) { D::PowerSaveMode(on); })
        .StaticProperty("MemoryLevel", [] { return static_cast<int>(D::MemoryLevel()); })
        .StaticProperty("IsLowAndroidLevel", [] { return D::IsLowAndroidLevel(); })
        .StaticProperty("RelResolution", [] { return D::RelResolution(); })
        .StaticProperty("RawResolution", [] { return D::RawResolution(); })
        .StaticProperty("RealWidth", [] { return D::RealWidth(); })
        .StaticProperty("RealHeight", [] { return D::RealHeight(); })
        .StaticProperty("eAALevel", [] { return D::eAALevel(); })
        .StaticProperty("IP", [] { return D::IP(); })
        .StaticProperty("iOSGeneration", [] { return D::iOSGeneration(); })
        .StaticProperty("DeviceModel", [] { return D::DeviceModel(); })
        .StaticProperty("GPUName", [] { return D::GPUName(); })
        .StaticProperty(
            "MaxResolutionLv", [] { return D::MaxResolutionLv(); }, [](int v) { D::SetMaxResolutionLv(v); });
}

// Binds the push manager's notification calls as instance methods that forward their arguments
// unchanged.
void BindSDKPushXG(lua_State* L) {
    // The times are 64-bit while the ids are 32-bit, so the lambda signatures must keep int64_t
    // for seconds, first and second, or large values would be narrowed.
    engine::lua::Class<SDKPushXG>(L, "SDKPushXG")
        .Base<engine::Component>()
        .Method("ShowNotifyDelay",
                [](SDKPushXG& p, int32_t uid, int64_t seconds, int32_t from, int32_t to, const std::string& title,
                   const std::string& content) { p.ShowNotifyDelay(uid, seconds, from, to, title, content); })
        .Method("ShowNotifyWhenRepeat", [](SDKPushXG& p, int32_t uid, const std::string& text, int64_t first,
                                           int64_t second) { p.ShowNotifyWhenRepeat(uid, text, first, second); })
        .Method("CancelNotify", [](SDKPushXG& p, int32_t uid) { p.CancelNotify(uid); })
        .Method("TogglePushSets", [](SDKPushXG& p, int32_t kind, bool on) { p.TogglePushSets(kind, on); })
        .Method("ToggleOnBootUpAuto", [](SDKPushXG& p) { p.ToggleOnBootUpAuto(); })
        .Method("DisableDebug", [](SDKPushXG& p, bool disable) { p.DisableDebug(disable); });
}

}  // namespace qv
