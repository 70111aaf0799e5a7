// The SDK manager for scripts: its instance, payment with a result callback (0 success,
// 1 failure, 2 cancelled), the third-pay and web-activity switches and the channel.
#include <functional>
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "platform/SDKManager.h"

namespace qv {

void BindSDKManager(lua_State* L) {
    using S = SDKManager;
    engine::lua::Class<SDKManager>(L, "SDKManager")
        .StaticProperty("Instance", []() -> S& { return S::Instance(); })
        .Method("Pay",
                [](S& s, const std::string& product, std::function<void(int32_t)> done) {
                    s.Pay(product, std::move(done));
                })
        .Method("OnTutorialComplete", [](S& s) { s.OnTutorialComplete(); })
        .Method("OnChangeLanguage", [](S& s, const std::string& language) { s.OnChangeLanguage(language); })
        .StaticProperty(
            "SupportThirdPay", [] { return S::SupportThirdPay(); }, [](bool v) { S::SetSupportThirdPay(v); })
        .StaticProperty(
            "SupportWebActivity", [] { return S::SupportWebActivity(); }, [](bool v) { S::SetSupportWebActivity(v); })
        .Static("ChannelId", [] { return S::ChannelId(); })
        .Static("ChannelName", [] { return S::ChannelName(); })
        .Method("GetGroupChannel", [](const S& s) { return s.GetGroupChannel(); });
}

}  // namespace qv
