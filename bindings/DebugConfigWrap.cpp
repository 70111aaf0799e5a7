// The debug switches for scripts: Instance, Clear and the getters (the two of the store's
// pay-through mode excepted).
#include <string>
#include <tuple>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "foundation/DebugConfig.h"

namespace qv {

// Registers the debug switches as one shared object: a script fetches it through the static
// Instance and calls the getters on it. Most getters are bound directly by member pointer, while
// GetResLoadingShowBtnState needs a wrapper because its C++ form fills output parameters, which
// Lua calls do not have.
void BindDebugConfig(lua_State* L) {
    using D = DebugConfig;
    // Instance spells out its reference return type, because a lambda with a deduced type would
    // return a copy, and Clear would then act on that copy.
    engine::lua::Class<DebugConfig>(L, "DebugConfig")
        .LivesWithState()
        .StaticProperty("Instance", []() -> D& { return D::Instance(); })
        .Method("Clear", &D::Clear)
        .Method("ConfigStr", [](const D& d) { return d.ConfigStr(); })
        .Method("LogViewFlag", &D::LogViewFlag)
        .Method("GMViewFlag", &D::GMViewFlag)
        .Method("PayDebugFlag", &D::PayDebugFlag)
        .Method("GetPayDebugValue", &D::GetPayDebugValue)
        .Method("BattleErrorUploadIP", &D::BattleErrorUploadIP)
        .Method("BattleReplayIP", &D::BattleReplayIP)
        .Method("LoginSceneType", &D::LoginSceneType)
        .Method("GetConfigType", &D::GetConfigType)
        .Method("GetDefaultUIConfigType", &D::GetDefaultUIConfigType)
        .Method("HasLanguageType", &D::HasLanguageType)
        .Method("IsResLoadingShow", &D::IsResLoadingShow)
        // The outs come back after the result: ok, type, url1, url2.
        .Method("GetResLoadingShowBtnState",
                [](const D& d) {
                    // Zero is what the script receives if the call leaves type unset; the two
                    // strings likewise start empty.
                    int32_t type = 0;
                    std::string url1, url2;
                    // The call stands in its own statement because argument evaluation order is
                    // unspecified: inside make_tuple, the outputs could be copied before they were
                    // filled.
                    bool ok = d.GetResLoadingShowBtnState(type, url1, url2);
                    return std::make_tuple(ok, type, url1, url2);
                })
        .Method("GetResLoadingShowNextImgTime", &D::GetResLoadingShowNextImgTime)
        .Method("GetPayCallbackUrl", &D::GetPayCallbackUrl)
        .Method("GetCWRequestUrl", &D::GetCWRequestUrl)
        .Method("IsThirdPayOpen", &D::IsThirdPayOpen)
        .Method("IsWebActivityOpen", &D::IsWebActivityOpen)
        .Method("IsOpenInternalPay", &D::IsOpenInternalPay)
        .Method("IsGiftCenterActivityOpen", &D::IsGiftCenterActivityOpen)
        .Method("GetMGPayOpenLevel", &D::GetMGPayOpenLevel)
        .Method("ShowLoginScene2DBG", &D::ShowLoginScene2DBG);
}

}  // namespace qv
