/*
 * Routes named device messages to the channel-SDK bridge: Awake registers a handler for each under
 * this component, and OnDestroy unregisters the component.
 */
#include "platform/SDKEventController.h"

#include <utility>

#include "engine/core/MessageDelivery.h"
#include "platform/PelkSDKMgr.h"

namespace qv {

void SDKEventController::Awake() {
    using Type = PelkSDKMgr::PelkEventType;
    // A further message needs a row here to be forwarded.
    static const std::pair<const char*, Type> kMessages[] = {
        {"NotifyInitFinish", Type::Init},       {"NotifyLogin", Type::Login},
        {"NotifyLogout", Type::Logout},         {"NotifyRelogin", Type::Relogin},
        {"NotifyVipInfo", Type::VipInfo},       {"NotifyExitGame", Type::ExitGame},
        {"NotifyPayResult", Type::Pay},         {"NotifyCheckReview", Type::CheckReview},
        {"NotifyCustomEvent", Type::CustomEvent},
    };
    for (const auto& entry : kMessages) {
        // Copied into the handler, which runs after the loop has ended.
        const auto type = entry.second;
        engine::MessageDelivery::Register(this, entry.first, [type](const std::string& text) {
            return PelkSDKMgr::Inst().OnPelkSDKEvent(type, text);
        });
    }
}

void SDKEventController::OnDestroy() { engine::MessageDelivery::Unregister(this); }

}  // namespace qv
